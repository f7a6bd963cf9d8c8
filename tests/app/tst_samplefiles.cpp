/*
 * Tests the window's sample files through WindowFixture, which supplies a program folder, stored
 * settings, fake dialogs and a record of opened URLs. On the first load the window records the
 * paths of the PDFs directly inside Samples, in name order, joined by '|' and scrambled, under the
 * Snapshot key; a record already stored is left as it is. Button 6 appends the samples to the job
 * list, skipping exact duplicates and files no longer on disk, then asks whether to open the
 * folder. Two tests check ScrambleText and UnscrambleText on their own: the round trip and the
 * shift by the key.
 */
#include "windowfixture.h"

#include "joblistmodel.h"
#include "samplefiles.h"
#include "scramble.h"

#include <QFile>
#include <QPushButton>
#include <QTest>

namespace {

// The exact question the button asks after adding samples; the fake dialogs record it in shown.
const QString Question = QStringLiteral(
    "QUESTION: Would you like this software to open the folder where these sample files are stored (so that you "
    "can view them before working with them)?");

QString recorded()
{
    // Reads the Snapshot record as stored and unscrambles it with the key the window scrambles
    // with.
    return UnscrambleText(WindowFixture::stored(QStringLiteral("Snapshot")), QStringLiteral("drumvale"));
}

} // namespace

// The example files: recorded once at the first start, loaded into the list by the button.
class TestSampleFiles : public QObject
{
    Q_OBJECT

    // A program folder with three samples (and a folder, which is no sample).
    static void shipSamples(WindowFixture &f)
    {
        // Written out of name order, so the record shows that the window sorts them.
        for (const char *name : {"b report.pdf", "a letter.pdf", "c photo.pdf"})
            f.writeFile(QStringLiteral("Samples/") + QLatin1String(name), "%PDF-1.4\n");
        // A PDF in a subfolder, which is neither recorded nor added.
        f.writeFile(QStringLiteral("Samples/more/d.pdf"), "%PDF-1.4\n");
    }
    static QString sample(WindowFixture &f, const char *name)
    {
        // Builds the path the way the window records it: program folder, "/Samples/", file name.
        return f.programFolder() + QStringLiteral("/Samples/") + QLatin1String(name);
    }

private slots:
    void scrambleSurvivesAnyText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("paths") << QStringLiteral("/opt/q/Samples/a b.pdf|/opt/q/Samples/c.pdf");
        QTest::newRow("accents") << QStringLiteral("/home/zoë/Größe/été.pdf");
        QTest::newRow("greek and cjk") << QStringLiteral("/δοκιμή/文件/例.pdf");
        QTest::newRow("beyond the basic plane") << QStringLiteral("/tmp/\U0001F4C4.pdf");
        // Codes 1, 126, 127 and 255; code 255 takes two UTF-8 bytes, so four characters scramble
        // to five.
        QTest::newRow("every byte") << QString::fromLatin1(QByteArray(1, '\x01') + "~\x7f") + QChar(char16_t(0xff));
    }

    void scrambleSurvivesAnyText()
    {
        QFETCH(QString, text);
        const QString key = QStringLiteral("drumvale");
        const QString scrambled = ScrambleText(text, key);
        // The emoji row, for one, has two UTF-16 units but four UTF-8 bytes, so it scrambles to
        // four characters.
        QCOMPARE(scrambled.size(), text.toUtf8().size()); // one character per byte
        for (const QChar c : scrambled)
            QVERIFY(c.unicode() >= 1 && c.unicode() <= 255);
        if (!text.isEmpty())
            QVERIFY(scrambled != text);
        QCOMPARE(UnscrambleText(scrambled, key), text);
    }

    void scrambleShiftsByTheKeyModulo255()
    {
        // 'A' 65 + 'd' 100; then 'z' 122 + 'r' 114; é is C3 A9: 195 + 100 - 255 and 169 + 114 - 255.
        QCOMPARE(ScrambleText(QStringLiteral("Az"), QStringLiteral("drumvale")),
                 QString(QChar(char16_t(165))) + QChar(char16_t(236)));
        QCOMPARE(ScrambleText(QStringLiteral("é"), QStringLiteral("drumvale")), QString(QChar(char16_t(40))) + QChar(char16_t(28)));
        // The key starts over after its eighth character.
        QCOMPARE(ScrambleText(QStringLiteral("AAAAAAAAA"), QStringLiteral("drumvale")).back(), QChar(char16_t(165)));
    }

    void firstStartRecordsTheSamplesInNameOrder()
    {
        WindowFixture f;
        shipSamples(f);
        // The first start: nothing is stored under Snapshot yet.
        f.load();
        QCOMPARE(recorded(), QStringList({sample(f, "a letter.pdf"), sample(f, "b report.pdf"),
                                          sample(f, "c photo.pdf")}).join(u'|'));
    }

    void recordIsKeptOnceMade()
    {
        WindowFixture f;
        shipSamples(f);
        // A record already present is kept, even though it names none of the shipped samples.
        f.store({{"Snapshot", ScrambleText(QStringLiteral("/elsewhere/x.pdf"), QStringLiteral("drumvale"))}});
        f.load();
        QCOMPARE(recorded(), QStringLiteral("/elsewhere/x.pdf"));
    }

    void noSamplesRecordsNothing_data()
    {
        QTest::addColumn<bool>("folderExists");
        QTest::newRow("empty folder") << true;
        QTest::newRow("no folder") << false;
    }

    void noSamplesRecordsNothing()
    {
        QFETCH(bool, folderExists);
        WindowFixture f;
        if (folderExists)
            f.writeFile(QStringLiteral("Samples/sub/x.pdf"), "%PDF"); // only a folder in it
        Form1 &window = f.load();
        // No sample found: nothing is stored, so stored() gives an empty string, and no error is
        // reported.
        QCOMPARE(WindowFixture::stored(QStringLiteral("Snapshot")), QString());
        QVERIFY(f.dialogs->reports.isEmpty());

        // The button adds nothing and still asks.
        f.dialogs->answerYes = false;
        window.pushButton(6)->click();
        QCOMPARE(window.jobListModel()->count(), 0);
        // The question is still asked, though nothing was added.
        QCOMPARE(f.dialogs->shown, QStringList{Question});
    }

    void loadingTwiceAddsEachSampleOnce()
    {
        WindowFixture f;
        shipSamples(f);
        Form1 &window = f.load();
        f.dialogs->answerYes = false;
        const QStringList all{sample(f, "a letter.pdf"), sample(f, "b report.pdf"), sample(f, "c photo.pdf")};

        window.pushButton(6)->click();
        // The second click adds nothing: the list still holds each sample once, in name order.
        window.pushButton(6)->click();
        QCOMPARE(window.jobListModel()->entries(), all);

        // A sample the user removed comes back, at the end.
        window.jobListModel()->removeAt(2);
        window.pushButton(6)->click();
        QCOMPARE(window.jobListModel()->entries(), QStringList({all[0], all[2], all[1]}));
        // Each of the three clicks asked once.
        QCOMPARE(f.dialogs->shown, QStringList({Question, Question, Question}));
    }

    void existingEntriesAreComparedExactly()
    {
        WindowFixture f;
        shipSamples(f);
        Form1 &window = f.load();
        // Differs from a real sample only in letter case, so the button still adds a letter.pdf
        // and the list holds four.
        const QString upper = sample(f, "A LETTER.PDF");
        window.jobListModel()->append(upper);
        window.pushButton(6)->click();
        QCOMPARE(window.jobListModel()->count(), 4);
        // The entry appended first keeps position 1.
        QCOMPARE(window.jobListModel()->text(1), upper);
    }

    void deletedSampleIsSkipped()
    {
        WindowFixture f;
        shipSamples(f);
        Form1 &window = f.load();
        // Removed after the load, so it is in the record but not on disk.
        QVERIFY(QFile::remove(sample(f, "b report.pdf")));
        window.pushButton(6)->click();
        QCOMPARE(window.jobListModel()->entries(), QStringList({sample(f, "a letter.pdf"), sample(f, "c photo.pdf")}));
        // The missing sample is skipped without an error report.
        QVERIFY(f.dialogs->reports.isEmpty());
    }

    void answerDecidesWhetherTheFolderOpens_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }

    void answerDecidesWhetherTheFolderOpens()
    {
        QFETCH(bool, yes);
        WindowFixture f;
        shipSamples(f);
        Form1 &window = f.load();
        f.dialogs->answerYes = yes;
        // Cleared so only what this click opens is compared.
        f.opened.clear();

        window.pushButton(6)->click();

        QCOMPARE(window.jobListModel()->count(), 3);
        // On Yes the Samples folder opens as a local-file URL ending in a slash; on No nothing
        // opens.
        QCOMPARE(f.opened, yes ? QList<QUrl>{QUrl::fromLocalFile(f.programFolder() + QStringLiteral("/Samples/"))}
                               : QList<QUrl>());
    }
};

QTEST_MAIN(TestSampleFiles)
#include "tst_samplefiles.moc"
