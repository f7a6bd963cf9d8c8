#include "pagestamp.h"

QString PageStamp::key(qint64 number) const
{
    return prefix + QStringLiteral("%1").arg(number, digits, 10, QChar(u'0'));
}
