#pragma once

#include <ctime>
#include <string>

// Names given to an output under construction, beside it: ".NAME.tiffjoin-XXXXXX". A
// join holds an exclusive flock() on its file for as long as the name exists, so a file
// of this pattern whose lock is free belongs to a join that ended without removing it.

// A fresh unpredictable name for a temporary of the output named `outputName`.
std::string temporaryNameFor(const std::string &outputName);

bool isTemporaryName(const std::string &entry);

// Left alone for this long after its last change even when its lock is free: a joiner
// of an older version wrote without a lock.
constexpr time_t kStaleAfterSeconds = 600;

// Removes from the open folder `folderFd` the temporaries that no running join holds:
// files of the pattern, owned by this user, unlocked and unchanged for
// kStaleAfterSeconds. Best effort: what cannot be checked stays.
#ifdef _WIN32
void removeStaleTemporaries(const std::wstring &folder);
#else
void removeStaleTemporaries(int folderFd);
#endif
