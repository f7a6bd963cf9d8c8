#include "axautomation.h"

#include "runtimeerror.h"

#include <QAxObject>
#include <QStringList>

namespace {

// COM reports a failed call through the object's exception signal; dynamicCall itself only
// answers an invalid QVariant, which a method without result answers as well.
class FailureWatch
{
public:
    explicit FailureWatch(QAxObject &object)
    {
        m_connection = QObject::connect(&object, &QAxBaseObject::exception,
                                        [this](int code, const QString &, const QString &description,
                                               const QString &) {
                                            m_failed = true;
                                            m_code = code;
                                            m_description = description;
                                        });
    }
    ~FailureWatch() { QObject::disconnect(m_connection); }
    FailureWatch(const FailureWatch &) = delete;
    FailureWatch &operator=(const FailureWatch &) = delete;

    void throwIfFailed() const
    {
        if (!m_failed)
            return;
        // 440 is the runtime's "Automation error" for a failure that names no number of its own.
        throw RuntimeError(m_code != 0 ? m_code : 440,
                           m_description.isEmpty() ? QStringLiteral("Automation error") : m_description);
    }

private:
    QMetaObject::Connection m_connection;
    bool m_failed = false;
    int m_code = 0;
    QString m_description;
};

// "SaveAs(QString,QString)": ActiveQt finds a method by its full prototype, and falls back to the
// name alone for objects without type information (Acrobat's script bridge).
QByteArray prototype(const QString &method, const QVariantList &args)
{
    QStringList types;
    for (const QVariant &arg : args)
        types.append(QString::fromLatin1(arg.typeName()));
    return (method + u'(' + types.join(u',') + u')').toLatin1();
}

class AxAutomationObject : public AutomationObject
{
public:
    explicit AxAutomationObject(std::unique_ptr<QAxObject> object)
        : m_object(std::move(object))
    {
    }

    QVariant call(const QString &method, const QVariantList &args) override
    {
        FailureWatch watch(*m_object);
        QVariantList vars = args;
        const QVariant result = m_object->dynamicCall(prototype(method, args).constData(), vars);
        watch.throwIfFailed();
        return result;
    }

    std::unique_ptr<AutomationObject> object(const QString &method) override
    {
        FailureWatch watch(*m_object);
        std::unique_ptr<QAxObject> sub(m_object->querySubObject(prototype(method, {}).constData()));
        watch.throwIfFailed();
        if (!sub || sub->isNull())
            return nullptr;
        // querySubObject parents the new object to this one; its lifetime is ours to decide.
        sub->setParent(nullptr);
        return std::make_unique<AxAutomationObject>(std::move(sub));
    }

private:
    std::unique_ptr<QAxObject> m_object;
};

} // namespace

std::unique_ptr<AutomationObject> AxAutomationProvider::create(const QString &progId)
{
    auto object = std::make_unique<QAxObject>();
    if (!object->setControl(progId) || object->isNull())
        throw RuntimeError(RuntimeError::CannotCreateObject);
    return std::make_unique<AxAutomationObject>(std::move(object));
}
