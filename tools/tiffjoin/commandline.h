#pragma once

#include <string>
#include <vector>

struct CommandLine
{
    std::string output;
    std::vector<std::string> pages;
    bool showVersion = false;
    bool showHelp = false;
};

struct ParsedCommandLine
{
    CommandLine command;
    std::string error; // empty when the arguments are usable
};

// Reads "-o OUT -out tiff -multi PAGE..." (argv without the program name). Options may
// come in any order; "--" ends them so that page names may begin with "-".
ParsedCommandLine parseCommandLine(const std::vector<std::string> &args);

const char *usageText();
