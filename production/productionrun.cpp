/*
 * Binds a conversion run to a production. The constructor makes the folder absolute. begin makes
 * the folders and the record, then a fresh work folder. prepare points a job at that folder and
 * wraps its events. finish writes the load files and removes the work folder. begin must come
 * first, since settings() and profile() read the writer's header.
 */
#include "productionrun.h"

#include "conversionjob.h"
#include "productionfiles.h"

#include <QDir>
#include <QDirIterator>

ProductionRun::ProductionRun(ProductionSettings settings)
    : m_settings(std::move(settings))
    , m_writer(QDir::toNativeSeparators(QDir(m_settings.folder).absolutePath()))
{
    // m_settings is declared before m_writer, so it is already set when the writer is built from
    // the same absolute path.
    m_settings.folder = QDir(m_settings.folder).absolutePath();
}

bool ProductionRun::begin(const ImageProfile &profile, QString &why)
{
    if (!MakeProductionFolder(m_settings.folder, why))
        return false;
    if (!m_writer.begin(ProductionJournal::Header{m_settings, profile}, m_settings.start, why))
        return false;
    // Stale work folders are cleared before the new one is made, which matches the same pattern.
    if (m_settings.start == ProductionSettings::Start::Resume)
        ProductionWriter::RemoveWorkFolders(m_settings.folder);
    // Hidden, ours alone (0700), and on the production's own file system, so pages move by rename.
    m_work = std::make_unique<QTemporaryDir>(ProductionWriter::WorkFolderTemplate(m_settings.folder));
    if (!m_work->isValid()) {
        why = QStringLiteral("cannot make a work folder in ") + QDir::toNativeSeparators(m_settings.folder);
        return false;
    }
    return true;
}

QString ProductionRun::workFolder() const
{
    return m_work ? QDir::toNativeSeparators(m_work->path()) : QString();
}

ConversionEvents &ProductionRun::prepare(ConversionJob &job, ConversionEvents &inner)
{
    // This is the writer's header, so on resuming the recorded settings win over m_settings.
    const ProductionSettings &settings = this->settings();
    job.method = ConversionJob::Method::Ghostscript;
    job.destination = ConversionJob::Destination::Folder;
    job.outputFolder = workFolder();
    job.multipage = false;
    job.pages = PageSelection();
    job.keepPartialDocuments = false;
    job.pageDigits = 1;
    job.padToPageCount = true;
    job.profile = profile();
    job.outputNames.clear();
    // The names are d1, d2, ..., one for each document in order, so no two documents' page files
    // collide.
    for (qsizetype i = 1; i <= job.documents.size(); ++i)
        job.outputNames.append(QStringLiteral("d%1").arg(i));

    job.stamp = settings.pageStamp();
    job.text = settings.text;

    m_events = std::make_unique<ProductionEvents>(inner, m_writer, job.documents, settings.text);
    return *m_events;
}

bool ProductionRun::finish(QString &why)
{
    // The work folder goes even when writing fails; the writer's result is returned.
    const bool written = m_writer.finish(why);
    if (m_work)
        m_work->remove();
    return written;
}
