/*
 * Extra lines are gathered only when a failure is reported; with none set, the report has none.
 */
#include "operation.h"

#include "dialogs.h"

Operation::Operation(Messages &messages, QString location)
    : m_messages(messages)
    , m_location(std::move(location))
{
}

void Operation::report(const QString &description)
{
    const QStringList extra = m_extraLines ? m_extraLines() : QStringList();
    m_messages.errorReport(ErrorReportText(description, m_location, m_currentStep, extra));
}
