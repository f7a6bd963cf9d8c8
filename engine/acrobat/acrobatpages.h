#pragma once

#include "pathstyle.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// Acrobat names the pages it saves for C:\Out\B.tif itself (B_1.tif, B_2.tif, ..., or B.tif for a
// single page). The names alone cannot tell its files from a user's own or an earlier run's, so
// the folder is looked at just before and just after the save.

struct PageFileStamp
{
    QDateTime modified;
    qint64 size = -1;

    bool operator==(const PageFileStamp &) const = default;
};

// File name -> stamp of every file in the folder whose name begins with B and ends in ".tif".
using PageFileSnapshot = QMap<QString, PageFileStamp>;

// Nothing when the folder cannot be listed.
std::optional<PageFileSnapshot> SnapshotPageFiles(const QString &folder, const QString &base);

// The names of `after` that look like pages of B (B.tif, or B_ followed by a page number and
// ".tif") and are new or changed since `before`, in page order (B_9 before B_10).
QStringList NewPageFiles(const QString &base, const PageFileSnapshot &before,
                         const PageFileSnapshot &after, PathStyle style = nativePathStyle());
