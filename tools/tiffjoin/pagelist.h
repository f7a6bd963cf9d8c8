#pragma once

#include "commandline.h"

#include <string>
#include <vector>

// The page arguments with every list file's names put in its place, in order. Empty
// entries (the newline that ends a list, blank lines) name no page. Throws JoinError
// when a list cannot be read.
std::vector<std::string> pagesOf(const CommandLine &cmd);
