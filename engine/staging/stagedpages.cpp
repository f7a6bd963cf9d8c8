#include "stagedpages.h"

#include "pathnames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

qint64 StagedPageNumber(const QString &fileName)
{
    static const QString prefix = QStringLiteral("current");
    if (!fileName.startsWith(prefix, Qt::CaseInsensitive) || !fileName.endsWith(QStringLiteral(".tif"), Qt::CaseInsensitive))
        return -1;
    const QStringView digits = QStringView(fileName).mid(prefix.size(), fileName.size() - prefix.size() - 4);
    bool ok = false;
    const qint64 number = digits.toLongLong(&ok);
    return ok && !digits.isEmpty() && digits.front().isDigit() ? number : -1;
}

namespace {

const QString PagePattern = QStringLiteral("current*.tif");

// Whether the file opens as a TIFF does (classic or BigTIFF, either byte order). What a document
// could have written under a page's name is not taken for a page unless it is an image.
bool HasTiffHeader(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(4);
    return head == QByteArrayView("II*\0", 4) || head == QByteArrayView("MM\0*", 4) || head == QByteArrayView("II+\0", 4)
        || head == QByteArrayView("MM\0+", 4);
}

} // namespace

QString StagedPdf(const QString &folder)
{
    return JoinPath(folder, QStringLiteral("current.pdf"));
}

QString StagedPageName(const QString &folder, int page)
{
    return JoinPath(folder, QStringLiteral("current%1.tif").arg(page, 5, 10, QLatin1Char('0')));
}

QString StagedPageTemplate(const QString &folder)
{
    // The shipped script's own -sOutputFile, so its pages and ours are named alike.
    return JoinPath(folder, QStringLiteral("current%05d.tif"));
}

QStringList StagedPages(const QString &folder)
{
    struct Page
    {
        qint64 number;
        QString name;
    };
    QList<Page> pages;
    const QFileInfoList entries = QDir(folder).entryInfoList({PagePattern},
                                                             QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : entries) {
        if (entry.isSymLink() || !entry.isFile() || !HasTiffHeader(entry.filePath()))
            continue;
        pages.append({StagedPageNumber(entry.fileName()), entry.fileName()});
    }
    // Unnumbered names (a script of a site's own) keep name order, before the numbered ones.
    std::stable_sort(pages.begin(), pages.end(), [](const Page &a, const Page &b) {
        return a.number != b.number ? a.number < b.number : a.name < b.name;
    });
    QStringList paths;
    for (const Page &page : std::as_const(pages))
        paths.append(JoinPath(folder, page.name));
    return paths;
}

int StagedPageCount(const QString &folder)
{
    return int(QDir(folder).entryList({PagePattern}, QDir::Files | QDir::Hidden).size());
}
