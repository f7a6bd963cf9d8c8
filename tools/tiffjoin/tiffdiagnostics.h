#pragma once

#include <cstdint>

// Sends libtiff's errors and warnings to stderr as "tiffjoin: ..." and counts the errors:
// some libtiff calls (reading the next directory, closing) report failure only there.
void installTiffMessageHandlers();

uint64_t tiffErrorCount();

// While one exists, libtiff's messages are dropped: for closing an output that is being
// discarded anyway, whose last flush would only repeat the failure.
class MutedTiffMessages
{
public:
    MutedTiffMessages();
    ~MutedTiffMessages();
    MutedTiffMessages(const MutedTiffMessages &) = delete;
    MutedTiffMessages &operator=(const MutedTiffMessages &) = delete;
};
