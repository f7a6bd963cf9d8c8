/*
 * Tests the file helpers the program calls with native paths: probes for existence and kind,
 * wildcard matching, folder listing by pattern, forced deletion and job list lookup. Every test
 * works in one temporary folder that init empties. Symbolic link checks run only off Windows,
 * where QFile::link makes shortcuts.
 */
#include "fileprobe.h"
#include "filechange.h"
#include "folderlisting.h"
#include "jobentries.h"
#include "runtimeerror.h"

#include "fakeview.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestFileHelpers : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // In the platform's own form, as the program hands paths to the helpers.
    QString path(const QString &name) const { return QDir::toNativeSeparators(m_dir.filePath(name)); }
    void touch(const QString &name, const QByteArray &content = "x")
    {
        QFile f(path(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        for (const QString &entry : QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
            // Owner write is put back first, so a file left read-only by an earlier test can still
            // be removed.
            QFile::setPermissions(path(entry), QFile::permissions(path(entry)) | QFileDevice::WriteOwner);
            QVERIFY(QFileInfo(path(entry)).isDir() ? QDir(path(entry)).removeRecursively() : QFile::remove(path(entry)));
        }
    }

    void probesTellFilesFromFolders()
    {
        touch(QStringLiteral("a.pdf"));
        QDir(m_dir.path()).mkdir(QStringLiteral("sub"));
#ifndef Q_OS_WIN // a symbolic link (Windows gets a shortcut, a file of its own)
        // The link points at a name never created, so it dangles.
        QVERIFY(QFile::link(path(QStringLiteral("gone")), path(QStringLiteral("dangling"))));
#endif

        QVERIFY(FileExists(path(QStringLiteral("a.pdf"))));
        QVERIFY(!FileExists(QString()));
        QVERIFY(!FileExists(path(QStringLiteral("missing/a.pdf"))));

        QVERIFY(IsFolder(path(QStringLiteral("sub"))));
        QVERIFY(!IsFolder(path(QStringLiteral("a.pdf"))));
        QVERIFY(!IsFolder(path(QStringLiteral("missing"))));

        QVERIFY(IsExistingFile(path(QStringLiteral("a.pdf"))));
        QVERIFY(!IsExistingFile(path(QStringLiteral("sub"))));
#ifndef Q_OS_WIN
        // A dangling link does not count as an existing file.
        QVERIFY(!IsExistingFile(path(QStringLiteral("dangling"))));
#endif

        // An existing path comes back unchanged here, a missing one as an empty string.
        QCOMPARE(GetShortPath(path(QStringLiteral("a.pdf"))), path(QStringLiteral("a.pdf")));
        QCOMPARE(GetShortPath(path(QStringLiteral("missing.pdf"))), QString());
    }

    void wildcards_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("matches");
        QTest::newRow("star dot ext") << "*.pdf" << "report.pdf" << true;
        QTest::newRow("case-insensitive") << "*.pdf" << "REPORT.PDF" << true;
        QTest::newRow("other ext") << "*.pdf" << "report.tif" << false;
        // *.* matches a name with no dot at all.
        QTest::newRow("star-dot-star, no dot") << "*.*" << "README" << true;
        QTest::newRow("question mark") << "page?.tif" << "page1.tif" << true;
        QTest::newRow("question mark needs one") << "page?.tif" << "page.tif" << false;
        QTest::newRow("prefix star") << "current*.tif" << "current00001.tif" << true;
        QTest::newRow("prefix star, other prefix") << "current*.tif" << "other00001.tif" << false;
        // On xaxxab the second star must take xxa so that b falls on the last letter.
        QTest::newRow("backtracking") << "*a*b" << "xaxxab" << true;
        // Case is ignored beyond ASCII too.
        QTest::newRow("non-ASCII, any case") << "ÉTÉ*" << "été.pdf" << true;
        QTest::newRow("literal name") << "report-001.tif" << "report-001.tif" << true;
    }
    void wildcards()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, name);
        QFETCH(bool, matches);
        QCOMPARE(WildcardMatch(pattern, name), matches);
    }

    void listsMatchingFilesInNameOrder()
    {
        for (const char *name : {"b.pdf", "a.PDF", ".hidden.pdf", "c.tif", "README", "ä.pdf"})
            touch(QString::fromUtf8(name));
        QDir(m_dir.path()).mkdir(QStringLiteral("folder.pdf"));

        // Hidden files are listed, the case of the extension is ignored, and the folder named
        // folder.pdf is left out. ä.pdf comes after b.pdf, so the order is not by letter alone.
        QCOMPARE(GetFilesInFolder(m_dir.path(), QStringLiteral("*.pdf")),
                 QStringList({".hidden.pdf", "a.PDF", "b.pdf", "ä.pdf"}));
        // A trailing separator is accepted. The six are all the files, README without a dot among
        // them, and not the folder.
        QCOMPARE(GetFilesInFolder(m_dir.path() + u'/', QStringLiteral("*.*")).size(), 6);
        QVERIFY(GetFilesInFolder(m_dir.path(), QStringLiteral("*.doc")).isEmpty());
    }

#ifndef Q_OS_WIN // symbolic links, which QFile::link makes only on POSIX (on Windows: shortcuts)
    void listingFollowsLinksToFilesOnly()
    {
        touch(QStringLiteral("real.pdf"));
        QDir(m_dir.path()).mkdir(QStringLiteral("folder"));
        QVERIFY(QFile::link(path(QStringLiteral("real.pdf")), path(QStringLiteral("to-file.pdf"))));
        QVERIFY(QFile::link(path(QStringLiteral("folder")), path(QStringLiteral("to-folder.pdf"))));
        QVERIFY(QFile::link(path(QStringLiteral("gone.pdf")), path(QStringLiteral("dangling.pdf"))));
        // Only the real file and the link to it are listed: the link to a folder and the dangling
        // link are left out.
        QCOMPARE(GetFilesInFolder(m_dir.path(), QStringLiteral("*.pdf")), QStringList({"real.pdf", "to-file.pdf"}));
    }

#endif

    void listsManyFiles()
    {
        // Zero-padded to three digits so that name order is number order: p000 first, p149 last.
        for (int i = 0; i < 150; ++i)
            touch(QStringLiteral("p%1.tif").arg(i, 3, 10, QChar(u'0')));
        const QStringList names = GetFilesInFolder(m_dir.path(), QStringLiteral("p*.tif"));
        QCOMPARE(names.size(), 150);
        QCOMPARE(names.first(), QStringLiteral("p000.tif"));
        QCOMPARE(names.last(), QStringLiteral("p149.tif"));
    }

    void listingAMissingFolderFails()
    {
        // A missing folder throws RuntimeError rather than giving an empty list.
        QVERIFY_THROWS_EXCEPTION(RuntimeError, GetFilesInFolder(path(QStringLiteral("missing")), QStringLiteral("*.*")));
    }

    void forceDeleteTakesFilesNeverFolders()
    {
        touch(QStringLiteral("r-001.tif"));
        touch(QStringLiteral("r-002.tif"));
        touch(QStringLiteral("r.tif"));
        touch(QStringLiteral("readonly.tif"));
        QFile::setPermissions(path(QStringLiteral("readonly.tif")), QFileDevice::ReadOwner);
        QDir(m_dir.path()).mkdir(QStringLiteral("r-folder.tif"));

        // r-*.tif takes r-001 and r-002. r.tif has no hyphen, and r-folder.tif matches but is a
        // folder, so both stay.
        ForceDeleteFile(path(QStringLiteral("r-*.tif")));
        QVERIFY(!QFile::exists(path(QStringLiteral("r-001.tif"))));
        QVERIFY(!QFile::exists(path(QStringLiteral("r-002.tif"))));
        QVERIFY(QFile::exists(path(QStringLiteral("r.tif"))));
        QVERIFY(QFileInfo(path(QStringLiteral("r-folder.tif"))).isDir());

        // Read-only permission does not stop the deletion.
        ForceDeleteFile(path(QStringLiteral("readonly.tif")));
        QVERIFY(!QFile::exists(path(QStringLiteral("readonly.tif"))));

        ForceDeleteFile(path(QStringLiteral("r-folder.tif")));
        QVERIFY(QFileInfo(path(QStringLiteral("r-folder.tif"))).isDir());
        // A pattern with no matches and a missing folder both pass without throwing.
        ForceDeleteFile(path(QStringLiteral("nothing*.tif")));
        ForceDeleteFile(path(QStringLiteral("missing/x*.tif")));
    }

    void forceDeleteOfABareNameStaysInTheCurrentFolder_data()
    {
        QTest::addColumn<QString>("argument");
        // The process id in each name keeps runs at the same time apart, here and at the root.
        const QString name = QStringLiteral("qv-bare-%1-1.tif").arg(QCoreApplication::applicationPid());
        QTest::newRow("pattern") << QStringLiteral("qv-bare-%1-*.tif").arg(QCoreApplication::applicationPid());
        QTest::newRow("one name") << name;
        QTest::newRow("pattern under .") << QDir::toNativeSeparators(QStringLiteral("./qv-bare-%1-?.tif")).arg(QCoreApplication::applicationPid());
    }

    void forceDeleteOfABareNameStaysInTheCurrentFolder()
    {
        QFETCH(QString, argument);
        const QString name = QStringLiteral("qv-bare-%1-1.tif").arg(QCoreApplication::applicationPid());
        QVERIFY(QDir().mkpath(path(QStringLiteral("here"))));
        touch(QStringLiteral("here/") + name);
        touch(QStringLiteral("here/other.tif"));
        // The same name at the top of the file system, where a folder-less name must never reach.
        const QString atRoot = QDir::rootPath() + name;
        QFile decoy(atRoot);
        // A decoy is made only when no such file exists and the root can be written. Otherwise
        // rootSurvived is true and the root check says nothing.
        const bool rootDecoy = !QFile::exists(atRoot) && decoy.open(QIODevice::WriteOnly);
        decoy.close();
        const QString before = QDir::currentPath();
        // The bare name should resolve against this folder. The old current folder is restored
        // before any check, so a failure does not leave it changed.
        QVERIFY(QDir::setCurrent(path(QStringLiteral("here"))));
        ForceDeleteFile(argument);
        QDir::setCurrent(before);
        const bool rootSurvived = !rootDecoy || QFile::exists(atRoot);
        // The decoy is removed whatever the outcome, before any QVERIFY can return.
        if (rootDecoy)
            QFile::remove(atRoot);

        QVERIFY(!QFile::exists(path(QStringLiteral("here/") + name)));
        // Every argument matches only the pid-named file, so other.tif must remain.
        QVERIFY(QFile::exists(path(QStringLiteral("here/other.tif"))));
        QVERIFY2(rootSurvived, "deleted at the top of the file system");
    }

    void jobListSearchIsExact()
    {
        FakeJobList list;
        QVERIFY(!IsInJobList(list, QStringLiteral("/a.pdf")));
        list.entries = {QStringLiteral("/x/a.pdf"), QStringLiteral("/x/b.pdf")};
        QVERIFY(IsInJobList(list, QStringLiteral("/x/b.pdf")));
        // The lookup is exact and case-sensitive, unlike WildcardMatch.
        QVERIFY(!IsInJobList(list, QStringLiteral("/x/B.pdf")));
    }

};

QTEST_GUILESS_MAIN(TestFileHelpers)
#include "tst_filehelpers.moc"
