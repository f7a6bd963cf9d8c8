#pragma once

#include "loadfiles.h"

#include <QList>
#include <QString>
#include <QStringList>

// How a production numbers its pages: ABC000000001 is prefix "ABC", start 1, 9 digits.
struct ProductionNumbers
{
    QString prefix;
    qint64 start = 1;
    int digits = 9;
};

// Lays converted documents out as a production in its folder: each page moved to
// IMAGES/001/ABC000000001.tif, numbers running on across documents, and at the end the load files
// and the report of what failed in DATA. A document is taken whole or not at all, so a failed
// one takes no numbers and the load files name only images that are there.
class ProductionWriter
{
public:
    ProductionWriter(QString folder, ProductionNumbers numbers);

    // Makes IMAGES and DATA. A folder that already has either holds a production: refused, with
    // the reason in `why`, unless `force`.
    bool begin(bool force, QString &why);

    // Moves the document's pages (in page order) to their production names. Empty when placed;
    // otherwise why not, and none of its pages is left under a production name.
    QString place(const QString &source, const QStringList &pages);
    // A document that gave no pages, for the report.
    void fail(const QString &source, const QString &reason);

    // Writes the load files and the report, each appearing whole; false with `why` if one cannot.
    bool finish(QString &why);

    const QList<ProducedDocument> &documents() const { return m_documents; }
    int failedCount() const { return int(m_failures.size()); }

    QString opticonPath() const;
    QString concordancePath() const;
    QString reportPath() const;

private:
    QString imageFile(const QString &relative) const;

    QString m_folder;
    ProductionNumbers m_numbers;
    qint64 m_next;
    qint64 m_imagesWritten = 0; // folders count the images written, not the numbers
    QList<ProducedDocument> m_documents;
    QStringList m_failures; // report lines
};
