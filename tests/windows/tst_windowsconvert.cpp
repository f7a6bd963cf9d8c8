// quorvane-convert.exe as a script on Windows runs it, through the shipped pdf2tiff2.bat and the
// stand-in for Ghostscript's console program: its lines, its exit status, the pages it writes;
// and two copies at once, which share the user's private temporary folder.
#include "enginerun.h"
#include "standin.h"
#include "tifftools.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Every file and folder under the folder, by path relative to it.
QStringList TreeOf(const QString &folder)
{
    QStringList tree;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        tree.append(QDir(folder).relativeFilePath(it.next()));
    tree.sort();
    return tree;
}

} // namespace

class TestWindowsConvert : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_temp;
    QString m_program; // the program laid out with the stand-in as its own Ghostscript

    QString privateFolder() const { return m_temp + QStringLiteral("/Quorvane"); }

    QStringList runFolders() const
    {
        return QDir(privateFolder()).entryList({QStringLiteral("run-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    }

    // The program, with the stand-in in its ps folder (where the script looks first) and on PATH,
    // the test's temporary folder, and the gate, when given, held closed in front of its renders.
    void start(QProcess &process, const QStringList &arguments, const QString &gate = {}) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("TMPDIR"));
        env.insert(QStringLiteral("TEMP"), native(m_temp));
        env.insert(QStringLiteral("TMP"), native(m_temp));
        env.insert(QStringLiteral("PATH"),
                   native(QFileInfo(QStringLiteral(STANDIN_GS)).absolutePath()) + u';' + env.value(QStringLiteral("PATH")));
        if (!gate.isEmpty())
            env.insert(QStringLiteral("STANDIN_GATE"), native(gate));
        process.setProcessEnvironment(env);
        process.setProgram(m_program + QStringLiteral("/quorvane-convert.exe"));
        process.setArguments(arguments);
        process.start();
    }

    QString folder(const QString &name) const
    {
        const QString path = m_dir.filePath(name);
        return QDir().mkpath(path) ? path : QString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_temp = folder(QStringLiteral("Temp"));
        QVERIFY(!m_temp.isEmpty());
        // The build's own ps folder holds the real Ghostscript: the stand-in takes its place in a copy.
        m_program = folder(QStringLiteral("program"));
        QVERIFY(QDir().mkpath(m_program + QStringLiteral("/ps")));
        const QString bin = QFileInfo(QStringLiteral(QUORVANE_CONVERT)).absolutePath();
        QVERIFY(QFile::copy(QStringLiteral(QUORVANE_CONVERT), m_program + QStringLiteral("/quorvane-convert.exe")));
        if (QFileInfo::exists(bin + QStringLiteral("/tiffjoin.exe")))
            QVERIFY(QFile::copy(bin + QStringLiteral("/tiffjoin.exe"), m_program + QStringLiteral("/tiffjoin.exe")));
        QVERIFY(QFile::copy(bin + QStringLiteral("/ps/pdf2tiff2.bat"), m_program + QStringLiteral("/ps/pdf2tiff2.bat")));
        QVERIFY(QFile::copy(QStringLiteral(STANDIN_GS), m_program + QStringLiteral("/ps/gswin64c.exe")));
    }

    void convertsAndReportsEachDocument_data()
    {
        QTest::addColumn<QByteArray>("instruction");
        QTest::addColumn<bool>("multipage");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("page files") << QByteArray("pages=3") << false << 0 << QStringLiteral("converted  3 pages  ")
                                    << QStringList{QStringLiteral("doc-001.tif"), QStringLiteral("doc-002.tif"),
                                                   QStringLiteral("doc-003.tif")};
        QTest::newRow("multipage") << QByteArray("pages=2") << true << 0 << QStringLiteral("converted  2 pages  ")
                                   << QStringList{QStringLiteral("doc.tif")};
        QTest::newRow("renderer fails") << QByteArray("fail") << false << 1 << QStringLiteral("failed  damaged PDF  ")
                                        << QStringList{};
    }
    void convertsAndReportsEachDocument()
    {
        QFETCH(QByteArray, instruction);
        QFETCH(bool, multipage);
        QFETCH(int, exitCode);
        QFETCH(QString, line);
        QFETCH(QStringList, files);
        const QString root = folder(QStringLiteral("convert/") + QString::fromLatin1(QTest::currentDataTag()));
        const QString out = folder(QStringLiteral("convert/") + QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral("/out"));
        QVERIFY(!out.isEmpty());
        const QString pdf = native(root + QStringLiteral("/doc.pdf"));
        QVERIFY(WriteStandInPdf(pdf, instruction));

        QProcess process;
        QStringList arguments{QStringLiteral("--output"), native(out), pdf};
        if (multipage)
            arguments.prepend(QStringLiteral("--multipage"));
        start(process, arguments);
        QVERIFY(process.waitForFinished(120000));

        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), exitCode);
        QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()).remove(u'\r'), line + pdf + u'\n');
        QCOMPARE(FilesIn(out), files);
        if (multipage) {
            QCOMPARE(TiffPageCount(out + QStringLiteral("/doc.tif")), 2);
            QCOMPARE(ReadTiffPage(out + QStringLiteral("/doc.tif"), 1).centrePixel, GreyOf(2));
        }
        for (int page = 1; !multipage && page <= files.size(); ++page)
            QCOMPARE(ReadTiffPage(out + u'/' + files.at(page - 1)).centrePixel, GreyOf(page));
        QVERIFY(runFolders().isEmpty()); // the copy took its run folder with it
    }

    // Two copies at once: the second's start sweeps only the folder of a copy that has ended,
    // never the first's while it renders, and each copy's pages reach its own names.
    void twoCopiesKeepApart()
    {
        // What a copy that was killed leaves: a run folder whose lock no one holds.
        const QString crashed = privateFolder() + QStringLiteral("/run-crashed");
        QVERIFY(QDir().mkpath(crashed + QStringLiteral("/doc-left/tmp")));
        QVERIFY(WriteBytes(crashed + QStringLiteral("/.lock"), {}));

        const QString first = folder(QStringLiteral("copies/first"));
        const QString second = folder(QStringLiteral("copies/second"));
        QVERIFY(!first.isEmpty() && !second.isEmpty());
        QVERIFY(WriteStandInPdf(first + QStringLiteral("/a.pdf"), "pages=3"));
        QVERIFY(WriteStandInPdf(second + QStringLiteral("/b.pdf"), "pages=2"));
        const QString gate = m_dir.filePath(QStringLiteral("copies/gate"));

        QProcess a;
        start(a, {QStringLiteral("--beside-source"), native(first + QStringLiteral("/a.pdf"))}, gate);
        // The first copy is rendering: its run folder is made and locked.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(gate + QStringLiteral(".waiting")), 60000);
        QStringList live = runFolders();
        live.removeOne(QStringLiteral("run-crashed"));
        QCOMPARE(live.size(), 1);
        // Its staged document, pages not yet written: nothing of it may go while it runs.
        const QStringList staged = TreeOf(privateFolder() + u'/' + live.constFirst());
        QVERIFY2(staged.filter(QStringLiteral("current.pdf")).size() == 1, qPrintable(staged.join(u' ')));

        QProcess b;
        start(b, {QStringLiteral("--beside-source"), native(second + QStringLiteral("/b.pdf"))});
        QVERIFY(b.waitForFinished(120000));
        QCOMPARE(b.exitCode(), 0);
        QCOMPARE(runFolders(), live); // the crashed copy's folder went, the live one stayed
        QCOMPARE(TreeOf(privateFolder() + u'/' + live.constFirst()), staged);
        QCOMPARE(FilesIn(second), (QStringList{QStringLiteral("b-001.tif"), QStringLiteral("b-002.tif"),
                                               QStringLiteral("b.pdf")}));

        QVERIFY(WriteBytes(gate, {}));
        QVERIFY(a.waitForFinished(120000));
        QCOMPARE(a.exitCode(), 0);
        QCOMPARE(FilesIn(first), (QStringList{QStringLiteral("a-001.tif"), QStringLiteral("a-002.tif"),
                                              QStringLiteral("a-003.tif"), QStringLiteral("a.pdf")}));
        for (int page = 1; page <= 3; ++page)
            QCOMPARE(ReadTiffPage(first + QStringLiteral("/a-00%1.tif").arg(page)).centrePixel, GreyOf(page));
        for (int page = 1; page <= 2; ++page)
            QCOMPARE(ReadTiffPage(second + QStringLiteral("/b-00%1.tif").arg(page)).centrePixel, GreyOf(page));
        QVERIFY(runFolders().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestWindowsConvert)
#include "tst_windowsconvert.moc"
