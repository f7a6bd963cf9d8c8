/*
 * Picks the platform's automation provider when compiled: ActiveX on Windows, and elsewhere one
 * that refuses every creation.
 */
#include "automation.h"

#ifdef Q_OS_WIN
#include "axautomation.h"
#else
#include "unavailableautomation.h"
#endif

AutomationProvider &DefaultAutomationProvider()
{
#ifdef Q_OS_WIN
    static AxAutomationProvider provider;
#else
    static UnavailableAutomationProvider provider;
#endif
    return provider;
}
