#pragma once

struct Options;

// Converts what the options name and reports each document; the exit status: 0 all converted,
// 1 some failed; minus the signal's number when a signal stopped it (everything it staged is gone
// by then, and the caller ends the program by that signal).
int RunBatch(const Options &options);

// Takes the production in the options' folder back out (--rollback); 0 when done, 1 when not.
int RollBackProduction(const Options &options);
