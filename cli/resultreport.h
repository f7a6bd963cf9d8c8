#pragma once

#include "rendernotes.h"

#include <QString>

#include <functional>

// What became of each document, one line each on standard output: plain text or JSON lines.
class ResultReport
{
public:
    ResultReport(bool json, bool quiet)
        : m_json(json)
        , m_quiet(quiet)
    {
    }

    void converted(const QString &path, int pages, const RenderNotes &notes = {});
    void failed(const QString &path, const QString &reason);
    // A document not converted because its output is already there and newer.
    void skipped(const QString &path);
    // A document a resumed production placed before it was interrupted.
    void alreadyProduced(const QString &path);
    // A document reported converted whose result a later one of the same name took over.
    void replaced(const QString &path, const QString &by);

    int convertedCount() const { return m_converted; }
    int failedCount() const { return m_failed; }

    // Before a line is written (a progress line on the same terminal to clear first).
    void setBeforeWriting(std::function<void()> clear) { m_beforeWriting = std::move(clear); }
    // Where the lines go instead of standard output.
    void setWriter(std::function<void(const QString &line)> writer) { m_writer = std::move(writer); }

    // The plain line of a result, with control characters and bytes that are not UTF-8 shown as
    // \xHH so that a name can neither break the one-line-per-document rule nor pass for another.
    static QString ConvertedLine(const QString &path, int pages, const RenderNotes &notes = {});
    static QString FailedLine(const QString &path, const QString &reason);
    static QString ReplacedLine(const QString &path, const QString &by);
    static QString SkippedLine(const QString &path, const QString &reason = QStringLiteral("up to date"));

private:
    void write(const QString &line);

    bool m_json;
    bool m_quiet;
    int m_converted = 0;
    int m_failed = 0;
    std::function<void()> m_beforeWriting;
    std::function<void(const QString &)> m_writer;
};
