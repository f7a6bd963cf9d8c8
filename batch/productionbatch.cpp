/*
 * Runs a production in a folder by taking the folder's lock, choosing how the production starts
 * and handing a ConversionRun to a ProductionRun. begin comes first: it stores the profile and
 * takes the lock, and its HoldsProduction or HoldsParts answer leads to resume or startOver. run
 * and finish refuse until a ProductionRun has begun. The lock stays in m_lock between calls, so
 * later lock calls return at once.
 */
#include "productionbatch.h"

#include "conversionjob.h"
#include "conversionrun.h"
#include "productionfiles.h"
#include "productionjournal.h"

#include <QDir>
#include <QFileInfo>

ProductionBatch::ProductionBatch(ProductionSettings settings)
    : m_settings(std::move(settings))
{
}

ProductionBatch::~ProductionBatch() = default;

QString ProductionBatch::folder() const
{
    return QDir::toNativeSeparators(QDir(m_settings.folder).absolutePath());
}

bool ProductionBatch::lock(QString &why)
{
    if (m_lock.isHeld())
        return true;
    const QString folder = QDir(m_settings.folder).absolutePath();
    // The folder is made before the lock is taken; a failure leaves `why` set and no lock held.
    if (!MakeProductionFolder(folder, why))
        return false;
    m_lock = ProductionLock::Take(folder, why);
    return m_lock.isHeld();
}

ProductionBatch::Began ProductionBatch::beginWith(ProductionSettings::Start start, QString &why)
{
    if (!lock(why))
        return Began::Refused;
    // A copy, so m_settings.start keeps what was asked while each attempt builds a fresh
    // ProductionRun with its own start.
    ProductionSettings settings = m_settings;
    settings.start = start;
    m_run = std::make_unique<ProductionRun>(settings);
    if (m_run->begin(m_profile, why))
        return Began::Yes;
    // A run that refused to begin is dropped, so run and finish go on answering "not begun".
    m_run.reset();
    return Began::Refused;
}

ProductionBatch::Began ProductionBatch::begin(const ImageProfile &profile, QString &why)
{
    m_profile = profile;
    if (!lock(why))
        return Began::Refused;
    const Began began = beginWith(m_settings.start, why);
    // Only a failed New start is looked into further; a failed Resume or Force is returned as it
    // is.
    if (began == Began::Yes || m_settings.start != ProductionSettings::Start::New)
        return began;
    // Not taken over unasked: the front end asks whether to go on with it or start over.
    const QString folder = QDir(m_settings.folder).absolutePath();
    // A recorded journal takes precedence over leftover parts when both are there.
    if (KindOf(ProductionJournal::PathIn(folder)) != EntryKind::Missing)
        return Began::HoldsProduction;
    if (!ProductionWriter::PartIn(folder).isEmpty())
        return Began::HoldsParts;
    // Neither found: the refusal from beginWith stands, with its `why`.
    return began;
}

ProductionBatch::Began ProductionBatch::resume(QString &why)
{
    return beginWith(ProductionSettings::Start::Resume, why);
}

ProductionBatch::Began ProductionBatch::startOver(QString &why)
{
    if (!lock(why))
        return Began::Refused;
    // Under the lock already held: nobody comes between the old production going and this one.
    const QString folder = QDir(m_settings.folder).absolutePath();
    // Only a recorded production is rolled back; a folder holding parts alone goes straight to a
    // forced start.
    if (KindOf(ProductionJournal::PathIn(folder)) != EntryKind::Missing && !ProductionWriter::RollBack(folder, why))
        return Began::NotTakenOut;
    return beginWith(ProductionSettings::Start::Force, why);
}

QList<std::optional<QString>> ProductionBatch::finishedOf(const QStringList &documents)
{
    // Without a run every document gets an empty optional, meaning still to be made.
    return m_run ? m_run->finishedOf(documents) : QList<std::optional<QString>>(documents.size());
}

void ProductionBatch::fail(const QString &document, const QString &reason)
{
    if (m_run)
        m_run->fail(document, reason);
}

bool ProductionBatch::run(ConversionRun &run, ConversionJob job, ConversionEvents &events, QString &why)
{
    if (!m_run) {
        why = QStringLiteral("the production has not begun");
        return false;
    }
    // An empty job skips conversion but still finishes, so the load files are written.
    if (!job.documents.isEmpty()) {
        // Prepared first: the run takes the job as the production points it.
        ConversionEvents &told = m_run->prepare(job, events);
        run.run(job, told, m_run->steps());
    }
    return m_run->finish(why);
}

bool ProductionBatch::finish(QString &why)
{
    if (!m_run) {
        why = QStringLiteral("the production has not begun");
        return false;
    }
    return m_run->finish(why);
}

bool ProductionBatch::RollBack(const QString &folder, QString &why)
{
    const QString absolute = QDir(folder).absolutePath();
    if (!QFileInfo(absolute).isDir()) {
        why = QStringLiteral("no production to take out in ") + QDir::toNativeSeparators(absolute);
        return false;
    }
    // The lock lives only until this function returns.
    const ProductionLock held = ProductionLock::Take(absolute, why);
    return held.isHeld() && ProductionWriter::RollBack(absolute, why);
}

const ProductionWriter &ProductionBatch::writer() const
{
    // With no run, callers get a shared writer built on an empty folder.
    static const ProductionWriter none{QString()};
    return m_run ? m_run->writer() : none;
}
