#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

struct ImageProfile;

// Ghostscript's command lines, put together here alone: where the program is, the arguments that
// keep it safe, the PostScript we give it (the password line, the threshold) and its devices.
// The shipped scripts (ps/pdf2tiff2.sh and .bat) say the same in their own words and stay as
// they are, since a site may edit its own; tst_warmrenderer holds the two equal.
class GhostscriptCommand
{
public:
    // Where it is: gs on POSIX, as the script finds it; on Windows the ps\gswin64c.exe shipped in
    // `programFolder`, by its full path, or empty when it is not there (a Ghostscript searched
    // for is not known to take what we give it).
    static QString Program(const QString &programFolder);
    // Whether `folder` may be named to it: not when it would read part of the name as syntax (a
    // page number, a wildcard, its list separator), nor on Windows when the ANSI code page it
    // takes its command line in cannot hold the name as it is.
    static bool MayName(const QString &folder);
    // The end of a line it writes (its C runtime's), and its name for the null device.
    static QByteArray LineEnd();
    static QString NullOutput();

    enum class Lifetime { OneDocument, KeptRunning };
    // Quiet, SAFER, no pause; one that renders one document ends after it, one kept running
    // never prompts between documents.
    static QStringList Safety(Lifetime lifetime);
    // It may read `read` and write `write` alone (patterns as it takes them; empty: nothing).
    static QStringList Permissions(const QString &read, const QString &write = {});

    // The image device as `profile` asks: the CropBox's size, resolution, device, compression,
    // strips of up to 1 MB, and smoothing for the kinds that take it.
    static QStringList ImageDevice(const ImageProfile &profile);
    // Whether pages of `profile` are held against one level (black and white by a threshold).
    static bool TakesThreshold(const ImageProfile &profile);
    // Every pixel held against one level, `percent` of white: a program, run before the document.
    static QByteArray ThresholdProgram(int percent);
    // The text device: each page's text in a file of its own.
    static QStringList TextDevice();
    // Reads the password from standard input, one PostScript string (Password::postScriptLine),
    // into PDFPassword. %stdin is spelled without its percent sign, which cmd would take.
    static QByteArray PasswordProgram();

    // A Ghostscript kept running that renders images of `profile`, may read and write `folder`
    // alone (by its contents), runs `program` and then takes its commands from standard input.
    static QStringList KeptRenderer(const ImageProfile &profile, const QString &folder, const QByteArray &program);
    // One document's text: current.pdf in its working folder, read as a PDF only, into
    // page00001.txt, page00002.txt, ...; `password`: read from standard input first.
    static QStringList Text(bool password);
};
