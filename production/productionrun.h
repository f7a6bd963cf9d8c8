#pragma once

#include "productionevents.h"
#include "productionsettings.h"
#include "productionwriter.h"
#include "runsteps.h"

#include <QTemporaryDir>

#include <memory>

struct ConversionJob;

// What a production adds to a conversion, for either front end: its folders made (or the one
// recorded there resumed), the job pointed at a work folder of its own inside it (one name per
// document, so no two documents share a page file) with the stamp on every page, the run's events
// passed through the production, and the load files written at the end.
class ProductionRun
{
public:
    explicit ProductionRun(ProductionSettings settings);

    // Makes the production's folders and its work folder; false with `why` when it cannot.
    // `profile`: the kind of image asked for (a resumed production keeps its own).
    bool begin(const ImageProfile &profile, QString &why);
    // What it goes on with (on resuming: the settings and profile it began with).
    const ProductionSettings &settings() const { return m_writer.header().settings; }
    const ImageProfile &profile() const { return m_writer.header().profile; }

    // Documents the production finished before it was interrupted (resuming): not to be converted
    // again; ProductionWriter::finishedOf.
    QList<std::optional<QString>> finishedOf(const QStringList &documents) { return m_writer.finishedOf(documents); }
    // A document that failed before the run, for the report.
    void fail(const QString &document, const QString &reason) { m_writer.fail(document, reason); }

    // Points the job at the work folder, in page files, with the production's profile and stamp,
    // and returns the events to run it with: `inner`'s, with every failure recorded.
    ConversionEvents &prepare(ConversionJob &job, ConversionEvents &inner);
    // What the prepared job is run with beside it: the stamp's numbers, and each converted
    // document placed in the production before it is told.
    RunSteps steps() const { return {m_events.get(), m_events.get()}; }

    // The load files and the report; the work folder goes.
    bool finish(QString &why);

    ProductionWriter &writer() { return m_writer; }
    QString workFolder() const;

private:
    ProductionSettings m_settings;
    ProductionWriter m_writer;
    std::unique_ptr<QTemporaryDir> m_work;
    std::unique_ptr<ProductionEvents> m_events;
};
