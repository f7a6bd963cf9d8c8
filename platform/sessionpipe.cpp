/*
 * Ties a pipe name and a connected pipe to the current Windows user by reading the user SID from
 * process tokens. The name embeds the SID as text plus the logon session id. The check compares
 * the server process's SID bytes with our own.
 */
#include "sessionpipe.h"

#include <QByteArray>

#include <windows.h>
#include <sddl.h>

namespace {

// The user SID of the process's token, as bytes; empty when it cannot be read.
QByteArray userSidOf(HANDLE process)
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &token))
        return {};
    DWORD size = 0;
    // This first call only asks for the size needed; with no buffer it is expected to fail.
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    QByteArray buffer(int(size), '\0');
    QByteArray sid;
    if (size && GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) {
        const PSID user = reinterpret_cast<TOKEN_USER *>(buffer.data())->User.Sid;
        if (IsValidSid(user))
            sid = QByteArray(static_cast<const char *>(user), int(GetLengthSid(user)));
    }
    // The token is closed on every path after a successful open.
    CloseHandle(token);
    return sid;
}

} // namespace

QString SessionPipeName(const QString &base)
{
    const QByteArray sid = userSidOf(GetCurrentProcess());
    DWORD session = 0;
    // If either lookup fails, the result is "" rather than a name missing its user or session.
    if (sid.isEmpty() || !ProcessIdToSessionId(GetCurrentProcessId(), &session))
        return {};
    LPWSTR text = nullptr;
    if (!ConvertSidToStringSidW(const_cast<char *>(sid.constData()), &text))
        return {};
    const QString name = QStringLiteral("%1-%2-%3").arg(base, QString::fromWCharArray(text)).arg(session);
    // ConvertSidToStringSidW allocates the text with LocalAlloc, so LocalFree releases it.
    LocalFree(text);
    return name;
}

bool PipeServerIsThisUser(qintptr pipeHandle)
{
    ULONG pid = 0;
    if (!GetNamedPipeServerProcessId(reinterpret_cast<HANDLE>(pipeHandle), &pid))
        return false;
    const HANDLE server = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!server)
        return false;
    const QByteArray theirs = userSidOf(server);
    CloseHandle(server);
    const QByteArray ours = userSidOf(GetCurrentProcess());
    // If our own SID cannot be read, the check refuses, even when theirs is empty too.
    return !ours.isEmpty() && theirs == ours;
}
