#pragma once

#include <QString>

// A one-line progress display on standard error, redrawn in place. It draws only while standard
// error is a terminal: a log file or a pipe gets no bar codes.
class TerminalProgress
{
public:
    explicit TerminalProgress(bool wanted);

    void setTotal(int total) { m_total = total; }
    void documentStarted(const QString &name);
    void documentFinished();
    // Removes the line, so that other output starts on a clean line.
    void clear();

private:
    void draw();

    bool m_active;
    bool m_shown = false;
    int m_total = 0;
    int m_done = 0;
    QString m_name;
};
