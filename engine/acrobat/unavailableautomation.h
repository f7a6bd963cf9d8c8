#pragma once

#include "automation.h"

// Where there is no ActiveX every object creation fails, exactly as on a machine that lacks the
// program behind the identifier.
class UnavailableAutomationProvider : public AutomationProvider
{
public:
    std::unique_ptr<AutomationObject> create(const QString &progId) override;
};
