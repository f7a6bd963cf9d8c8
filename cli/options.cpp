/*
 * Turns the command line into Options, or into the first error found, worded for the user.
 * ParseOptions runs a parser that holds ConvertOptions and ProductionOptions, and answers --help
 * and --version before anything else. It then refuses repeated valued options, takes the switches,
 * and runs the parsing steps in a fixed order; each step stops at its first error by filling
 * `error` and returning false. A rollback takes its own short path. Otherwise the inputs, the
 * production choices, the batch core's limits (through Options::choices), the output folder and
 * the password file are checked in turn.
 */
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
    // Nine digits at most keep toInt within the range of int (999999999 is below 2147483647), so
    // the range check sees the true value.
    if (text.isEmpty() || text.size() > 9)
        return std::nullopt;
    for (QChar c : text) {
        // isDigit also accepts the digits of other scripts, whose code points lie above '9'; the
        // second test keeps only 0 to 9.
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
    // Fifteen digits stay well within qint64, so toLongLong cannot overflow.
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
        // --production itself is left out; checkProductionChoices uses this list to refuse these
        // options when there is no production.
        return {&prefix, &start, &force, &resume, &rollback, &stampText, &stampCorner, &noStamp, &noText};
    }
};

bool parseProduction(const QCommandLineParser &parser, const ProductionOptions &p, Options &o, QString &error)
{
    ProductionSettings &s = o.production;
    s.folder = parser.value(p.production);
    // A rollback works on an existing production, as a resume does, so both refuse the numbering
    // and stamp options below.
    const bool resuming = parser.isSet(p.resume) || parser.isSet(p.rollback);
    // Each bool adds as 0 or 1: --force with --resume gives 2 and is refused.
    if (parser.isSet(p.force) + parser.isSet(p.resume) + parser.isSet(p.rollback) > 1) {
        error = QStringLiteral("choose one of --force, --resume and --rollback");
        return false;
    }
    // A rollback on its own leaves the start as New; the test near the end still lets it through.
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
        // An empty result from prefixProblem means the prefix is accepted; any other text is the
        // reason, put after the option's name.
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
        // digits may already hold the value of --digits, because parseRun runs before this. With
        // start 12345 and 4 digits, the number has 5 characters and is refused.
        if (QString::number(s.numbers.start).size() > s.numbers.digits) {
            error = QStringLiteral("--start %1 has more than the %2 digits of the production number")
                        .arg(s.numbers.start)
                        .arg(s.numbers.digits);
            return false;
        }
        // The stamp and the text are on unless they are switched off.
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
        // With no stamp, a stamp text or corner would have no effect, so the combination is
        // refused rather than ignored.
        if (!s.stamp && (parser.isSet(p.stampText) || parser.isSet(p.stampCorner))) {
            error = QStringLiteral("--no-stamp does not go with --stamp-text or --stamp-corner");
            return false;
        }
    }
    // Joined as text rather than resolved by QDir, so the bytes of the working folder are checked
    // too.
    const QString path = QDir::isRelativePath(s.folder) ? CurrentFolderPath() + u'/' + s.folder : s.folder;
    if (HasStrayBytes(path)) {
        error = QStringLiteral("the production folder's path is not valid UTF-8 (rename it): ") + s.folder;
        return false;
    }
    // A folder that does not exist yet passes; only an existing path that is not a folder is
    // refused.
    if (FileExists(s.folder) && !IsFolder(s.folder)) {
        error = QStringLiteral("the production folder is not a folder: ") + s.folder;
        return false;
    }
    // Forcing, resuming and rolling back all act on what the folder holds, so only a new
    // production is refused an occupied folder.
    if (s.start != ProductionSettings::Start::New || parser.isSet(p.rollback))
        return true;
    // A non-empty answer from PartIn is taken to mean the folder holds a production, and it is
    // named in the message.
    const QString part = ProductionWriter::PartIn(s.folder);
    if (!part.isEmpty()) {
        error = QStringLiteral("the production folder already holds %1 (add --resume to go on with an interrupted "
                               "production, --force to write into it): %2")
                    .arg(part, s.folder);
        return false;
    }
    return true;
}

// Every option but the production's, by the names the user gives.
struct ConvertOptions
{
    // Each option here lists its long name last, so names().constLast() gives the name that
    // messages show, such as "output" for -o.
    QCommandLineOption output{{QStringLiteral("o"), QStringLiteral("output")}, {}, QStringLiteral("DIR")};
    QCommandLineOption beside{QStringList{QStringLiteral("b"), QStringLiteral("beside-source")}};
    QCommandLineOption multipage{QStringList{QStringLiteral("m"), QStringLiteral("multipage")}};
    QCommandLineOption keepPartial{QStringLiteral("keep-partial")};
    QCommandLineOption digits{QStringLiteral("digits"), {}, QStringLiteral("N")};
    QCommandLineOption padToCount{QStringLiteral("pad-to-count")};
    QCommandLineOption skipExisting{QStringLiteral("skip-existing")};
    QCommandLineOption pages{QStringLiteral("pages"), {}, QStringLiteral("LIST")};
    QCommandLineOption timeLimit{QStringLiteral("time-limit"), {}, QStringLiteral("MINUTES")};
    QCommandLineOption extension{{QStringLiteral("e"), QStringLiteral("extension")}, {}, QStringLiteral("EXT")};
    QCommandLineOption nul{QStringList{QStringLiteral("0"), QStringLiteral("null")}};
    QCommandLineOption renderers{{QStringLiteral("j"), QStringLiteral("renderers")}, {}, QStringLiteral("N")};
    QCommandLineOption shard{QStringLiteral("shard"), {}, QStringLiteral("I/N")};
    QCommandLineOption profile{QStringList{QStringLiteral("p"), QStringLiteral("profile")}, {}, QStringLiteral("KIND")};
    QCommandLineOption resolution{QStringList{QStringLiteral("r"), QStringLiteral("resolution")}, {}, QStringLiteral("DPI")};
    QCommandLineOption threshold{QStringLiteral("threshold"), {}, QStringLiteral("PERCENT")};
    QCommandLineOption antialias{QStringLiteral("antialias")};
    QCommandLineOption passwordFile{QStringLiteral("password-file"), {}, QStringLiteral("FILE")};
    QCommandLineOption json{QStringLiteral("json")};
    QCommandLineOption quiet{QStringList{QStringLiteral("q"), QStringLiteral("quiet")}};
    QCommandLineOption help{QStringList{QStringLiteral("h"), QStringLiteral("help")}};
    QCommandLineOption version{QStringList{QStringLiteral("V"), QStringLiteral("version")}};

    QList<QCommandLineOption> all() const
    {
        return {output, beside, multipage, keepPartial, digits, padToCount, skipExisting, pages, timeLimit, extension, nul, renderers, shard, profile, resolution, threshold, antialias, passwordFile, json, quiet, help, version};
    }
};

// The parser with every option the command line knows.
struct CommandLine
{
    CommandLine()
    {
        // Compacted short options read -bm as -b -m. Options after the inputs still count, so
        // "a.pdf -o out" sets the output folder.
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
        parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
        // An option not added here makes parse() fail with an unknown-option error.
        parser.addOptions(c.all());
        parser.addOptions(p.all());
    }

    QCommandLineParser parser;
    const ConvertOptions c;
    const ProductionOptions p;
};

// A choice given twice is a slip in a script, not a preference for the last one.
bool refuseRepeated(const CommandLine &line, QString &error)
{
    const ConvertOptions &c = line.c;
    const ProductionOptions &p = line.p;
    // Only valued options are listed, because a switch given twice means the same as given once.
    // For -o a -o b, values() holds two entries and the message names --output.
    for (const QCommandLineOption *single : {&c.output, &c.digits, &c.pages, &c.timeLimit, &c.extension, &c.renderers, &c.shard, &c.profile, &c.resolution, &c.threshold, &c.passwordFile, &p.production, &p.prefix, &p.start, &p.stampText, &p.stampCorner}) {
        if (line.parser.values(*single).size() > 1) {
            error = QStringLiteral("--%1 is given more than once").arg(single->names().constLast());
            return false;
        }
    }
    return true;
}

// The switches, which cannot be wrong, and the inputs and output folder as given.
void takeSwitches(const CommandLine &line, Options &o)
{
    const QCommandLineParser &parser = line.parser;
    const ConvertOptions &c = line.c;
    // The positional arguments are the inputs; checkInputs tests them later.
    o.inputs = parser.positionalArguments();
    o.multipage = parser.isSet(c.multipage);
    o.keepPartial = parser.isSet(c.keepPartial);
    o.padToPageCount = parser.isSet(c.padToCount);
    o.skipExisting = parser.isSet(c.skipExisting);
    o.nulSeparated = parser.isSet(c.nul);
    o.json = parser.isSet(c.json);
    o.quiet = parser.isSet(c.quiet);
    o.besideSource = parser.isSet(c.beside);
    // Kept as given; checkOutput tests it, and Options::choices makes it absolute.
    o.outputFolder = parser.value(c.output);
}

bool parseExtension(const CommandLine &line, Options &o, QString &error)
{
    if (!line.parser.isSet(line.c.extension))
        return true;
    QString ext = line.parser.value(line.c.extension);
    // ".pdf" and "pdf" both give pdf; a lone "." becomes empty and is refused.
    if (ext.startsWith(u'.'))
        ext.remove(0, 1);
    // The extension becomes part of a name pattern: a separator or another wildcard would
    // make it match more than the user named.
    if (ext.isEmpty() || (ext != QStringLiteral("*") && ext.contains(QRegularExpression(QStringLiteral("[/\\\\*?\\[\\]]"))))) {
        error = QStringLiteral("--extension wants a file extension such as pdf, or * for every file");
        return false;
    }
    o.extension = ext;
    return true;
}

// The kind of image, its resolution, threshold and antialiasing.
bool parseImage(const CommandLine &line, Options &o, QString &error)
{
    const QCommandLineParser &parser = line.parser;
    const ConvertOptions &c = line.c;
    // The profile is read first, so the resolution, threshold and antialias checks below test the
    // chosen kind, or the default kind when none is given.
    if (parser.isSet(c.profile)) {
        const std::optional<ImageProfile::Kind> kind = ImageProfile::kindOfKey(parser.value(c.profile));
        if (!kind) {
            QStringList keys;
            for (ImageProfile::Kind k : ImageProfile::kinds())
                keys.append(ImageProfile::key(k));
            error = QStringLiteral("--profile wants one of: ") + keys.join(QStringLiteral(", "));
            return false;
        }
        o.profile.kind = *kind;
        // These flags record that the user gave the value, and they go on into BatchChoices.
        o.kindChosen = true;
    }
    if (parser.isSet(c.resolution)) {
        // wholeNumber applies the range, so a value outside it, a sign or a decimal point all get
        // the same message.
        const std::optional<int> dpi =
            wholeNumber(parser.value(c.resolution), ImageProfile::MinResolution, ImageProfile::MaxResolution);
        if (!dpi) {
            error = QStringLiteral("--resolution wants dots per inch from %1 to %2")
                        .arg(ImageProfile::MinResolution)
                        .arg(ImageProfile::MaxResolution);
            return false;
        }
        // Fax and screen pages have their resolution fixed: another would be silently ignored.
        if (!ImageProfile::takesResolution(o.profile.kind)) {
            error = QStringLiteral("the %1 profile has a fixed resolution").arg(ImageProfile::key(o.profile.kind));
            return false;
        }
        o.profile.resolution = *dpi;
        o.resolutionChosen = true;
    }
    if (parser.isSet(c.threshold)) {
        // The same range check as for the resolution; the threshold is then tested against the
        // profile's kind.
        const std::optional<int> percent =
            wholeNumber(parser.value(c.threshold), ImageProfile::MinThreshold, ImageProfile::MaxThreshold);
        if (!percent) {
            error = QStringLiteral("--threshold wants a percentage from %1 to %2")
                        .arg(ImageProfile::MinThreshold)
                        .arg(ImageProfile::MaxThreshold);
            return false;
        }
        // Only black and white by one level takes it; another kind would silently ignore it.
        if (!ImageProfile::takesThreshold(o.profile.kind)) {
            error = QStringLiteral("--threshold is for the black-and-white and fax profiles");
            return false;
        }
        o.profile.threshold = *percent;
    }
    if (parser.isSet(c.antialias)) {
        // Antialiasing takes no value; only the profile's kind can refuse it.
        if (!ImageProfile::takesAntialias(o.profile.kind)) {
            error = QStringLiteral("--antialias is for the colour, greyscale and screen profiles");
            return false;
        }
        o.profile.antialias = true;
    }
    return true;
}

// The run's own choices: time limit, page digits, pages, renderers, the shard of the list.
bool parseRun(const CommandLine &line, Options &o, QString &error)
{
    const QCommandLineParser &parser = line.parser;
    const ConvertOptions &c = line.c;
    if (parser.isSet(c.timeLimit)) {
        bool ok = false;
        const double minutes = parser.value(c.timeLimit).toDouble(&ok);
        // Given, it is a limit: 0 would be the default, which is had by not giving it. The rest
        // of its limits are the batch core's.
        if (!ok || !(minutes > 0)) {
            error = QStringLiteral("--time-limit wants minutes, more than 0 (0.5 is half a minute)");
            return false;
        }
        o.timeLimitMinutes = minutes;
    }
    // Whether a production was asked for decides which number --digits sets.
    const bool producing = parser.isSet(line.p.production);
    if (parser.isSet(c.digits)) {
        // In a production the digits are the production number's, which runs across the batch.
        const int most = producing ? ProductionSettings::MaxDigits : BatchLimits::MaxPageDigits;
        const std::optional<int> n = wholeNumber(parser.value(c.digits), 0, std::numeric_limits<int>::max());
        if (!n) {
            error = QStringLiteral("--digits wants a number from 1 to %1").arg(most);
            return false;
        }
        if (producing)
            o.production.numbers.digits = *n;
        else
            o.pageDigits = *n;
    }
    if (parser.isSet(c.pages)) {
        // The list itself is checked by the batch core, through checkLimits.
        o.pages = parser.value(c.pages);
        // Empty would mean every page, which is had by not giving it.
        if (o.pages.isEmpty()) {
            error = QStringLiteral("--pages wants pages and ranges such as 1-3,7,10-");
            return false;
        }
    }
    if (parser.isSet(c.renderers)) {
        // Given, it is a number of renderers: 0 would be the default, had by not giving it.
        const std::optional<int> n = wholeNumber(parser.value(c.renderers), BatchLimits::MinRenderers, std::numeric_limits<int>::max());
        if (!n) {
            error = QStringLiteral("--renderers wants a number from %1 to %2").arg(BatchLimits::MinRenderers).arg(BatchLimits::MaxRenderers);
            return false;
        }
        o.renderers = *n;
    }
    if (parser.isSet(c.shard)) {
        // "2/8" splits into 2 and 8. The count is read first, from 1 to 1000000, so that the index
        // can be bounded by it; "9/8" and "2/8/1" are refused.
        const QStringList parts = parser.value(c.shard).split(u'/');
        const std::optional<int> count = parts.size() == 2 ? wholeNumber(parts[1], 1, 1000000) : std::nullopt;
        const std::optional<int> index = count ? wholeNumber(parts[0], 1, *count) : std::nullopt;
        if (!index) {
            error = QStringLiteral("--shard wants I/N with I from 1 to N, for instance 2/8");
            return false;
        }
        o.shard = *index;
        o.shardCount = *count;
    }
    return true;
}

// The inputs as a list the batch can read.
bool checkInputs(const Options &o, QString &error)
{
    // Checked before the production choices, so a missing input is the error reported.
    if (o.inputs.isEmpty()) {
        error = QStringLiteral("no input: name PDF files, folders, or - for a list on standard input");
        return false;
    }
    // An empty name (an unset variable in a script) would otherwise mean the working folder.
    if (o.inputs.contains(QString())) {
        error = QStringLiteral("an input is empty");
        return false;
    }
    // Standard input is read as one list, so a second "-" is refused.
    if (o.inputs.count(QStringLiteral("-")) > 1) {
        error = QStringLiteral("standard input (-) can be read only once");
        return false;
    }
    // -0 only changes how the list on standard input is split, so without "-" it would do nothing.
    if (o.nulSeparated && !o.inputs.contains(QStringLiteral("-"))) {
        error = QStringLiteral("-0 describes the list on standard input, but - is not among the inputs");
        return false;
    }
    return true;
}

// A production's options, and none that a production does not take; outside one, none of its own.
bool checkProductionChoices(const CommandLine &line, Options &o, QString &error)
{
    const QCommandLineParser &parser = line.parser;
    const ConvertOptions &c = line.c;
    const bool producing = parser.isSet(line.p.production);
    if (producing) {
        if (!parseProduction(parser, line.p, o, error))
            return false;
        // These options are refused outright in a production, each named in the message by its
        // long name.
        for (const QCommandLineOption *other : {&c.output, &c.beside, &c.multipage, &c.keepPartial, &c.padToCount, &c.skipExisting, &c.pages, &c.shard}) {
            if (parser.isSet(*other)) {
                error = QStringLiteral("--%1 does not go with --production").arg(other->names().constLast());
                return false;
            }
        }
        // On resume, the numbering and the kind of image come from the production's record, so the
        // options that would set them are refused.
        if (o.production.start == ProductionSettings::Start::Resume) {
            for (const QCommandLineOption *own : {&c.digits, &c.profile, &c.resolution, &c.threshold, &c.antialias}) {
                if (parser.isSet(*own)) {
                    error = QStringLiteral("--%1 does not go with --resume: the production goes on as it began")
                                .arg(own->names().constLast());
                    return false;
                }
            }
        }
    }
    // Outside a production each of its own options is refused: --prefix alone gives "--prefix is
    // for --production".
    for (const QCommandLineOption *only : line.p.productionOnly()) {
        if (!producing && parser.isSet(*only)) {
            error = QStringLiteral("--%1 is for --production").arg(only->names().constLast());
            return false;
        }
    }
    return true;
}

// Every limit of the job is the batch core's, the window's too; refused, it is worded here by
// the option that gave it.
bool checkLimits(const Options &o, QString &error)
{
    // ChoicesProblem judges the same BatchChoices the batch will run with, and returns a refused
    // choice with its reason; None means the choices pass.
    const auto [choice, problem] = ChoicesProblem(o.choices());
    using Choice = BatchChoices::Choice;
    // Each case puts the option that set the choice before the core's reason, so the message
    // points at the command line.
    switch (choice) {
    case Choice::PageDigits:
        error = QStringLiteral("--digits wants ") + problem;
        break;
    case Choice::Renderers:
        error = QStringLiteral("--renderers wants ") + problem;
        break;
    case Choice::TimeLimit:
        error = QStringLiteral("--time-limit wants ") + problem;
        break;
    case Choice::Pages:
        error = QStringLiteral("--pages wants ") + problem;
        break;
    case Choice::Prefix:
        error = QStringLiteral("--production wants --prefix: ") + problem;
        break;
    case Choice::Numbers:
        error = QStringLiteral("--digits or --start: ") + problem;
        break;
    case Choice::StampText:
        error = QStringLiteral("--stamp-text: ") + problem;
        break;
    case Choice::None:
        return true;
    }
    // Every case but None ends here, with error filled.
    return false;
}

// Where the TIFF files go: one of --output and --beside-source, a folder that exists and whose
// path the pages can name. A production has its own folder.
bool checkOutput(const CommandLine &line, const Options &o, QString &error)
{
    // A production writes to its own folder, which parseProduction checks, so the output options
    // need no check here.
    if (line.parser.isSet(line.p.production))
        return true;
    // Exactly one of the two must be given. With neither, both sides are false; with both, both
    // are true; either way they are equal and the run is refused.
    if (o.besideSource == line.parser.isSet(line.c.output)) {
        error = QStringLiteral("choose where the TIFF files go: --output DIR or --beside-source");
        return false;
    }
    if (o.besideSource)
        return true;
    // The pages' paths are text: a folder whose path is not UTF-8 cannot be named in them.
    const QString outputPath =
        QDir::isRelativePath(o.outputFolder) ? CurrentFolderPath() + u'/' + o.outputFolder : o.outputFolder;
    if (HasStrayBytes(outputPath)) {
        error = QStringLiteral("the output folder's path is not valid UTF-8 (rename it): ") + o.outputFolder;
        return false;
    }
    // A missing output folder is refused, not created.
    if (!IsFolder(o.outputFolder)) {
        error = QStringLiteral("the output folder does not exist: ") + o.outputFolder;
        return false;
    }
    return true;
}

// Read once, now: a file that cannot give one is a usage error before anything is converted.
bool readPassword(const CommandLine &line, Options &o, QString &error)
{
    if (!line.parser.isSet(line.c.passwordFile))
        return true;
    const QString file = line.parser.value(line.c.passwordFile);
    // An empty name is refused here rather than passed on to be opened.
    if (file.isEmpty()) {
        error = QStringLiteral("--password-file wants a file whose first line is the password");
        return false;
    }
    // ReadPasswordFile is given error to fill; an empty optional fails the step.
    o.password = ReadPasswordFile(file, error);
    return o.password.has_value();
}

} // namespace

ParsedOptions ParseOptions(const QStringList &arguments)
{
    ParsedOptions result;
    Options &o = result.options;
    QString &error = result.error;
    CommandLine line;
    // parse() takes the first entry as the program's name, so one is put before the arguments; an
    // unknown or malformed option makes it fail and sets errorText().
    if (!line.parser.parse(QStringList{QStringLiteral("quorvane-convert")} + arguments)) {
        error = line.parser.errorText();
        return result;
    }
    // Help and version take precedence over every other option, even options that would be
    // refused.
    if (line.parser.isSet(line.c.help)) {
        o.action = Options::Action::Help;
        return result;
    }
    if (line.parser.isSet(line.c.version)) {
        o.action = Options::Action::Version;
        return result;
    }
    if (!refuseRepeated(line, error))
        return result;
    takeSwitches(line, o);
    // The steps stop at the first failure. parseRun comes before checkProductionChoices so that
    // --digits is in place when parseProduction compares the start number with it.
    if (!parseExtension(line, o, error) || !parseImage(line, o, error) || !parseRun(line, o, error))
        return result;

    // A rollback returns before checkInputs, which would refuse its empty input list, and before
    // the output checks, which it does not need.
    if (line.parser.isSet(line.p.production) && line.parser.isSet(line.p.rollback)) {
        // Nothing is converted: the production in the folder is taken back out.
        if (!o.inputs.isEmpty()) {
            error = QStringLiteral("--rollback takes no input: it takes the production in DIR back out");
            return result;
        }
        // Only a successful parse sets the RollBack action; on failure, error carries the reason.
        if (parseProduction(line.parser, line.p, o, error))
            o.action = Options::Action::RollBack;
        return result;
    }
    // Each check runs only if the ones before it passed. The result is valid when error is empty,
    // so the return value of readPassword is not needed.
    if (checkInputs(o, error) && checkProductionChoices(line, o, error) && checkLimits(o, error)
        && checkOutput(line, o, error))
        readPassword(line, o, error);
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
    // Only a folder destination carries a path, made absolute with native separators: "out" given
    // in /home/x becomes /home/x/out.
    if (!besideSource)
        c.outputFolder = QDir::toNativeSeparators(QDir(outputFolder).absolutePath());
    c.profile = profile;
    c.kindChosen = kindChosen;
    c.resolutionChosen = resolutionChosen;
    c.renderers = renderers;
    // Nothing may wait for a click: failures are told in the lines.
    c.dontStopForFailures = true;
    // The production settings are passed on only when a production folder was given.
    if (!production.folder.isEmpty())
        c.production = production;
    return c;
}
