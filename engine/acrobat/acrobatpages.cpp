/*
 * Records the TIFF files beside an output name before a save, so that afterwards the new or
 * changed pages of that name can be found, in page order. SnapshotPageFiles maps each candidate
 * file name in the folder to its modification time and size. NewPageFiles keeps the names of the
 * form B.tif or B_n.tif that are missing from the earlier snapshot or whose entry changed, sorted
 * by number. There is no snapshot when the folder name is empty or the listing throws, and callers
 * then report no pages.
 */
#include "acrobatpages.h"

#include "folderlisting.h"
#include "pathnames.h"
#include "runtimeerror.h"

#include <QFileInfo>

#include <algorithm>

std::optional<PageFileSnapshot> SnapshotPageFiles(const QString &folder, const QString &base)
{
    if (folder.isEmpty())
        return std::nullopt;
    QStringList names;
    try {
        // The pattern is only a first cut (it ignores case, and B may hold wildcards itself);
        // NewPageFiles decides.
        names = GetFilesInFolder(folder, base + QStringLiteral("*.tif"));
    } catch (const RuntimeError &) {
        return std::nullopt;
    }
    PageFileSnapshot snapshot;
    for (const QString &name : names) {
        const QFileInfo info(JoinPath(folder, name));
        // A file counts as changed later when its time or its size differs from this entry.
        snapshot.insert(name, {info.lastModified(), info.size()});
    }
    return snapshot;
}

// 0 for B.tif, n for B_n.tif, nothing for any other name.
static std::optional<qint64> pageNumber(const QString &base, const QString &name, PathStyle style)
{
    // Windows file names ignore case, so a page rewritten under an older spelling still counts.
    const Qt::CaseSensitivity cs = style == PathStyle::Windows ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const QString extension = QStringLiteral(".tif");
    // The extension is matched without regard to case on every platform; the base only on Windows.
    if (name.size() < base.size() + extension.size() || !name.startsWith(base, cs)
        || !name.endsWith(extension, Qt::CaseInsensitive))
        return std::nullopt;
    const QStringView middle = QStringView(name).mid(base.size(), name.size() - base.size() - extension.size());
    // B.tif is page 0, so it sorts before every numbered page.
    if (middle.isEmpty())
        return 0;
    // "B_.tif" and names such as "Bx.tif" are turned away.
    if (middle.size() < 2 || middle.front() != u'_')
        return std::nullopt;
    const QStringView digits = middle.mid(1);
    // Only ASCII digits are allowed, so signs or blanks, which toLongLong might accept, are turned
    // away.
    if (!std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    bool ok = false;
    const qint64 number = digits.toLongLong(&ok);
    // A run of digits too long for qint64 is no page.
    if (!ok)
        return std::nullopt;
    return number;
}

QStringList NewPageFiles(const QString &base, const PageFileSnapshot &before,
                         const PageFileSnapshot &after, PathStyle style)
{
    QList<std::pair<qint64, QString>> pages;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        const std::optional<qint64> number = pageNumber(base, it.key(), style);
        if (!number)
            continue;
        const auto old = before.constFind(it.key());
        // A file whose time and size are unchanged from before the save is not new.
        if (old != before.cend() && *old == it.value())
            continue;
        pages.append({*number, it.key()});
    }
    // Sorted by number, then by name, so B_2.tif comes before B_10.tif, which a sort by text would
    // turn round.
    std::sort(pages.begin(), pages.end());
    QStringList names;
    for (const auto &page : pages)
        names.append(page.second);
    return names;
}
