#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

class ChildProcess;
class Password;

// The text of a document as Ghostscript reads it (its text device): its pages in order, a form
// feed between them, lines ending CR LF. A document of scanned pages gives little or nothing,
// which is its text too. Read by a Ghostscript of its own, begun at once and waited for later, so
// it reads while the pages render.
class DocumentText
{
public:
    // `folder`: a private, empty folder of ours with a "tmp" inside (StagingArea::newDocumentFolder),
    // where the document is copied and read, so no name of the user's reaches Ghostscript; it goes
    // with this. Empty: none could be made. `ghostscript`: the program (GhostscriptCommand::Program).
    // `password`, if any, opens a locked document (given on Ghostscript's standard input, as the
    // renderer is given it).
    DocumentText(const QString &pdf, QString folder, const QString &ghostscript, const Password *password);
    ~DocumentText();

    DocumentText(const DocumentText &) = delete;
    DocumentText &operator=(const DocumentText &) = delete;

    // The text; empty with `why` when Ghostscript could not read it.
    std::optional<QByteArray> finish(QString &why);

    static constexpr char PageBreak = '\f';
    static constexpr qint64 MemoryLimit = qint64(2048) << 20;

private:
    QString m_folder;
    std::unique_ptr<ChildProcess> m_gs;
    QString m_why; // why it could not begin
};
