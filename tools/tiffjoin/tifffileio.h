#pragma once

#include "joinerror.h"

#include <tiffio.h>

#include <cstdint>
#include <string>
#include <vector>

// libtiff's file access through one buffer that reads ahead and writes behind. Pages
// made of thousands of small strips (Ghostscript writes one row per strip) then cost a
// few large system calls instead of a seek and a read or write per strip. Seeks only
// move a position. Not mapped into memory, so resident memory stays one buffer.
class TiffFileIo
{
public:
    static constexpr size_t kBufferSize = size_t(1) << 20;
    // No more buffer than a file of `fileSize` bytes can use, up to kBufferSize.
    static size_t bufferSizeFor(uint64_t fileSize);

    // Takes over `fd`, a file of `size` bytes.
    TiffFileIo(int fd, uint64_t size, size_t bufferSize);
    ~TiffFileIo();
    TiffFileIo(const TiffFileIo &) = delete;
    TiffFileIo &operator=(const TiffFileIo &) = delete;

    // The TIFF reads and writes through this object, which must outlive it; closing the
    // TIFF flushes and closes the file. Null when libtiff refuses the file.
    TIFF *open(const std::string &name, const char *mode);

    // errno of the first failed read, write or close; 0 while all went well.
    int error() const { return m_error; }

private:
    static tmsize_t readProc(thandle_t h, void *data, tmsize_t size);
    static tmsize_t writeProc(thandle_t h, void *data, tmsize_t size);
    static toff_t seekProc(thandle_t h, toff_t offset, int whence);
    static int closeProc(thandle_t h);
    static toff_t sizeProc(thandle_t h);

    tmsize_t read(char *data, size_t size);
    tmsize_t write(const char *data, size_t size);
    bool flush();
    bool fail(int error);

    int m_fd;
    uint64_t m_size;
    uint64_t m_pos = 0;
    std::vector<char> m_buffer;
    uint64_t m_bufferStart = 0; // file offset of m_buffer[0]
    size_t m_bufferLength = 0;  // valid bytes in m_buffer
    bool m_dirty = false;       // m_buffer holds bytes not yet written
    int m_error = 0;
};

// The error for a failed write to `out`, opened through TiffFileIo, with the reason the
// system gave.
WriteError writeFailure(TIFF *out);
