#pragma once

#include "productionwriter.h"

#include <QTemporaryDir>

#include <memory>

struct ConversionJob;

// What a production adds to a batch: its folder made, the job pointed at a work folder of its own
// inside it (one name per document, so no two documents share a page file), and the load files
// written at the end from the documents that made it.
class ProductionRun
{
public:
    ProductionRun(const QString &folder, const ProductionNumbers &numbers);

    // Makes the production's folders and its work folder; false with `why` when it cannot.
    bool begin(bool force, QString &why);
    // Points the job's pages at the work folder.
    void prepare(ConversionJob &job) const;
    // The load files and the report; the work folder goes.
    bool finish(QString &why);

    ProductionWriter &writer() { return m_writer; }
    QString workFolder() const;

private:
    QString m_folder;
    ProductionWriter m_writer;
    std::unique_ptr<QTemporaryDir> m_work;
};
