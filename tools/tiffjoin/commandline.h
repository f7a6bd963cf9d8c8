#pragma once

#include <string>
#include <vector>

// A file that names pages, one per entry, read in place of page arguments.
struct PageListFile
{
    std::string path;      // "-" for standard input
    char separator = '\n'; // '\0' for -list0
    size_t position = 0;   // its pages go before pages[position]
};

struct CommandLine
{
    std::string output;
    std::vector<std::string> pages; // the page arguments
    std::vector<PageListFile> lists;
    bool showVersion = false;
    bool showHelp = false;
};

struct ParsedCommandLine
{
    CommandLine command;
    std::string error; // empty when the arguments are usable
};

// Reads "-o OUT -out tiff -multi [-list FILE] [-list0 FILE] [--] PAGE..." (argv without
// the program name). Options may come in any order; an option's value is taken as it
// stands, even when it begins with "-"; "--" ends the options, so that page names may
// begin with "-".
ParsedCommandLine parseCommandLine(const std::vector<std::string> &args);

const char *usageText();
