#include "cursorfile.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPixmap>
#include <QtEndian>

std::optional<QCursor> LoadCursorFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray data = file.readAll();

    // Header: reserved, type (1 icon, 2 cursor), count; then per image an entry whose two words
    // at offset 4 are the hot spot in a cursor file.
    if (data.size() < 22 || qFromLittleEndian<quint16>(data.constData()) != 0)
        return std::nullopt;
    const quint16 type = qFromLittleEndian<quint16>(data.constData() + 2);
    if (type != 1 && type != 2)
        return std::nullopt;
    int hotX = -1, hotY = -1; // the middle
    if (type == 2) {
        hotX = qFromLittleEndian<quint16>(data.constData() + 6 + 4);
        hotY = qFromLittleEndian<quint16>(data.constData() + 6 + 6);
    }

    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, type == 2 ? "cur" : "ico");
    const QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    if (hotX >= image.width() || hotY >= image.height())
        hotX = hotY = -1;
    return QCursor(QPixmap::fromImage(image), hotX, hotY);
}
