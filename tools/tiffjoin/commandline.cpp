/*
 * Turns tiffjoin's arguments into a CommandLine, or into the first usage error met, in one
 * left-to-right pass. Anything not taken as an option becomes a page argument. Each -list or
 * -list0 records how many page arguments came before it, so that its names can later be set among
 * them. Help and version skip the final checks that a run has an output and something to join.
 */
#include "commandline.h"

#include <algorithm>
#include <cctype>

namespace {

// Compares through unsigned char, so tolower never gets a negative value; the lengths must match
// too, so "tif" does not equal "tiff".
bool equalsIgnoringCase(const std::string &a, const std::string &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
        return std::tolower(x) == std::tolower(y);
    });
}

} // namespace

ParsedCommandLine parseCommandLine(const std::vector<std::string> &args)
{
    ParsedCommandLine result;
    CommandLine &cmd = result.command;
    bool haveOutput = false;
    bool optionsEnded = false;
    bool stdinTaken = false;

    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        // A lone "-" is a page name, not an option, and after "--" every argument is a page, even
        // "-o".
        const bool isOption = !optionsEnded && arg.size() > 1 && arg[0] == '-';
        if (!isOption) {
            cmd.pages.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "-o" || arg == "-out" || arg == "-list" || arg == "-list0") {
            if (i + 1 >= args.size()) {
                result.error = "option " + arg + " needs a value";
                return result;
            }
            // The value is taken as it stands even when it begins with "-", so "-o -x" writes to a
            // file named -x.
            const std::string &value = args[++i];
            if (arg == "-list" || arg == "-list0") {
                if (value.empty()) {
                    result.error = "option " + arg + " needs a file name";
                    return result;
                }
                // Standard input can be read only once, so a second "-list -" or "-list0 -" is
                // refused.
                if (value == "-") {
                    if (stdinTaken) {
                        result.error = "standard input named as a page list twice";
                        return result;
                    }
                    stdinTaken = true;
                }
                // The position is the count of pages so far: in "a.tif -list L b.tif" L gets 1, so
                // its names go between a.tif and b.tif.
                cmd.lists.push_back({value, arg == "-list0" ? '\0' : '\n', cmd.pages.size()});
            } else if (arg == "-out") {
                if (!equalsIgnoringCase(value, "tiff")) {
                    result.error = "unsupported output format \"" + value + "\" (only tiff)";
                    return result;
                }
            } else if (haveOutput) {
                result.error = "option -o given twice";
                return result;
            } else if (value.empty()) {
                result.error = "option -o needs a file name";
                return result;
            } else {
                cmd.output = value;
                haveOutput = true;
            }
        } else if (arg == "-multi") {
            // Joining into one file is the only thing this program does.
        } else if (arg == "--version") {
            cmd.showVersion = true;
        } else if (arg == "-h" || arg == "--help") {
            cmd.showHelp = true;
        } else {
            result.error = "unknown option " + arg;
            return result;
        }
    }

    // With --help or --version, a missing -o or no pages is no error.
    if (cmd.showVersion || cmd.showHelp)
        return result;
    if (!haveOutput)
        result.error = "missing -o OUT";
    else if (cmd.pages.empty() && cmd.lists.empty())
        result.error = "no page files given";
    return result;
}

const char *usageText()
{
    return "usage: tiffjoin -o OUT [-out tiff] [-multi] [-list FILE | -list0 FILE]... [--] [PAGE.tif ...]\n"
           "       tiffjoin --version\n"
           "Writes every page of the listed TIFF files, in order, into the multipage TIFF OUT.\n"
           "  -list FILE    page file names, one a line; FILE \"-\" is standard input\n"
           "  -list0 FILE   the same, each name ended by a NUL byte (names may hold newlines)\n"
           "  --            everything after it is a page file name\n"
           "A list's pages take its place among the PAGE arguments.\n";
}
