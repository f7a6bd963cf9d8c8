/*
 * Runs small test PDFs through the engine with each image profile and reads the TIFFs it writes
 * back with libtiff, checking their tags, resolution, pixel size and tones. Most tests write a PDF
 * with WriteTestPdf, hand it to convert, which drives an EngineRun into a fresh output folder, and
 * then inspect that folder. Every run shares one temporary directory, and initTestCase must first
 * create its "temp" subfolder, which each EngineRun uses for staging. The remaining tests cover
 * other parts of the script interface. One checks the argument list a profile builds. Another
 * checks that a script which ignores those arguments still converts. A third checks that the
 * shipped script exits with code 2 on settings it does not know.
 */
#include "enginerun.h"
#include "testpdf.h"
#include "tifftools.h"

#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <tiffio.h>

// Lets ImageProfile values travel through QTest data columns and QFETCH.
Q_DECLARE_METATYPE(ImageProfile)

// Image profiles: what each one makes of a page through the shipped script, checked with libtiff.
class TestProfiles : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Staging folder handed to every EngineRun; empty until initTestCase sets and creates it.
    QString m_temp;

    // A resolution of 0 leaves the dpi to the kind, as the rows show: Colour and Greyscale then
    // expect 300, Screen 150, and Fax always 204x196.
    static ImageProfile profile(ImageProfile::Kind kind, int resolution = 0) { return ImageProfile{kind, resolution}; }

    // Deletes and recreates the folder, so files left by an earlier data row never show up in a
    // later FilesIn comparison.
    QString freshOut(const QString &name)
    {
        const QString out = m_dir.filePath(name);
        QDir(out).removeRecursively();
        QDir().mkpath(out);
        return out;
    }

    // Converts the document with the profile; the output folder, or "" when the run failed.
    QString convert(const QString &pdf, const ImageProfile &chosen, bool multipage = false,
                    const QString &programFolder = QStringLiteral(QUORVANE_DIST_DIR))
    {
        EngineRun r(m_temp, programFolder);
        r.view.profile = chosen;
        // The multipage test relies on this selection to get one joined .tif per document instead
        // of one file per page.
        if (multipage)
            r.view.select(4);
        r.view.jobs.entries = {pdf};
        // The folder is named after the PDF's base name, so page.pdf lands in out-page; two
        // conversions of the same document reuse, and wipe, the same folder.
        r.view.outputFolder = freshOut(QStringLiteral("out-%1").arg(QFileInfo(pdf).baseName()));
        r.start();
        // Success means exactly one dialog, "Done."; anything else is logged and "" is returned,
        // so each caller's QVERIFY(!out.isEmpty()) fails.
        if (r.dialogs.shown != QStringList{QStringLiteral("Done.")}) {
            qWarning() << r.dialogs.shown;
            return {};
        }
        return r.view.outputFolder;
    }

    // The pixels of a page's top right quarter, away from the page number printed at the bottom
    // left; none when they cannot all be read.
    static QList<quint32> fieldOf(const QString &tiff)
    {
        const TiffPage page = ReadTiffPage(tiff);
        // For a 600x600 page this is QRect(300, 0, 300, 300): the right half horizontally and the
        // top half vertically.
        const QRect field(page.size.width() / 2, 0, page.size.width() / 2, page.size.height() / 2);
        const QList<quint32> pixels = ReadTiffPixels(tiff, 0, field);
        // A short read or an empty field, as on a page under 2 pixels across, gives an empty list,
        // which the callers reject with QVERIFY.
        return pixels.size() == field.width() * field.height() && !field.isEmpty() ? pixels : QList<quint32>();
    }

private slots:
    void initTestCase()
    {
        // Every convert needs m_temp to exist, so it is made here once before any test slot runs.
        QVERIFY(m_dir.isValid());
        m_temp = m_dir.filePath(QStringLiteral("temp"));
        QVERIFY(QDir().mkpath(m_temp));
    }

    void eachProfileMakesItsImage_data()
    {
        QTest::addColumn<ImageProfile>("chosen");
        QTest::addColumn<QSize>("points");
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("samples");
        QTest::addColumn<int>("photometric");
        QTest::addColumn<int>("compression");
        QTest::addColumn<QSizeF>("resolution");
        QTest::addColumn<QSize>("pixels");

        using K = ImageProfile::Kind;
        // 72 points is one inch, so the expected pixel size equals the dpi: at 300 dpi a one-inch
        // page is 300x300.
        const QSize inch(72, 72);
        QTest::newRow("colour, as always") << profile(K::Colour) << inch << 8 << 3 << PHOTOMETRIC_RGB
                                           << COMPRESSION_LZW << QSizeF(300, 300) << QSize(300, 300);
        QTest::newRow("colour at 150 dpi") << profile(K::Colour, 150) << inch << 8 << 3 << PHOTOMETRIC_RGB
                                           << COMPRESSION_LZW << QSizeF(150, 150) << QSize(150, 150);
        QTest::newRow("greyscale") << profile(K::Greyscale) << inch << 8 << 1 << PHOTOMETRIC_MINISBLACK
                                   << COMPRESSION_LZW << QSizeF(300, 300) << QSize(300, 300);
        QTest::newRow("greyscale at 100 dpi") << profile(K::Greyscale, 100) << inch << 8 << 1 << PHOTOMETRIC_MINISBLACK
                                              << COMPRESSION_LZW << QSizeF(100, 100) << QSize(100, 100);
        // Threshold black and white is stored min-is-white, while the dithered kind further down
        // is stored min-is-black; both use G4 compression.
        QTest::newRow("black and white") << profile(K::BlackAndWhite) << inch << 1 << 1 << PHOTOMETRIC_MINISWHITE
                                         << COMPRESSION_CCITTFAX4 << QSizeF(300, 300) << QSize(300, 300);
        QTest::newRow("black and white at 600 dpi")
            << profile(K::BlackAndWhite, 600) << inch << 1 << 1 << PHOTOMETRIC_MINISWHITE << COMPRESSION_CCITTFAX4
            << QSizeF(600, 600) << QSize(600, 600);
        QTest::newRow("black and white, photos") << profile(K::Dithered) << inch << 1 << 1 << PHOTOMETRIC_MINISBLACK
                                                 << COMPRESSION_CCITTFAX4 << QSizeF(300, 300) << QSize(300, 300);
        // Fax width is 1728 for both paper sizes, while the height follows 196 lines per inch:
        // 792/72*196 = 2156 for Letter, 842/72*196 ≈ 2292 for A4.
        QTest::newRow("fax, Letter") << profile(K::Fax) << QSize(612, 792) << 1 << 1 << PHOTOMETRIC_MINISWHITE
                                     << COMPRESSION_CCITTFAX3 << QSizeF(204, 196) << QSize(1728, 2156);
        QTest::newRow("fax, A4") << profile(K::Fax) << QSize(595, 842) << 1 << 1 << PHOTOMETRIC_MINISWHITE
                                 << COMPRESSION_CCITTFAX3 << QSizeF(204, 196) << QSize(1728, 2292);
        // A fax profile asking for 600 dpi still expects 204x196 and the Letter fax size.
        QTest::newRow("fax ignores a resolution of its own") << profile(K::Fax, 600) << QSize(612, 792) << 1 << 1
                                                             << PHOTOMETRIC_MINISWHITE << COMPRESSION_CCITTFAX3
                                                             << QSizeF(204, 196) << QSize(1728, 2156);
        // Screen with no resolution of its own comes out at 150 dpi rather than 300.
        QTest::newRow("screen") << profile(K::Screen) << inch << 8 << 3 << PHOTOMETRIC_RGB << COMPRESSION_LZW
                                << QSizeF(150, 150) << QSize(150, 150);
    }

    void eachProfileMakesItsImage()
    {
        QFETCH(ImageProfile, chosen);
        QFETCH(QSize, points);
        QFETCH(int, bits);
        QFETCH(int, samples);
        QFETCH(int, photometric);
        QFETCH(int, compression);
        QFETCH(QSizeF, resolution);
        QFETCH(QSize, pixels);

        const QString pdf = m_dir.filePath(QStringLiteral("page.pdf"));
        // One page of the row's point size; page.pdf is rewritten on every row.
        QVERIFY(WriteTestPdf(pdf, {TestPage{points, 120, -1, {}}}));
        const QString out = convert(pdf, chosen);
        QVERIFY(!out.isEmpty());
        // Output names are the PDF's base name plus a three-digit page number.
        QCOMPARE(FilesIn(out), QStringList{QStringLiteral("page-001.tif")});

        const TiffPage page = ReadTiffPage(out + QStringLiteral("/page-001.tif"));
        QCOMPARE(page.bitsPerSample, bits);
        QCOMPARE(page.samplesPerPixel, samples);
        QCOMPARE(page.photometric, photometric);
        QCOMPARE(page.compression, compression);
        QCOMPARE(page.resolutionUnit, int(RESUNIT_INCH)); // never unitless
        QCOMPARE(QSizeF(page.xResolution, page.yResolution), resolution);
        QCOMPARE(page.size, pixels);
    }

    // A field of 50 % grey: black and white by a threshold makes it one solid tone, never a
    // pattern of dots; the dithered kind, made for photographs, does make the pattern.
    void greyFieldsAreSolidInBlackAndWhite_data()
    {
        QTest::addColumn<ImageProfile>("chosen");
        QTest::addColumn<bool>("solid");
        QTest::newRow("black and white") << profile(ImageProfile::Kind::BlackAndWhite) << true;
        QTest::newRow("black and white at 150 dpi") << profile(ImageProfile::Kind::BlackAndWhite, 150) << true;
        // Fax counts as a threshold kind here, so its grey field must be solid as well.
        QTest::newRow("fax") << profile(ImageProfile::Kind::Fax) << true;
        QTest::newRow("black and white, photos") << profile(ImageProfile::Kind::Dithered) << false;
    }

    void greyFieldsAreSolidInBlackAndWhite()
    {
        QFETCH(ImageProfile, chosen);
        QFETCH(bool, solid);
        const QString pdf = m_dir.filePath(QStringLiteral("grey.pdf"));
        // A 144-point page is 2 inches, so at 300 dpi it is 600x600 and its field 300x300.
        QVERIFY(WriteTestPdf(pdf, {TestPage{QSize(144, 144), 128, -1, {}}})); // 128/255: half grey
        const QString out = convert(pdf, chosen);
        QVERIFY(!out.isEmpty());

        const QList<quint32> pixels = fieldOf(out + QStringLiteral("/grey-001.tif"));
        QVERIFY(!pixels.isEmpty());
        // Opaque black and opaque white as packed 32-bit pixel values; any other value counts
        // toward neither.
        const qsizetype black = pixels.count(0xFF000000u);
        const qsizetype white = pixels.count(0xFFFFFFFFu);
        // Every pixel in the field must be one of those two values.
        QCOMPARE(black + white, pixels.size()); // bilevel
        // Threshold kinds pass with all black or all white; dithering must give more than a
        // quarter of each, e.g. over 22500 of a 90000-pixel field.
        if (solid)
            QVERIFY2(black == 0 || white == 0, qPrintable(QStringLiteral("%1 black, %2 white").arg(black).arg(white)));
        else
            QVERIFY2(black > pixels.size() / 4 && white > pixels.size() / 4,
                     qPrintable(QStringLiteral("%1 black, %2 white").arg(black).arg(white)));
    }

    // The threshold decides a light grey field (drawn at 60 % white, a little lighter once its
    // colour is converted): white while the threshold is well below it, black well above.
    void theThresholdDecidesGreyFields_data()
    {
        QTest::addColumn<ImageProfile>("chosen");
        QTest::addColumn<int>("threshold");
        QTest::addColumn<bool>("black");
        using K = ImageProfile::Kind;
        // Thresholds of 10, 40 and 50 lie below the field's lightness of a little over 60 %, so
        // the field comes out white; at 85 it lies above, so black.
        QTest::newRow("black and white, default") << profile(K::BlackAndWhite) << 50 << false;
        QTest::newRow("black and white at 40 %") << profile(K::BlackAndWhite) << 40 << false;
        QTest::newRow("black and white at 85 %") << profile(K::BlackAndWhite) << 85 << true;
        QTest::newRow("black and white at 85 %, 150 dpi") << profile(K::BlackAndWhite, 150) << 85 << true;
        QTest::newRow("fax at 85 %") << profile(K::Fax) << 85 << true;
        QTest::newRow("fax at 10 %") << profile(K::Fax) << 10 << false;
    }
    void theThresholdDecidesGreyFields()
    {
        QFETCH(ImageProfile, chosen);
        QFETCH(int, threshold);
        QFETCH(bool, black);
        // The threshold is set on the fetched copy, so one kind can be tried at several levels.
        chosen.threshold = threshold;
        const QString pdf = m_dir.filePath(QStringLiteral("lightgrey.pdf"));
        QVERIFY(WriteTestPdf(pdf, {TestPage{QSize(144, 144), 153, -1, {}}})); // 153/255: 60 % white
        const QString out = convert(pdf, chosen);
        QVERIFY(!out.isEmpty());

        const QList<quint32> pixels = fieldOf(out + QStringLiteral("/lightgrey-001.tif"));
        QVERIFY(!pixels.isEmpty());
        // Every field pixel must be the expected colour; a single stray pixel fails the row.
        QCOMPARE(pixels.count(black ? 0xFF000000u : 0xFFFFFFFFu), pixels.size());
    }

    // Smoothed, the edges of the page number printed on a greyscale page take tones between the
    // ink and the fill; unsmoothed, a page has those two tones and no other.
    void smoothingGivesEdgesTonesBetween_data()
    {
        QTest::addColumn<bool>("antialias");
        QTest::newRow("as always") << false;
        QTest::newRow("smoothed") << true;
    }
    // Uses greyscale, where smoothing can show as intermediate tones.
    void smoothingGivesEdgesTonesBetween()
    {
        QFETCH(bool, antialias);
        ImageProfile chosen = profile(ImageProfile::Kind::Greyscale);
        chosen.antialias = antialias;
        const QString pdf = m_dir.filePath(QStringLiteral("number.pdf"));
        QVERIFY(WriteTestPdf(pdf, {TestPage{QSize(144, 144), 200, -1, {}}}));
        const QString out = convert(pdf, chosen);
        QVERIFY(!out.isEmpty());
        const TiffPage page = ReadTiffPage(out + QStringLiteral("/number-001.tif"));
        // The whole page is read, not just the field, because the page number's edges are what
        // smoothing changes.
        const QList<quint32> pixels = ReadTiffPixels(out + QStringLiteral("/number-001.tif"), 0, QRect(QPoint(), page.size));
        // Counts the distinct pixel values on the page.
        const qsizetype tones = QSet<quint32>(pixels.cbegin(), pixels.cend()).size();
        // More than 4 tones when smoothed; exactly 2, ink and fill, when not.
        if (antialias)
            QVERIFY2(tones > 4, qPrintable(QString::number(tones)));
        else
            QCOMPARE(tones, 2);
    }

    // A threshold reaches the script after the page range, which it then names in full; a
    // threshold of a kind that takes none is not passed on.
    void theScriptIsToldTheThreshold_data()
    {
        QTest::addColumn<ImageProfile>("chosen");
        QTest::addColumn<QStringList>("arguments");
        using K = ImageProfile::Kind;
        ImageProfile faint = profile(K::BlackAndWhite);
        faint.threshold = 70;
        ImageProfile greyscale = profile(K::Greyscale);
        greyscale.threshold = 70;
        ImageProfile defaultLevel = profile(K::Fax);
        defaultLevel.threshold = 50;
        // Device, resolution, compression, "-" for each of the two page range places, then the
        // threshold.
        QTest::newRow("black and white at 70 %") << faint << QStringList{"tiffg4", "300", "g4", "-", "-", "70"};
        // A threshold set on greyscale is dropped, and the list stops after the compression.
        QTest::newRow("greyscale takes none") << greyscale << QStringList{"tiffgray", "300", "lzw"};
        // 50 is the default level, so it is left out and no range places are added.
        QTest::newRow("the default is not told") << defaultLevel << QStringList{"tiffg3", "204x196", "g3"};
        ImageProfile smooth = profile(K::Colour);
        smooth.antialias = true;
        ImageProfile smoothBlack = faint;
        smoothBlack.antialias = true;
        // Smoothing takes the seventh place, after a "-" standing for the absent threshold.
        QTest::newRow("colour, smoothed") << smooth << QStringList{"tiff24nc", "300", "lzw", "-", "-", "-", "antialias"};
        // The antialias flag is dropped for black and white, while its threshold of 70 is still
        // passed.
        QTest::newRow("black and white cannot be smoothed") << smoothBlack << QStringList{"tiffg4", "300", "g4", "-", "-", "70"};
    }
    // Tests the argument list alone; nothing is rendered.
    void theScriptIsToldTheThreshold()
    {
        QFETCH(ImageProfile, chosen);
        QFETCH(QStringList, arguments);
        QCOMPARE(chosen.scriptArguments(), arguments);
    }

    // One multipage file holds the pages exactly as they were rendered one by one: strips copied,
    // with their compression, photometric and resolution.
    void multipageFilesKeepEveryProfile_data()
    {
        QTest::addColumn<ImageProfile>("chosen");
        QTest::newRow("greyscale") << profile(ImageProfile::Kind::Greyscale);
        QTest::newRow("black and white") << profile(ImageProfile::Kind::BlackAndWhite);
        QTest::newRow("black and white, photos") << profile(ImageProfile::Kind::Dithered);
        QTest::newRow("fax") << profile(ImageProfile::Kind::Fax);
    }

    void multipageFilesKeepEveryProfile()
    {
        QFETCH(ImageProfile, chosen);
        const QString pdf = m_dir.filePath(QStringLiteral("three.pdf"));
        QVERIFY(WriteTestPdf(pdf, DistinctPages(3, QSize(144, 144))));
        const QString pages = convert(pdf, chosen);
        QVERIFY(!pages.isEmpty());
        // Clears what an earlier data row left, since the rename below needs a free target.
        QDir(pages + QStringLiteral("-pages")).removeRecursively();
        // Moves the single-page output aside, because the second convert of three.pdf reuses
        // out-three and freshOut would delete it.
        QVERIFY(QDir().rename(pages, pages + QStringLiteral("-pages")));
        const QString joined = convert(pdf, chosen, true);
        QVERIFY(!joined.isEmpty());
        QCOMPARE(FilesIn(joined), QStringList{QStringLiteral("three.tif")});
        const QString multipage = joined + QStringLiteral("/three.tif");
        QCOMPARE(TiffPageCount(multipage), 3);

        for (int i = 0; i < 3; ++i) {
            // i = 0 gives three-001.tif: the page number padded to three digits with zeros.
            const QString single = pages + QStringLiteral("-pages/three-%1.tif").arg(i + 1, 3, 10, QLatin1Char('0'));
            const TiffPage expected = ReadTiffPage(single);
            const TiffPage page = ReadTiffPage(multipage, i);
            QCOMPARE(page.size, expected.size);
            QCOMPARE(page.compression, expected.compression);
            QCOMPARE(page.photometric, expected.photometric);
            QCOMPARE(page.bitsPerSample, expected.bitsPerSample);
            QCOMPARE(QSizeF(page.xResolution, page.yResolution), QSizeF(expected.xResolution, expected.yResolution));
            QCOMPARE(page.resolutionUnit, expected.resolutionUnit);
            const QRect all(QPoint(0, 0), page.size);
            // Pixels of each joined page must equal the page rendered on its own.
            QCOMPARE(ReadTiffPixels(multipage, i, all), ReadTiffPixels(single, 0, all));
        }
    }

    // The script is told the profile only when there is one to tell: with the default it gets no
    // arguments at all. A script a site edited before profiles, which ignores them, still converts.
    void aScriptThatIgnoresProfilesStillConverts_data()
    {
        QTest::addColumn<ImageProfile>("chosen");
        QTest::addColumn<QString>("arguments");
        // A default-constructed profile sends the script no arguments at all.
        QTest::newRow("none chosen") << ImageProfile() << QString();
        // Colour at 300 dpi is treated as the default, so it too sends nothing.
        QTest::newRow("colour at its own 300 dpi") << profile(ImageProfile::Kind::Colour, 300) << QString();
        QTest::newRow("greyscale") << profile(ImageProfile::Kind::Greyscale) << QStringLiteral("tiffgray 300 lzw");
        QTest::newRow("fax") << profile(ImageProfile::Kind::Fax) << QStringLiteral("tiffg3 204x196 g3");
    }

    void aScriptThatIgnoresProfilesStillConverts()
    {
        QFETCH(ImageProfile, chosen);
        QFETCH(QString, arguments);
        const QString program = m_dir.filePath(QStringLiteral("edited"));
        const QString said = m_dir.filePath(QStringLiteral("arguments.txt"));
        QVERIFY(QDir().mkpath(program + QStringLiteral("/ps")));
        // The script moves to its own folder, writes every argument it got to the text file, then
        // renders all pages in colour at 72 dpi whatever it was told.
        QVERIFY(WriteBytes(program + QStringLiteral("/ps/pdf2tiff2.sh"),
                           QStringLiteral("cd \"${0%/*}\" || exit 1\n"
                                          "echo \"$*\" > '%1'\n"
                                          "gs -q -dSAFER -dBATCH -dNOPAUSE -r72 -sDEVICE=tiff24nc -sCompression=lzw "
                                          "-sOutputFile=current%05d.tif current.pdf || exit 1\n"
                                          "rm -f current.pdf\n")
                               .arg(said)
                               .toUtf8()));
        const QString pdf = m_dir.filePath(QStringLiteral("edited.pdf"));
        QVERIFY(WriteTestPdf(pdf, 2));
        const QString out = convert(pdf, chosen, false, program);
        QVERIFY(!out.isEmpty());
        // Both pages of the two-page document come out, with no profile applied.
        QCOMPARE(FilesIn(out), QStringList({"edited-001.tif", "edited-002.tif"}));
        QFile file(said);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // With no arguments, echo writes an empty line, which trimmed() turns into the empty
        // string.
        QCOMPARE(QString::fromUtf8(file.readAll()).trimmed(), arguments);
        // Three samples even on the greyscale row, because the script never reads its arguments.
        QCOMPARE(ReadTiffPage(out + QStringLiteral("/edited-001.tif")).samplesPerPixel, 3); // as that script makes them
    }

    // What the shipped script refuses: anything but the settings it knows, said on standard error.
    void theScriptRefusesUnknownSettings_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("device") << QStringList{"pdfwrite", "300", "lzw"};
        QTest::newRow("an option for a device") << QStringList{"-sDEVICE=tiffgray", "300", "lzw"};
        QTest::newRow("resolution with a command") << QStringList{"tiffgray", "300;id", "lzw"};
        QTest::newRow("resolution with an option") << QStringList{"tiffgray", "300 -dNOSAFER", "lzw"};
        QTest::newRow("compression") << QStringList{"tiffgray", "300", "jpeg"};
        // 100 is refused as a threshold, along with values that are not bare numbers.
        QTest::newRow("threshold of 100") << QStringList{"tiffg4", "300", "g4", "-", "-", "100"};
        QTest::newRow("threshold with a command") << QStringList{"tiffg4", "300", "g4", "-", "-", "7 quit"};
        QTest::newRow("smoothing of another name") << QStringList{"tiffgray", "300", "lzw", "-", "-", "-", "-dNOSAFER"};
        // A leading zero is refused even though the value it spells would be in range.
        QTest::newRow("threshold with a leading zero") << QStringList{"tiffg4", "300", "g4", "-", "-", "07"};
        QTest::newRow("a password of another name") << QStringList{"tiffg4", "300", "g4", "-", "-", "-", "-", "pass"};
        QTest::newRow("a stamp of another name")
            << QStringList{"tiffg4", "300", "g4", "-", "-", "-", "-", "-", "stamp.ps"};
        QTest::newRow("a stamp with an option") << QStringList{"tiffg4", "300", "g4", "-", "-", "-", "-", "-", "-dNOSAFER"};
    }

    void theScriptRefusesUnknownSettings()
    {
        QFETCH(QStringList, arguments);
        // Each row gets an emptied folder, so the file list check below sees only this run.
        const QString folder = freshOut(QStringLiteral("refused"));
        // The shipped script and current.pdf are placed side by side, with no engine involved.
        QVERIFY(QFile::copy(QStringLiteral(QUORVANE_DIST_DIR "/ps/pdf2tiff2.sh"), folder + QStringLiteral("/pdf2tiff2.sh")));
        QVERIFY(WriteTestPdf(folder + QStringLiteral("/current.pdf"), 1));
        QProcess script;
        script.start(QStringLiteral("/bin/sh"), QStringList{folder + QStringLiteral("/pdf2tiff2.sh")} + arguments);
        // Allows up to a minute before the run counts as hung.
        QVERIFY(script.waitForFinished(60000));
        QCOMPARE(script.exitCode(), 2);
        QVERIFY(QString::fromUtf8(script.readAllStandardError()).contains(QStringLiteral("unknown image settings")));
        // Nothing is rendered, and current.pdf is neither removed nor replaced.
        QCOMPARE(FilesIn(folder), QStringList({"current.pdf", "pdf2tiff2.sh"}));
    }
};


QTEST_MAIN(TestProfiles)
#include "tst_profiles.moc"
