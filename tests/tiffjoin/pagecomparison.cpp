/*
 * Compares one page of tiffjoin's output with the input page it came from, using QTest macros: the
 * first mismatch records a failure and returns from this function. The labelled checks name the
 * page counted from 1.
 */
#include "pagecomparison.h"

#include <QTest>

#include <tiffio.h>

void checkJoinedPage(const DecodedPage &in, const DecodedPage &out, bool copiedRaw, int index, int total)
{
    const QByteArray where = "page " + QByteArray::number(index + 1);
    QVERIFY2(out.width == in.width && out.height == in.height, where + ": size differs");
    QCOMPARE(out.xResolution, in.xResolution);
    QCOMPARE(out.yResolution, in.yResolution);
    QCOMPARE(out.resolutionUnit, in.resolutionUnit);
    // Each output page must be marked as a page, whatever its input carried.
    QCOMPARE(out.subfileType, uint32_t(FILETYPE_PAGE));
    QVERIFY2(out.hasPageNumber, where);
    // The stored page number is counted from 0 and must equal the page's place in the output, and
    // its total the page count given.
    QCOMPARE(int(out.pageIndex), index);
    QCOMPARE(int(out.pageTotal), total);
    // Decoded pixels are always compared; the stored form is checked only for pages meant to be
    // copied as they are.
    QVERIFY2(out.rgba == in.rgba, where + ": pixels differ");
    if (copiedRaw) {
        QCOMPARE(out.compression, in.compression);
        QCOMPARE(out.photometric, in.photometric);
        QCOMPARE(out.bitsPerSample, in.bitsPerSample);
        QCOMPARE(out.samplesPerPixel, in.samplesPerPixel);
        QCOMPARE(out.fillOrder, in.fillOrder);
        QCOMPARE(out.faxOptions, in.faxOptions);
        QCOMPARE(out.tiled, in.tiled);
        // Rows per strip only mean something for a page stored in strips.
        if (!in.tiled)
            QCOMPARE(out.rowsPerStrip, in.rowsPerStrip);
        // The chunk counts are compared first so a differing number of strips or tiles is reported
        // on its own.
        QCOMPARE(out.rawChunks.size(), in.rawChunks.size());
        QVERIFY2(out.rawChunks == in.rawChunks, where + ": compressed data not copied as they are");
        QVERIFY2(out.samples == in.samples, where + ": decoded samples differ");
    }
}
