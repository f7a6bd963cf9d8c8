#include "stampreader.h"

#include "tifftools.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>

namespace {

bool isRight(PageStamp::Corner corner)
{
    return corner == PageStamp::Corner::TopRight || corner == PageStamp::Corner::BottomRight;
}

} // namespace

QString Alphanumeric(const QString &text)
{
    QString kept;
    for (QChar c : text)
        if (c.isLetterOrNumber() && c.unicode() < 128)
            kept.append(c);
    return kept;
}

QString ExpectedStampReading(const PageStamp &stamp, qint64 number)
{
    return Alphanumeric(isRight(stamp.corner) ? stamp.text + stamp.key(number) : stamp.key(number) + stamp.text);
}

QString ReadStampCorner(int width, int height, const QList<quint32> &pixels, PageStamp::Corner corner,
                        const QString &scratchFolder)
{
    const QString tesseract = QStandardPaths::findExecutable(QStringLiteral("tesseract"));
    if (tesseract.isEmpty() || pixels.size() != qsizetype(width) * height)
        return {};
    const auto black = [&](int x, int y) { return (pixels[qsizetype(y) * width + x] & 0xff) < 128; };
    const bool top = corner == PageStamp::Corner::TopLeft || corner == PageStamp::Corner::TopRight;
    const int band = height * 5 / 100;
    const int upper = (top ? 0 : height - band) + 3, lower = (top ? band : height) - 3;
    const int left = isRight(corner) ? width / 2 : 0, right = isRight(corner) ? width : width / 2;

    // Halved, in grey, with a white margin: tesseract reads type of that size (150 dpi) best, and
    // takes an 11-point run of zeros at 300 dpi for one too many.
    const int margin = 20;
    const int w = (right - left) / 2 + 2 * margin, h = (lower - upper) / 2 + 2 * margin;
    QByteArray pgm = QStringLiteral("P5\n%1 %2\n255\n").arg(w).arg(h).toLatin1();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int white = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    const int px = left + 2 * (x - margin) + dx, py = upper + 2 * (y - margin) + dy;
                    const bool inside = px >= left && px < right && py >= upper && py < lower;
                    white += inside && black(px, py) ? 0 : 255;
                }
            pgm.append(char(white / 4));
        }
    const QString image = QDir(scratchFolder).filePath(QStringLiteral("stamp-crop.pgm"));
    QFile file(image);
    if (!file.open(QIODevice::WriteOnly) || file.write(pgm) != pgm.size())
        return {};
    file.close();
    QProcess ocr;
    ocr.setProgram(tesseract);
    ocr.setArguments({image, QStringLiteral("stdout"), QStringLiteral("--psm"), QStringLiteral("7"), QStringLiteral("-c"),
                      QStringLiteral("tessedit_char_whitelist=ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789()")});
    ocr.start();
    if (!ocr.waitForFinished(120000) || ocr.exitCode() != 0)
        return {};
    return Alphanumeric(QString::fromUtf8(ocr.readAllStandardOutput()));
}

QString ReadStampCorner(const QString &tiff, PageStamp::Corner corner, const QString &scratchFolder)
{
    const TiffPage info = ReadTiffPage(tiff);
    return ReadStampCorner(info.size.width(), info.size.height(), ReadTiffPixels(tiff, 0, QRect(QPoint(0, 0), info.size)),
                           corner, scratchFolder);
}
