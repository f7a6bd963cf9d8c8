/*
 * Implements libtiff's client I/O on a descriptor through one buffer that holds a single
 * contiguous byte range: either data read ahead, or data written but not yet on disk (m_dirty).
 * Seeks only move m_pos. read and write compare m_pos with the buffered range, and flush dirty
 * bytes before reading or before starting a range elsewhere. Transfers of at least a buffer's size
 * bypass the buffer. The errno of the first failure is kept in m_error for closeProc and
 * writeFailure.
 */
#include "tifffileio.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "nativefile.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

TiffFileIo *self(thandle_t h)
{
    return static_cast<TiffFileIo *>(h);
}

int noMap(thandle_t, void **, toff_t *)
{
    return 0;
}

void noUnmap(thandle_t, void *, toff_t) {}

} // namespace

size_t TiffFileIo::bufferSizeFor(uint64_t fileSize)
{
    // Rounded up, so that a read at the very end still fits.
    const uint64_t wanted = (fileSize | 4095) + 1;
    // Example: 10000 bytes gives (10000 | 4095) + 1 = 12288. An exact multiple such as 4096 still
    // gains a block and gets 8192. Files of about 1 MiB or more get kBufferSize.
    return wanted < kBufferSize ? size_t(wanted) : kBufferSize;
}

TiffFileIo::TiffFileIo(int fd, uint64_t size, size_t bufferSize)
    : m_fd(fd)
    , m_size(size)
    , m_buffer(bufferSize)
{}

TiffFileIo::~TiffFileIo()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

TIFF *TiffFileIo::open(const std::string &name, const char *mode)
{
    return TIFFClientOpen(name.c_str(), mode, this, readProc, writeProc, seekProc, closeProc, sizeProc, noMap,
                          noUnmap);
}

bool TiffFileIo::fail(int error)
{
    // Only the first failure is kept, so a later close error cannot hide the write error that
    // caused it.
    if (m_error == 0)
        m_error = error;
    errno = error;
    return false;
}

bool TiffFileIo::flush()
{
    if (m_dirty) {
        size_t done = 0;
        while (done < m_bufferLength) {
            const ssize_t n = writeAt(m_fd, m_buffer.data() + done, m_bufferLength - done,
                                      m_bufferStart + done);
            if (n < 0 && errno == EINTR)
                continue;
            // A write that returns zero would loop forever, so it counts as EIO.
            if (n <= 0)
                return fail(n < 0 ? errno : EIO);
            done += size_t(n);
        }
        m_dirty = false;
    }
    // The buffer is emptied whether it was clean or flushed, so the next access starts a new range
    // at m_pos.
    m_bufferLength = 0;
    return true;
}

tmsize_t TiffFileIo::read(char *data, size_t size)
{
    // Buffered writes must reach the file before readAt can see them, and the buffer is about to
    // be reused for read-ahead.
    if (m_dirty && !flush())
        return -1;
    size_t done = 0;
    while (done < size) {
        if (m_pos >= m_bufferStart && m_pos < m_bufferStart + m_bufferLength) {
            const size_t at = size_t(m_pos - m_bufferStart);
            const size_t n = std::min(size - done, m_bufferLength - at);
            std::memcpy(data + done, m_buffer.data() + at, n);
            done += n;
            m_pos += n;
            continue;
        }
        // Large reads go straight to the caller; small ones refill the buffer.
        const bool direct = size - done >= m_buffer.size();
        char *into = direct ? data + done : m_buffer.data();
        const size_t want = direct ? size - done : m_buffer.size();
        const ssize_t n = readAt(m_fd, into, want, m_pos);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            fail(errno);
            return -1;
        }
        if (n == 0)
            break; // end of file: libtiff reports the short read
        if (direct) {
            done += size_t(n);
            m_pos += uint64_t(n);
        } else {
            // The refilled range is served on the next turn of the loop by the in-buffer branch.
            m_bufferStart = m_pos;
            m_bufferLength = size_t(n);
        }
    }
    return tmsize_t(done);
}

tmsize_t TiffFileIo::write(const char *data, size_t size)
{
    // A write joins the dirty range only if it starts exactly where that range ends and still
    // fits. For example, a 1 MiB buffer holding 1048000 bytes takes a 576-byte write but not a
    // 577-byte one.
    const bool appends = m_dirty && m_pos == m_bufferStart + m_bufferLength
        && m_bufferLength + size <= m_buffer.size();
    if (!appends) {
        if (!flush())
            return -1;
        // The flush above runs first, so bytes reach the file in the order they were written.
        if (size >= m_buffer.size()) {
            size_t done = 0;
            while (done < size) {
                const ssize_t n = writeAt(m_fd, data + done, size - done, m_pos + done);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0) {
                    fail(n < 0 ? errno : EIO);
                    return -1;
                }
                done += size_t(n);
            }
            m_pos += size;
            // m_size follows the furthest byte written, including buffered ones, because SEEK_END
            // and sizeProc report it.
            m_size = std::max(m_size, m_pos);
            return tmsize_t(size);
        }
        m_bufferStart = m_pos;
        m_bufferLength = 0;
        m_dirty = true;
    }
    std::memcpy(m_buffer.data() + m_bufferLength, data, size);
    m_bufferLength += size;
    m_pos += size;
    m_size = std::max(m_size, m_pos);
    return tmsize_t(size);
}

tmsize_t TiffFileIo::readProc(thandle_t h, void *data, tmsize_t size)
{
    // A negative size is refused before the cast to size_t would turn it into a huge one.
    return size < 0 ? -1 : self(h)->read(static_cast<char *>(data), size_t(size));
}

tmsize_t TiffFileIo::writeProc(thandle_t h, void *data, tmsize_t size)
{
    return size < 0 ? -1 : self(h)->write(static_cast<const char *>(data), size_t(size));
}

toff_t TiffFileIo::seekProc(thandle_t h, toff_t offset, int whence)
{
    TiffFileIo *io = self(h);
    switch (whence) {
    case SEEK_SET:
        io->m_pos = offset;
        break;
    case SEEK_CUR:
        io->m_pos += offset;
        break;
    case SEEK_END:
        io->m_pos = io->m_size + offset;
        break;
    default:
        errno = EINVAL;
        return toff_t(-1);
    }
    return io->m_pos;
}

int TiffFileIo::closeProc(thandle_t h)
{
    TiffFileIo *io = self(h);
    // The file is closed even if the flush failed. A close error is recorded only when the flush
    // succeeded, which keeps the earlier cause. m_fd becomes -1 so the destructor does not close
    // it again.
    const bool flushed = io->flush();
    const int fd = io->m_fd;
    io->m_fd = -1;
    if (::close(fd) != 0 && flushed)
        io->fail(errno);
    return io->m_error == 0 ? 0 : -1;
}

toff_t TiffFileIo::sizeProc(thandle_t h)
{
    return self(h)->m_size;
}

WriteError writeFailure(TIFF *out)
{
    // The cast relies on out having been opened through TiffFileIo::open, which makes this object
    // the client data. With no recorded errno, the message carries no reason.
    const int error = static_cast<TiffFileIo *>(TIFFClientdata(out))->error();
    std::string message = std::string("cannot write ") + TIFFFileName(out);
    if (error != 0)
        message += std::string(": ") + std::strerror(error);
    return WriteError(message);
}
