/*
 * Asks descriptor 2 whether it is a terminal and how wide.
 */
#include "terminalprogress_platform.h"

#include <sys/ioctl.h>
#include <unistd.h>

bool StandardErrorIsTerminal()
{
    return isatty(2);
}

int StandardErrorWidth()
{
    winsize size{};
    // A width of 20 or less, including 0, falls back to 80.
    if (::ioctl(2, TIOCGWINSZ, &size) == 0 && size.ws_col > 20)
        return size.ws_col;
    return 80;
}
