#include "enginerun.h"
#include "secretscan.h"
#include "testpdf.h"
#include "tifftools.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>

namespace {

// Pages of their own greys, so a page rendered from the wrong document or in the wrong order shows.
QList<TestPage> Greys(QList<int> greys, QSize points = QSize(72, 72))
{
    QList<TestPage> pages;
    for (int grey : greys)
        pages.append(TestPage{points, grey, -1, {}});
    return pages;
}

// A password no other test or program uses, with bytes PostScript would read as syntax.
QByteArray FreshPassword()
{
    return "pw (a) \\ %" + QByteArray::number(QRandomGenerator::system()->generate64(), 16) + " \xc3\xbc";
}

} // namespace

// A document that opens only with a password, rendered by real Ghostscript once the window's box
// gives the password; and that password seen by nobody else.
class TestPassword : public QObject
{
    Q_OBJECT

    using Run = EngineRun;

    QTemporaryDir m_dir;
    QString m_in, m_out, m_temp;

    QString locked(const QString &name, const QByteArray &password, QList<int> greys = {70, 200}, int bits = 256)
    {
        const QString path = m_in + u'/' + name;
        if (!QFile::exists(path) && !WriteLockedPdf(path, Greys(greys), password, bits))
            return {};
        return path;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_in = m_dir.filePath(QStringLiteral("in"));
        m_out = m_dir.filePath(QStringLiteral("out"));
        m_temp = m_dir.filePath(QStringLiteral("temp"));
        QVERIFY(QDir().mkpath(m_in) && QDir().mkpath(m_temp));
        QVERIFY(WriteTestPdf(m_in + QStringLiteral("/plain.pdf"), Greys({120})));
    }

    void init()
    {
        QDir(m_out).removeRecursively();
        QVERIFY(QDir().mkpath(m_out));
    }

    void theBoxOpensALockedDocument_data()
    {
        QTest::addColumn<int>("keyBits");
        QTest::addColumn<QList<std::optional<QString>>>("answers");
        QTest::addColumn<bool>("multipage");
        QTest::addColumn<int>("renderers");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("status");

        const QString right = QStringLiteral("RIGHT");
        const QString done = QStringLiteral("Done, 2 pages");
        const int colour = int(ImageProfile::Kind::Colour);
        const int blackAndWhite = int(ImageProfile::Kind::BlackAndWhite);
        QTest::newRow("AES-256, the right password") << 256 << QList<std::optional<QString>>{right} << false << 1 << colour << done;
        QTest::newRow("AES-128, the right password") << 128 << QList<std::optional<QString>>{right} << false << 1 << colour << done;
        QTest::newRow("multipage") << 256 << QList<std::optional<QString>>{right} << true << 1 << colour << done;
        QTest::newRow("rendered ahead of its turn") << 256 << QList<std::optional<QString>>{right} << false << 2 << colour << done;
        QTest::newRow("black and white keeps its profile")
            << 256 << QList<std::optional<QString>>{right} << false << 1 << blackAndWhite << done;
        QTest::newRow("Cancel") << 256 << QList<std::optional<QString>>{std::nullopt} << false << 1 << colour
                                << QStringLiteral("Failed: password-protected PDF");
        QTest::newRow("an empty password") << 256 << QList<std::optional<QString>>{QString()} << false << 1 << colour
                                           << QStringLiteral("Failed: password-protected PDF");
        // Ghostscript 10.0 dies on a wrong AES-256 password without a word: still locked, not damaged.
        QTest::newRow("AES-256, a wrong password")
            << 256 << QList<std::optional<QString>>{QStringLiteral("wrong password"), right} << false << 1 << colour
            << QStringLiteral("Failed: password-protected PDF");
        QTest::newRow("AES-128, a wrong password")
            << 128 << QList<std::optional<QString>>{QStringLiteral("wrong password"), right} << false << 1 << colour
            << QStringLiteral("Failed: wrong password");
    }

    void theBoxOpensALockedDocument()
    {
        QFETCH(int, keyBits);
        QFETCH(QList<std::optional<QString>>, answers);
        QFETCH(bool, multipage);
        QFETCH(int, renderers);
        QFETCH(int, kind);
        QFETCH(QString, status);

        const QString plain = m_in + QStringLiteral("/plain.pdf");
        const QString pdf = locked(QStringLiteral("locked-%1.pdf").arg(keyBits), "RIGHT", {70, 200}, keyBits);
        QVERIFY(!pdf.isEmpty());
        Run r(m_temp);
        // The plain one first: with two renderers the locked one is started ahead of its turn.
        r.view.jobs.entries = {plain, pdf};
        r.view.outputFolder = m_out;
        r.view.renderers = renderers;
        r.view.profile.kind = ImageProfile::Kind(kind);
        if (multipage)
            r.view.select(4);
        r.dialogs.passwordAnswers = answers;
        r.start();

        QCOMPARE(r.view.statuses.value(1), QStringLiteral("Done, 1 page"));
        QCOMPARE(r.view.statuses.value(2), status);
        // Asked once, for the locked one alone, however it went.
        QCOMPARE(r.dialogs.shown.filter(QStringLiteral("PASSWORD:")), QStringList{QStringLiteral("PASSWORD: ") + pdf});
        const QString base = QFileInfo(pdf).completeBaseName();
        if (status.startsWith(QStringLiteral("Done"))) {
            QCOMPARE(r.dialogs.shown.last(), QStringLiteral("Done."));
            const QStringList files = multipage ? QStringList{m_out + u'/' + base + QStringLiteral(".tif")}
                                                : QStringList{m_out + u'/' + base + QStringLiteral("-001.tif"),
                                                              m_out + u'/' + base + QStringLiteral("-002.tif")};
            QList<TiffPage> pages;
            for (const QString &file : files) {
                for (int i = 0; i < TiffPageCount(file); ++i)
                    pages.append(ReadTiffPage(file, i));
            }
            QCOMPARE(pages.size(), 2);
            const int bits = kind == int(ImageProfile::Kind::BlackAndWhite) ? 1 : 8;
            const QList<int> greys = kind == int(ImageProfile::Kind::BlackAndWhite) ? QList<int>{0, 255} : QList<int>{70, 200};
            for (int i = 0; i < 2; ++i) {
                QCOMPARE(pages[i].size, QSize(300, 300));
                QCOMPARE(pages[i].bitsPerSample, bits);
                QCOMPARE(int(pages[i].centrePixel & 0xFF), greys[i]); // the document's own pages, in order
            }
        } else {
            // Failed as it would have without a box: named, and nothing of it written.
            QVERIFY(r.dialogs.shown.contains(QStringLiteral("Could not create TIFF on ") + pdf));
            QVERIFY(!QFileInfo::exists(m_out + u'/' + base + QStringLiteral("-001.tif")));
            QVERIFY(!QFileInfo::exists(m_out + u'/' + base + QStringLiteral(".tif")));
        }
        QCOMPARE(FilesIn(m_out).filter(QStringLiteral("plain")).size(), 1);
    }

    // Opened with its password, a locked document still gives only the pages asked for, under
    // their own numbers (the script takes each range with the password).
    void aSelectionOfALockedDocument()
    {
        const QString pdf = locked(QStringLiteral("locked-three.pdf"), "RIGHT", {70, 200, 130});
        QVERIFY(!pdf.isEmpty());
        Run r(m_temp);
        r.view.jobs.entries = {pdf};
        r.view.outputFolder = m_out;
        r.view.pages = *PageSelection::parse(QStringLiteral("2-3"));
        r.dialogs.passwordAnswers = {QStringLiteral("RIGHT")};
        r.start();
        QCOMPARE(r.view.statuses.value(1), QStringLiteral("Done, 2 pages"));
        QCOMPARE(FilesIn(m_out), (QStringList{"locked-three-002.tif", "locked-three-003.tif"}));
        QCOMPARE(int(ReadTiffPage(m_out + QStringLiteral("/locked-three-002.tif")).centrePixel & 0xFF), 200);
        QCOMPARE(int(ReadTiffPage(m_out + QStringLiteral("/locked-three-003.tif")).centrePixel & 0xFF), 130);
    }

    // A plain document asks nothing; a run left to itself asks nobody and fails a locked one as before.
    void askedOnlyForALockedDocumentWithSomeoneThere_data()
    {
        QTest::addColumn<bool>("isLocked");
        QTest::addColumn<bool>("unattended");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<QString>("status");
        QTest::newRow("plain") << false << false << QStringList() << QStringLiteral("Done, 1 page");
        QTest::newRow("plain, unattended") << false << true << QStringList() << QStringLiteral("Done, 1 page");
        QTest::newRow("locked, unattended") << true << true << QStringList{QStringLiteral(" (unattended)")}
                                            << QStringLiteral("Failed: password-protected PDF");
    }

    void askedOnlyForALockedDocumentWithSomeoneThere()
    {
        QFETCH(bool, isLocked);
        QFETCH(bool, unattended);
        QFETCH(QStringList, asked);
        QFETCH(QString, status);

        const QString pdf = isLocked ? locked(QStringLiteral("locked-256.pdf"), "RIGHT") : m_in + QStringLiteral("/plain.pdf");
        QVERIFY(!pdf.isEmpty());
        Run r(m_temp);
        r.view.jobs.entries = {pdf};
        r.view.outputFolder = m_out;
        r.view.dontStopForFailures = unattended;
        r.dialogs.passwordAnswers = {QStringLiteral("RIGHT")}; // would open it, were it asked for
        r.start();
        QStringList expected;
        for (const QString &suffix : asked)
            expected.append(QStringLiteral("PASSWORD: ") + pdf + suffix);
        QCOMPARE(r.dialogs.shown.filter(QStringLiteral("PASSWORD:")), expected);
        QCOMPARE(r.view.statuses.value(1), status);
    }

    // Stop pressed while the box is open: nothing is rendered again, and the document is stopped.
    void aStopWhileAskedRendersNothingMore()
    {
        const QString pdf = locked(QStringLiteral("locked-256.pdf"), "RIGHT");
        QVERIFY(!pdf.isEmpty());
        Run r(m_temp);
        r.view.jobs.entries = {pdf, m_in + QStringLiteral("/plain.pdf")};
        r.view.outputFolder = m_out;
        r.view.renderers = 1;
        r.dialogs.passwordAnswers = {QStringLiteral("RIGHT")};
        r.dialogs.onPassword = [&](const QString &) { r.run.stop(); };
        r.start();
        QCOMPARE(r.view.statuses.value(1), QStringLiteral("Stopped"));
        QCOMPARE(r.view.summary.stoppedAt, 1);
        QVERIFY(FilesIn(m_out).isEmpty());
    }

    // While Ghostscript renders with the password, no process shows it in its arguments or its
    // environment, and no file in the staging folder holds it; nor afterwards.
    void thePasswordIsSeenByNobodyElse()
    {
        const QByteArray password = FreshPassword();
        const QString pdf = m_in + QStringLiteral("/secret.pdf");
        // Pages large enough that Ghostscript is caught at work.
        QVERIFY(WriteLockedPdf(pdf, Greys({30, 90, 150, 210}, QSize(612, 792)), password));
        Run r(m_temp);
        r.view.jobs.entries = {pdf};
        r.view.outputFolder = m_out;
        r.view.renderers = 1;
        r.dialogs.passwordAnswers = {QString::fromUtf8(password)};

        const SecretScan scan(password);
        QStringList seen;
        bool caught = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            for (qint64 gs : scan.ghostscriptsWith("PDFPassword")) {
                if (!QFileInfo(QStringLiteral("/proc/%1/cwd").arg(gs)).symLinkTarget().startsWith(QFileInfo(m_temp).canonicalFilePath()))
                    continue; // another test's
                // Held still while everything is looked at: it has the password at hand now.
                ::kill(pid_t(gs), SIGSTOP);
                caught = true;
                seen += scan.processesShowingIt();
                seen += scan.filesHoldingIt(m_temp);
                ::kill(pid_t(gs), SIGCONT);
                watch.stop();
            }
        });
        watch.start(5);
        r.start();

        QVERIFY2(caught, "Ghostscript was never seen rendering with the password");
        QCOMPARE(r.view.statuses.value(1), QStringLiteral("Done, 4 pages"));
        QCOMPARE(seen, QStringList());
        QCOMPARE(scan.filesHoldingIt(m_temp), QStringList());
        QCOMPARE(scan.processesShowingIt(), QStringList());
        // Nor in anything the run told.
        for (const QString &text : r.dialogs.shown + r.view.events)
            QVERIFY(!scan.shows(text.toUtf8()));
    }
};

QTEST_GUILESS_MAIN(TestPassword)
#include "tst_password.moc"
