#pragma once

#include "automation.h"

// Automation through ActiveQt's QAxObject. Windows only.
class AxAutomationProvider : public AutomationProvider
{
public:
    std::unique_ptr<AutomationObject> create(const QString &progId) override;
};
