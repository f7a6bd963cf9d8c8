/*
 * Draws a one-line bar on standard error and redraws it in place with a carriage return and an
 * erase-to-end-of-line code. It is active only when it was wanted and standard error is a
 * terminal. Nothing shows until setTotal gives a positive total; documentStarted sets the name and
 * documentFinished advances the count, and each redraws; clear erases the line only once it has
 * been drawn.
 */
#include "terminalprogress.h"

#include "terminalprogress_platform.h"

#include <cstdio>

TerminalProgress::TerminalProgress(bool wanted)
    : m_active(wanted && StandardErrorIsTerminal())
{
}

void TerminalProgress::documentStarted(const QString &name)
{
    m_name = name;
    draw();
}

void TerminalProgress::documentFinished()
{
    ++m_done;
    draw();
}

void TerminalProgress::clear()
{
    if (!m_active || !m_shown)
        return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    m_shown = false;
}

void TerminalProgress::draw()
{
    if (!m_active || m_total <= 0)
        return;
    constexpr int BarWidth = 20;
    // For example, 3 of 12 done gives 3 * 20 / 12 = 5 filled cells.
    const int filled = m_done * BarWidth / m_total;
    QString line = QStringLiteral("[%1%2] %3/%4  ")
                       .arg(QString(filled, u'#'), QString(BarWidth - filled, u' '))
                       .arg(m_done)
                       .arg(m_total);
    // A name's control characters would move the cursor.
    for (QChar c : m_name)
        line += c.unicode() < 0x20 || c.unicode() == 0x7f ? u'?' : c;
    // Kept one column short of the width so the line never wraps, which would leave the carriage
    // return redrawing only its last row.
    line.truncate(StandardErrorWidth() - 1);
    std::fputs(("\r\033[K" + line).toUtf8().constData(), stderr);
    std::fflush(stderr);
    m_shown = true;
}
