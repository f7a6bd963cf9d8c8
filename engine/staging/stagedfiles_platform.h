#pragma once

#include <QString>
#include <QStringList>

#include <filesystem>
#include <system_error>

// What stagedfiles.cpp needs of the platform: stagedfiles_posix.cpp and stagedfiles_win.cpp each
// define these.

// Renames over whatever holds the target's name.
void RenameReplacing(const QString &source, const QString &target, std::error_code &ec);

// Copies what the folder `from` holds into `to` (which exists), all but the names in `leaveOut`
// at its top, replacing what is there; stops at the first error, in `ec`.
void CopyFolderContents(const std::filesystem::path &from, const std::filesystem::path &to,
                        const QStringList &leaveOut, std::error_code &ec);
