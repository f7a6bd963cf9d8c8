/*
 * Sends libtiff's errors and warnings to stderr as "tiffjoin: ..." and counts the errors, so
 * callers can compare the count before and after a call. MutedTiffMessages raises a shared counter
 * that makes both handlers drop messages, and muted errors are not counted.
 */
#include "tiffdiagnostics.h"

#include <tiffio.h>

#include <cstdarg>
#include <cstdio>

namespace {

uint64_t g_errorCount = 0;
// A count rather than a flag, so nested MutedTiffMessages each undo only their own.
int g_muted = 0;

void printMessage(const char *kind, const char *module, const char *fmt, va_list ap)
{
    std::fputs("tiffjoin: ", stderr);
    std::fputs(kind, stderr);
    if (module && *module)
        std::fprintf(stderr, "%s: ", module);
    std::vfprintf(stderr, fmt, ap);
    std::fputc('\n', stderr);
}

void onError(const char *module, const char *fmt, va_list ap)
{
    if (g_muted)
        return;
    ++g_errorCount;
    printMessage("", module, fmt, ap);
}

void onWarning(const char *module, const char *fmt, va_list ap)
{
    if (g_muted)
        return;
    printMessage("warning: ", module, fmt, ap);
}

} // namespace

void installTiffMessageHandlers()
{
    TIFFSetErrorHandler(onError);
    TIFFSetWarningHandler(onWarning);
}

uint64_t tiffErrorCount()
{
    return g_errorCount;
}

MutedTiffMessages::MutedTiffMessages()
{
    ++g_muted;
}

MutedTiffMessages::~MutedTiffMessages()
{
    --g_muted;
}
