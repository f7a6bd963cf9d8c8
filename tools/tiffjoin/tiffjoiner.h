#pragma once

#include "pagecopier.h"
#include "tempoutputfile.h"

#include <cstdint>
#include <string>
#include <vector>

// Joins every page of a list of TIFF files, in order, into one multipage TIFF.
class TiffJoiner
{
public:
    struct Survey
    {
        uint32_t pageCount = 0;
        uint64_t payloadBytes = 0; // upper bound of the output's size
    };

    // Opens every input and reads all its directories before anything is written:
    // counts the pages and bounds the output size. Throws JoinError.
    static Survey survey(const std::vector<std::string> &pages);

    // Writes the joined file in `output`'s folder and renames it over `output` once
    // complete; on failure an existing `output` is left as it was and nothing else
    // remains. Throws JoinError.
    void join(const std::vector<std::string> &pages, const std::string &output,
              TempOutputFile::Kind kind = TempOutputFile::Kind::Unnamed);

private:
    PageCopier m_copier;
};
