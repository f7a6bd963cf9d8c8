#include "uptodate.h"

#include "conversionjob.h"
#include "outputnames.h"
#include "documentpages.h"

#include <QDateTime>
#include <QFileInfo>

namespace {

// A plain file (not a link someone planted) written after the PDF was.
bool newerFile(const QString &path, const QDateTime &than)
{
    const QFileInfo info(path);
    return info.isFile() && !info.isSymLink() && info.lastModified() > than;
}

} // namespace

bool IsUpToDate(const ConversionJob &job, const QString &pdf)
{
    const QFileInfo source(pdf);
    if (!source.isFile())
        return false;
    const QDateTime written = source.lastModified();
    const QString outputName = OutputNameOf(job, pdf);
    if (outputName.isEmpty())
        return false;
    if (job.multipage)
        return newerFile(MultipageName(outputName), written);
    const int pages = DocumentPageCount(pdf);
    if (pages <= 0)
        return false;
    const int digits = PageNumberWidth(job.pageDigits, job.padToPageCount, pages);
    // The pages asked for, under their own numbers; a selection of none is for the run to report.
    const QList<int> wanted = job.pages.pagesWithin(pages);
    for (int page : wanted) {
        if (!newerFile(PageFileName(outputName, page, digits), written))
            return false;
    }
    return !wanted.isEmpty();
}
