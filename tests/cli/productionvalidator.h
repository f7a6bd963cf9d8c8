#pragma once

#include "pagestamp.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A production read back as review software reads it: the Opticon and Concordance load files in
// DATA, and the images they name.
struct ValidatedDocument
{
    QString begin;
    QString end;
    int pages = 0;
    QString fileName;
    QString sourcePath;
    QByteArray text; // TEXT\NNN\BEGBATES.txt, where the production has text
};

struct ProductionValidation
{
    QStringList problems; // empty: the production is sound
    QList<ValidatedDocument> documents;
    QStringList images; // every image named, in order, relative with backslashes
};

// Checks that both load files are well formed (CRLF rows, the .dat's byte-order mark, header,
// quotes and separators), that every image named exists as a plain file and is a one-page TIFF,
// in IMAGES folders of 1,000 counted from the first image, that the numbers run from `start` by
// one with no gap or repeat across documents, that each document's page count matches its
// images in both files, that no image or work folder is left that the load files do not name, and,
// where the production has a TEXT folder, that each document has its text file beside the folder
// of its first image and there is no other.
// Given the stamp asked for, each image's stamp is read back (tesseract) and must read as its number
// and the stamp's text.
ProductionValidation ValidateProduction(const QString &folder, const QString &prefix, qint64 start, int digits,
                                        const std::optional<PageStamp> &stamp = std::nullopt);
