#pragma once

#include <QString>

// The one copy working on a production folder: held from the production's beginning to its end,
// resumed or rolled back alike, through the file ".quorvane-lock" in it, which goes when the lock
// is let go. Whoever cannot take it is refused at once.
//
// POSIX: an exclusive flock on the file, which is then checked to be still the file of that name
// (a copy letting go removes it, so one that opened it just before holds nothing). Windows: the
// file opened with no sharing and removed when its handle closes. Either way the operating system
// lets go when the process ends, also when it is killed outright.
class ProductionLock
{
public:
    ProductionLock() = default;
    ~ProductionLock();
    ProductionLock(ProductionLock &&other) noexcept;
    ProductionLock &operator=(ProductionLock &&other) noexcept;
    ProductionLock(const ProductionLock &) = delete;
    ProductionLock &operator=(const ProductionLock &) = delete;

    // The lock of the folder, held; not held (with `why`, naming the folder) while another copy
    // holds it or when its file cannot be made.
    static ProductionLock Take(const QString &folder, QString &why);

    bool isHeld() const;

    static QString FileName();

private:
    void release();

    QString m_path;
#ifdef Q_OS_WIN
    void *m_handle = nullptr;
#else
    int m_fd = -1;
#endif
};
