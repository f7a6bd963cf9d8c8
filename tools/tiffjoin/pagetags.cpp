/*
 * Copies page tags from an input directory to the output directory. Most tags are copied only when
 * the input has them; the defaulted ones always carry libtiff's default. copyLayoutTags sets
 * compression before the rest so that the codec's tags can be set, and setPagePosition marks the
 * page's place.
 */
#include "pagetags.h"

#include "tiffhandle.h"

namespace {

void copyU16(TIFF *in, TIFF *out, uint32_t tag)
{
    uint16_t value = 0;
    // An absent tag is left unset on the output rather than written as zero.
    if (TIFFGetField(in, tag, &value))
        setField(out, tag, value);
}

void copyU16Defaulted(TIFF *in, TIFF *out, uint32_t tag)
{
    uint16_t value = 0;
    // The Defaulted read yields libtiff's default when the tag is absent, so the output always
    // gets a value.
    if (TIFFGetFieldDefaulted(in, tag, &value))
        setField(out, tag, value);
}

void copyU32(TIFF *in, TIFF *out, uint32_t tag)
{
    uint32_t value = 0;
    if (TIFFGetField(in, tag, &value))
        setField(out, tag, value);
}

void copyFloat(TIFF *in, TIFF *out, uint32_t tag)
{
    float value = 0;
    // Resolutions are rationals, read as float and passed on as double.
    if (TIFFGetField(in, tag, &value))
        setField(out, tag, double(value));
}

void copyFloatArray(TIFF *in, TIFF *out, uint32_t tag)
{
    float *values = nullptr;
    if (TIFFGetField(in, tag, &values) && values)
        setField(out, tag, values);
}

void copyBlob(TIFF *in, TIFF *out, uint32_t tag)
{
    uint32_t count = 0;
    void *data = nullptr;
    // Empty or missing blobs are skipped, so no zero-length tag is written.
    if (TIFFGetField(in, tag, &count, &data) && count > 0 && data)
        setField(out, tag, count, data);
}

} // namespace

void copyDescriptiveTags(TIFF *in, TIFF *out)
{
    copyU32(in, out, TIFFTAG_IMAGEWIDTH);
    copyU32(in, out, TIFFTAG_IMAGELENGTH);
    copyU16(in, out, TIFFTAG_ORIENTATION);
    copyFloat(in, out, TIFFTAG_XRESOLUTION);
    copyFloat(in, out, TIFFTAG_YRESOLUTION);
    copyU16(in, out, TIFFTAG_RESOLUTIONUNIT);
    copyBlob(in, out, TIFFTAG_ICCPROFILE);
}

void copyLayoutTags(TIFF *in, TIFF *out)
{
    // Compression first: setting it installs the codec that knows the codec's own tags.
    uint16_t compression = COMPRESSION_NONE;
    // An absent compression tag counts as none, and it is written explicitly.
    TIFFGetFieldDefaulted(in, TIFFTAG_COMPRESSION, &compression);
    setField(out, TIFFTAG_COMPRESSION, compression);

    copyU16Defaulted(in, out, TIFFTAG_BITSPERSAMPLE);
    copyU16Defaulted(in, out, TIFFTAG_SAMPLESPERPIXEL);
    copyU16Defaulted(in, out, TIFFTAG_PLANARCONFIG);
    copyU16(in, out, TIFFTAG_PHOTOMETRIC);
    copyU16(in, out, TIFFTAG_FILLORDER);
    copyU16(in, out, TIFFTAG_SAMPLEFORMAT);

    uint16_t extraCount = 0;
    uint16_t *extraTypes = nullptr;
    // Extra samples are a count and an array of types, copied together.
    if (TIFFGetField(in, TIFFTAG_EXTRASAMPLES, &extraCount, &extraTypes) && extraCount > 0)
        setField(out, TIFFTAG_EXTRASAMPLES, extraCount, extraTypes);

    if (TIFFIsTiled(in)) {
        copyU32(in, out, TIFFTAG_TILEWIDTH);
        copyU32(in, out, TIFFTAG_TILELENGTH);
    } else {
        uint32_t rowsPerStrip = 0;
        // Strips always get a rows-per-strip value, defaulted when the input lacks one, so that
        // the output's strip count can be compared with the input's.
        TIFFGetFieldDefaulted(in, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
        setField(out, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
    }

    // Codec tags: only present when the input's codec defines them.
    copyU16(in, out, TIFFTAG_PREDICTOR);
    copyBlob(in, out, TIFFTAG_JPEGTABLES);
    // T4 and T6 options exist only for their own fax scheme, so each is copied only under it.
    if (compression == COMPRESSION_CCITTFAX3)
        copyU32(in, out, TIFFTAG_T4OPTIONS);
    if (compression == COMPRESSION_CCITTFAX4)
        copyU32(in, out, TIFFTAG_T6OPTIONS);

    uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
    if (TIFFGetField(in, TIFFTAG_COLORMAP, &red, &green, &blue))
        setField(out, TIFFTAG_COLORMAP, red, green, blue);

    uint16_t subH = 0, subV = 0;
    if (TIFFGetField(in, TIFFTAG_YCBCRSUBSAMPLING, &subH, &subV))
        setField(out, TIFFTAG_YCBCRSUBSAMPLING, subH, subV);
    copyU16(in, out, TIFFTAG_YCBCRPOSITIONING);
    copyFloatArray(in, out, TIFFTAG_YCBCRCOEFFICIENTS);
    copyFloatArray(in, out, TIFFTAG_REFERENCEBLACKWHITE);
    copyU16(in, out, TIFFTAG_INKSET);
}

void setPagePosition(TIFF *out, uint32_t index, uint32_t total)
{
    setField(out, TIFFTAG_SUBFILETYPE, uint32_t(FILETYPE_PAGE));
    // PageNumber holds 16-bit values; beyond that the directory order alone tells.
    if (total <= 0xFFFF)
        setField(out, TIFFTAG_PAGENUMBER, uint16_t(index), uint16_t(total));
}
