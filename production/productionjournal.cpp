/*
 * Keeps the production's record: a header of numbering, stamp, text and image-profile settings,
 * then a line per event. Each line ends in a tab and a check chained to the line before, so an
 * edited, removed or reordered line is found on reading. create writes the header whole. resume
 * reads the record back, trims a cut-short last line and takes up the last check. Both then open
 * the file for appending, and beginPlacing, endPlacing and appendFailure each add one synced line
 * through write. Read pairs each placing line with its placed or dropped line and returns placings
 * never ended as unfinished.
 */
#include "productionjournal.h"

#include "pathnames.h"
#include "productionfiles.h"

#include <QCryptographicHash>
#include <QDir>

namespace {

// First line of a record this code writes; a record starting with EarlierMagic is refused by Read
// with its own message.
const QByteArray Magic = "quorvane-production 2";
const QByteArray EarlierMagic = "quorvane-production 1";
// The magic line, six setting lines, and the documents line whose check starts the chain.
const int HeaderLines = 8;

// Every text as the hexadecimal of its UTF-16: a name with a tab, a line end or a byte that is not
// UTF-8 comes back exactly as it went in.
QByteArray encode(const QString &text)
{
    // Each UTF-16 unit is written as two bytes in the machine's order, then as hex: "A" gives 4100
    // on a little-endian machine.
    return QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2).toHex();
}

std::optional<QString> decode(const QByteArray &hex)
{
    const QByteArray bytes = QByteArray::fromHex(hex);
    // Odd byte counts are refused. Re-encoding must give back the same lowercase hex, so any
    // character fromHex would skip, or an odd number of digits, fails.
    if (bytes.size() % 2 != 0 || bytes.toHex() != hex.toLower())
        return std::nullopt;
    return QString(reinterpret_cast<const QChar *>(bytes.constData()), bytes.size() / 2);
}

// A line's check: over the check of the line before it and its own content, so a line changed,
// taken out or moved no longer matches.
QByteArray checkOf(const QByteArray &before, const QByteArray &content)
{
    // Only the first 32 hex digits of the SHA-256 are kept; the line before is fed in through its
    // check, not its text.
    return QCryptographicHash::hash(before + '\n' + content, QCryptographicHash::Sha256).toHex().left(32);
}

QByteArray headerLines(const ProductionJournal::Header &h)
{
    const ProductionSettings &s = h.settings;
    QByteArray text = Magic + '\n';
    text += "prefix\t" + encode(s.numbers.prefix) + '\n';
    text += "start\t" + QByteArray::number(s.numbers.start) + '\n';
    text += "digits\t" + QByteArray::number(s.numbers.digits) + '\n';
    // The stamp line holds on or off, the encoded stamp text and the corner key, separated by
    // tabs.
    text += "stamp\t" + QByteArray(s.stamp ? "1" : "0") + '\t' + encode(s.stampText) + '\t'
            + ProductionSettings::cornerKey(s.corner).toLatin1() + '\n';
    text += "text\t" + QByteArray(s.text ? "1" : "0") + '\n';
    text += "profile\t" + ImageProfile::key(h.profile.kind).toLatin1() + '\t' + QByteArray::number(h.profile.resolution)
            + '\t' + QByteArray::number(h.profile.threshold) + '\t' + QByteArray(h.profile.antialias ? "1" : "0") + '\n';
    return text;
}

bool readNumber(const QByteArray &field, qint64 &value)
{
    bool ok = false;
    value = field.toLongLong(&ok);
    // Text that is not a number fails, and so does a negative number.
    return ok && value >= 0;
}

bool isDigest(const QByteArray &field)
{
    // An empty digest is allowed; otherwise it must be exactly 64 lowercase hex digits, the length
    // of a SHA-256 in hex.
    if (field.isEmpty())
        return true;
    if (field.size() != 64)
        return false;
    for (const char c : field) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

bool parseHeader(const QList<QByteArray> &lines, ProductionJournal::Header &h)
{
    // Gives the line's fields only when the line has the expected name and exactly `count` values
    // after it; otherwise it gives an empty list, which fails the whole header.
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
    // The header is taken only when its prefix, numbers and stamp text pass the settings' own
    // checks.
    return ProductionSettings::prefixProblem(s.numbers.prefix).isEmpty()
        && ProductionSettings::numbersProblem(s.numbers).isEmpty()
        && ProductionSettings::stampTextProblem(s.stampText).isEmpty();
}

QByteArray placingLine(const ProductionJournal::Entry &e)
{
    // The fields are source, digest, first number, page count, first image index and whether the
    // text is kept; parsePlacing reads them back in this order.
    return "placing\t" + encode(e.source) + '\t' + e.digest + '\t' + QByteArray::number(e.first) + '\t'
         + QByteArray::number(e.pages) + '\t' + QByteArray::number(e.firstImage) + '\t' + QByteArray(e.text ? "1" : "0");
}

std::optional<ProductionJournal::Entry> parsePlacing(const QList<QByteArray> &f)
{
    ProductionJournal::Entry e;
    const std::optional<QString> source = decode(f[1]);
    qint64 pages = 0;
    // A placing must cover at least one page and no more than an int holds, and its text flag must
    // be exactly 0 or 1.
    if (!source || !isDigest(f[2]) || !readNumber(f[3], e.first) || !readNumber(f[4], pages) || pages < 1
        || pages > std::numeric_limits<int>::max() || !readNumber(f[5], e.firstImage) || (f[6] != "0" && f[6] != "1"))
        return std::nullopt;
    e.source = *source;
    e.digest = f[2];
    e.pages = int(pages);
    e.text = f[6] == "1";
    return e;
}

QString shownFolder(const QString &productionFolder)
{
    return QDir::toNativeSeparators(ProductionJournal::PathIn(productionFolder));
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
    const QString path = PathIn(productionFolder);
    // Any entry under the record's name, a link included, stops create; an existing record is
    // never replaced.
    if (KindOf(path) != EntryKind::Missing) {
        why = QStringLiteral("the production folder holds a production already: ") + shownFolder(productionFolder);
        return false;
    }
    // The header appears whole or not at all; lines are added to it after.
    const QByteArray lines = headerLines(header);
    // The documents line's check covers the seven header lines as they are written here; Read
    // rebuilds the same bytes by joining those lines with line ends.
    m_check = checkOf(lines, "documents");
    if (!WriteWholeFile(path, lines + "documents\t" + m_check + '\n', why))
        return false;
    return openForMore(productionFolder, why);
}

bool ProductionJournal::openForMore(const QString &productionFolder, QString &why)
{
    // Unbuffered appending lets each line reach the file at once, so write can cut the file back
    // to its size before the line.
    return OpenPlainFile(m_file, PathIn(productionFolder), QIODevice::Append | QIODevice::Unbuffered, why);
}

bool ProductionJournal::Read(const QString &productionFolder, Contents &contents, QString &why)
{
    QFile file;
    if (!OpenPlainFile(file, PathIn(productionFolder), QIODevice::ReadOnly, why)) {
        why = QStringLiteral("no production to go on with in %1 (its record %2 cannot be read: %3)")
                  .arg(QDir::toNativeSeparators(productionFolder), FileName(), why);
        return false;
    }
    const QByteArray all = file.readAll();
    QList<QByteArray> lines = all.split('\n');
    lines.removeLast(); // after the last line end: empty, or a line cut short
    // An earlier-format record is refused before the format checks, with a message of its own.
    if (!lines.isEmpty() && lines[0] == EarlierMagic) {
        why = QStringLiteral("the production's record %1 was written by an earlier version of this program, which "
                             "did not record which files were its own; it is neither resumed nor rolled back")
                  .arg(shownFolder(productionFolder));
        return false;
    }
    // The eighth line is the documents line: its name and its check, nothing more.
    const QList<QByteArray> documents = lines.size() >= HeaderLines ? lines[HeaderLines - 1].split('\t') : QList<QByteArray>();
    if (lines.size() < HeaderLines || lines[0] != Magic || documents.size() != 2 || documents[0] != "documents"
        || !parseHeader(lines, contents.header)) {
        why = QStringLiteral("the production's record is not one this program wrote: ") + shownFolder(productionFolder);
        return false;
    }
    QByteArray head;
    for (int i = 0; i < HeaderLines - 1; ++i)
        head += lines[i] + '\n';
    QByteArray check = checkOf(head, "documents");
    const auto changed = [&](qsizetype line) {
        why = QStringLiteral("the production's record %1 was changed at line %2 (it does not match its check); "
                             "it is not trusted")
                  .arg(shownFolder(productionFolder))
                  .arg(line + 1);
        return false;
    };
    if (documents[1] != check)
        return changed(HeaderLines - 1);

    contents.entries.clear();
    contents.unfinished.clear();
    std::optional<Entry> placing;
    for (qsizetype i = HeaderLines; i < lines.size(); ++i) {
        // The check is the last tab-separated field, and everything before it is the content it
        // covers. Once it matches, it becomes the check the next line is chained to.
        const qsizetype tab = lines[i].lastIndexOf('\t');
        const QByteArray content = lines[i].left(tab);
        if (tab < 0 || lines[i].mid(tab + 1) != checkOf(check, content))
            return changed(i);
        check = lines[i].mid(tab + 1);
        const QList<QByteArray> f = content.split('\t');
        std::optional<Entry> entry;
        if (f[0] == "placing" && f.size() == 7) {
            // A new placing while one is still open means the open one was never ended, so it goes
            // to unfinished.
            if (placing)
                contents.unfinished.append(*placing);
            placing = parsePlacing(f);
            if (!placing)
                return changed(i);
            continue;
        }
        if ((f[0] == "placed" || f[0] == "dropped") && f.size() == 2) {
            qint64 first = -1;
            // placed or dropped must follow an open placing with the same first number; anything
            // else marks the record as changed.
            if (!placing || !readNumber(f[1], first) || first != placing->first)
                return changed(i);
            // A dropped placing is only closed and leaves no entry.
            if (f[0] == "placed") {
                placing->placed = true;
                contents.entries.append(*placing);
            }
            placing.reset();
            continue;
        }
        if (f[0] == "failed" && f.size() == 4) {
            // A failure stands on its own outside any placing and carries no numbers.
            Entry e;
            const std::optional<QString> source = decode(f[1]);
            const std::optional<QString> reason = decode(f[3]);
            if (!source || !reason || !isDigest(f[2]))
                return changed(i);
            e.source = *source;
            e.digest = f[2];
            e.reason = *reason;
            contents.entries.append(e);
            continue;
        }
        return changed(i);
    }
    // A placing with no end line before the record ends is unfinished too.
    if (placing)
        contents.unfinished.append(*placing);
    return true;
}

bool ProductionJournal::resume(const QString &productionFolder, Contents &contents, QString &why)
{
    if (!Read(productionFolder, contents, why))
        return false;
    // A line cut short goes, so that the next one starts on a line of its own.
    QFile file;
    // The file is opened again read-write only to trim it; the append handle is opened after, by
    // openForMore.
    if (!OpenPlainFile(file, PathIn(productionFolder), QIODevice::ReadWrite, why))
        return false;
    const QByteArray all = file.readAll();
    // Example: 120 bytes whose last line end is at index 99 give whole = 100, and the last 20
    // bytes are cut.
    const qsizetype whole = all.lastIndexOf('\n') + 1;
    if (whole != all.size() && !file.resize(whole)) {
        why = QStringLiteral("cannot write ") + shownFolder(productionFolder) + QStringLiteral(": ") + file.errorString();
        return false;
    }
    file.close();
    // The check the next line covers: the last whole line's.
    const QByteArray last = all.left(whole).chopped(1);
    // The final field of the last whole line is its check; with only the header, that is the
    // documents line's check.
    m_check = last.mid(last.lastIndexOf('\t') + 1);
    return openForMore(productionFolder, why);
}

bool ProductionJournal::beginPlacing(const Entry &entry, QString &why)
{
    return write(placingLine(entry), why);
}

bool ProductionJournal::endPlacing(const Entry &entry, QString &why)
{
    return write((entry.placed ? "placed\t" : "dropped\t") + QByteArray::number(entry.first), why);
}

bool ProductionJournal::appendFailure(const Entry &e, QString &why)
{
    return write("failed\t" + encode(e.source) + '\t' + e.digest + '\t' + encode(e.reason), why);
}

bool ProductionJournal::write(const QByteArray &content, QString &why)
{
    // A closed file means an earlier partial line could not be taken back, so nothing more is
    // appended.
    if (!m_file.isOpen()) {
        why = QStringLiteral("cannot write ") + QDir::toNativeSeparators(m_file.fileName())
            + QStringLiteral(": the record is not open (an earlier write failed)");
        return false;
    }
    const QByteArray check = checkOf(m_check, content);
    const QByteArray line = content + '\t' + check + '\n';
    const qint64 before = m_file.size();
    if (m_file.write(line) == line.size() && m_file.flush() && SyncToDisk(m_file)) {
        // m_check moves on only once the line is on the disk, so a failed line leaves the chain
        // where it was.
        m_check = check;
        return true;
    }
    why = QStringLiteral("cannot write ") + QDir::toNativeSeparators(m_file.fileName()) + QStringLiteral(": ") + m_file.errorString();
    // What part of the line reached the file goes, so the record stays whole lines; if even that
    // fails, nothing more is written to it.
    if (!m_file.resize(before) || !SyncToDisk(m_file))
        m_file.close();
    return false;
}
