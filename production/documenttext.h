#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

class ChildProcess;
class Password;
class QTemporaryDir;

// The text of a document as Ghostscript reads it, for a review platform's search: its pages in
// order, a form feed between them, lines ending CR LF. A document of scanned pages gives little
// or nothing, which is its text too. Read by a Ghostscript of its own, begun at once and waited
// for later, so it reads while the pages render.
class DocumentText
{
public:
    // `workFolder`: a private folder of ours, where the document is copied and read (no name of
    // the user's reaches Ghostscript). `programFolder`: where the shipped Ghostscript lies on
    // Windows. `password`, if any, opens a locked document (given on Ghostscript's standard input,
    // as the renderer is given it).
    DocumentText(const QString &pdf, const QString &workFolder, const QString &programFolder, const Password *password);
    ~DocumentText();

    // The text; empty with `why` when Ghostscript could not read it.
    std::optional<QByteArray> finish(QString &why);

    // Begins and waits.
    static std::optional<QByteArray> Extract(const QString &pdf, const QString &workFolder, const QString &programFolder,
                                             const Password *password, QString &why);

    static constexpr char PageBreak = '\f';
    static constexpr qint64 MemoryLimit = qint64(2048) << 20;

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<ChildProcess> m_gs;
    QString m_why; // why it could not begin
};
