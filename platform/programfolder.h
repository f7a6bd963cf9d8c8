#pragma once

#include <QString>

// The folder that holds the program file, in the platform's own form (Qt answers with "/" on
// Windows too) and without a trailing separator. Files shipped beside the program, and every path
// the program forms from them, are found through it.
QString ProgramFolder();
