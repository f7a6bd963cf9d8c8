#include "folderpicker.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

// The folder picker with the real dialog: what it opens on, what it lets the user choose, and
// the form of what it returns.
class TestFolderPicker : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_reports; // <tmp>/Docs/Reports

    // Opens the picker, lets act answer the dialog once it shows, and returns the picker's result.
    // Any other box the dialog opens on top of itself is closed and counted.
    QString pick(const QString &start, const std::function<void(QFileDialog *)> &act)
    {
        QTimer poll;
        poll.setInterval(10);
        bool acted = false;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *dialog = qobject_cast<QFileDialog *>(modal); dialog && !acted) {
                acted = true;
                act(dialog);
            } else if (modal && !qobject_cast<QFileDialog *>(modal)) {
                ++m_unexpected;
                modal->close();
            }
        });
        poll.start();
        return BrowseForFolder(nullptr, QStringLiteral("Please select folder:"), start);
    }

    int m_unexpected = 0;

private slots:
    void cleanup() { QCOMPARE(m_unexpected, 0); }

    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_reports = m_dir.filePath(QStringLiteral("Docs/Reports"));
        QVERIFY(QDir().mkpath(m_reports));
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("Docs/Reports/2024"))));
    }

    void opensWithTheStartFolderSelected()
    {
        QString title, directory;
        QStringList selected;
        bool foldersOnly = false;
        const QString result = pick(m_reports + u'/', [&](QFileDialog *dialog) {
            title = dialog->windowTitle();
            directory = dialog->directory().absolutePath();
            selected = dialog->selectedFiles();
            foldersOnly = dialog->fileMode() == QFileDialog::Directory && dialog->testOption(QFileDialog::ShowDirsOnly);
            static_cast<QDialog *>(dialog)->accept(); // QFileDialog::accept, as its button calls it
        });
        QCOMPARE(title, QStringLiteral("Please select folder:"));
        QVERIFY(foldersOnly);
        QCOMPARE(directory, m_dir.filePath(QStringLiteral("Docs")));
        QCOMPARE(selected, QStringList{m_reports});
        QCOMPARE(result, QDir::toNativeSeparators(m_reports)); // no trailing separator
    }

    void returnsTheFolderChosen()
    {
        const QString inner = m_reports + QStringLiteral("/2024");
        bool opened = false, focused = false, typed = false;
        const QString result = pick(m_reports, [&](QFileDialog *dialog) {
            // The user types the folder into the name field, then presses Choose. Typing needs the
            // keyboard there: the dialog active with its name field focused. Text put into an
            // unfocused field is added to the start folder's selection instead of replacing it,
            // and the start folder would be returned. The dialog is activated some time after it
            // shows, so wait for the focus.
            // (Waits, not checks: the dialog must close whatever happens; the result tells.)
            opened = QTest::qWaitFor([&] { return dialog->selectedFiles() == QStringList{m_reports}; }, 30000);
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            focused = name && QTest::qWaitFor([&] { return dialog->isActiveWindow() && name->hasFocus(); }, 30000);
            if (focused) {
                name->setText(inner + u'/');
                typed = QTest::qWaitFor([&] {
                    const QStringList files = dialog->selectedFiles(); // may keep the separator typed
                    return files.size() == 1 && QDir::cleanPath(files.first()) == inner;
                }, 30000);
            }
            static_cast<QDialog *>(dialog)->accept(); // QFileDialog::accept, as its button calls it
        });
        QVERIFY(opened);
        QVERIFY(focused);
        QVERIFY(typed);
        QCOMPARE(result, QDir::toNativeSeparators(inner)); // without the separator typed
    }

    void cancellingGivesEmptyText_data()
    {
        QTest::addColumn<QString>("start");
        QTest::newRow("start folder") << QStringLiteral("reports");
        QTest::newRow("no start folder") << QString();
        QTest::newRow("start folder gone") << QStringLiteral("gone");
    }

    void cancellingGivesEmptyText()
    {
        QFETCH(QString, start);
        const QString path = start == QLatin1String("reports") ? m_reports
                             : start.isEmpty()                 ? QString()
                                                               : m_dir.filePath(QStringLiteral("gone"));
        bool shown = false;
        const QString result = pick(path, [&](QFileDialog *dialog) {
            shown = true;
            dialog->reject();
        });
        QVERIFY(shown);
        QCOMPARE(result, QString());
    }

    void theRootKeepsItsSeparator()
    {
        const QString result = pick(QDir::rootPath(), [](QFileDialog *dialog) { static_cast<QDialog *>(dialog)->accept(); });
        QCOMPARE(result, QDir::toNativeSeparators(QDir::rootPath()));
    }
};

QTEST_MAIN(TestFolderPicker)
#include "tst_folderpicker.moc"
