#include "folderpicker.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>

QString BrowseForFolder(QWidget *owner, const QString &title, const QString &start)
{
    QFileDialog dialog(owner, title);
    dialog.setObjectName(QStringLiteral("BrowseForFolder"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setSupportedSchemes({QStringLiteral("file")});

    const QFileInfo startInfo(start);
    if (!start.isEmpty() && startInfo.isDir()) {
        const QDir folder(startInfo.absoluteFilePath());
        QDir parent = folder;
        if (parent.cdUp()) {
            // Opened on the folder's parent with the folder itself selected.
            dialog.setDirectory(parent);
            dialog.selectFile(folder.absolutePath());
        } else {
            dialog.setDirectory(folder); // a root has no parent to stand in
        }
    }

    if (dialog.exec() != QDialog::Accepted)
        return QString();
    const QList<QUrl> chosen = dialog.selectedUrls();
    if (chosen.isEmpty() || !chosen.first().isLocalFile())
        return QString();
    // cleanPath drops a trailing separator but keeps a root's.
    return QDir::toNativeSeparators(QDir::cleanPath(chosen.first().toLocalFile()));
}
