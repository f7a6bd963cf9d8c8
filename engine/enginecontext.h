#pragma once

#include <QString>
#include <QStringList>

class AutomationProvider;
class ConversionView;
class Dialogs;

// What the conversion engine works with, and the state a renderer leaves for the run.
class EngineContext
{
public:
    EngineContext(Dialogs &dialogs, ConversionView &view, QString programFolder);

    Dialogs &dialogs;
    ConversionView &view;
    // The folder that holds the program and what ships beside it ("ps", ...).
    QString programFolder;
    // Where Acrobat is reached; null where there is none.
    AutomationProvider *automation = nullptr;

    // The private temporary folder; tests point it elsewhere. Throws RuntimeError when the
    // folder cannot be made private.
    QString temp() const;
    void setTempFolder(const QString &folder) { m_temp = folder; }

    // Set by the renderer of the current document: whether it counts as converted, and the
    // page files it wrote for it, in page order.
    bool DocumentConverted = false;
    QStringList pagesWritten;

private:
    mutable QString m_temp;
};
