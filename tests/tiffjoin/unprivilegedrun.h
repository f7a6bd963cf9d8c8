#pragma once

#include <QString>

#include <functional>

// What runs tiffjoin as the user "nobody" when the tests run as root, so that
// permissions hold; for any other user, the built program as it is.
struct Unprivileged
{
    QString program;
    std::function<void()> childSetup;
};

// `dir` must be open to nobody: a copy of the program is placed there.
Unprivileged unprivilegedIn(const QString &dir);

constexpr unsigned kNobody = 65534;
