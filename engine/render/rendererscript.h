#pragma once

#include "documentfailure.h"
#include "rendernotes.h"

#include <QDeadlineTimer>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class ChildProcess;

// What the rendering script did for one document.
struct RendererOutcome
{
    bool started = false;
    int exitCode = -1;
    bool crashed = false; // ended by a signal
    QString messages;     // what it said (the end of it), its page-by-page progress left out
    bool timedOut = false; // ended at the document's time limit
    RenderNotes notes;     // what it substituted or repaired
};

// The environment of a renderer working in `folder`: its "tmp" as the only temporary folder.
QProcessEnvironment RendererEnvironment(const QString &folder);

// The renderer's own name for the platform's script: pdf2tiff2.sh, or pdf2tiff2.bat on Windows.
QString RendererScriptName();

// Refreshes the document's staging folder from the program's ps folder: the script and what it
// reads there. The Ghostscript shipped in ps\ stays behind: the script runs it from the program's
// folder, never from the copy, and it is twenty megabytes to copy for every document.
void StageScriptFolder(const QString &programFolder, const QString &documentFolder);

// Runs the rendering script in the document's staging folder, hidden, and waits for it while the
// window stays responsive. The script and everything it starts get the folder's "tmp" as their
// only temporary folder, at most `memoryLimit` bytes of address space (0: no cap), and end with
// the script. On Windows the script also learns the program folder's ps\, where a Ghostscript
// shipped with the program lies.
// `arguments` name the image wanted (see ImageProfile::scriptArguments); none gives the script's own.
// `onTick` is called every tenth of a second while it runs. Past `deadline` it is ended.
// `input`, if any, is what it reads on its standard input (a document's password); otherwise it
// reads what this program does.
RendererOutcome RunRendererScript(const QString &documentFolder, qint64 memoryLimit, const QString &programFolder,
                                  const QStringList &arguments = {}, const std::function<void()> &onTick = {},
                                  const QDeadlineTimer &deadline = QDeadlineTimer(QDeadlineTimer::Forever),
                                  const QByteArray &input = {});

// The same in two halves: start it, and later wait for it (at once, if it has ended already).
std::unique_ptr<ChildProcess> StartRendererScript(const QString &documentFolder, qint64 memoryLimit,
                                                  const QString &programFolder, const QStringList &arguments = {},
                                                  const QByteArray &input = {});
RendererOutcome FinishRendererScript(ChildProcess *process, const QString &documentFolder,
                                     const std::function<void()> &onTick = {},
                                     const QDeadlineTimer &deadline = QDeadlineTimer(QDeadlineTimer::Forever));

// Why a document failed, from what the renderer said: a password (none, or a wrong one), damage,
// no Ghostscript, or the memory limit that stopped it; with its own words.
DocumentFailure RendererFailure(const RendererOutcome &outcome, qint64 memoryLimit);
