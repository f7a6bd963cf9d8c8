#pragma once

#include "automation.h"

// Automation through COM's IDispatch (late binding, as a script would). Windows only. Every call's
// HRESULT is checked: any failure, not only an exception the object raised, is thrown.
class AxAutomationProvider : public AutomationProvider
{
public:
    std::unique_ptr<AutomationObject> create(const QString &progId) override;
};
