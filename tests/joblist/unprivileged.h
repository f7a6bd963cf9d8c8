#pragma once

#include <QString>

// Root reads every folder whatever its permission bits. While this lives, file system checks on
// this thread are made as the user "nobody" instead, so that a folder locked against its users
// is locked against the test as well; for any other user it does nothing.
class UnprivilegedLook
{
public:
    UnprivilegedLook();
    ~UnprivilegedLook();
    UnprivilegedLook(const UnprivilegedLook &) = delete;
    UnprivilegedLook &operator=(const UnprivilegedLook &) = delete;

    // True when the locked folder really cannot be listed now.
    static bool locks(const QString &lockedFolder);

private:
    bool m_switched = false;
};
