#pragma once

#include <QString>

#include <exception>

// A failure of a platform call: a number and the description text the user sees in the error report.
class RuntimeError : public std::exception
{
public:
    enum Number {
        TypeMismatch = 13,
        FileNotFound = 53,
        PermissionDenied = 70,
        PathFileAccessError = 75,
        PathNotFound = 76,
        CannotCreateObject = 429,
    };

    RuntimeError(int number, QString description);
    explicit RuntimeError(Number number);
    // The standard description followed by the path it concerns, so the user learns which file.
    static RuntimeError about(Number number, const QString &path);

    int number() const { return m_number; }
    const QString &description() const { return m_description; }
    const char *what() const noexcept override { return m_what.constData(); }

    // The runtime's own description for the well-known numbers.
    static QString standardDescription(int number);

private:
    int m_number;
    QString m_description;
    QByteArray m_what;
};
