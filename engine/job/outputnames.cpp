/*
 * Builds a document's output path from the job's destination, and names its page files and the
 * width of their numbers.
 */
#include "outputnames.h"

#include "conversionjob.h"
#include "pathnames.h"

#include <algorithm>

namespace {

QString outputName(const ConversionJob &job, const QString &pdf, const QString &base)
{
    QString folder;
    if (job.destination == ConversionJob::Destination::Folder)
        folder = job.outputFolder;
    else if (job.destination == ConversionJob::Destination::BesideSource)
        folder = GetParentFolder(pdf);
    else
        return {};
    return CollapseBackslashes(JoinPath(folder, base + QStringLiteral(".tif")));
}

} // namespace

QString OutputName(const ConversionJob &job, int document)
{
    // Documents count from 1; value() gives an empty path, or an empty base, past the end of
    // either list.
    const QString pdf = job.documents.value(document - 1);
    const QString base = job.outputNames.isEmpty() ? RemoveExtension(GetFileName(pdf)) : job.outputNames.value(document - 1);
    return outputName(job, pdf, base);
}

QString OutputNameOf(const ConversionJob &job, const QString &pdf)
{
    return outputName(job, pdf, RemoveExtension(GetFileName(pdf)));
}

QString MultipageName(const QString &outputName)
{
    return outputName;
}

QString PageFileName(const QString &outputName, int page, int digits)
{
    // The number is only padded, never cut: page 1234 at 3 digits gives report-1234.tif.
    return RemoveExtension(outputName) + QStringLiteral("-%1.tif").arg(page, digits, 10, QChar(u'0'));
}

int PageNumberWidth(int pageDigits, bool padToPageCount, int pageCount)
{
    // With 3 digits and 12345 pages the width is 5; without padding it stays 3.
    return padToPageCount ? std::max(pageDigits, int(QString::number(pageCount).size())) : pageDigits;
}
