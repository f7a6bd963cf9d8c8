#include "terminalprogress.h"

#include <cstdio>

#ifdef Q_OS_WIN
#include <io.h>
#define isatty _isatty
#else
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace {

int terminalWidth()
{
#ifndef Q_OS_WIN
    winsize size{};
    if (::ioctl(2, TIOCGWINSZ, &size) == 0 && size.ws_col > 20)
        return size.ws_col;
#endif
    return 80;
}

} // namespace

TerminalProgress::TerminalProgress(bool wanted)
    : m_active(wanted && isatty(2))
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
    const int filled = m_done * BarWidth / m_total;
    QString line = QStringLiteral("[%1%2] %3/%4  ")
                       .arg(QString(filled, u'#'), QString(BarWidth - filled, u' '))
                       .arg(m_done)
                       .arg(m_total);
    // A name's control characters would move the cursor.
    for (QChar c : m_name)
        line += c.unicode() < 0x20 || c.unicode() == 0x7f ? u'?' : c;
    line.truncate(terminalWidth() - 1);
    std::fputs(("\r\033[K" + line).toUtf8().constData(), stderr);
    std::fflush(stderr);
    m_shown = true;
}
