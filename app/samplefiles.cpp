#include "samplefiles.h"

#include "dialogs.h"
#include "fileprobe.h"
#include "folderlisting.h"
#include "joblistmodel.h"
#include "pathnames.h"
#include "scramble.h"
#include "settingsstore.h"

#include <QDir>
#include <QStringList>
#include <QUrl>

namespace {

QString samplesFolder(const QString &programFolder)
{
    return JoinPath(programFolder, QStringLiteral("Samples"));
}

} // namespace

void RecordSampleFiles(const QString &programFolder)
{
    const QString folder = samplesFolder(programFolder);
    // Like the runtime's directory search, a folder that is not there simply holds no file.
    const QStringList names = IsFolder(folder) ? GetFilesInFolder(folder, QStringLiteral("*.*")) : QStringList();
    QStringList paths;
    for (const QString &name : names) {
        // "|" separates the paths of the record; a name holding one could not be read back.
        if (!name.contains(u'|'))
            paths.append(JoinPath(folder, name));
    }
    SaveSetting(QStringLiteral("Snapshot"), ScrambleText(paths.join(u'|'), QString::fromUtf16(SampleRecordKey)));
}

void LoadSampleFiles(JobListModel &jobList, Dialogs &dialogs, const QString &programFolder,
                     const std::function<bool(const QUrl &)> &openUrl)
{
    const QString record = GetSetting(QStringLiteral("Snapshot"), QStringLiteral("False"));
    const QString clear = UnscrambleText(record, QString::fromUtf16(SampleRecordKey));
    const QStringList paths = clear.isEmpty() ? QStringList() : clear.split(u'|');
    for (const QString &recorded : paths) {
        // Records made by earlier versions on Windows may hold "/" from the program folder.
        const QString path = QDir::toNativeSeparators(recorded);
        if (FileExists(path) && !IsInJobList(jobList, path))
            jobList.append(path);
    }
    if (dialogs.question(QStringLiteral("Would you like this software to open the folder where these sample files "
                                        "are stored (so that you can view them before working with them)?")))
        openUrl(QUrl::fromLocalFile(WithTrailingSeparator(samplesFolder(programFolder))));
}
