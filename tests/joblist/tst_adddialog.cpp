/*
 * Tests the add-file handler against fake dialogs: chosen files are appended after those already
 * listed, in the dialog's order, and nothing else is shown. A selection whose answer runs past
 * 30000 characters appends nothing and shows the too-many message instead.
 */
#include "adddialog.h"
#include "joblistmodel.h"

#include "fakedialogs.h"

#include <QTest>

namespace {

const QString Opened =
    QStringLiteral("OPEN: Add File(s) - Use Ctrl & Shift to select multiple files | PDF Files (*.pdf)");
// The two carriage returns set the advice apart as its own paragraph in the message.
const QString TooMany =
    QStringLiteral("You've selected too many files to add.\r\rPlease try adding via the \"Add All\" button.");

// Names in one folder whose answer, as the dialog spells it (the folder, then each name after a
// separator), is exactly `length` characters long.
QStringList selectionOfLength(qsizetype length)
{
    // Traced for 30000: each full name adds 100 (separator plus 99), so the loop stops after 299
    // names with 29905 used; 95 remain, and the last name takes 90 'z's plus ".pdf", 94
    // characters, which with its separator makes exactly 30000.
    const QString folder = QStringLiteral("/docs"); // 5 characters
    QStringList paths;
    qsizetype used = folder.size();
    int n = 0;
    while (length - used > 100) {
        const QString name = QStringLiteral("%1.pdf").arg(++n, 95, 10, QLatin1Char('0')); // 99 characters
        paths.append(folder + u'/' + name);
        used += 1 + name.size();
    }
    const QString last = QString(length - used - 1 - 4, u'z') + QStringLiteral(".pdf");
    paths.append(folder + u'/' + last);
    return paths;
}

} // namespace

class TestAddDialog : public QObject
{
    Q_OBJECT

private slots:
    void appendsTheChosenFiles_data()
    {
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QStringList>("chosen");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("cancel") << QStringList{} << QStringList{} << QStringList{};
        // A single chosen file keeps its doubled slash, while several are cleaned.
        QTest::newRow("one file, as the dialog gave it")
            << QStringList{} << QStringList{"/docs//report.pdf"} << QStringList{"/docs//report.pdf"};
        QTest::newRow("several, in the dialog's order, cleaned")
            << QStringList{} << QStringList{"/docs/c.pdf", "/docs/a.pdf", "/docs//b.pdf"}
            << QStringList{"/docs/c.pdf", "/docs/a.pdf", "/docs/b.pdf"};
        QTest::newRow("several in the root")
            << QStringList{} << QStringList{"/x.pdf", "/y.pdf"} << QStringList{"/x.pdf", "/y.pdf"};
        QTest::newRow("any name, listed or not")
            << QStringList{"/docs/a.pdf"} << QStringList{"/docs/a.pdf", "/docs/notes.txt"}
            << QStringList{"/docs/a.pdf", "/docs/notes.txt"};
        // Exactly at the limit, so every name is still appended.
        const QStringList fits = selectionOfLength(30000);
        QTest::newRow("names that just fit") << QStringList{} << fits << fits;
    }
    void appendsTheChosenFiles()
    {
        QFETCH(QStringList, listed);
        QFETCH(QStringList, chosen);
        QFETCH(QStringList, expected);

        FakeDialogs dialogs;
        dialogs.fileAnswers.append(chosen);
        JobListModel jobs;
        jobs.append(listed);
        PushButton1_Click(dialogs, jobs);

        QCOMPARE(jobs.entries(), listed + expected);
        // Only the open dialog was shown: no message follows a fitting selection.
        QCOMPARE(dialogs.shown, QStringList{Opened}); // and nothing after it
    }

    void tooManyNamesAppendNothing()
    {
        FakeDialogs dialogs;
        // One character over the limit.
        dialogs.fileAnswers.append(selectionOfLength(30001));
        JobListModel jobs;
        jobs.append(QStringLiteral("/docs/kept.pdf"));
        PushButton1_Click(dialogs, jobs);

        QCOMPARE(jobs.entries(), QStringList{QStringLiteral("/docs/kept.pdf")});
        QCOMPARE(dialogs.shown, (QStringList{Opened, TooMany}));
        // The refusal is a shown message only; nothing goes to the reports.
        QVERIFY(dialogs.reports.isEmpty());
    }
};

QTEST_MAIN(TestAddDialog)
#include "tst_adddialog.moc"
