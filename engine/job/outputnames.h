#pragma once

#include <QString>

struct ConversionJob;

// Where a document's output goes under a job, in one place for the run, the up-to-date check and
// productions: report.pdf -> C:\Out\report.tif (its pages report-001.tif, ...), or the name the job
// gives it instead (ConversionJob::outputNames). Empty when the job has no destination.
QString OutputName(const ConversionJob &job, int document);
// The same for a file named by its path (the job's own name for it is not asked for).
QString OutputNameOf(const ConversionJob &job, const QString &pdf);

// The multipage file of an output name: the name itself.
QString MultipageName(const QString &outputName);

// The name of page `page` (from 1) for an output name, its number at least `digits` long:
// C:\Out\report.tif, 2 -> C:\Out\report-002.tif.
QString PageFileName(const QString &outputName, int page, int digits = 3);

// How many digits a document's page numbers get: `pageDigits`, or as many as its page count has
// when `padToPageCount` and that is more.
int PageNumberWidth(int pageDigits, bool padToPageCount, int pageCount);
