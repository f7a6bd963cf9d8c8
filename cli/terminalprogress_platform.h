#pragma once

// True when standard error is a terminal, where a progress line can be drawn and redrawn.
bool StandardErrorIsTerminal();

// Standard error's width in columns; 80 where it cannot be told.
int StandardErrorWidth();
