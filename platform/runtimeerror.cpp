/*
 * Builds errors from a number and a text. what() is served from a UTF-8 copy made once at
 * construction, so its pointer stays valid as long as the error lives.
 */
#include "runtimeerror.h"

RuntimeError::RuntimeError(int number, QString description)
    : m_number(number)
    , m_description(std::move(description))
    , m_what(m_description.toUtf8())
{
}

RuntimeError::RuntimeError(Number number)
    : RuntimeError(number, standardDescription(number))
{
}

RuntimeError RuntimeError::about(Number number, const QString &path)
{
    // For example, PathNotFound with "/tmp/x" gives "Path not found: /tmp/x".
    return RuntimeError(number, standardDescription(number) + QStringLiteral(": ") + path);
}

QString RuntimeError::standardDescription(int number)
{
    switch (number) {
    case TypeMismatch:
        return QStringLiteral("Type mismatch");
    case FileNotFound:
        return QStringLiteral("File not found");
    case PermissionDenied:
        return QStringLiteral("Permission denied");
    case PathFileAccessError:
        return QStringLiteral("Path/File access error");
    case PathNotFound:
        return QStringLiteral("Path not found");
    case CannotCreateObject:
        return QStringLiteral("ActiveX component can't create object");
    // Any other number, including one passed to the int constructor, falls back to this generic
    // text.
    default:
        return QStringLiteral("Application-defined or object-defined error");
    }
}
