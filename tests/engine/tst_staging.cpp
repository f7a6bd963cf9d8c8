/*
 * Tests OpenPrivateFolder, which picks a temporary folder named after our uid in the first usable
 * parent, and StagingArea, which makes per-run document folders inside it. Something already at
 * our name that others can open, another user owns, or that is a link or a file is left as it was,
 * and a dash-suffixed folder with a notice is used instead. Parents that cannot be written or let
 * others rename entries are passed over with a reason. StagingArea must notice its folder
 * vanishing or changing owner, and remove only runs no live copy holds.
 */
#include "privatefolder.h"
#include "runtimeerror.h"
#include "stagingarea.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

// The private temporary folder and the staging area in it, tried as another local user would:
// folders planted under our name, parents anyone can write to, a cleaner that removes our folder
// mid-run, and a second copy of the program staging beside us.
class TestStaging : public QObject
{
    Q_OBJECT

    static mode_t modeOf(const QString &path)
    {
        struct stat st {};
        // lstat reports a link itself, not its target; a failed call gives 0, which passes no
        // directory check.
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
    }
    static uid_t ownerOf(const QString &path)
    {
        struct stat st {};
        ::lstat(QFile::encodeName(path).constData(), &st);
        return st.st_uid;
    }
    // quorvane- followed by our real uid, the name OpenPrivateFolder gives our folder in a parent.
    static QString ourName(const QString &parent) { return parent + QStringLiteral("/quorvane-%1").arg(::getuid()); }

    // A parent like /tmp: anyone may create in it, only owners may remove.
    static QString sharedParent(const QTemporaryDir &dir)
    {
        const QString parent = dir.filePath(QStringLiteral("shared"));
        // The chmods below let others reach dir and make parent world-writable with the sticky
        // bit, the mode /tmp has.
        QDir().mkpath(parent);
        ::chmod(QFile::encodeName(dir.path()).constData(), 0755); // others reach it, as they reach /tmp
        ::chmod(QFile::encodeName(parent).constData(), 01777);
        return parent;
    }

    // Runs a command as the user "nobody", as another local user would.
    static bool asNobody(const QStringList &command)
    {
        // Only root can switch users with runuser, so otherwise false comes back and the caller
        // skips.
        if (::geteuid() != 0)
            return false;
        return QProcess::execute(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("nobody"),
                                                                        QStringLiteral("--")}
                                                                + command)
            == 0;
    }

    static void verifyOurs(const QString &folder)
    {
        // The 07777 mask keeps the setuid, setgid and sticky bits in the comparison, so the mode
        // must be exactly 0700.
        QCOMPARE(modeOf(folder) & 07777, mode_t(0700));
        QVERIFY(S_ISDIR(modeOf(folder)));
        QCOMPARE(ownerOf(folder), ::getuid());
    }

private slots:
    void ourFolderIsMadeAndReused()
    {
        QTemporaryDir dir;
        const QString parent = sharedParent(dir);
        const PrivateFolder first = OpenPrivateFolder({parent});
        // A first call makes our folder with no notice, and a second call reuses it rather than
        // choosing a new one.
        QCOMPARE(first.path, ourName(parent));
        QVERIFY(first.notice.isEmpty());
        verifyOurs(first.path);
        QCOMPARE(OpenPrivateFolder({parent}).path, first.path);
    }

    void aFolderUnderOurNameIsNeverAdopted_data()
    {
        QTest::addColumn<QString>("planted");
        QTest::addColumn<QString>("why");
        QTest::newRow("ours, readable by others") << "open" << "can be read or written by other users";
        QTest::newRow("made by another user") << "other" << "belongs to another user";
        QTest::newRow("a link to a folder") << "link" << "is a link";
        QTest::newRow("a file") << "file" << "is not a folder";
    }
    void aFolderUnderOurNameIsNeverAdopted()
    {
        QFETCH(QString, planted);
        QFETCH(QString, why);
        QTemporaryDir dir;
        const QString parent = sharedParent(dir);
        const QString name = ourName(parent);
        const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkpath(elsewhere));
        if (planted == QStringLiteral("open")) {
            QVERIFY(QDir().mkdir(name));
            ::chmod(QFile::encodeName(name).constData(), 0755);
            QFile joiner(name + QStringLiteral("/planted"));
            QVERIFY(joiner.open(QIODevice::WriteOnly));
        } else if (planted == QStringLiteral("other")) {
            if (!asNobody({QStringLiteral("mkdir"), QStringLiteral("-m"), QStringLiteral("0777"), name}))
                QSKIP("needs root and runuser to act as another user");
        } else if (planted == QStringLiteral("link")) {
            QVERIFY(QFile::link(elsewhere, name));
        } else {
            QFile file(name);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // The mode read now must match after the call, showing that what was planted is neither
        // changed nor replaced.
        const mode_t before = modeOf(name);

        const PrivateFolder chosen = OpenPrivateFolder({parent});

        // The folder used instead is our name plus a dash and a suffix, and unique says so.
        QVERIFY(chosen.path != name);
        QVERIFY(chosen.unique);
        QVERIFY(chosen.path.startsWith(name + u'-'));
        verifyOurs(chosen.path);
        // said once, with the path and the reason
        QVERIFY2(chosen.notice.contains(name + u' ' + why), qPrintable(chosen.notice));
        QVERIFY(chosen.notice.contains(chosen.path));
        // what was there is left exactly as it was
        QCOMPARE(modeOf(name), before);
        if (planted == QStringLiteral("open"))
            QVERIFY(QFile::exists(name + QStringLiteral("/planted")));
        QVERIFY(QDir(elsewhere).isEmpty());
    }

    void aParentThatAllowsASwapIsPassedOver()
    {
        QTemporaryDir dir;
        const QString open = dir.filePath(QStringLiteral("open"));
        QVERIFY(QDir().mkpath(open));
        ::chmod(QFile::encodeName(open).constData(), 0777); // no sticky bit: anyone may rename our folder
        const QString fallback = sharedParent(dir);

        // open comes first but is refused for its mode. The shared parent after it is used, and
        // nothing is left behind in open.
        const PrivateFolder chosen = OpenPrivateFolder({open, fallback});
        QCOMPARE(chosen.path, ourName(fallback));
        QVERIFY2(chosen.notice.contains(open + QStringLiteral(" can be written by other users and has no sticky bit")),
                 qPrintable(chosen.notice));
        QVERIFY(QDir(open).isEmpty());
    }

    void aReadOnlyParentIsNamed()
    {
        QTemporaryDir dir;
        const QString locked = dir.filePath(QStringLiteral("locked"));
        QVERIFY(QDir().mkpath(locked));
        // chattr +i stops even root from writing. Where it fails, mode 0555 serves for a non-root
        // user, while root ignores modes and so skips.
        const bool immutable = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), locked}) == 0;
        if (!immutable) {
            if (::geteuid() == 0)
                QSKIP("running as root on a file system without the immutable flag");
            ::chmod(QFile::encodeName(locked).constData(), 0555);
        }
        const PrivateFolder chosen = OpenPrivateFolder({locked, sharedParent(dir)});
        // The flag comes off right after the call, so the temporary dir can be removed even if a
        // check below fails.
        if (immutable)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), locked});
        QVERIFY2(chosen.notice.contains(locked + QStringLiteral(" cannot be written")), qPrintable(chosen.notice));
        QVERIFY(chosen.path.startsWith(dir.filePath(QStringLiteral("shared"))));

        // with nowhere else to go, the failure names the folder
        if (immutable)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), locked});
        // With only the locked parent, a RuntimeError naming it must be thrown instead of a folder
        // being returned.
        try {
            OpenPrivateFolder({locked});
            QFAIL("a read-only parent gave a folder");
        } catch (const RuntimeError &error) {
            QVERIFY2(error.description().contains(locked), qPrintable(error.description()));
        }
        if (immutable)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), locked});
    }

    void environmentPathsAreMadeAbsolute_data()
    {
        QTest::addColumn<QByteArray>("tmpdir");
        QTest::newRow("relative") << QByteArray("rel/tmp");
        // A path starting with a dash could be read as an option; like the relative one, it must
        // come back absolute.
        QTest::newRow("reads as an option") << QByteArray("-tmp");
    }
    void environmentPathsAreMadeAbsolute()
    {
        QFETCH(QByteArray, tmpdir);
        // TMPDIR is put back right after TemporaryParents reads it, before any check can end the
        // test.
        const QByteArray saved = qgetenv("TMPDIR");
        qputenv("TMPDIR", tmpdir);
        const QStringList parents = TemporaryParents();
        qputenv("TMPDIR", saved);
        // The first parent comes from TMPDIR, joined to the current directory: rel/tmp becomes
        // <cwd>/rel/tmp.
        QCOMPARE(parents.first(), QDir::current().absoluteFilePath(QString::fromLatin1(tmpdir)));
        QVERIFY(parents.first().startsWith(u'/'));
    }

    void aFolderRemovedMidRunIsMadeAgainPrivate()
    {
        QTemporaryDir dir;
        const QString parent = sharedParent(dir);
        StagingArea area({parent});
        // Document folders are run- folders inside ours, and isIntact tells whether one is still
        // there as it was made.
        const QString first = area.newDocumentFolder();
        QVERIFY(area.isIntact(first));
        // a temporary-file cleaner at work
        QVERIFY(QDir(ourName(parent)).removeRecursively());
        QVERIFY(!area.isIntact(first));

        // The next request makes our folder again with mode 0700 and puts a fresh run folder in
        // it.
        const QString second = area.newDocumentFolder();
        QVERIFY(second.startsWith(ourName(parent) + QStringLiteral("/run-")));
        verifyOurs(ourName(parent));
        verifyOurs(second);
        QVERIFY(area.isIntact(second));
    }

    void aFolderReplacedMidRunByAnotherUserIsNotTrusted()
    {
        QTemporaryDir dir;
        const QString parent = sharedParent(dir);
        StagingArea area({parent});
        const QString first = area.newDocumentFolder();
        QVERIFY(QDir(ourName(parent)).removeRecursively());
        // nobody takes our name with an open folder and then makes the path of our old document
        // inside it.
        if (!asNobody({QStringLiteral("mkdir"), QStringLiteral("-m"), QStringLiteral("0777"), ourName(parent)}))
            QSKIP("needs root and runuser to act as another user");
        // the other user recreates the very folder we had
        QVERIFY(asNobody({QStringLiteral("mkdir"), QStringLiteral("-p"), first}));
        QVERIFY(!area.isIntact(first));

        const QString second = area.newDocumentFolder();
        // The new folder is a dash-suffixed sibling, not inside nobody's folder, and the notice
        // gives the reason only once.
        QVERIFY(!second.startsWith(ourName(parent) + u'/'));
        QVERIFY(second.startsWith(ourName(parent) + u'-'));
        QVERIFY(area.isIntact(second));
        QVERIFY(area.takeNotice().contains(ourName(parent) + QStringLiteral(" belongs to another user")));
        QVERIFY(area.takeNotice().isEmpty()); // said once
    }

    void twoCopiesStageApart()
    {
        QTemporaryDir dir;
        const QString parent = sharedParent(dir);
        // first is on the heap so it can be destroyed mid-test with reset.
        auto first = std::make_unique<StagingArea>(QStringList{parent});
        StagingArea second({parent});
        const QString a = first->newDocumentFolder();
        const QString b = second.newDocumentFolder();
        QVERIFY(QFileInfo(a).path() != QFileInfo(b).path());

        // a later start cleans up only what no running copy holds
        StagingArea::RemoveAbandonedRuns(ourName(parent));
        QVERIFY(QFileInfo::exists(a) && QFileInfo::exists(b));
        const QString firstRun = QFileInfo(a).path();
        first.reset();
        QVERIFY(!QFileInfo::exists(firstRun));
        QVERIFY(second.isIntact(b));
    }
};

QTEST_GUILESS_MAIN(TestStaging)
#include "tst_staging.moc"
