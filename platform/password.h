#pragma once

#include <QByteArray>
#include <QString>

// A document's password, as the bytes the PDF's encryption takes. Held only as long as it is
// needed: the last copy wipes its bytes when it goes. Nothing here prints, logs or stores it;
// it leaves the program only as a PostScript string on a renderer's standard input.
class Password
{
public:
    Password() = default;
    explicit Password(QByteArray bytes)
        : m_bytes(std::move(bytes))
    {
    }
    // Typed text: UTF-8, which is what the strongest PDF encryption takes.
    static Password fromText(const QString &text) { return Password(text.toUtf8()); }

    Password(const Password &) = default;
    Password(Password &&other) noexcept = default;
    Password &operator=(const Password &other);
    Password &operator=(Password &&other) noexcept;
    ~Password();

    const QByteArray &bytes() const { return m_bytes; }
    bool isEmpty() const { return m_bytes.isEmpty(); }

    // A line of PostScript holding it as a hex string: no byte of it is read as syntax.
    QByteArray postScriptLine() const;

private:
    void wipe();

    QByteArray m_bytes;
};
