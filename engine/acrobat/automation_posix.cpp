/*
 * Gives the provider for systems without ActiveX, one static instance that refuses every creation.
 */
#include "automation.h"

#include "unavailableautomation.h"

AutomationProvider &DefaultAutomationProvider()
{
    static UnavailableAutomationProvider provider;
    return provider;
}
