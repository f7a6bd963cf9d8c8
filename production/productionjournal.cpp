#include "productionjournal.h"

#include "pathnames.h"

#include <QSaveFile>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

const QByteArray Magic = "quorvane-production 1";

// Every text as the hexadecimal of its UTF-16: a name with a tab, a line end or a byte that is not
// UTF-8 comes back exactly as it went in.
QByteArray encode(const QString &text)
{
    return QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2).toHex();
}

std::optional<QString> decode(const QByteArray &hex)
{
    const QByteArray bytes = QByteArray::fromHex(hex);
    if (bytes.size() % 2 != 0 || bytes.toHex() != hex.toLower())
        return std::nullopt;
    return QString(reinterpret_cast<const QChar *>(bytes.constData()), bytes.size() / 2);
}

QByteArray headerBytes(const ProductionJournal::Header &h)
{
    const ProductionSettings &s = h.settings;
    QByteArray text = Magic + '\n';
    text += "prefix\t" + encode(s.numbers.prefix) + '\n';
    text += "start\t" + QByteArray::number(s.numbers.start) + '\n';
    text += "digits\t" + QByteArray::number(s.numbers.digits) + '\n';
    text += "stamp\t" + QByteArray(s.stamp ? "1" : "0") + '\t' + encode(s.stampText) + '\t'
            + ProductionSettings::cornerKey(s.corner).toLatin1() + '\n';
    text += "text\t" + QByteArray(s.text ? "1" : "0") + '\n';
    text += "profile\t" + ImageProfile::key(h.profile.kind).toLatin1() + '\t' + QByteArray::number(h.profile.resolution)
            + '\t' + QByteArray::number(h.profile.threshold) + '\t' + QByteArray(h.profile.antialias ? "1" : "0") + '\n';
    text += "documents\n";
    return text;
}

bool readNumber(const QByteArray &field, qint64 &value)
{
    bool ok = false;
    value = field.toLongLong(&ok);
    return ok && value >= 0;
}

bool parseHeader(const QList<QByteArray> &lines, ProductionJournal::Header &h)
{
    if (lines.size() < 8 || lines[0] != Magic || lines[7] != "documents")
        return false;
    const auto fields = [&](int i, const char *name, int count) {
        QList<QByteArray> f = lines[i].split('\t');
        return f.size() == count + 1 && f[0] == name ? f : QList<QByteArray>();
    };
    ProductionSettings &s = h.settings;
    const QList<QByteArray> prefix = fields(1, "prefix", 1);
    const QList<QByteArray> start = fields(2, "start", 1);
    const QList<QByteArray> digits = fields(3, "digits", 1);
    const QList<QByteArray> stamp = fields(4, "stamp", 3);
    const QList<QByteArray> text = fields(5, "text", 1);
    const QList<QByteArray> profile = fields(6, "profile", 4);
    if (prefix.isEmpty() || start.isEmpty() || digits.isEmpty() || stamp.isEmpty() || text.isEmpty() || profile.isEmpty())
        return false;
    const std::optional<QString> p = decode(prefix[1]);
    const std::optional<QString> t = decode(stamp[2]);
    const std::optional<PageStamp::Corner> corner = ProductionSettings::cornerOfKey(QString::fromLatin1(stamp[3]));
    const std::optional<ImageProfile::Kind> kind = ImageProfile::kindOfKey(QString::fromLatin1(profile[1]));
    qint64 n = 0, d = 0, resolution = 0, threshold = 0;
    if (!p || !t || !corner || !kind || !readNumber(start[1], n) || !readNumber(digits[1], d)
        || !readNumber(profile[2], resolution) || !readNumber(profile[3], threshold))
        return false;
    s.numbers = ProductionNumbers{*p, n, int(d)};
    s.stamp = stamp[1] == "1";
    s.stampText = *t;
    s.corner = *corner;
    s.text = text[1] == "1";
    h.profile.kind = *kind;
    h.profile.resolution = int(resolution);
    h.profile.threshold = int(threshold);
    h.profile.antialias = profile[4] == "1";
    return ProductionSettings::prefixProblem(s.numbers.prefix).isEmpty()
        && ProductionSettings::numbersProblem(s.numbers).isEmpty()
        && ProductionSettings::stampTextProblem(s.stampText).isEmpty();
}

std::optional<ProductionJournal::Entry> parseEntry(const QByteArray &line)
{
    const QList<QByteArray> f = line.split('\t');
    ProductionJournal::Entry e;
    if (f.size() == 5 && f[0] == "placed") {
        const std::optional<QString> source = decode(f[1]);
        qint64 pages = 0;
        if (!source || !readNumber(f[2], e.first) || !readNumber(f[3], pages) || pages < 1 || !readNumber(f[4], e.firstImage))
            return std::nullopt;
        e.placed = true;
        e.source = *source;
        e.pages = int(pages);
        return e;
    }
    if (f.size() == 3 && f[0] == "failed") {
        const std::optional<QString> source = decode(f[1]);
        const std::optional<QString> reason = decode(f[2]);
        if (!source || !reason)
            return std::nullopt;
        e.source = *source;
        e.reason = *reason;
        return e;
    }
    return std::nullopt;
}

} // namespace

QString ProductionJournal::FileName()
{
    return QStringLiteral(".quorvane-production");
}

QString ProductionJournal::PathIn(const QString &productionFolder)
{
    return JoinPath(productionFolder, FileName());
}

bool ProductionJournal::create(const QString &productionFolder, const Header &header, QString &why)
{
    // The header appears whole or not at all; lines are added to it after.
    QSaveFile start(PathIn(productionFolder));
    const QByteArray bytes = headerBytes(header);
    if (!start.open(QIODevice::WriteOnly) || start.write(bytes) != bytes.size() || !start.commit()) {
        why = QStringLiteral("cannot write ") + PathIn(productionFolder) + QStringLiteral(": ") + start.errorString();
        return false;
    }
    return openForMore(productionFolder, why);
}

bool ProductionJournal::openForMore(const QString &productionFolder, QString &why)
{
    m_file.setFileName(PathIn(productionFolder));
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        why = QStringLiteral("cannot write ") + PathIn(productionFolder) + QStringLiteral(": ") + m_file.errorString();
        return false;
    }
    return true;
}

bool ProductionJournal::Read(const QString &productionFolder, Header &header, QList<Entry> &entries, QString &why)
{
    QFile file(PathIn(productionFolder));
    if (!file.open(QIODevice::ReadOnly)) {
        why = QStringLiteral("no production to go on with in ") + productionFolder
            + QStringLiteral(" (its record ") + FileName() + QStringLiteral(" cannot be read)");
        return false;
    }
    const QByteArray all = file.readAll();
    QList<QByteArray> lines = all.split('\n');
    lines.removeLast(); // after the last line end: empty, or a line cut short
    if (!parseHeader(lines, header)) {
        why = QStringLiteral("the production's record is not one this program wrote: ") + PathIn(productionFolder);
        return false;
    }
    entries.clear();
    for (qsizetype i = 8; i < lines.size(); ++i) {
        const std::optional<Entry> entry = parseEntry(lines[i]);
        if (!entry) {
            why = QStringLiteral("the production's record is damaged at line %1: ").arg(i + 1) + PathIn(productionFolder);
            return false;
        }
        entries.append(*entry);
    }
    return true;
}

bool ProductionJournal::resume(const QString &productionFolder, Header &header, QList<Entry> &entries, QString &why)
{
    if (!Read(productionFolder, header, entries, why))
        return false;
    // A line cut short goes, so that the next one starts on a line of its own.
    QFile file(PathIn(productionFolder));
    if (!file.open(QIODevice::ReadWrite)) {
        why = QStringLiteral("cannot write ") + PathIn(productionFolder) + QStringLiteral(": ") + file.errorString();
        return false;
    }
    const QByteArray all = file.readAll();
    const qsizetype whole = all.lastIndexOf('\n') + 1;
    file.close();
    if (whole != all.size() && !file.resize(whole)) {
        why = QStringLiteral("cannot write ") + PathIn(productionFolder) + QStringLiteral(": ") + file.errorString();
        return false;
    }
    return openForMore(productionFolder, why);
}

bool ProductionJournal::append(const Entry &e, QString &why)
{
    if (e.placed) {
        return write("placed\t" + encode(e.source) + '\t' + QByteArray::number(e.first) + '\t' + QByteArray::number(e.pages)
                         + '\t' + QByteArray::number(e.firstImage) + '\n',
                     why);
    }
    return write("failed\t" + encode(e.source) + '\t' + encode(e.reason) + '\n', why);
}

bool ProductionJournal::write(const QByteArray &bytes, QString &why)
{
    bool written = m_file.isOpen() && m_file.write(bytes) == bytes.size() && m_file.flush();
#ifdef Q_OS_WIN
    written = written && ::_commit(m_file.handle()) == 0;
#else
    written = written && ::fsync(m_file.handle()) == 0;
#endif
    if (!written)
        why = QStringLiteral("cannot write ") + m_file.fileName() + QStringLiteral(": ") + m_file.errorString();
    return written;
}
