#pragma once

#include <QList>
#include <QRectF>
#include <QSize>
#include <QString>

// PDFs for the tests, written by Ghostscript from a small PostScript program: each page filled
// with its own grey so pages can be told apart, and its number printed on it.
struct TestPage
{
    QSize points{72, 72}; // 1 inch: 300 x 300 pixels at 300 dpi
    int grey = 200;       // 0..255, the fill of the whole page
    int green = -1;       // 0..255: fill in colour instead, red `grey` and green `green`
    QRectF cropBox;       // in points; empty: none
};

bool WriteTestPdf(const QString &path, const QList<TestPage> &pages, const QString &userPassword = {});
bool WriteTestPdf(const QString &path, int pageCount);
// A one-page PDF whose text is set in `baseFont`, named but not held in the file.
bool WritePdfNamingFont(const QString &path, const QByteArray &baseFont);

// The pages as a PDF that opens only with `userPassword`, AES-encrypted by qpdf with a key of
// `keyBits` (256: AES-256, revision 6; 128: AES-128, revision 4).
bool WriteLockedPdf(const QString &path, const QList<TestPage> &pages, const QByteArray &userPassword, int keyBits = 256);

// Pages that no two of a document share, however many: page i (from 0) is filled with red
// i % 256 and green i / 256.
QList<TestPage> DistinctPages(int count, QSize points = QSize(72, 72));
