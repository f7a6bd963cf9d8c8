// Entries from the file dialog, from drops and from the sample files enter the list in Windows' own
// form: Qt hands paths over with "/", which the run would join into names like
// D:\Out\C:/In/report.tif, which made the "too many files" count take every full path for a name,
// and which showed the samples as C:/Program Files/Quorvane\Samples\Photo Page.pdf.
#include "adddialog.h"
#include "filedrop.h"
#include "joblistmodel.h"
#include "programfolder.h"
#include "samplefiles.h"
#include "scramble.h"
#include "settingsstore.h"

#include "fakedialogs.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

const QString TooMany =
    QStringLiteral("You've selected too many files to add.\r\rPlease try adding via the \"Add All\" button.");

// As Qt's dialog answers: "/" between the parts.
QStringList dialogAnswer(int count)
{
    QStringList paths;
    for (int i = 1; i <= count; ++i)
        paths.append(QStringLiteral("C:/In/doc%1.pdf").arg(i, 5, 10, QLatin1Char('0')));
    return paths;
}

} // namespace

class TestWindowsEntries : public QObject
{
    Q_OBJECT

private slots:
    // The dialog's answer holds the folder once and then each name (12 characters and a
    // separator here): 2300 of them fit in its 30,000 characters, 2400 do not.
    void dialogEntriesAreNativeAndCountedByName_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("fits");
        QTest::newRow("one") << 1 << true;
        QTest::newRow("2300") << 2300 << true;
        QTest::newRow("2400") << 2400 << false;
    }
    void dialogEntriesAreNativeAndCountedByName()
    {
        QFETCH(int, count);
        QFETCH(bool, fits);
        FakeDialogs dialogs;
        dialogs.fileAnswers = {dialogAnswer(count)};
        JobListModel jobs;
        PushButton1_Click(dialogs, jobs);
        if (!fits) {
            QCOMPARE(dialogs.shown.last(), TooMany);
            QCOMPARE(jobs.count(), 0);
            return;
        }
        QCOMPARE(dialogs.shown.size(), 1); // the dialog alone
        QCOMPARE(jobs.count(), count);
        QCOMPARE(jobs.text(1), QStringLiteral("C:\\In\\doc00001.pdf"));
        QCOMPARE(jobs.text(count), QStringLiteral("C:\\In\\doc%1.pdf").arg(count, 5, 10, QLatin1Char('0')));
    }

    void droppedEntriesAreNative_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<QString>("entry");
        QTest::newRow("drive") << QUrl(QStringLiteral("file:///C:/In/report.pdf")) << QStringLiteral("C:\\In\\report.pdf");
        QTest::newRow("network path") << QUrl(QStringLiteral("file://server/share/In/report.pdf"))
                                      << QStringLiteral("\\\\server\\share\\In\\report.pdf");
        QTest::newRow("folder") << QUrl(QStringLiteral("file:///D:/Scans/2024/")) << QStringLiteral("D:\\Scans\\2024\\");
    }
    void droppedEntriesAreNative()
    {
        QFETCH(QUrl, url);
        QFETCH(QString, entry);
        QMimeData data;
        data.setUrls({url});
        QCOMPARE(FileDrop::DroppedPaths(&data), QStringList{entry});
    }

    // The samples beside the program, recorded at the first start and loaded by the button.
    void sampleEntriesAreNative_data()
    {
        QTest::addColumn<bool>("earlierRecord");
        QTest::newRow("recorded from the program folder") << false;
        // Made before the program folder was taken in Windows' form: it is still loaded, in it.
        QTest::newRow("recorded with / by an earlier version") << true;
    }
    void sampleEntriesAreNative()
    {
        QFETCH(bool, earlierRecord);
        QTemporaryDir settings;
        QVERIFY(settings.isValid());
        UseSettingsFile(settings.filePath(QStringLiteral("settings.ini")));
        const QString program = ProgramFolder();
        QVERIFY2(!program.contains(u'/') && !program.endsWith(u'\\'), qPrintable(program));
        QVERIFY(QDir(program).mkpath(QStringLiteral("Samples")));
        const QString sample = program + QStringLiteral("\\Samples\\Photo Page.pdf");
        const auto cleanup = qScopeGuard([&] {
            QFile::remove(sample);
            QDir(program).rmdir(QStringLiteral("Samples"));
            UseSettingsFile({});
        });
        QFile file(sample);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();

        if (earlierRecord)
            SaveSetting(QStringLiteral("Snapshot"),
                        ScrambleText(QDir::fromNativeSeparators(program) + QStringLiteral("\\Samples\\Photo Page.pdf"),
                                     QString::fromUtf16(SampleRecordKey)));
        else
            RecordSampleFiles(program);
        FakeDialogs dialogs;
        dialogs.answerYes = false;
        JobListModel jobs;
        LoadSampleFiles(jobs, dialogs, program, [](const QUrl &) { return true; });
        QCOMPARE(jobs.count(), 1);
        QCOMPARE(jobs.text(1), sample);
    }
};

QTEST_GUILESS_MAIN(TestWindowsEntries)
#include "tst_windowsentries.moc"
