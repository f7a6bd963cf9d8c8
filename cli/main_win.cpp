#include "main_platform.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // mid(1) drops the program's name and leaves only the arguments.
    const QStringList arguments = app.arguments().mid(1);
    return ConvertMain(arguments);
}
