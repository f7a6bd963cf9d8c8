#pragma once

#include "conversionrun.h"
#include "enginecontext.h"

#include "fakedialogs.h"
#include "fakeview.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

// The conversion engine wired to answered dialogs and a stand-in window, rendering with the
// shipped script (or a stand-in program folder) in a temporary folder of the test's own.
struct EngineRun
{
    explicit EngineRun(const QString &temp, const QString &programFolder = QStringLiteral(QUORVANE_DIST_DIR))
        : context(dialogs, view, programFolder)
    {
        context.setTempFolder(temp);
    }

    // Presses Start: the run takes the job the window's choices make, and tells the view.
    void start()
    {
        ConversionJob job = view.job();
        job.text = text;
        run.run(job, view, RunSteps{&view.numbering, finisher});
    }

    FakeDialogs dialogs;
    FakeView view;
    DocumentFinisher *finisher = nullptr; // a step of the front end's for each converted document
    bool text = false;                    // the documents' text read for it
    EngineContext context;
    ConversionRun run{context};
};

// The files of a folder, hidden ones too, in name order.
inline QStringList FilesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// The bytes of a file; empty when it cannot be read.
inline QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What was shown, with the names of staging folders (new for every document) left out.
inline QStringList WithoutStagingNames(QStringList shown)
{
    static const QRegularExpression staging(QStringLiteral("/run-\\w{6}/doc-\\w{6}/"));
    for (QString &text : shown)
        text.replace(staging, QStringLiteral("/run/doc/"));
    return shown;
}

// Writes the bytes to the path, replacing what is there; false when that fails.
inline bool WriteBytes(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}
