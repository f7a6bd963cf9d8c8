// Stands in for Ghostscript's console program (gswin64c.exe) where a test needs it to fail, hang
// or log its page ranges on cue.
// It takes the arguments the script gives, reads the instruction the test wrote into the "PDF",
// and writes known pages through the output pattern:
//   %STANDIN pages=N   N pages, 16x16 grey, page p filled with grey 20*p; exit 0
//   %STANDIN fail      one page, then exit 1
//   %STANDIN hang      its process id into standin.pid, then waits a minute
// The document is named as a file or read by "(NAME) (r) file runpdf" as the script does.
// -dFirstPage and -dLastPage limit the pages written (still numbered from 1), and each run notes
// its range in the file STANDIN_LOG names, if set. With STANDIN_GATE set to a path, it makes
// PATH.waiting and writes nothing until PATH exists (at most two minutes).
#include <tiffio.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <windows.h>

namespace {

// Writes the page `number` of the output, showing the document's page `page`.
bool writePage(const std::string &pattern, int number, int page)
{
    char name[MAX_PATH];
    std::snprintf(name, sizeof name, pattern.c_str(), number);
    TIFF *tif = TIFFOpen(name, "w");
    if (!tif)
        return false;
    const uint32_t size = 16;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, size);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, size);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, size);
    std::vector<unsigned char> row(size, static_cast<unsigned char>(20 * page));
    bool ok = true;
    for (uint32_t y = 0; y < size && ok; ++y)
        ok = TIFFWriteScanline(tif, row.data(), y, 0) >= 0;
    TIFFClose(tif);
    return ok;
}

} // namespace

int main(int argc, char *argv[])
{
    std::string pattern;
    std::string input;
    int first = 1;
    int last = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("-sOutputFile=", 0) == 0)
            pattern = arg.substr(13);
        else if (arg.rfind("-dFirstPage=", 0) == 0)
            first = std::atoi(arg.c_str() + 12);
        else if (arg.rfind("-dLastPage=", 0) == 0)
            last = std::atoi(arg.c_str() + 11);
        else if (const auto end = arg.find(") (r) file runpdf"); end != std::string::npos && arg.rfind('(', end) != std::string::npos)
            input = arg.substr(arg.rfind('(', end) + 1, end - arg.rfind('(', end) - 1); // read as a PDF only
        else if (arg[0] != '-' && arg[0] != '<' && arg[0] != '/' && arg[0] != '(')
            input = arg;
    }
    std::ifstream in(input, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string pdf = text.str();
    if (pattern.empty() || pdf.rfind("%PDF-", 0) != 0) {
        std::fprintf(stderr, "Error: /undefined in %s\n", input.c_str());
        return 1;
    }
    const auto at = pdf.find("%STANDIN ");
    const std::string instruction = at == std::string::npos ? "pages=1" : pdf.substr(at + 9, pdf.find('\n', at) - at - 9);
    if (instruction == "hang") {
        std::ofstream("standin.pid") << GetCurrentProcessId();
        Sleep(60000);
        return 0;
    }
    if (instruction == "fail") {
        writePage(pattern, 1, 1);
        std::fputs("Error: /syntaxerror in --token--\n", stderr);
        return 1;
    }
    if (const char *gate = std::getenv("STANDIN_GATE")) {
        std::ofstream(std::string(gate) + ".waiting") << GetCurrentProcessId();
        for (int waited = 0; GetFileAttributesA(gate) == INVALID_FILE_ATTRIBUTES && waited < 120000; waited += 20)
            Sleep(20);
    }
    if (const char *log = std::getenv("STANDIN_LOG"))
        std::ofstream(log, std::ios::app) << first << '-' << (last ? std::to_string(last) : std::string()) << '\n';
    const int pages = std::atoi(instruction.c_str() + 6);
    for (int page = first; page <= (last ? std::min(last, pages) : pages); ++page) {
        if (!writePage(pattern, page - first + 1, page))
            return 1;
    }
    return 0;
}
