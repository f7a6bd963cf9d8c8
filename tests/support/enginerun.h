#pragma once

#include "conversionrun.h"
#include "enginecontext.h"

#include "fakedialogs.h"
#include "fakeview.h"

#include <QDir>
#include <QFile>

// The conversion engine wired to answered dialogs and a stand-in window, rendering with the
// shipped script (or a stand-in program folder) in a temporary folder of the test's own.
struct EngineRun
{
    explicit EngineRun(const QString &temp, const QString &programFolder = QStringLiteral(QUORVANE_DIST_DIR))
        : context(dialogs, view, programFolder)
    {
        context.setTempFolder(temp);
    }

    FakeDialogs dialogs;
    FakeView view;
    EngineContext context;
    ConversionRun run{context};
};

// The files of a folder, hidden ones too, in name order.
inline QStringList FilesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Writes the bytes to the path, replacing what is there; false when that fails.
inline bool WriteBytes(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}
