#pragma once

#include <tiffio.h>

#include <cstdint>

// Tags that describe the page whatever the form of its pixel data: size, resolution,
// orientation, colour profile.
void copyDescriptiveTags(TIFF *in, TIFF *out);

// Tags that describe the stored pixel data, so that the input's strips or tiles can be
// copied as they are: layout, sample format, compression and its codec tables.
void copyLayoutTags(TIFF *in, TIFF *out);

// Marks the directory as page `index` (from 0) of `total`.
void setPagePosition(TIFF *out, uint32_t index, uint32_t total);
