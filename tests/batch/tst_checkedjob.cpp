/*
 * Table-driven tests of how a job's choices are checked. Each limits row applies one Change to a
 * default BatchChoices, and CheckJob, ChoicesProblem and the ConversionJob it builds must all
 * agree on which Choice, if any, is out of its limits. WithinLimits is tested on remembered
 * choices: each field out of range falls back to the value a default BatchChoices holds, fields
 * within range are kept, and the result must always make a job. ProductionProfile is tested for
 * the image a production forces and for where an explicit kind or resolution overrides it;
 * CheckJob must put that profile into a production's job and the chosen profile into any other.
 */
#include "checkedjob.h"
#include "productionprofile.h"

#include <QTest>

#include <functional>

using Choice = BatchChoices::Choice;
using Kind = ImageProfile::Kind;
using Change = std::function<void(BatchChoices &)>;
// Change is a std::function so that a data row can carry any edit of the choices; the metatype
// declarations let QTest columns hold both it and Choice.
Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(Choice)

// Every limit of a job in one place, for both front ends: what the choices may be, what a
// remembered choice out of its limits becomes, and the image a production's pages get.
class TestCheckedJob : public QObject
{
    Q_OBJECT

    static ProductionSettings production()
    {
        // A production that every limit accepts: folder /prod, prefix ABC, numbers starting at 1
        // in 9 digits (the braces hold prefix, start, digits). Each production row starts from it
        // and breaks exactly one thing, so the Choice expected is due to that one change.
        ProductionSettings settings;
        settings.folder = QStringLiteral("/prod");
        settings.numbers = {QStringLiteral("ABC"), 1, 9};
        return settings;
    }

private slots:
    void limits_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<Choice>("problem"); // Choice::None: a job is made
        // Bounds are tested in pairs, the last value accepted beside the first refused, so a limit
        // moved by one in either direction fails a row.
        auto row = [](const char *name, Change change, Choice problem) { QTest::newRow(name) << change << problem; };
        row("as they come", [](BatchChoices &) {}, Choice::None);
        // Page digits run from 1 to 9; 0 and 10 are Choice::PageDigits.
        row("page digits 1", [](BatchChoices &c) { c.pageDigits = 1; }, Choice::None);
        row("page digits 9", [](BatchChoices &c) { c.pageDigits = 9; }, Choice::None);
        row("page digits 0", [](BatchChoices &c) { c.pageDigits = 0; }, Choice::PageDigits);
        row("page digits 10", [](BatchChoices &c) { c.pageDigits = 10; }, Choice::PageDigits);
        // Renderers 0 is accepted and stands for the default count (limits() expects
        // DefaultRenderers() in the job); 256 is the highest count taken, while 257 and negative
        // counts are Choice::Renderers.
        row("renderers 0: the default", [](BatchChoices &c) { c.renderers = 0; }, Choice::None);
        row("renderers 1", [](BatchChoices &c) { c.renderers = 1; }, Choice::None);
        row("renderers 256", [](BatchChoices &c) { c.renderers = 256; }, Choice::None);
        row("renderers 257", [](BatchChoices &c) { c.renderers = 257; }, Choice::Renderers);
        row("renderers -1", [](BatchChoices &c) { c.renderers = -1; }, Choice::Renderers);
        // Time limit 0 is the default, fractions of a minute are allowed and 100000 is the
        // ceiling. 100000.5, negatives, NaN and infinity are all Choice::TimeLimit; NaN compares
        // false against any bound, so a check made only of comparisons with 0 and 100000 would let
        // it through.
        row("time limit 0: the default", [](BatchChoices &c) { c.timeLimitMinutes = 0; }, Choice::None);
        row("time limit half a minute", [](BatchChoices &c) { c.timeLimitMinutes = 0.5; }, Choice::None);
        row("time limit 100000", [](BatchChoices &c) { c.timeLimitMinutes = 100000; }, Choice::None);
        row("time limit past 100000", [](BatchChoices &c) { c.timeLimitMinutes = 100000.5; }, Choice::TimeLimit);
        row("time limit negative", [](BatchChoices &c) { c.timeLimitMinutes = -1; }, Choice::TimeLimit);
        row("time limit not a number", [](BatchChoices &c) { c.timeLimitMinutes = qQNaN(); }, Choice::TimeLimit);
        row("time limit infinite", [](BatchChoices &c) { c.timeLimitMinutes = qInf(); }, Choice::TimeLimit);
        // Pages take All and comma-separated ranges, an open end (10-) included; a range running
        // backwards or page 0 is Choice::Pages.
        row("pages all", [](BatchChoices &c) { c.pages = QStringLiteral("All"); }, Choice::None);
        row("pages ranges", [](BatchChoices &c) { c.pages = QStringLiteral("1-3,7,10-"); }, Choice::None);
        row("pages backwards", [](BatchChoices &c) { c.pages = QStringLiteral("3-1"); }, Choice::Pages);
        row("page 0", [](BatchChoices &c) { c.pages = QStringLiteral("0"); }, Choice::Pages);
        row("production", [](BatchChoices &c) { c.production = production(); }, Choice::None);
        // An empty prefix or one holding a slash is Choice::Prefix, since the prefix begins every
        // file name of the production.
        row("production without a prefix", [](BatchChoices &c) {
            c.production = production();
            c.production->numbers.prefix.clear();
        }, Choice::Prefix);
        row("production prefix with a slash", [](BatchChoices &c) {
            c.production = production();
            c.production->numbers.prefix = QStringLiteral("A/B");
        }, Choice::Prefix);
        // Names Windows takes for devices, refused everywhere so a production can be copied there.
        for (const char *device : {"CON", "con", "PRN", "Aux", "NUL", "COM1", "com9", "LPT1", "Lpt9", "COM0"}) {
            // The match ignores case and COM0 is refused as well. The lambda captures the
            // literal's pointer, which lives for the whole program, so each row's Change can run
            // after the loop has moved on.
            QTest::newRow(qPrintable(QStringLiteral("production prefix %1, a device").arg(QLatin1String(device))))
                << Change([device](BatchChoices &c) {
                       c.production = production();
                       c.production->numbers.prefix = QString::fromLatin1(device);
                   })
                << Choice::Prefix;
        }
        // Names that only begin like a device, or carry more digits, are accepted: CONS, NULL,
        // LPT10 and PRN1 all give Choice::None.
        for (const char *plain : {"CONS", "NULL", "COM", "LPT10", "AUXX", "PRN1"}) {
            QTest::newRow(qPrintable(QStringLiteral("production prefix %1, not a device").arg(QLatin1String(plain))))
                << Change([plain](BatchChoices &c) {
                       c.production = production();
                       c.production->numbers.prefix = QString::fromLatin1(plain);
                   })
                << Choice::None;
        }
        // With prefix COM and one digit the numbers would read COM1 to COM9, device names, so the
        // numbers are refused rather than the prefix; with two digits they read COM01 onwards and
        // pass.
        row("production numbers of one digit after COM: devices", [](BatchChoices &c) {
            c.production = production();
            c.production->numbers = {QStringLiteral("COM"), 1, 1};
        }, Choice::Numbers);
        row("production numbers of two digits after COM", [](BatchChoices &c) {
            c.production = production();
            c.production->numbers = {QStringLiteral("COM"), 1, 2};
        }, Choice::None);
        // 16 digits is past the limit, while the 9 of the base production is within it.
        row("production digits 16", [](BatchChoices &c) {
            c.production = production();
            c.production->numbers.digits = 16;
        }, Choice::Numbers);
        // Start 1000 needs four digits and only three are given, so the numbers cannot be written
        // at that width: Choice::Numbers.
        row("production start past its digits", [](BatchChoices &c) {
            c.production = production();
            c.production->numbers = {QStringLiteral("ABC"), 1000, 3};
        }, Choice::Numbers);
        // The stamp text must be Latin-1; one character outside it is Choice::StampText.
        row("production stamp text not Latin-1", [](BatchChoices &c) {
            c.production = production();
            c.production->stampText = QStringLiteral("\u4e2d");
        }, Choice::StampText);
        // A resumed production with an empty prefix is accepted, where a new production with one
        // is refused two rows up.
        row("resumed production: its record's numbers", [](BatchChoices &c) {
            c.production = production();
            c.production->numbers.prefix.clear();
            c.production->start = ProductionSettings::Start::Resume;
        }, Choice::None);
    }

    void limits()
    {
        QFETCH(Change, change);
        QFETCH(Choice, problem);
        // A default BatchChoices makes a job (the first row), so whatever a row reports comes from
        // its one change.
        BatchChoices choices;
        change(choices);
        // One document is enough; its path is only carried across into the job.
        const CheckedJob checked = CheckJob({QStringLiteral("/in/a.pdf")}, choices);
        QCOMPARE(checked.choice, problem);
        // A job, an empty problem text and Choice::None go together, and ChoicesProblem, given the
        // choices alone, must name the same Choice as CheckJob.
        QCOMPARE(checked.job.has_value(), problem == Choice::None);
        QCOMPARE(checked.problem.isEmpty(), problem == Choice::None);
        QCOMPARE(ChoicesProblem(choices).first, problem);
        // From here on the job was accepted, and each choice must reach it unchanged.
        if (!checked.job)
            return;
        const ConversionJob &job = *checked.job;
        QCOMPARE(job.documents, QStringList{QStringLiteral("/in/a.pdf")});
        // A renderer count of 0 becomes DefaultRenderers(); any positive count is kept as given.
        QCOMPARE(job.renderers, choices.renderers > 0 ? choices.renderers : DefaultRenderers());
        QCOMPARE(job.pageDigits, choices.pageDigits);
        QCOMPARE(job.timeLimitMinutes, choices.timeLimitMinutes);
        // value() presumes the page text parses whenever a job was made, which the Pages rows
        // above make so.
        QCOMPARE(job.pages, PageSelection::parse(choices.pages).value());
        // A production's job gets the profile ProductionProfile derives; any other job gets the
        // profile as chosen.
        QCOMPARE(job.profile, choices.production ? ProductionProfile(choices) : choices.profile);
    }

    // What the window remembers and nobody is there to correct: out of its limits, the default.
    void rememberedChoicesOutOfLimitsAreTheDefault_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<Change>("expected");
        auto row = [](const char *name, Change change, Change expected) { QTest::newRow(name) << change << expected; };
        // The comma operator sets several fields in one statement. All four values lie within
        // their limits, so the expected Change is the same and nothing is reset.
        row("within", [](BatchChoices &c) { c.pageDigits = 5, c.renderers = 3, c.timeLimitMinutes = 2, c.pages = "2-"; },
            [](BatchChoices &c) { c.pageDigits = 5, c.renderers = 3, c.timeLimitMinutes = 2, c.pages = "2-"; });
        // An empty expected Change means the default BatchChoices' value for every compared field.
        row("page digits 12", [](BatchChoices &c) { c.pageDigits = 12; }, [](BatchChoices &) {});
        row("renderers 300", [](BatchChoices &c) { c.renderers = 300; }, [](BatchChoices &) {});
        row("time limit negative", [](BatchChoices &c) { c.timeLimitMinutes = -3; }, [](BatchChoices &) {});
        row("pages unreadable", [](BatchChoices &c) { c.pages = "x"; }, [](BatchChoices &) {});
        // Every field out at once (page digits 0, renderers 999, a time limit of 1e9 minutes, far
        // past 100000, and the backward range 9-1), and all four come back as their defaults.
        row("all out, each back", [](BatchChoices &c) { c.pageDigits = 0, c.renderers = 999, c.timeLimitMinutes = 1e9, c.pages = "9-1"; },
            [](BatchChoices &) {});
        // Only renderers 999 is out: it alone goes back to its default, while page digits 4 and
        // the one-minute time limit are kept.
        row("one out, the rest kept", [](BatchChoices &c) { c.pageDigits = 4, c.renderers = 999, c.timeLimitMinutes = 1; },
            [](BatchChoices &c) { c.pageDigits = 4, c.timeLimitMinutes = 1; });
    }

    void rememberedChoicesOutOfLimitsAreTheDefault()
    {
        QFETCH(Change, change);
        QFETCH(Change, expected);
        // Only the four remembered fields are compared; the production and profile are left at
        // their defaults.
        BatchChoices stored;
        change(stored);
        BatchChoices want;
        expected(want);
        const BatchChoices got = WithinLimits(stored);
        QCOMPARE(got.pageDigits, want.pageDigits);
        QCOMPARE(got.renderers, want.renderers);
        QCOMPARE(got.timeLimitMinutes, want.timeLimitMinutes);
        QCOMPARE(got.pages, want.pages);
        // Whatever was remembered, the result must pass CheckJob, even with an empty document
        // list.
        QVERIFY(CheckJob({}, got).job);
    }

    // One rule for both front ends: black and white, Group 4, 300 dpi unless the user chose
    // another kind; the window's colour default is no choice, a command line's --profile is.
    void productionImage_data()
    {
        // The first six columns are the choices as made, the made* columns the profile a
        // production's pages must get.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("resolution");
        QTest::addColumn<int>("threshold");
        QTest::addColumn<bool>("antialias");
        QTest::addColumn<bool>("kindChosen");
        QTest::addColumn<bool>("resolutionChosen");
        QTest::addColumn<int>("madeKind");
        QTest::addColumn<int>("madeResolution");
        QTest::addColumn<int>("madeThreshold");
        QTest::addColumn<bool>("madeAntialias");
        const int bw = int(Kind::BlackAndWhite);
        const int d = ImageProfile::DefaultThreshold;
        // Window, colour left at its default and not chosen: the production turns to black and
        // white at 300 dpi and drops the smoothing the colour default carried.
        QTest::newRow("window: colour default, smoothed") << int(Kind::Colour) << 150 << d << true << false << false << bw << 300 << d << false;
        // A kind and a resolution the user chose are kept exactly: greyscale at 150.
        QTest::newRow("window: greyscale 150") << int(Kind::Greyscale) << 150 << d << false << true << true << int(Kind::Greyscale) << 150 << d << false;
        // Black and white chosen at 200 dpi keeps its resolution and threshold 60.
        QTest::newRow("window: black and white 200, threshold 60") << bw << 200 << 60 << false << true << true << bw << 200 << 60 << false;
        // Fax keeps resolution 0 and its chosen threshold of 70.
        QTest::newRow("window: fax") << int(Kind::Fax) << 0 << 70 << false << true << true << int(Kind::Fax) << 0 << 70 << false;
        // Command line with nothing given: colour with resolution 0 becomes black and white at
        // 300.
        QTest::newRow("command line: nothing given") << int(Kind::Colour) << 0 << d << false << false << false << bw << 300 << d << false;
        // Only the resolution given: the kind still turns to black and white, but at the 200 asked
        // for.
        QTest::newRow("command line: --resolution 200") << int(Kind::Colour) << 200 << d << false << false << true << bw << 200 << d << false;
        // The kind chosen and not the resolution: 0 becomes 300, and colour stays colour.
        QTest::newRow("command line: --profile colour") << int(Kind::Colour) << 0 << d << false << true << false << int(Kind::Colour) << 300 << d << false;
        // Colour chosen with its resolution and smoothing keeps all three.
        QTest::newRow("command line: --profile colour -r 150 --antialias") << int(Kind::Colour) << 150 << d << true << true << true << int(Kind::Colour) << 150 << d << true;
        QTest::newRow("command line: --profile greyscale") << int(Kind::Greyscale) << 0 << d << false << true << false << int(Kind::Greyscale) << 300 << d << false;
        // Fax and screen keep resolution 0 when none is given, where colour and greyscale get 300.
        QTest::newRow("command line: --profile fax") << int(Kind::Fax) << 0 << d << false << true << false << int(Kind::Fax) << 0 << d << false;
        QTest::newRow("command line: --profile screen") << int(Kind::Screen) << 0 << d << false << true << false << int(Kind::Screen) << 0 << d << false;
    }

    void productionImage()
    {
        QFETCH(int, kind);
        QFETCH(int, resolution);
        QFETCH(int, threshold);
        QFETCH(bool, antialias);
        QFETCH(bool, kindChosen);
        QFETCH(bool, resolutionChosen);
        QFETCH(int, madeKind);
        QFETCH(int, madeResolution);
        QFETCH(int, madeThreshold);
        QFETCH(bool, madeAntialias);
        BatchChoices choices;
        // The braces follow ImageProfile's order, kind, resolution, threshold, antialias, the same
        // order as the columns.
        choices.profile = ImageProfile{Kind(kind), resolution, threshold, antialias};
        choices.kindChosen = kindChosen;
        choices.resolutionChosen = resolutionChosen;
        const ImageProfile expected{Kind(madeKind), madeResolution, madeThreshold, madeAntialias};
        // The derived profile is compared whole: kind, resolution, threshold and smoothing.
        QCOMPARE(ProductionProfile(choices), expected);
        // A production's job gets it; a plain conversion keeps what was chosen.
        choices.production = production();
        // job-> presumes the production's job is made; an empty document list does not stop it.
        QCOMPARE(CheckJob({}, choices).job->profile, expected);
        // Without a production the same choices keep the profile exactly as set, smoothing
        // included.
        choices.production.reset();
        QCOMPARE(CheckJob({}, choices).job->profile, choices.profile);
    }
};

// Runs without a GUI application object, since only core Qt is used.
QTEST_GUILESS_MAIN(TestCheckedJob)
#include "tst_checkedjob.moc"
