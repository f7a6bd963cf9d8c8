#include "password.h"

namespace {

// Overwrites bytes this copy alone holds (copies share them until the last goes), in a way the
// compiler may not leave out.
void Wipe(QByteArray &bytes)
{
    if (bytes.isEmpty() || !bytes.isDetached())
        return;
    volatile char *p = bytes.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        p[i] = 0;
}

} // namespace

Password &Password::operator=(const Password &other)
{
    if (this != &other) {
        wipe();
        m_bytes = other.m_bytes;
    }
    return *this;
}

Password &Password::operator=(Password &&other) noexcept
{
    if (this != &other) {
        wipe();
        m_bytes = std::move(other.m_bytes);
    }
    return *this;
}

Password::~Password()
{
    wipe();
}

void Password::wipe()
{
    Wipe(m_bytes);
    m_bytes.clear();
}

QByteArray Password::postScriptLine() const
{
    return '<' + m_bytes.toHex() + ">\n";
}
