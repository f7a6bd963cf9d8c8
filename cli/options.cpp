#include "options.h"

#include "checkedjob.h"
#include "fileprobe.h"
#include "namebytes.h"
#include "productionwriter.h"
#include "terminalpassword.h"

#include <QCommandLineParser>
#include <QDir>
#include <QRegularExpression>

#include <limits>

namespace {

// A whole number from `low` to `high`, nothing else (no sign, no blanks).
std::optional<int> wholeNumber(const QString &text, int low, int high)
{
    if (text.isEmpty() || text.size() > 9)
        return std::nullopt;
    for (QChar c : text) {
        if (!c.isDigit() || c.unicode() > '9')
            return std::nullopt;
    }
    const int value = text.toInt();
    if (value < low || value > high)
        return std::nullopt;
    return value;
}

// A whole number of up to 15 digits, nothing else.
std::optional<qint64> bigNumber(const QString &text)
{
    if (text.isEmpty() || text.size() > 15)
        return std::nullopt;
    for (QChar c : text) {
        if (!c.isDigit() || c.unicode() > '9')
            return std::nullopt;
    }
    return text.toLongLong();
}

// The production's folder, numbers and stamp. A folder that already holds a production is refused
// here, before anything is converted, unless forced or resumed.
struct ProductionOptions
{
    QCommandLineOption production{QStringLiteral("production"), {}, QStringLiteral("DIR")};
    QCommandLineOption prefix{QStringLiteral("prefix"), {}, QStringLiteral("PREFIX")};
    QCommandLineOption start{QStringLiteral("start"), {}, QStringLiteral("N")};
    QCommandLineOption force{QStringLiteral("force")};
    QCommandLineOption resume{QStringLiteral("resume")};
    QCommandLineOption rollback{QStringLiteral("rollback")};
    QCommandLineOption stampText{QStringLiteral("stamp-text"), {}, QStringLiteral("TEXT")};
    QCommandLineOption stampCorner{QStringLiteral("stamp-corner"), {}, QStringLiteral("CORNER")};
    QCommandLineOption noStamp{QStringLiteral("no-stamp")};
    QCommandLineOption noText{QStringLiteral("no-text")};

    QList<QCommandLineOption> all() const
    {
        return {production, prefix, start, force, resume, rollback, stampText, stampCorner, noStamp, noText};
    }
    // Those that mean something only in a production.
    QList<const QCommandLineOption *> productionOnly() const
    {
        return {&prefix, &start, &force, &resume, &rollback, &stampText, &stampCorner, &noStamp, &noText};
    }
};

bool parseProduction(const QCommandLineParser &parser, const ProductionOptions &p, Options &o, QString &error)
{
    ProductionSettings &s = o.production;
    s.folder = parser.value(p.production);
    const bool resuming = parser.isSet(p.resume) || parser.isSet(p.rollback);
    if (parser.isSet(p.force) + parser.isSet(p.resume) + parser.isSet(p.rollback) > 1) {
        error = QStringLiteral("choose one of --force, --resume and --rollback");
        return false;
    }
    s.start = parser.isSet(p.force) ? ProductionSettings::Start::Force
            : parser.isSet(p.resume) ? ProductionSettings::Start::Resume
                                     : ProductionSettings::Start::New;
    if (s.folder.isEmpty()) {
        error = QStringLiteral("--production wants a folder");
        return false;
    }
    if (resuming) {
        // The production goes on as it began: its record holds its numbers, stamp and kind of image.
        for (const QCommandLineOption *own : {&p.prefix, &p.start, &p.stampText, &p.stampCorner, &p.noStamp, &p.noText}) {
            if (parser.isSet(*own)) {
                error = QStringLiteral("--%1 does not go with --resume or --rollback: the production goes on as it began")
                            .arg(own->names().constLast());
                return false;
            }
        }
    } else {
        s.numbers.prefix = parser.value(p.prefix);
        error = ProductionSettings::prefixProblem(s.numbers.prefix);
        if (!error.isEmpty()) {
            error = QStringLiteral("--production wants --prefix: ") + error;
            return false;
        }
        if (parser.isSet(p.start)) {
            const std::optional<qint64> n = bigNumber(parser.value(p.start));
            if (!n) {
                error = QStringLiteral("--start wants a whole number");
                return false;
            }
            s.numbers.start = *n;
        }
        if (QString::number(s.numbers.start).size() > s.numbers.digits) {
            error = QStringLiteral("--start %1 has more than the %2 digits of the production number")
                        .arg(s.numbers.start)
                        .arg(s.numbers.digits);
            return false;
        }
        s.stamp = !parser.isSet(p.noStamp);
        s.text = !parser.isSet(p.noText);
        s.stampText = parser.value(p.stampText);
        const QString textProblem = ProductionSettings::stampTextProblem(s.stampText);
        if (!textProblem.isEmpty()) {
            error = QStringLiteral("--stamp-text: ") + textProblem;
            return false;
        }
        if (parser.isSet(p.stampCorner)) {
            const std::optional<PageStamp::Corner> corner = ProductionSettings::cornerOfKey(parser.value(p.stampCorner));
            if (!corner) {
                error = QStringLiteral("--stamp-corner wants bottom-right, bottom-left, top-right or top-left");
                return false;
            }
            s.corner = *corner;
        }
        if (!s.stamp && (parser.isSet(p.stampText) || parser.isSet(p.stampCorner))) {
            error = QStringLiteral("--no-stamp does not go with --stamp-text or --stamp-corner");
            return false;
        }
    }
    const QString path = QDir::isRelativePath(s.folder) ? CurrentFolderPath() + u'/' + s.folder : s.folder;
    if (HasStrayBytes(path)) {
        error = QStringLiteral("the production folder's path is not valid UTF-8 (rename it): ") + s.folder;
        return false;
    }
    if (FileExists(s.folder) && !IsFolder(s.folder)) {
        error = QStringLiteral("the production folder is not a folder: ") + s.folder;
        return false;
    }
    if (s.start != ProductionSettings::Start::New || parser.isSet(p.rollback))
        return true;
    const QString part = ProductionWriter::PartIn(s.folder);
    if (!part.isEmpty()) {
        error = QStringLiteral("the production folder already holds %1 (add --resume to go on with an interrupted "
                               "production, --force to write into it): %2")
                    .arg(part, s.folder);
        return false;
    }
    return true;
}

} // namespace

ParsedOptions ParseOptions(const QStringList &arguments)
{
    ParsedOptions result;
    Options &o = result.options;
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")}, {}, QStringLiteral("DIR"));
    const QCommandLineOption beside(QStringList{QStringLiteral("b"), QStringLiteral("beside-source")});
    const QCommandLineOption multipage(QStringList{QStringLiteral("m"), QStringLiteral("multipage")});
    const QCommandLineOption keepPartial(QStringLiteral("keep-partial"));
    const QCommandLineOption digits(QStringLiteral("digits"), {}, QStringLiteral("N"));
    const QCommandLineOption padToCount(QStringLiteral("pad-to-count"));
    const QCommandLineOption skipExisting(QStringLiteral("skip-existing"));
    const QCommandLineOption pages(QStringLiteral("pages"), {}, QStringLiteral("LIST"));
    const QCommandLineOption timeLimit(QStringLiteral("time-limit"), {}, QStringLiteral("MINUTES"));
    const QCommandLineOption extension({QStringLiteral("e"), QStringLiteral("extension")}, {}, QStringLiteral("EXT"));
    const QCommandLineOption nul(QStringList{QStringLiteral("0"), QStringLiteral("null")});
    const QCommandLineOption renderers({QStringLiteral("j"), QStringLiteral("renderers")}, {}, QStringLiteral("N"));
    const QCommandLineOption shard(QStringLiteral("shard"), {}, QStringLiteral("I/N"));
    const QCommandLineOption profile(QStringList{QStringLiteral("p"), QStringLiteral("profile")}, {}, QStringLiteral("KIND"));
    const QCommandLineOption resolution(QStringList{QStringLiteral("r"), QStringLiteral("resolution")}, {}, QStringLiteral("DPI"));
    const QCommandLineOption threshold(QStringLiteral("threshold"), {}, QStringLiteral("PERCENT"));
    const QCommandLineOption antialias(QStringLiteral("antialias"));
    const QCommandLineOption passwordFile(QStringLiteral("password-file"), {}, QStringLiteral("FILE"));
    const ProductionOptions productionOptions;
    const QCommandLineOption &production = productionOptions.production;
    const QCommandLineOption json(QStringLiteral("json"));
    const QCommandLineOption quiet(QStringList{QStringLiteral("q"), QStringLiteral("quiet")});
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("V"), QStringLiteral("version")});
    parser.addOptions({output, beside, multipage, keepPartial, digits, padToCount, skipExisting, pages, timeLimit, extension, nul, renderers, shard, profile, resolution, threshold, antialias, passwordFile, json, quiet, help, version});
    parser.addOptions(productionOptions.all());
    if (!parser.parse(QStringList{QStringLiteral("quorvane-convert")} + arguments)) {
        result.error = parser.errorText();
        return result;
    }
    if (parser.isSet(help)) {
        o.action = Options::Action::Help;
        return result;
    }
    if (parser.isSet(version)) {
        o.action = Options::Action::Version;
        return result;
    }
    // A choice given twice is a slip in a script, not a preference for the last one.
    for (const QCommandLineOption *single : {&output, &digits, &pages, &timeLimit, &extension, &renderers, &shard, &profile, &resolution, &threshold, &passwordFile, &production, &productionOptions.prefix, &productionOptions.start, &productionOptions.stampText, &productionOptions.stampCorner}) {
        if (parser.values(*single).size() > 1) {
            result.error = QStringLiteral("--%1 is given more than once").arg(single->names().constLast());
            return result;
        }
    }

    o.inputs = parser.positionalArguments();
    o.multipage = parser.isSet(multipage);
    o.keepPartial = parser.isSet(keepPartial);
    o.padToPageCount = parser.isSet(padToCount);
    o.skipExisting = parser.isSet(skipExisting);
    o.nulSeparated = parser.isSet(nul);
    o.json = parser.isSet(json);
    o.quiet = parser.isSet(quiet);
    o.besideSource = parser.isSet(beside);
    o.outputFolder = parser.value(output);

    if (parser.isSet(extension)) {
        QString ext = parser.value(extension);
        if (ext.startsWith(u'.'))
            ext.remove(0, 1);
        // The extension becomes part of a name pattern: a separator or another wildcard would
        // make it match more than the user named.
        if (ext.isEmpty() || (ext != QStringLiteral("*") && ext.contains(QRegularExpression(QStringLiteral("[/\\\\*?\\[\\]]"))))) {
            result.error = QStringLiteral("--extension wants a file extension such as pdf, or * for every file");
            return result;
        }
        o.extension = ext;
    }
    if (parser.isSet(profile)) {
        const std::optional<ImageProfile::Kind> kind = ImageProfile::kindOfKey(parser.value(profile));
        if (!kind) {
            QStringList keys;
            for (ImageProfile::Kind k : ImageProfile::kinds())
                keys.append(ImageProfile::key(k));
            result.error = QStringLiteral("--profile wants one of: ") + keys.join(QStringLiteral(", "));
            return result;
        }
        o.profile.kind = *kind;
        o.kindChosen = true;
    }
    if (parser.isSet(resolution)) {
        const std::optional<int> dpi =
            wholeNumber(parser.value(resolution), ImageProfile::MinResolution, ImageProfile::MaxResolution);
        if (!dpi) {
            result.error = QStringLiteral("--resolution wants dots per inch from %1 to %2")
                               .arg(ImageProfile::MinResolution)
                               .arg(ImageProfile::MaxResolution);
            return result;
        }
        // Fax and screen pages have their resolution fixed: another would be silently ignored.
        if (!ImageProfile::takesResolution(o.profile.kind)) {
            result.error = QStringLiteral("the %1 profile has a fixed resolution").arg(ImageProfile::key(o.profile.kind));
            return result;
        }
        o.profile.resolution = *dpi;
        o.resolutionChosen = true;
    }
    if (parser.isSet(threshold)) {
        const std::optional<int> percent =
            wholeNumber(parser.value(threshold), ImageProfile::MinThreshold, ImageProfile::MaxThreshold);
        if (!percent) {
            result.error = QStringLiteral("--threshold wants a percentage from %1 to %2")
                               .arg(ImageProfile::MinThreshold)
                               .arg(ImageProfile::MaxThreshold);
            return result;
        }
        // Only black and white by one level takes it; another kind would silently ignore it.
        if (!ImageProfile::takesThreshold(o.profile.kind)) {
            result.error = QStringLiteral("--threshold is for the black-and-white and fax profiles");
            return result;
        }
        o.profile.threshold = *percent;
    }
    if (parser.isSet(antialias)) {
        if (!ImageProfile::takesAntialias(o.profile.kind)) {
            result.error = QStringLiteral("--antialias is for the colour, greyscale and screen profiles");
            return result;
        }
        o.profile.antialias = true;
    }
    if (parser.isSet(timeLimit)) {
        bool ok = false;
        const double minutes = parser.value(timeLimit).toDouble(&ok);
        // Given, it is a limit: 0 would be the default, which is had by not giving it. The rest
        // of its limits are the batch core's.
        if (!ok || !(minutes > 0)) {
            result.error = QStringLiteral("--time-limit wants minutes, more than 0 (0.5 is half a minute)");
            return result;
        }
        o.timeLimitMinutes = minutes;
    }
    const bool producing = parser.isSet(production);
    if (parser.isSet(digits)) {
        // In a production the digits are the production number's, which runs across the batch.
        const int most = producing ? ProductionSettings::MaxDigits : BatchLimits::MaxPageDigits;
        const std::optional<int> n = wholeNumber(parser.value(digits), 0, std::numeric_limits<int>::max());
        if (!n) {
            result.error = QStringLiteral("--digits wants a number from 1 to %1").arg(most);
            return result;
        }
        if (producing)
            o.production.numbers.digits = *n;
        else
            o.pageDigits = *n;
    }
    if (parser.isSet(pages)) {
        o.pages = parser.value(pages);
        // Empty would mean every page, which is had by not giving it.
        if (o.pages.isEmpty()) {
            result.error = QStringLiteral("--pages wants pages and ranges such as 1-3,7,10-");
            return result;
        }
    }
    if (parser.isSet(renderers)) {
        // Given, it is a number of renderers: 0 would be the default, had by not giving it.
        const std::optional<int> n = wholeNumber(parser.value(renderers), BatchLimits::MinRenderers, std::numeric_limits<int>::max());
        if (!n) {
            result.error = QStringLiteral("--renderers wants a number from %1 to %2").arg(BatchLimits::MinRenderers).arg(BatchLimits::MaxRenderers);
            return result;
        }
        o.renderers = *n;
    }
    if (parser.isSet(shard)) {
        const QStringList parts = parser.value(shard).split(u'/');
        const std::optional<int> count = parts.size() == 2 ? wholeNumber(parts[1], 1, 1000000) : std::nullopt;
        const std::optional<int> index = count ? wholeNumber(parts[0], 1, *count) : std::nullopt;
        if (!index) {
            result.error = QStringLiteral("--shard wants I/N with I from 1 to N, for instance 2/8");
            return result;
        }
        o.shard = *index;
        o.shardCount = *count;
    }

    if (producing && parser.isSet(productionOptions.rollback)) {
        // Nothing is converted: the production in the folder is taken back out.
        if (!o.inputs.isEmpty()) {
            result.error = QStringLiteral("--rollback takes no input: it takes the production in DIR back out");
            return result;
        }
        if (parseProduction(parser, productionOptions, o, result.error))
            o.action = Options::Action::RollBack;
        return result;
    }
    if (o.inputs.isEmpty()) {
        result.error = QStringLiteral("no input: name PDF files, folders, or - for a list on standard input");
        return result;
    }
    // An empty name (an unset variable in a script) would otherwise mean the working folder.
    if (o.inputs.contains(QString())) {
        result.error = QStringLiteral("an input is empty");
        return result;
    }
    if (o.inputs.count(QStringLiteral("-")) > 1) {
        result.error = QStringLiteral("standard input (-) can be read only once");
        return result;
    }
    if (o.nulSeparated && !o.inputs.contains(QStringLiteral("-"))) {
        result.error = QStringLiteral("-0 describes the list on standard input, but - is not among the inputs");
        return result;
    }
    if (producing) {
        if (!parseProduction(parser, productionOptions, o, result.error))
            return result;
        for (const QCommandLineOption *other : {&output, &beside, &multipage, &keepPartial, &padToCount, &skipExisting, &pages, &shard}) {
            if (parser.isSet(*other)) {
                result.error = QStringLiteral("--%1 does not go with --production").arg(other->names().constLast());
                return result;
            }
        }
        if (o.production.start == ProductionSettings::Start::Resume) {
            for (const QCommandLineOption *own : {&digits, &profile, &resolution, &threshold, &antialias}) {
                if (parser.isSet(*own)) {
                    result.error = QStringLiteral("--%1 does not go with --resume: the production goes on as it began")
                                       .arg(own->names().constLast());
                    return result;
                }
            }
        }
    }
    for (const QCommandLineOption *only : productionOptions.productionOnly()) {
        if (!producing && parser.isSet(*only)) {
            result.error = QStringLiteral("--%1 is for --production").arg(only->names().constLast());
            return result;
        }
    }
    // Every limit of the job is the batch core's, the window's too.
    if (const auto [choice, problem] = ChoicesProblem(o.choices()); choice != BatchChoices::Choice::None) {
        using Choice = BatchChoices::Choice;
        switch (choice) {
        case Choice::PageDigits:
            result.error = QStringLiteral("--digits wants ") + problem;
            break;
        case Choice::Renderers:
            result.error = QStringLiteral("--renderers wants ") + problem;
            break;
        case Choice::TimeLimit:
            result.error = QStringLiteral("--time-limit wants ") + problem;
            break;
        case Choice::Pages:
            result.error = QStringLiteral("--pages wants ") + problem;
            break;
        case Choice::Prefix:
            result.error = QStringLiteral("--production wants --prefix: ") + problem;
            break;
        case Choice::Numbers:
            result.error = QStringLiteral("--digits or --start: ") + problem;
            break;
        case Choice::StampText:
            result.error = QStringLiteral("--stamp-text: ") + problem;
            break;
        case Choice::None:
            break;
        }
        return result;
    }
    if (!producing && o.besideSource == parser.isSet(output)) {
        result.error = QStringLiteral("choose where the TIFF files go: --output DIR or --beside-source");
        return result;
    }
    // The pages' paths are text: a folder whose path is not UTF-8 cannot be named in them.
    const QString outputPath =
        QDir::isRelativePath(o.outputFolder) ? CurrentFolderPath() + u'/' + o.outputFolder : o.outputFolder;
    if (!producing && !o.besideSource && HasStrayBytes(outputPath)) {
        result.error = QStringLiteral("the output folder's path is not valid UTF-8 (rename it): ") + o.outputFolder;
        return result;
    }
    if (!producing && !o.besideSource && !IsFolder(o.outputFolder)) {
        result.error = QStringLiteral("the output folder does not exist: ") + o.outputFolder;
        return result;
    }
    // Read once, now: a file that cannot give one is a usage error before anything is converted.
    if (parser.isSet(passwordFile)) {
        if (parser.value(passwordFile).isEmpty()) {
            result.error = QStringLiteral("--password-file wants a file whose first line is the password");
            return result;
        }
        o.password = ReadPasswordFile(parser.value(passwordFile), result.error);
        if (!o.password)
            return result;
    }
    return result;
}

BatchChoices Options::choices() const
{
    BatchChoices c;
    c.method = ConversionJob::Method::Ghostscript;
    c.multipage = multipage;
    c.keepPartialDocuments = keepPartial;
    c.pageDigits = pageDigits;
    c.padToPageCount = padToPageCount;
    c.pages = pages;
    c.timeLimitMinutes = timeLimitMinutes;
    c.destination = besideSource ? ConversionJob::Destination::BesideSource : ConversionJob::Destination::Folder;
    if (!besideSource)
        c.outputFolder = QDir::toNativeSeparators(QDir(outputFolder).absolutePath());
    c.profile = profile;
    c.kindChosen = kindChosen;
    c.resolutionChosen = resolutionChosen;
    c.renderers = renderers;
    // Nothing may wait for a click: failures are told in the lines.
    c.dontStopForFailures = true;
    if (!production.folder.isEmpty())
        c.production = production;
    return c;
}
