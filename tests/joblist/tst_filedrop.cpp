/*
 * Drives drops onto the main window's job list by sending enter, move and drop events to the
 * list's viewport, over one TestTree built for all tests. A fresh window with its own fake dialogs
 * is made before each test and destroyed after it, so each test starts from an empty list. Tests
 * check that files are appended as dropped, folders are walked breadth first without following a
 * link back into a tree already met, drops carrying anything but local files or offering only a
 * move are refused, and names that are not UTF-8 are reported together in one message.
 */
#include "filedrop.h"
#include "form1.h"
#include "joblistmodel.h"
#include "joblistview.h"
#include "settingsstore.h"
#include "subfolders.h"

#include "fakedialogs.h"
#include "testtree.h"

#include <QMimeData>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace {

QList<QUrl> filesAt(const QStringList &paths)
{
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls.append(QUrl::fromLocalFile(path));
    return urls;
}

} // namespace

class TestFileDrop : public QObject
{
    Q_OBJECT

    QTemporaryDir m_settingsDir;
    // Built once in initTestCase and shared by every test; tests only read it.
    TestTree m_tree;
    std::unique_ptr<Form1> m_window;
    // Not owning: the window owns these dialogs, so the pointer is valid only between init and
    // cleanup.
    FakeDialogs *m_dialogs = nullptr;

    // Drag events are sent to the viewport, where the item view receives them.
    QWidget *target() const { return m_window->ListView1()->viewport(); }
    QStringList entries() const { return m_window->jobListModel()->entries(); }
    QString path(const QString &relative) const { return m_tree.path(relative); }

    // Drags the data over the list and lets it go there, as the platform would; true when the
    // list took it.
    bool dragAndDrop(QMimeData &data, Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction)
    {
        const QPoint at(40, 30);
        QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target(), &enter);
        QDragMoveEvent move(at + QPoint(5, 5), offered, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target(), &move);
        // A drop only reaches a target that took the drag.
        QDropEvent drop(QPointF(at + QPoint(5, 5)), offered, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target(), &drop);
        // The list took the drop only if it accepted all three events.
        const bool taken = enter.isAccepted() && move.isAccepted() && drop.isAccepted();
        if (taken) {
            // Wrapped in a lambda because QCOMPARE returns from its function on failure, which
            // must return void; a drop offering copy is taken as a copy, otherwise as a link.
            [&] { QCOMPARE(drop.dropAction(), offered & Qt::CopyAction ? Qt::CopyAction : Qt::LinkAction); }();
        }
        // Lets anything posted during the drop run before the caller looks at the list.
        QTest::qWait(0);
        QCoreApplication::processEvents();
        return taken;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_settingsDir.isValid());
        // Settings go to a file in the test's own temporary folder.
        UseSettingsFile(m_settingsDir.filePath(QStringLiteral("settings.ini")));
        QVERIFY(m_tree.isValid());
        for (const char *name : {"D/a.pdf", "D/b.txt", "D/~tmp.pdf", "D/.hidden", "D/sub/c.pdf", "D/sub/deeper/d.PDF",
                                 "D/other/e.pdf", "E/e.doc", "~loose.pdf"})
            m_tree.file(QString::fromUtf8(name));
        m_tree.file(QStringLiteral("D/.readonly"), 0444);
        // A link from D/sub back up to D, making a cycle in the tree.
        m_tree.link(QStringLiteral("D/sub/loop"), QStringLiteral(".."));
        // Names that are not UTF-8: a file, and a folder with a file in it.
        m_tree.file(QStringLiteral("L/good.pdf"));
        // The lone byte 0xE9 makes these paths invalid UTF-8; rawFile writes them as bytes.
        m_tree.rawFile("L/caf\xe9.pdf");
        m_tree.rawFile("L/r\xe9s/x.doc");
    }

    void init()
    {
        // The pointer is taken before ownership moves into the window.
        auto dialogs = std::make_unique<FakeDialogs>();
        m_dialogs = dialogs.get();
        m_window = std::make_unique<Form1>(std::move(dialogs));
    }

    void cleanup()
    {
        m_window.reset();
    }

    void dropAppends_data()
    {
        QTest::addColumn<QStringList>("dropped");
        QTest::addColumn<QStringList>("expected");

        // What dropping D is expected to give: D's own files first, then those of other, sub and
        // sub/deeper; .hidden, ~tmp.pdf and anything through the loop link do not appear.
        const QStringList treeD{"D/.readonly", "D/a.pdf", "D/b.txt", "D/other/e.pdf", "D/sub/c.pdf",
                                "D/sub/deeper/d.PDF"};
        // Files dropped by themselves are passed through as given, even a missing one or a name
        // starting with a tilde.
        QTest::newRow("files as delivered, unfiltered")
            << QStringList{"D/b.txt", "~loose.pdf", "D/a.pdf", "missing.pdf"}
            << QStringList{"D/b.txt", "~loose.pdf", "D/a.pdf", "missing.pdf"};
        QTest::newRow("a folder, breadth first, every type") << QStringList{"D"} << treeD;
        QTest::newRow("a file, then a folder") << QStringList{"D/b.txt", "E"} << QStringList{"D/b.txt", "E/e.doc"};
        QTest::newRow("two folders, each tree once")
            << QStringList{"E", "D"} << QStringList{"E/e.doc"} + treeD;
        // The link in sub leads up to D, which this drop has not met: it is followed once, and
        // its way back into sub is not.
        QTest::newRow("a folder and a file inside it")
            << QStringList{"D/sub", "D/sub/c.pdf"}
            << QStringList{"D/sub/c.pdf", "D/sub/deeper/d.PDF", "D/sub/loop/.readonly", "D/sub/loop/a.pdf",
                           "D/sub/loop/b.txt", "D/sub/loop/other/e.pdf", "D/sub/c.pdf"};
    }
    void dropAppends()
    {
        QFETCH(QStringList, dropped);
        QFETCH(QStringList, expected);
        QStringList paths, wanted;
        for (const QString &r : dropped)
            paths.append(path(r));
        for (const QString &r : expected)
            wanted.append(path(r));
        // An entry already listed shows the drop appends and does not replace.
        m_window->jobListModel()->append(QStringLiteral("/already/listed.pdf"));

        QMimeData data;
        data.setUrls(filesAt(paths));
        QVERIFY(dragAndDrop(data));

        QCOMPARE(entries(), QStringList{QStringLiteral("/already/listed.pdf")} + wanted);
        QCOMPARE(m_dialogs->shown, QStringList()); // no message at the end
        // The pointer is back to Default once the drop has been handled.
        QCOMPARE(m_window->pointer(), Pointer::Default);
    }

    // A drop of many files lets the window run while they are added, and what it adds stays in
    // the order dropped.
    void manyDroppedFilesLetTheWindowRun()
    {
        constexpr int files = 3000;
        QStringList paths;
        for (int i = 0; i < files; ++i)
            paths.append(path(QStringLiteral("loose %1.pdf").arg(i)));

        // Interval 0 lets the window run at every chance; the guard restores 20 even when a check
        // fails and returns early.
        SetWindowRunInterval(0);
        auto restore = qScopeGuard([] { SetWindowRunInterval(20); });
        QSet<int> seen; // the list's lengths whenever the window got to run
        QTimer tick;
        tick.setInterval(0);
        // The timer fires only when the event loop runs, so each sample is the list length at a
        // moment the drop let the window run.
        connect(&tick, &QTimer::timeout, this, [&] { seen.insert(m_window->jobListModel()->count()); });
        tick.start();
        FileDrop drop(*m_window->jobListModel(), *m_dialogs);
        // Called directly rather than through drag events, so only the adding itself is timed.
        drop.appendDropped(paths);
        tick.stop();

        QCOMPARE(entries(), paths);
        // Empty and full lengths may be sampled before or after the adding, so only lengths seen
        // midway count: at least 1500 of them for 3000 files.
        seen.remove(0);
        seen.remove(files);
        QVERIFY2(seen.size() >= files / 2, qPrintable(QString::number(seen.size())));
    }

    void dataWithoutFilesIsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("text") << "text";
        QTest::newRow("an image") << "image";
        QTest::newRow("a web address") << "web";
        QTest::newRow("a file and a web address") << "mixed";
        QTest::newRow("files that may only be moved") << "move";
    }
    void dataWithoutFilesIsRefused()
    {
        QFETCH(QString, kind);
        QMimeData data;
        Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
        // Each kind carries no usable local file, or offers only a move; the mixed drop is refused
        // whole although one of its URLs is a local file.
        if (kind == u"text")
            data.setText(path(QStringLiteral("D/a.pdf")));
        else if (kind == u"image")
            data.setData(QStringLiteral("image/png"), QByteArray("\x89PNG", 4));
        else if (kind == u"web")
            data.setUrls({QUrl(QStringLiteral("https://example.com/a.pdf"))});
        else if (kind == u"mixed")
            data.setUrls({QUrl::fromLocalFile(path(QStringLiteral("D/a.pdf"))),
                          QUrl(QStringLiteral("https://example.com/a.pdf"))});
        else {
            // Taking them would tell the source the files were moved here, and it may delete them.
            data.setUrls(filesAt({path(QStringLiteral("D/a.pdf"))}));
            offered = Qt::MoveAction;
        }
        // Refused, so the list stays empty.
        QVERIFY(!dragAndDrop(data, offered));
        QCOMPARE(entries(), QStringList());
    }

    // Files whose paths are not UTF-8 could not be converted: they are not added, and the user is
    // told once for the whole drop. The drag carries their bytes percent-encoded.
    void namesNotUtf8AreToldNotAdded_data()
    {
        QTest::addColumn<QByteArrayList>("dropped"); // percent-encoded, relative to the tree
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("notText"); // as shown
        QTest::newRow("a folder") << QByteArrayList{"L"} << QStringList{"L/good.pdf"}
                                  << QStringList{"L/caf\\xe9.pdf", "L/r\\xe9s/x.doc"};
        QTest::newRow("files and a folder named by themselves")
            << QByteArrayList{"L/caf%E9.pdf", "D/a.pdf", "L/r%E9s", "L/good.pdf"} << QStringList{"D/a.pdf", "L/good.pdf"}
            << QStringList{"L/caf\\xe9.pdf", "L/r\\xe9s/x.doc"};
    }
    void namesNotUtf8AreToldNotAdded()
    {
        QFETCH(QByteArrayList, dropped);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, notText);
        // Relative parts are joined to the root's encoded URL, so %E9 is read as the raw byte.
        const QByteArray root = QUrl::fromLocalFile(path(QString())).toEncoded();
        QList<QUrl> urls;
        for (const QByteArray &relative : dropped)
            urls.append(QUrl::fromEncoded(root + '/' + relative));
        QStringList wanted, shown;
        for (const QString &r : expected)
            wanted.append(path(r));
        for (const QString &r : notText)
            shown.append(path(r));

        QMimeData data;
        data.setUrls(urls);
        QVERIFY(dragAndDrop(data));

        QCOMPARE(entries(), wanted);
        // One message for the whole drop: the count, then each path, separated by carriage
        // returns.
        QCOMPARE(m_dialogs->shown,
                 QStringList{QStringLiteral("%1 file(s) were not added: their names are not valid UTF-8. "
                                            "Rename them to convert them.\r\r")
                                 .arg(shown.size())
                             + shown.join(u'\r')});
    }

    void linkedDropIsTaken()
    {
        QMimeData data;
        data.setUrls(filesAt({path(QStringLiteral("E/e.doc"))}));
        // No copy is offered, so the drop is taken as a link.
        QVERIFY(dragAndDrop(data, Qt::LinkAction | Qt::MoveAction));
        QCOMPARE(entries(), QStringList{path(QStringLiteral("E/e.doc"))});
    }
};

QTEST_MAIN(TestFileDrop)
#include "tst_filedrop.moc"
