#include "ghostscriptcommand.h"

#include "imageprofile.h"

#include <QDir>

// Where the program is, and how it reads names and ends lines, differ by platform:
// ghostscriptcommand_posix.cpp and ghostscriptcommand_win.cpp.

QStringList GhostscriptCommand::Safety(Lifetime lifetime)
{
    if (lifetime == Lifetime::KeptRunning)
        return {QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dNOPAUSE"), QStringLiteral("-dNOPROMPT")};
    return {QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"), QStringLiteral("-dNOPAUSE")};
}

QStringList GhostscriptCommand::Permissions(const QString &read, const QString &write)
{
    QStringList arguments;
    if (!read.isEmpty())
        arguments.append(QStringLiteral("--permit-file-read=") + read);
    if (!write.isEmpty())
        arguments.append(QStringLiteral("--permit-file-write=") + write);
    return arguments;
}

QStringList GhostscriptCommand::ImageDevice(const ImageProfile &profile)
{
    const QStringList image = profile.explicitScriptArguments(); // device, resolution, compression
    QStringList arguments{QStringLiteral("-dUseCropBox"), QStringLiteral("-r") + image.value(1),
                          QStringLiteral("-sDEVICE=") + image.value(0), QStringLiteral("-sCompression=") + image.value(2),
                          QStringLiteral("-dMaxStripSize=1000000")};
    if (profile.antialias && ImageProfile::takesAntialias(profile.kind))
        arguments += {QStringLiteral("-dTextAlphaBits=4"), QStringLiteral("-dGraphicsAlphaBits=4")};
    return arguments;
}

bool GhostscriptCommand::TakesThreshold(const ImageProfile &profile)
{
    // By the device, as the script decides it.
    const QString device = profile.explicitScriptArguments().value(0);
    return device == QLatin1String("tiffg3") || device == QLatin1String("tiffg4");
}

QByteArray GhostscriptCommand::ThresholdProgram(int percent)
{
    return "<< /BeginPage { pop << /HalftoneType 3 /Width 1 /Height 1 /Thresholds 1 string dup 0 " + QByteArray::number(percent)
        + " 255 mul 100 div round cvi put >> sethalftone } >> setpagedevice";
}

QStringList GhostscriptCommand::TextDevice()
{
    return {QStringLiteral("-sDEVICE=txtwrite")};
}

QByteArray GhostscriptCommand::PasswordProgram()
{
    return QByteArrayLiteral("(_stdin) dup 0 37 put (r) file token { /PDFPassword exch def } if");
}

QStringList GhostscriptCommand::KeptRenderer(const ImageProfile &profile, const QString &folder, const QByteArray &program)
{
    // Paths reach it with '/', which it takes on Windows too and matches against either separator.
    const QString permitted = QDir::fromNativeSeparators(folder) + QStringLiteral("/*");
    QByteArray setup = program;
    if (TakesThreshold(profile))
        setup += ThresholdProgram(profile.thresholdPercent()) + '\n';
    // Commands come one line at a time from standard input, which stays open.
    setup += "(%stdin) (r) file cvx exec\n";
    return Safety(Lifetime::KeptRunning) + ImageDevice(profile) + Permissions(permitted, permitted)
        + QStringList{QStringLiteral("-sOutputFile=") + NullOutput(), QStringLiteral("-c"), QString::fromUtf8(setup)};
}

QStringList GhostscriptCommand::Text(bool password)
{
    QStringList arguments = Safety(Lifetime::OneDocument) + TextDevice() + Permissions(QStringLiteral("current.pdf"))
        + QStringList{QStringLiteral("-sOutputFile=page%05d.txt")};
    // Never in an argument: read from standard input, as the script reads it.
    if (password)
        arguments << QStringLiteral("-c") << QString::fromLatin1(PasswordProgram());
    // Read as a PDF only, whatever its bytes.
    arguments << QStringLiteral("-c") << QStringLiteral("(current.pdf) (r) file runpdf");
    return arguments;
}
