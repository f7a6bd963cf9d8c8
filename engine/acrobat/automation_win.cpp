/*
 * Gives the Windows ActiveX provider as one static instance, shared by every caller.
 */
#include "automation.h"

#include "axautomation.h"

AutomationProvider &DefaultAutomationProvider()
{
    static AxAutomationProvider provider;
    return provider;
}
