#include "main_platform.h"

#include "namebytes.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    // From the bytes: Qt's own list has lost those of a name that is not UTF-8, and with them
    // the way to the file.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(NameFromBytes(QByteArray(argv[i])));
    QCoreApplication app(argc, argv);
    return ConvertMain(arguments);
}
