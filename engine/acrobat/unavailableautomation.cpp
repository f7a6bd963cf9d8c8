/*
 * Refuses every object creation with error 429, whatever the identifier.
 */
#include "unavailableautomation.h"

#include "runtimeerror.h"

std::unique_ptr<AutomationObject> UnavailableAutomationProvider::create(const QString &)
{
    throw RuntimeError(RuntimeError::CannotCreateObject);
}
