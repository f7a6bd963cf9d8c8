#include "uptodate.h"

#include "conversionjob.h"
#include "gsbackend.h"
#include "pathnames.h"
#include "pdfpagecount.h"

#include <QDateTime>
#include <QFileInfo>

namespace {

// The name the run gives the document's output (report.tif; its pages report-001.tif, ...).
QString outputNameOf(const ConversionJob &job, const QString &pdf)
{
    const QString base = RemoveExtension(GetFileName(pdf)) + QStringLiteral(".tif");
    const QString folder = job.destination == ConversionJob::Destination::BesideSource ? GetParentFolder(pdf) : job.outputFolder;
    return CollapseBackslashes(JoinPath(folder, base));
}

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
    const QString outputName = outputNameOf(job, pdf);
    if (job.multipage)
        return newerFile(outputName, written);
    const int pages = PdfPageCount(pdf);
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
