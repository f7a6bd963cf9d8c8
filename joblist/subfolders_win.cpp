#include "subfolders.h"

#include "fileprobe.h"
#include "subfolders_platform.h"

#include <QDir>

#include <filesystem>

#include <qt_windows.h>

bool TooLongToOpen(const QString &folder)
{
    return folder.size() >= 260;
}

QString FolderIdentity(const QString &folder)
{
    // The volume and the file's index on it, however the folder was reached. Where the file
    // system gives no index (RAM drives, some shares), the path itself: such a folder is still
    // walked, never skipped for want of an identity.
    const std::wstring native = QDir::toNativeSeparators(folder).toStdWString();
    const HANDLE handle = CreateFileW(native.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        BY_HANDLE_FILE_INFORMATION info{};
        const bool known = GetFileInformationByHandle(handle, &info) && (info.nFileIndexHigh | info.nFileIndexLow) != 0;
        CloseHandle(handle);
        if (known)
            return QStringLiteral("%1:%2").arg(info.dwVolumeSerialNumber).arg(
                (quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow);
    }
    return QStringLiteral("path:") + QDir::cleanPath(QDir::fromNativeSeparators(folder)).toCaseFolded();
}

QList<SubFolder> ListEnterableSubFolders(const QString &folder)
{
    QList<SubFolder> subs;
    std::error_code ec;
    std::filesystem::directory_iterator it(toFsPath(folder), ec);
    if (ec)
        throw ListingError(ec);
    for (const std::filesystem::directory_iterator end; it != end;) {
        LetWindowRun();
        std::error_code typeError;
        if (it->is_directory(typeError)) {
            const QString name = QString::fromStdWString(it->path().filename().wstring());
            const QString path = folder + name + u'\\';
            try {
                if (MayEnterFolder(path))
                    subs.append({name, FolderIdentity(path)});
            } catch (const RuntimeError &) {
                // gone since it was listed
            }
        }
        it.increment(ec);
        if (ec)
            throw ListingError(ec);
    }
    return subs;
}

bool HasUnsafeCharacters(const QString &name)
{
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        if (c.isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate() || c == u'\0' || c == u'/')
            return true; // half a character, or one no name can hold
        if (c.unicode() < 32 || QStringView(u"<>:\"\\|?*").contains(c))
            return true;
    }
    return false;
}
