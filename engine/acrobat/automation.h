#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>

// A late-bound automation object (an ActiveX/COM object on Windows). Every failure of a call is
// thrown as RuntimeError; the object is released when it is destroyed.
class AutomationObject
{
public:
    virtual ~AutomationObject() = default;

    // Calls a method and gives what it answered (an invalid QVariant when it answered nothing).
    virtual QVariant call(const QString &method, const QVariantList &args = {}) = 0;

    // Calls a method without arguments that answers an object; null when nothing came back.
    virtual std::unique_ptr<AutomationObject> object(const QString &method) = 0;
};

// Creates automation objects by their programmatic identifier.
class AutomationProvider
{
public:
    virtual ~AutomationProvider() = default;

    // Throws RuntimeError 429 "ActiveX component can't create object" when no such object can
    // be made, as on a machine where the program that provides it is not installed.
    virtual std::unique_ptr<AutomationObject> create(const QString &progId) = 0;
};

// The provider of this platform: ActiveX on Windows, none elsewhere.
AutomationProvider &DefaultAutomationProvider();
