/*
 * Returns the platform's default automation provider as the one Acrobat is reached through.
 */
#include "acrobatautomation.h"

#include "automation.h"

AutomationProvider &AcrobatAutomation()
{
    return DefaultAutomationProvider();
}
