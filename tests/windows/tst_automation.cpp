// Automation through COM's IDispatch against objects Windows itself provides (Wine's too): what
// answers comes back as values, and every failure a call reports, not only a raised exception,
// arrives as the runtime's error with its number.
#include "automation.h"
#include "runtimeerror.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// Each slot makes its own object through DefaultAutomationProvider, so no state passes from one
// slot to the next.
class TestAutomation : public QObject
{
    Q_OBJECT

private slots:
    void answersComeBackAsValues()
    {
        // Add stores one key, so Exists answers true for it and false for any other, Count is 1,
        // and Item gives back the stored path.
        auto dictionary = DefaultAutomationProvider().create(QStringLiteral("Scripting.Dictionary"));
        QVERIFY(dictionary);
        dictionary->call(QStringLiteral("Add"), {QStringLiteral("report"), QStringLiteral("C:\\Out\\report.tif")});
        QCOMPARE(dictionary->call(QStringLiteral("Exists"), {QStringLiteral("report")}), QVariant(true));
        QCOMPARE(dictionary->call(QStringLiteral("Exists"), {QStringLiteral("other")}), QVariant(false));
        QCOMPARE(dictionary->call(QStringLiteral("Count")).toInt(), 1);
        QCOMPARE(dictionary->call(QStringLiteral("Item"), {QStringLiteral("report")}).toString(),
                 QStringLiteral("C:\\Out\\report.tif"));
    }

    void anObjectComesBackAsAnObject()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        auto files = DefaultAutomationProvider().create(QStringLiteral("Scripting.FileSystemObject"));
        const QString native = QDir::toNativeSeparators(dir.path());
        // QTemporaryDir has already made the folder, so FolderExists must answer true; the path
        // goes in Windows' form with backslashes.
        QCOMPARE(files->call(QStringLiteral("FolderExists"), {native}), QVariant(true));
        // a call that answers false, not a failure: the caller must look at the answer
        QCOMPARE(files->call(QStringLiteral("FileExists"), {native + QStringLiteral("\\none.tif")}), QVariant(false));
        // object() hands back the Drives collection as an automation object of its own, which can
        // be called in turn; the test expects at least one drive.
        auto drives = files->object(QStringLiteral("Drives"));
        QVERIFY(drives);
        QVERIFY(drives->call(QStringLiteral("Count")).toInt() >= 1);
    }

    void failuresArriveWithTheirNumber_data()
    {
        QTest::addColumn<QString>("progId");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QVariantList>("args");
        QTest::addColumn<int>("number");
        // The numbers are the runtime's error numbers: 438 for a method the object lacks, 457 for
        // a key the dictionary already holds, 53 for a missing file and 76 for a missing path.
        QTest::newRow("no such method") << QStringLiteral("Scripting.Dictionary") << QStringLiteral("SaveAs")
                                        << QVariantList{QStringLiteral("x")} << 438;
        QTest::newRow("the object's own error") << QStringLiteral("Scripting.Dictionary") << QStringLiteral("Add")
                                                << QVariantList{QStringLiteral("twice"), 1} << 457;
        // The temporary folder exists, so the first DeleteFile row misses only the file, while the
        // second puts a missing folder before it, which turns 53 into 76.
        const QString folder = QDir::toNativeSeparators(QDir::tempPath());
        QTest::newRow("a missing file") << QStringLiteral("Scripting.FileSystemObject") << QStringLiteral("DeleteFile")
                                        << QVariantList{folder + QStringLiteral("\\no such file.tif")} << 53;
        QTest::newRow("a missing folder") << QStringLiteral("Scripting.FileSystemObject") << QStringLiteral("DeleteFile")
                                          << QVariantList{folder + QStringLiteral("\\no such folder\\none.tif")} << 76;
    }
    void failuresArriveWithTheirNumber()
    {
        QFETCH(QString, progId);
        QFETCH(QString, method);
        QFETCH(QVariantList, args);
        QFETCH(int, number);
        auto object = DefaultAutomationProvider().create(progId);
        // 457 arises only on a second Add of the same key, so that row adds once before the call
        // under test.
        if (number == 457)
            object->call(method, args); // the first Add succeeds
        try {
            object->call(method, args);
            QFAIL("the failure was not reported");
        } catch (const RuntimeError &error) {
            QCOMPARE(error.number(), number);
            // Along with the number, the error must carry a description that is not empty.
            QVERIFY(!error.description().isEmpty());
        }
    }
};

QTEST_GUILESS_MAIN(TestAutomation)
#include "tst_automation.moc"
