#pragma once

#include "productionlock.h"
#include "productionrun.h"
#include "productionsettings.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class ConversionEvents;
class ConversionRun;
struct ConversionJob;
struct ImageProfile;

// A production from its beginning to its load files, for either front end: how it begins in a
// folder that may hold one (new, written into, resumed, started over), the documents it has
// finished, and its run: the job prepared, run with the production as a step of the run, finished.
class ProductionBatch
{
public:
    explicit ProductionBatch(ProductionSettings settings);
    ~ProductionBatch();

    enum class Began {
        Yes,
        HoldsProduction, // a new one was asked for where one is recorded: resume or start over
        HoldsParts,      // a new one was asked for where IMAGES, DATA or TEXT is: write into it
        NotTakenOut,     // starting over, the old one could not be taken out
        Refused,
    };
    // Begins as the settings say; `profile`: the kind of image asked for (a resumed production
    // keeps its own). Anything but Yes comes with `why`.
    Began begin(const ImageProfile &profile, QString &why);
    // After HoldsProduction: goes on with the production recorded there.
    Began resume(QString &why);
    // After HoldsProduction or HoldsParts: what the old production wrote goes first, so its numbers
    // are free again; then a new one is written into the folder.
    Began startOver(QString &why);

    // Resuming: for each document, nothing when it is still to be made, else empty (placed
    // before the interruption) or why it failed then. Documents are known by their bytes.
    QList<std::optional<QString>> finishedOf(const QStringList &documents);
    // A document that failed before the run, for the report.
    void fail(const QString &document, const QString &reason);

    // Runs `job` (the documents still to produce) as the production: pointed at its work folder
    // with its profile and stamp, each converted document placed before the run tells it; then
    // the load files are written. False with `why` when they cannot be.
    bool run(ConversionRun &run, ConversionJob job, ConversionEvents &events, QString &why);
    // The load files without a run (nothing left to convert).
    bool finish(QString &why);

    const ProductionWriter &writer() const;

    // Takes the production recorded in `folder` back out, holding its lock; false with `why`
    // when it cannot.
    static bool RollBack(const QString &folder, QString &why);
    QString folder() const; // absolute, the platform's separators

private:
    Began beginWith(ProductionSettings::Start start, QString &why);
    // The folder made (when it is not there) and its lock taken, held until the batch ends.
    bool lock(QString &why);

    ProductionLock m_lock; // before m_run: it goes after the run's work folder
    ProductionSettings m_settings;
    ImageProfile m_profile;
    std::unique_ptr<ProductionRun> m_run;
};
