/*
 * Matches names against '*' and '?' patterns, comparing each character case-folded on its own.
 */
#include "folderlisting.h"

static bool matchFrom(QStringView pattern, QStringView name)
{
    // Iterative matcher with one backtrack point for the last '*'.
    qsizetype p = 0, n = 0, star = -1, mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == u'?'
                                   || pattern[p].toCaseFolded() == name[n].toCaseFolded())) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            star = p++;
            mark = n;
        } else if (star >= 0) {
            // Mismatch after a '*': the star takes one more name character and matching resumes
            // just after it. For "a*c" on "abxc", the star grows until "c" meets the final "c".
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    // Trailing stars match the empty rest, so "ab*" matches "ab".
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

bool WildcardMatch(const QString &pattern, const QString &name)
{
    // Without this, "*.*" would need a dot in the name.
    if (pattern == QLatin1String("*.*"))
        return true;
    return matchFrom(pattern, name);
}

// GetFilesInFolder is the platform's own: folderlisting_posix.cpp, folderlisting_win.cpp.
