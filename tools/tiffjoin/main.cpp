/*
 * Runs tiffjoin: parses the arguments, answers --version or --help, then gathers the pages from
 * arguments and lists and joins them into the output. Usage errors exit with 2, failures with 1,
 * success with 0.
 */
#include "commandline.h"
#include "joinerror.h"
#include "nativefile.h"
#include "pagelist.h"
#include "tempoutputfile.h"
#include "tiffdiagnostics.h"
#include "tiffjoiner.h"
#include "version.h"

#include <cstdio>
#include <exception>
#include <new>

namespace {
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
} // namespace

int main(int argc, char *argv[])
{
    // Done first, so that every message written below is already untranslated.
    binaryStandardStreams();
    const ParsedCommandLine parsed = parseCommandLine(programArguments(argc, argv));
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "tiffjoin: %s\n%s", parsed.error.c_str(), usageText());
        return kExitUsage;
    }
    const CommandLine &cmd = parsed.command;
    if (cmd.showVersion) {
        std::printf("tiffjoin %s\n", TIFFJOIN_VERSION);
        return 0;
    }
    if (cmd.showHelp) {
        std::fputs(usageText(), stdout);
        return 0;
    }

    // Installed only for a real join; help, version and usage errors have already returned.
    installTiffMessageHandlers();
    installCleanupOnSignals();
    try {
        const std::vector<std::string> pages = pagesOf(cmd);
        // Lists may name nothing, so a command line that passed the parser can still yield no
        // page; this exits as a usage error.
        if (pages.empty()) {
            std::fprintf(stderr, "tiffjoin: no page files given\n%s", usageText());
            return kExitUsage;
        }
        TiffJoiner().join(pages, cmd.output);
    } catch (const std::bad_alloc &) {
        std::fputs("tiffjoin: out of memory\n", stderr);
        return kExitFailure;
    } catch (const std::exception &e) {
        // JoinError and the unforeseen alike: caught, so that unwinding removes the
        // temporary file.
        std::fprintf(stderr, "tiffjoin: %s\n", e.what());
        return kExitFailure;
    }
    return 0;
}
