/*
 * Acts out automation objects from the ScriptedAutomation's tables. Each created object is a
 * ScriptedObject named by its identifier. Each call logs its key and arguments, throws if the key
 * is in failing, runs its action, and then answers from answers, with an empty QVariant when none
 * is set. Object-returning calls give a JSObject unless answerNothing names them. Each object logs
 * its release when destroyed, and it holds a reference to the script, which must outlive it.
 */
#include "scriptedautomation.h"

#include "runtimeerror.h"

namespace {

// Automation errors have numbers of their own; which one does not matter to the caller.
RuntimeError callFailure()
{
    return RuntimeError(-2147467259, QStringLiteral("Unspecified error"));
}

// Arguments are joined with bare commas, so ("/out/report.tif", "com.adobe.acrobat.tiff") logs as
// "/out/report.tif,com.adobe.acrobat.tiff".
QString argumentText(const QVariantList &args)
{
    QStringList parts;
    for (const QVariant &arg : args)
        parts.append(arg.toString());
    return parts.join(u',');
}

} // namespace

class ScriptedObject : public AutomationObject
{
public:
    ScriptedObject(ScriptedAutomation &script, QString name)
        : m_script(script)
        , m_name(std::move(name))
    {
    }
    ~ScriptedObject() override { m_script.log.append(QStringLiteral("release ") + m_name); }

    QVariant call(const QString &method, const QVariantList &args) override
    {
        const QString key = m_name + u'.' + method;
        m_script.log.append(key + u'(' + argumentText(args) + u')');
        if (m_script.failing.contains(key))
            throw callFailure();
        // The action runs before the answer is returned, so a SaveAs action's page files already
        // exist when the caller sees the answer.
        if (const auto action = m_script.actions.value(key))
            action(args);
        return m_script.answers.value(key);
    }

    std::unique_ptr<AutomationObject> object(const QString &method) override
    {
        const QString key = m_name + u'.' + method;
        m_script.log.append(key + QStringLiteral("()"));
        if (m_script.failing.contains(key))
            throw callFailure();
        if (m_script.answerNothing.contains(key))
            return nullptr;
        return std::make_unique<ScriptedObject>(m_script, QStringLiteral("JSObject"));
    }

private:
    ScriptedAutomation &m_script;
    QString m_name;
};

ScriptedAutomation::ScriptedAutomation()
{
    answers.insert(QStringLiteral("AcroExch.PDDoc.Open"), true);
}

std::unique_ptr<AutomationObject> ScriptedAutomation::create(const QString &progId)
{
    log.append(QStringLiteral("create ") + progId);
    // No object is made here, so a failed creation logs only its create line and no release.
    if (failing.contains(progId))
        throw RuntimeError(RuntimeError::CannotCreateObject);
    return std::make_unique<ScriptedObject>(*this, progId);
}
