// Writes the manual page of quorvane-convert, made from the same text as its --help.
#include "usage.h"

#include <QFile>

int main(int argc, char *argv[])
{
    if (argc != 3)
        return 2;
    QFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    const QByteArray page = ManualPage(QString::fromLocal8Bit(argv[2])).toUtf8();
    return out.write(page) == page.size() ? 0 : 1;
}
