/*
 * A terminal test through _isatty; width is always 80.
 */
#include "terminalprogress_platform.h"

#include <io.h>

bool StandardErrorIsTerminal()
{
    return _isatty(2);
}

int StandardErrorWidth()
{
    return 80;
}
