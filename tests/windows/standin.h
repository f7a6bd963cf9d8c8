#pragma once

// What the Windows tests share about the stand-in for Ghostscript's console program
// (gsstandin.cpp): the "PDF" it reads and the pages it writes.
#include "enginerun.h"

#include <QByteArray>
#include <QString>

// A "PDF" the stand-in understands: how many pages to write, or "fail", or "hang".
inline bool WriteStandInPdf(const QString &path, const QByteArray &instruction)
{
    return WriteBytes(path, "%PDF-1.4\n%STANDIN " + instruction + "\n%%EOF\n");
}

// The grey of each page, as the stand-in writes page p: 20 * p, in a byte.
inline quint32 GreyOf(int page)
{
    const quint32 g = quint32(20 * page) & 0xFFu;
    return 0xff000000u | (g << 16) | (g << 8) | g;
}
