#include "unprivilegedrun.h"

#include "tiffjoinrun.h"

#include <QFile>

#include <grp.h>
#include <unistd.h>

Unprivileged unprivilegedIn(const QString &dir)
{
    if (geteuid() != 0)
        return {};
    // A copy the other user can reach, wherever the build tree lies.
    const QString copy = dir + "/tiffjoin-copy";
    QFile::copy(builtTiffJoin(), copy);
    return {copy, [] {
                if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)
                    _exit(99);
            }};
}
