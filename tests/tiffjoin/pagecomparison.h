#pragma once

#include "tiffreadback.h"

// Checks (with QTest) one joined page against the input page it came from: size,
// resolution, page position and pixels; for a page whose data are to be copied as they
// are, also its stored form (scheme, photometric, fill order, strips, fax options).
void checkJoinedPage(const DecodedPage &in, const DecodedPage &out, bool copiedRaw, int index, int total);
