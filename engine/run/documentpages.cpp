/*
 * Counts a document's pages by handing the path to PdfPageCount unchanged.
 */
#include "documentpages.h"

#include "pdfpagecount.h"

int DocumentPageCount(const QString &pdf)
{
    return PdfPageCount(pdf);
}
