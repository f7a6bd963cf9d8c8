#pragma once

#include <QString>
#include <QStringList>

// The staged copy of the document in a staging folder, "current.pdf": the script removes it
// once every page is done, so its presence afterwards means the render failed.
QString StagedPdf(const QString &folder);

// The name a renderer gives page `page` (from 1) in a staging folder: current00001.tif, ...
QString StagedPageName(const QString &folder, int page);
// The same as Ghostscript's output template: current%05d.tif.
QString StagedPageTemplate(const QString &folder);

// The page images the script wrote in a staging folder ("current" + page number + ".tif"), as
// full paths in page order: ordered by their number, not their text, so that page 100000 comes
// after page 99999 however many digits the script used. Only plain files that open with a TIFF
// header count; links, folders and anything else under such a name are never taken for pages.
QStringList StagedPages(const QString &folder);

// How many page images there are so far, for showing progress while the script works.
int StagedPageCount(const QString &folder);

// The page number in a staged page's name; -1 when the name carries none.
qint64 StagedPageNumber(const QString &fileName);
