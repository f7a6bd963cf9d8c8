#include "tiffjoiner.h"

#include "joinerror.h"
#include "nativefile.h"
#include "outputsize.h"
#include "tempoutputfile.h"
#include "tiffdiagnostics.h"
#include "tifffileio.h"
#include "tiffhandle.h"

#include <cerrno>
#include <cstring>
#include <memory>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

struct InputTiff
{
    std::unique_ptr<TiffFileIo> io; // declared first: outlives tif
    TiffPtr tif;
    uint64_t size = 0;
};

InputTiff openInput(const std::string &path)
{
    const int fd = openForReading(path);
    if (fd < 0)
        throw JoinError("cannot open " + path + ": " + std::strerror(errno));
    InputTiff in;
    if (!regularFileSize(fd, in.size)) {
        close(fd);
        throw JoinError(path + ": not a file");
    }
    in.io = std::make_unique<TiffFileIo>(fd, in.size, TiffFileIo::bufferSizeFor(in.size));
    // "c": strips as stored. libtiff would otherwise present a single uncompressed strip
    // as many small ones, and the copy would store those.
    in.tif.reset(in.io->open(path, "rc"));
    if (!in.tif)
        throw JoinError(path + ": not a readable TIFF file");
    return in;
}

// Moves to the next directory. libtiff returns 0 both at the end of the chain and on a
// damaged link; only its error handler tells the two apart.
bool nextDirectory(TIFF *tif, const std::string &path, uint32_t current)
{
    const uint64_t errors = tiffErrorCount();
    const bool more = TIFFReadDirectory(tif) != 0;
    if (tiffErrorCount() != errors)
        throw JoinError(path + ": cannot read page " + std::to_string(current + 1));
    return more;
}

// The output being written. Closed by finish() on success; otherwise closed quietly, as
// its temporary file is discarded anyway.
class OutputTiff
{
public:
    OutputTiff(int fd, const std::string &name, bool bigTiff)
        : m_io(fd, 0, TiffFileIo::kBufferSize)
        , m_tif(m_io.open(name, bigTiff ? "w8" : "w"))
    {
        if (!m_tif)
            throw JoinError("cannot write " + name);
    }
    ~OutputTiff()
    {
        if (m_tif) {
            MutedTiffMessages quiet;
            TIFFClose(m_tif);
        }
    }
    OutputTiff(const OutputTiff &) = delete;
    OutputTiff &operator=(const OutputTiff &) = delete;

    TIFF *get() const { return m_tif; }

    // Writes what is still buffered and closes. Throws JoinError.
    void finish()
    {
        const std::string name = TIFFFileName(m_tif);
        const uint64_t errors = tiffErrorCount();
        TIFFClose(m_tif);
        m_tif = nullptr;
        if (m_io.error() != 0)
            throw WriteError("cannot write " + name + ": " + std::strerror(m_io.error()));
        // TIFFClose reports a failed final directory write only through the handler.
        if (tiffErrorCount() != errors)
            throw WriteError("cannot write " + name);
    }

private:
    TiffFileIo m_io;
    TIFF *m_tif;
};

} // namespace

TiffJoiner::Survey TiffJoiner::survey(const std::vector<std::string> &pages)
{
    Survey result;
    // The header, with room for BigTIFF's.
    result.payloadBytes = 16;
    for (const std::string &path : pages) {
        InputTiff in = openInput(path);
        uint32_t page = 1;
        do {
            result.payloadBytes = addSaturated(result.payloadBytes, PageCopier::estimateBytes(in.tif.get()));
            ++result.pageCount;
        } while (nextDirectory(in.tif.get(), path, page++));
    }
    return result;
}

void TiffJoiner::join(const std::vector<std::string> &pages, const std::string &output, TempOutputFile::Kind kind)
{
    const Survey planned = survey(pages);
    TempOutputFile temp(output, kind);

    // The output gets its own descriptor; ours stays open for the final fsync.
    const int fd = dup(temp.fd());
    if (fd < 0)
        throw JoinError("cannot write " + temp.output() + ": " + std::strerror(errno));
    OutputTiff out(fd, temp.output(), needsBigTiff(planned.payloadBytes));

    uint32_t index = 0;
    for (const std::string &path : pages) {
        InputTiff in = openInput(path);
        uint32_t page = 1;
        do {
            if (index >= planned.pageCount)
                throw JoinError(path + ": changed while being read");
            try {
                m_copier.copy(in.tif.get(), out.get(), in.size, index, planned.pageCount);
            } catch (const WriteError &) {
                throw;
            } catch (const JoinError &e) {
                throw JoinError(path + ": page " + std::to_string(page) + ": " + e.what());
            }
            ++index;
        } while (nextDirectory(in.tif.get(), path, page++));
    }
    if (index != planned.pageCount)
        throw JoinError("the page files changed while being read");

    out.finish();
    temp.commit();
}
