#include "operation.h"

#include "dialogs.h"

Operation::Operation(Dialogs &dialogs, QString location)
    : m_dialogs(dialogs)
    , m_location(std::move(location))
{
}

void Operation::report(const QString &description)
{
    const QStringList extra = m_extraLines ? m_extraLines() : QStringList();
    m_dialogs.errorReport(ErrorReportText(description, m_location, m_currentStep, extra));
}
