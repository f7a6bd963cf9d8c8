/*
 * Builds the fixed English phrases that the status column shows.
 */
#include "statustext.h"

#include "documentfailure.h"

namespace StatusText {

QString waiting()
{
    return QStringLiteral("Waiting");
}

QString converting()
{
    return QStringLiteral("Converting");
}

QString converting(int pages, int total)
{
    // A total of 0 means the count is unknown: 12 of 120 gives "Converting 12 of 120", while 12
    // with a total of 0 gives "Converting, 12 pages so far".
    return total >= pages ? QStringLiteral("Converting %1 of %2").arg(pages).arg(total)
                          : QStringLiteral("Converting, %1 pages so far").arg(pages);
}

QString converted(int pages, bool replacedEarlier, const RenderNotes &notes)
{
    // Only exactly one page is singular; 0 gives "Done, 0 pages".
    QString text = QStringLiteral("Done, %1 %2").arg(pages).arg(pages == 1 ? QStringLiteral("page") : QStringLiteral("pages"));
    if (!notes.isEmpty())
        text += QStringLiteral("; ") + notes.text();
    // The replacement remark always comes last, after any notes.
    if (replacedEarlier)
        text += QStringLiteral(" (replaced an earlier document's pages of the same name)");
    return text;
}

QString replaced()
{
    return QStringLiteral("Replaced by a later document of the same name");
}

QString failed(const DocumentFailure &failure)
{
    // Only the failure's words are shown.
    return failed(failure.words);
}

QString failed(const QString &words)
{
    return QStringLiteral("Failed: ") + words;
}

QString stopped()
{
    return QStringLiteral("Stopped");
}

QString alreadyProduced()
{
    return QStringLiteral("Already produced");
}

} // namespace StatusText
