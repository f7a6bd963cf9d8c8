/*
 * Builds the script's arguments in three tiers. When nothing differs from the defaults, it gives
 * the profile's own list. When only the pages differ, it gives the explicit image arguments plus
 * the range. With a password or stamp, it pads the list so the trailing markers land in fixed
 * places.
 */
#include "scriptarguments.h"

#include "imageprofile.h"

QStringList ScriptArguments(const ImageProfile &profile, const QString &first, const QString &last, bool password,
                            bool stamp)
{
    const QString none = QStringLiteral("-");
    const bool allPages = first == none && last == none;
    if (!password && !stamp && allPages)
        return profile.scriptArguments();
    QStringList after = profile.scriptArgumentsAfterRange();
    if (!password && !stamp)
        return profile.explicitScriptArguments() + QStringList{first, last} + after;
    // An after-range part of one entry becomes that entry then "-", so the markers always follow
    // two entries.
    while (after.size() < 2)
        after.append(none); // the default threshold, no smoothing
    QStringList arguments = profile.explicitScriptArguments() + QStringList{first, last} + after;
    arguments.append(password ? QStringLiteral("password") : none);
    if (stamp)
        arguments.append(QStringLiteral("stamp"));
    return arguments;
}
