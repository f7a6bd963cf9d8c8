#pragma once

#include "fakedialogs.h"
#include "form1.h"

#include <QList>
#include <QMap>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

// A main window of its own for each test: a program folder in a temporary folder (with only what
// the test puts there), settings in a file of their own, dialogs answered by FakeDialogs, a fixed
// chance draw and addresses recorded instead of opened.
class WindowFixture
{
public:
    WindowFixture();
    ~WindowFixture();

    // The program folder, without a trailing separator.
    QString programFolder() const { return m_programFolder; }
    // A path inside the temporary folder, outside the program folder.
    QString scratch(const QString &name) const { return m_dir.filePath(name); }

    // Copies a file that ships with the program (dist/<name>) into the program folder.
    void ship(const QString &name);
    // Writes a file into the program folder, making its folders.
    void writeFile(const QString &relativePath, const QByteArray &content);

    // The settings store, as the window sees it. Absent keys read as "<absent>".
    void store(const QMap<QString, QString> &values);
    static QString stored(const QString &key);

    Form1 &create();
    Form1 &load(); // create and run the load sequence
    Form1 &window() { return *m_window; }
    // Shows the window so that mouse events find their places.
    Form1 &shown();

    FakeDialogs *dialogs = nullptr;
    double draw = 0.5; // the chance draw; 0.06 gives the 7
    QList<QUrl> opened;
    bool openSucceeds = true;

private:
    QTemporaryDir m_dir;
    QString m_programFolder;
    std::unique_ptr<Form1> m_window;
};
