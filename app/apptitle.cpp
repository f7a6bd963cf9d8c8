#include "apptitle.h"

static QString &title()
{
    static QString value; // none until the load sequence sets it
    return value;
}

QString ApplicationTitle()
{
    return title();
}

QString ShortenedTitle(const QString &productName)
{
    // Shortened by whole words to at most 40 characters, always losing the last word; a
    // one-word name would lose everything, so it stays whole.
    QString text = productName;
    do {
        const qsizetype blank = text.lastIndexOf(u' ');
        if (blank <= 0)
            break;
        text = text.left(blank);
    } while (text.size() > 40);
    return text;
}

void SetApplicationTitle()
{
    title() = ShortenedTitle(ProductName());
}
