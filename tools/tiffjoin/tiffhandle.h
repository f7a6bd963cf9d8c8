#pragma once

#include "joinerror.h"

#include <tiffio.h>

#include <memory>
#include <string>

struct TiffCloser
{
    void operator()(TIFF *tif) const { TIFFClose(tif); }
};

using TiffPtr = std::unique_ptr<TIFF, TiffCloser>;

// TIFFSetField whose refusal ends the join instead of silently dropping the tag.
template<typename... Args>
void setField(TIFF *tif, uint32_t tag, Args... args)
{
    if (!TIFFSetField(tif, tag, args...))
        throw JoinError("cannot set TIFF tag " + std::to_string(tag));
}
