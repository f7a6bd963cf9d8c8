/*
 * Tests how error reports are built. ErrorReportText joins message, location, line and any extra
 * lines into one text. Operation runs numbered steps, reports a throwing step through the dialogs
 * by its line, and still lets the next step run.
 */
#include "errorreport.h"
#include "operation.h"
#include "runtimeerror.h"

#include "fakedialogs.h"

#include <QTest>

class TestErrorReport : public QObject
{
    Q_OBJECT

private slots:
    void textIsJoinedExactly()
    {
        // The message comes first, then "\r\nin ", the location, " at line " and the number, then
        // two carriage returns and the fixed closing line.
        QCOMPARE(ErrorReportText(QStringLiteral("File not found"),
                                 QStringLiteral("Plinthar2021/08/31.Form1.PushButton2_Click"), 118),
                 QStringLiteral("File not found\r\nin Plinthar2021/08/31.Form1.PushButton2_Click at line 118\r\r"
                                "Please email screenshot of this message to support@quorvane.example"));
    }

    void extraLinesFollowTheAddress()
    {
        // Each extra line follows the closing line after "\r\n", in the order given.
        const QString text = ErrorReportText(QStringLiteral("Permission denied"), QStringLiteral("Loc"), 110,
                                             {QStringLiteral("pFilename: /in/a.pdf"),
                                              QStringLiteral("Environ(TEMP) \\ps\\current.pdf: /t/ps/current.pdf")});
        QVERIFY(text.endsWith(QStringLiteral("support@quorvane.example\r\npFilename: /in/a.pdf\r\n"
                                             "Environ(TEMP) \\ps\\current.pdf: /t/ps/current.pdf")));
    }

    void aFailedStepIsReportedAndTheNextRuns()
    {
        FakeDialogs dialogs;
        Operation op(dialogs, QStringLiteral("Here"));
        QStringList ran;
        QVERIFY(op.step(100, [&] { ran << "100"; }));
        // The throw ends the lambda, so "never" is not recorded, and step returns false.
        QVERIFY(!op.step(102, [&] { throw RuntimeError(RuntimeError::FileNotFound); ran << "never"; }));
        QVERIFY(op.step(104, [&] { ran << "104"; }));
        QCOMPARE(ran, QStringList({"100", "104"}));
        QCOMPARE(dialogs.reports.size(), 1);
        QVERIFY(dialogs.reports[0].startsWith(QStringLiteral("File not found\r\nin Here at line 102\r\r")));
    }

    void failureBeforeAnyStepIsLineZero()
    {
        FakeDialogs dialogs;
        Operation op(dialogs, QStringLiteral("Here"));
        op.setExtraLines([] { return QStringList{QStringLiteral("extra")}; });
        // Before any step the line is 0, and the lines from setExtraLines end the report.
        op.unnumbered([] { throw RuntimeError(RuntimeError::PathNotFound); });
        QCOMPARE(dialogs.reports.size(), 1);
        QVERIFY(dialogs.reports[0].contains(QStringLiteral("at line 0\r\r")));
        QVERIFY(dialogs.reports[0].endsWith(QStringLiteral("\r\nextra")));

        // an unnumbered stretch later on names the last step begun
        op.step(120, [] {});
        // A plain std::runtime_error gives its what() text, and the line is that of step 120, the
        // last begun.
        op.unnumbered([] { throw std::runtime_error("boom"); });
        QVERIFY(dialogs.reports[1].startsWith(QStringLiteral("boom\r\nin Here at line 120")));
    }
};

QTEST_GUILESS_MAIN(TestErrorReport)
#include "tst_errorreport.moc"
