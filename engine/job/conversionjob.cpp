#include "conversionjob.h"

#include <QThread>

int DefaultRenderers()
{
    return qMax(1, QThread::idealThreadCount());
}
