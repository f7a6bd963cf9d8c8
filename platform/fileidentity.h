#pragma once

#include <QString>

// What tells one file or folder from every other on the machine, whatever its path: the device
// and inode on POSIX, the volume serial number and file index on Windows. A link is never
// followed: the identity is the link's own, so a folder swapped for a link to another one no
// longer matches.
struct FileIdentity
{
    quint64 volume = 0;
    quint64 file = 0;
    bool known = false;

    // Unknown identities match nothing, not even each other.
    friend bool operator==(const FileIdentity &a, const FileIdentity &b)
    {
        return a.known && b.known && a.volume == b.volume && a.file == b.file;
    }
};

// The identity of the entry at the path; unknown when it cannot be examined, or on Windows when
// it is a link (a reparse point) or its file system keeps no index.
FileIdentity IdentityOf(const QString &path);
