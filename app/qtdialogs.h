/*
 * Declares the Dialogs implementation that shows real Qt dialogs, each parented to the widget it
 * was given.
 */
#pragma once

#include "dialogs.h"

class QWidget;

// The real dialogs, modal to the main window.
class QtDialogs : public Dialogs
{
public:
    explicit QtDialogs(QWidget *owner);

    void message(const QString &text) override;
    bool question(const QString &text) override;
    int choose(const QString &text, const QStringList &choices) override;
    void errorReport(const QString &text) override;
    std::optional<QString> inputBox(const QString &prompt, const QString &defaultText) override;
    std::optional<Password> password(const QString &document, bool unattended) override;
    QStringList openFiles(const QString &title, const QString &filter) override;
    QString browseForFolder(const QString &title, const QString &startFolder) override;

private:
    // Given as parent to every dialog and picker; stored only, never deleted here.
    QWidget *m_owner;
};
