/*
 * Wraps a conversion job in a production. begin makes the production folder, lets the writer make
 * IMAGES and DATA, and then makes a temporary work folder inside it. prepare redirects the job to
 * write single-page files there under one name per document. finish writes the load files and
 * removes the work folder. The calls go begin, prepare, finish; workFolder is empty until begin
 * has made the work folder.
 */
#include "productionrun.h"

#include "conversionjob.h"
#include "pathnames.h"

#include <QDir>

ProductionRun::ProductionRun(const QString &folder, const ProductionNumbers &numbers)
    : m_folder(QDir(folder).absolutePath())
    , m_writer(QDir::toNativeSeparators(m_folder), numbers)
{
}

bool ProductionRun::begin(bool force, QString &why)
{
    if (!QDir(m_folder).exists() && !QDir().mkdir(m_folder)) {
        why = QStringLiteral("cannot make the production folder ") + QDir::toNativeSeparators(m_folder);
        return false;
    }
    if (!m_writer.begin(force, why))
        return false;
    // Hidden, ours alone (0700), and on the production's own file system, so pages move by rename.
    m_work = std::make_unique<QTemporaryDir>(m_folder + QStringLiteral("/.quorvane-work-XXXXXX"));
    if (!m_work->isValid()) {
        why = QStringLiteral("cannot make a work folder in ") + QDir::toNativeSeparators(m_folder);
        return false;
    }
    return true;
}

QString ProductionRun::workFolder() const
{
    return m_work ? QDir::toNativeSeparators(m_work->path()) : QString();
}

void ProductionRun::prepare(ConversionJob &job) const
{
    job.destination = ConversionJob::Destination::Folder;
    job.outputFolder = workFolder();
    job.multipage = false;
    job.pageDigits = 1;
    job.padToPageCount = true;
    job.outputNames.clear();
    // Names run from 1, so name i belongs to document i; ProductionEvents looks them up with
    // document - 1.
    for (qsizetype i = 1; i <= job.documents.size(); ++i)
        job.outputNames.append(QStringLiteral("d%1").arg(i));
}

bool ProductionRun::finish(QString &why)
{
    const bool written = m_writer.finish(why);
    // The work folder is removed whether or not the load files could be written.
    if (m_work)
        m_work->remove();
    return written;
}
