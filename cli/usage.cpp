/*
 * Builds the help text and the roff manual page from one set of strings and one option table, so
 * both say the same. Table entries with no text get theirs from ImageProfile, so the listed kinds
 * and resolution limits follow what the engine knows. UsageText wraps paragraphs to 78 columns and
 * sets option bodies in a 24-column hanging indent. ManualPage escapes each string for roff and
 * leaves filling to the formatter.
 */
#include "usage.h"

#include "imageprofile.h"

#include <QStringList>

namespace {

// One row of the option table: the names as shown, such as "-o, --output DIR", and the
// explanation.
struct OptionDoc
{
    const char *names;
    // Null where optionText builds the paragraph at run time.
    const char *text;
};

// Used only by the manual page's NAME section.
const char *const Name = "quorvane-convert";
const char *const Summary = "convert PDF files to TIFF images";
// Two lines; the help puts them after "Usage: ", the manual page in a no-fill block so the line
// break stays.
const char *const Synopsis = "quorvane-convert [OPTION]... (--output DIR | --beside-source) INPUT...\n"
                             "   or: quorvane-convert [OPTION]... --production DIR --prefix PREFIX INPUT...";

const char *const Description =
    "Renders every page of each PDF with Ghostscript (by default at 300 dpi in 24-bit colour, LZW) and writes one "
    "TIFF file per page (NAME-001.tif, NAME-002.tif, ...) or, with --multipage, one multipage TIFF per "
    "document (NAME.tif). An INPUT is a PDF file, a folder (it and all of its sub-folders are searched "
    "for files with the extension, as \"Add All PDF File(s) In Folder\" does), or - for a list of such "
    "paths on standard input. Page files of the same name are replaced; nothing else is touched. "
    "The window's remembered choices are neither read nor changed.";

// Printed in this order by both UsageText and ManualPage.
const OptionDoc Options[] = {
    {"-o, --output DIR", "Write the TIFF files into the folder DIR, which must exist."},
    {"-b, --beside-source", "Write the TIFF files into the folder of each PDF."},
    {"-m, --multipage", "One multipage TIFF per document instead of one TIFF per page."},
    {"--keep-partial", "Keep the pages of a document some of whose pages could not be rendered, instead of "
                       "failing it whole."},
    {"--pages LIST", "Render only these pages of each document: pages and ranges between commas, such as "
                     "1-3,7,10- (10- runs to the end, -3 from the start). Page files keep the document's own "
                     "numbers (page 7 is NAME-007.tif); a multipage file holds the pages in the document's "
                     "order. Pages past a document's end are left out; a document with none of them fails."},
    {"--digits N", "Number page files with at least N digits (1 to 9; default 3: NAME-001.tif)."},
    {"--pad-to-count", "Number each document's page files with as many digits as its page count has, if "
                       "that is more, so that they sort in order (NAME-0001.tif ... NAME-1200.tif)."},
    {"--time-limit MINUTES", "End a document still rendering after MINUTES (decimals allowed) and report it "
                             "failed (\"took longer than MINUTES minutes\"); the batch goes on. Default: 10 "
                             "minutes and half a minute per page."},
    {"--skip-existing", "Skip a document whose output is complete and newer than the PDF (its multipage file, "
                        "or a page file for every page), so that an interrupted batch resumes where it "
                        "stopped; it is reported as skipped."},
    {"-e, --extension EXT", "The extension searched for in folders (default pdf; * for every file)."},
    {"-0, --null", "The list on standard input is separated by NUL characters instead of lines."},
    // These two list what the engine knows (see optionText).
    {"-p, --profile KIND", nullptr},
    {"-r, --resolution DPI", nullptr},
    {"--threshold PERCENT", "For black-and-white and fax: a pixel lighter than PERCENT of white (1 to 99; "
                            "default 50) turns white, a darker one black. Raise it for faint originals."},
    {"--antialias", "For colour, greyscale and screen: smooth the edges of text and graphics (off by default, "
                    "which keeps pages exactly as earlier versions made them)."},
    {"--password-file FILE", "Try the password on the first line of FILE on every document that opens only "
                             "with a password. Without it, while standard input is a terminal, each such "
                             "document's password is asked for there, not echoed (an empty answer skips it); "
                             "otherwise such documents fail (\"password-protected PDF\"). A password is never "
                             "shown, logged or passed to another program where others could read it."},
    {"-j, --renderers N", "Render N documents at once (default: one per processor core)."},
    {"--shard I/N", "Convert only the I-th of N equal shares (I from 1 to N) of the sorted input list, "
                    "so that N machines or jobs can share one batch."},
    {"--production DIR", "Make a production in DIR (made if missing) instead: the documents' pages, in list "
                         "order, numbered PREFIX000000001 on across the batch, each written as "
                         "DIR/IMAGES/001/PREFIX000000001.tif in folders of 1,000 images (IMAGES/001 holds the "
                         "first 1,000 images written, whatever --start is), black and white Group 4 at 300 dpi "
                         "unless --profile or --resolution say otherwise, each page stamped with its number in a "
                         "band the page is scaled down a little to leave free. Each document's text goes to "
                         "DIR/TEXT/001/PREFIX000000001.txt (named by its first page; pages separated by a form "
                         "feed). At the end DIR/DATA holds PREFIX.opt "
                         "(Opticon image load file), PREFIX.dat (Concordance: BEGBATES, ENDBATES, PGCOUNT, "
                         "FILENAME, SOURCEPATH; UTF-8 with a byte-order mark) and PREFIX-failed.txt (each "
                         "failed document: path, a tab, the reason), naming only documents whose every page is "
                         "there. A document that fails takes no numbers. In a file name written into them, a "
                         "control character or the quote character \u00FE is written as \\xHH. DIR keeps a record "
                         "of the production (.quorvane-production) for --resume and --rollback. A DIR that "
                         "already has IMAGES, DATA or TEXT is refused. Not with --output, --beside-source, "
                         "--multipage, --pages, --keep-partial, --pad-to-count, --skip-existing or --shard; "
                         "--digits N there gives the number's digits (1 to 15; default 9)."},
    {"--prefix PREFIX", "The production number's prefix: letters, digits, - and _, up to 40, not beginning with - or _."},
    {"--start N", "The production's first number (default 1)."},
    {"--stamp-text TEXT", "A line drawn beside each page's number, such as CONFIDENTIAL (up to 60 letters, "
                          "digits, spaces and punctuation of Western European languages)."},
    {"--stamp-corner CORNER", "Where the stamp goes: bottom-right (the default), bottom-left, top-right or top-left."},
    {"--no-stamp", "Pages keep their size and carry no stamp."},
    {"--no-text", "No TEXT folder."},
    {"--resume", "Go on with the interrupted production in DIR from its last whole document, with its own "
                 "numbers, stamp and kind of image: documents it finished are skipped as already produced "
                 "(known by their bytes, wherever they lie now; a file changed since is a new document), what "
                 "the interrupted document left is removed. Give it the same inputs."},
    {"--rollback", "Take the production in DIR back out (the images and text its record names as its own, "
                   "its load files and record; folders left empty) and convert nothing; no INPUT."},
    {"--force", "Write a production into a DIR that already has IMAGES, DATA or TEXT; no image there is replaced "
                "(a document whose image name is taken fails), the load files are. A DIR holding another "
                "production is refused: resume it or roll it back first."},
    {"--json", "Report each document as one JSON object per line instead of text."},
    {"-q, --quiet", "Report only the documents that failed; no progress."},
    {"-h, --help", "Show this help and exit."},
    {"-V, --version", "Show the version and exit."},
};

// Wrapped like the other paragraphs, every line indented two columns.
const char *const Output =
    "One line per document on standard output, as each is done and in list order (paths that are missing, "
    "not regular files or not UTF-8 first, then those skipped as up to date). The fields are separated by two blanks, and a control character in a "
    "path is written as \\xHH. With --json each line is a JSON object instead. While standard error "
    "is a terminal, a progress line is shown there. A file whose path is not valid UTF-8 is not converted "
    "but reported failed (\"file name is not valid UTF-8\"; rename it to convert it), each such byte of "
    "its path written as \\xHH; its JSON object has \"path\" with U+FFFD in their place and "
    "\"path_bytes\", the path's exact bytes in base64.";

// Shown as they stand, not wrapped.
const char *const OutputLines =
    "converted  N pages  PATH\n"
    "converted  N pages; font substituted: NAME; repaired  PATH\n"
    "failed  REASON  PATH\n"
    "skipped  up to date  PATH\n"
    "skipped  already produced  PATH\n"
    "{\"status\":\"converted\",\"pages\":N,\"path\":\"PATH\"}\n"
    "{\"status\":\"converted\",\"pages\":N,\"fonts_substituted\":[\"NAME\"],\"repaired\":true,\"path\":\"PATH\"}\n"
    "{\"status\":\"failed\",\"reason\":\"REASON\",\"path\":\"PATH\"}\n"
    "{\"status\":\"skipped\",\"reason\":\"up to date\",\"path\":\"PATH\"}\n"
    "{\"status\":\"skipped\",\"reason\":\"already produced\",\"path\":\"PATH\"}\n"
    "{\"status\":\"failed\",\"reason\":\"REASON\",\"path\":\"PATH\",\"path_bytes\":\"BASE64\"}";

const char *const ExitStatus =
    "0 every document converted; 1 at least one failed (the others were still converted); 2 usage "
    "error (nothing was converted). Interrupted (Ctrl-C, SIGINT), the program ends every renderer at "
    "once, removes the pages of the document in hand and ends by that signal.";

// Printed line by line without wrapping, each line indented two columns in the help.
const char *const Example =
    "quorvane-convert --output out scans/\n"
    "find /srv/mail -name '*.pdf' -print0 | quorvane-convert -0 --beside-source --multipage -\n"
    "parallel -j1 -S host1,host2 quorvane-convert --shard {}/2 --output /nfs/out /nfs/in ::: 1 2";

// All the texts are UTF-8 literals, such as the þ in the production option.
QString text(const char *s)
{
    return QString::fromUtf8(s);
}

// Wraps to the width, each line after the first indented.
QString wrapped(const QString &paragraph, int width, const QString &indent)
{
    // The words split on single spaces with empty parts skipped, so runs of spaces collapse;
    // newlines are not split on.
    QStringList lines;
    QString line;
    for (const QString &word : paragraph.split(u' ', Qt::SkipEmptyParts)) {
        // A word goes on the current line while indent, line, one space and word fit in the width;
        // with a 24-column indent and width 78 that leaves 54 columns. A word longer than that
        // still goes on a line of its own, because an empty line always takes the next word.
        if (!line.isEmpty() && indent.size() + line.size() + 1 + word.size() > width) {
            lines.append(indent + line);
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    // Every line, the first one too, gets the indent; UsageText removes it from the first line of
    // an option body. An empty paragraph gives an empty string.
    if (!line.isEmpty())
        lines.append(indent + line);
    return lines.join(u'\n');
}

// Roff text: a leading dot or quote would be read as a request, a backslash as an escape.
QString roff(const QString &s)
{
    QString out = s;
    // Backslashes are replaced first, so the backslashes added for hyphens and leading dots are
    // not doubled in turn.
    out.replace(u'\\', QStringLiteral("\\e"));
    // A plain hyphen may print as a hyphen in a manual page; escaped, option names keep the minus
    // sign a shell needs.
    out.replace(u'-', QStringLiteral("\\-"));
    QStringList lines = out.split(u'\n');
    for (QString &line : lines) {
        // Only line starts matter: "\&" there, an empty escape, keeps a dot or quote from being
        // read as a request.
        if (line.startsWith(u'.') || line.startsWith(u'\''))
            line.prepend(QStringLiteral("\\&"));
    }
    return lines.join(u'\n');
}

QString optionText(const OptionDoc &option)
{
    if (option.text)
        return text(option.text);
    // `kinds` lists every image kind; `fixed` only those that take no resolution, named in the
    // resolution paragraph.
    QStringList kinds;
    QStringList fixed;
    for (ImageProfile::Kind kind : ImageProfile::kinds()) {
        kinds.append(ImageProfile::key(kind));
        if (!ImageProfile::takesResolution(kind))
            fixed.append(ImageProfile::key(kind));
    }
    // Told apart by name only: any null-text entry without "--profile" gets the resolution
    // paragraph.
    if (QString::fromUtf8(option.names).contains(QStringLiteral("--profile")))
        return QStringLiteral("The kind of image: %1 (default colour: 24-bit, LZW).").arg(kinds.join(QStringLiteral(", ")));
    // The default is Colour's own resolution, matching the profile default named in the other
    // paragraph.
    return QStringLiteral("Dots per inch, from %1 to %2 (default %3); %4 pages have theirs fixed.")
        .arg(ImageProfile::MinResolution)
        .arg(ImageProfile::MaxResolution)
        .arg(ImageProfile::ownResolution(ImageProfile::Kind::Colour))
        .arg(fixed.join(QStringLiteral(" and ")));
}

} // namespace

QString UsageText()
{
    // Summary has no final full stop of its own; one is added here.
    QString out = QStringLiteral("Usage: %1\n%2.\n\n").arg(text(Synopsis), text(Summary));
    out += wrapped(text(Description), 78, {}) + QStringLiteral("\n\nOptions:\n");
    for (const OptionDoc &option : Options) {
        const QString names = QStringLiteral("  ") + text(option.names);
        // The body comes back indented 24 columns on every line, the first included.
        QString body = wrapped(optionText(option), 78, QString(24, u' '));
        // A name of up to 22 columns, counting the two leading spaces, fits in the 24-column
        // gutter with a blank to spare, so the body's first line follows it after the indent is
        // cut off: "  -o, --output DIR" (18 columns) is padded to 24. "  --stamp-corner CORNER" is
        // 23 columns, so its name stands alone and the whole indented body goes below.
        if (names.size() < 23)
            out += names.leftJustified(24) + body.mid(24) + u'\n';
        else
            out += names + u'\n' + body + u'\n';
    }
    out += QStringLiteral("\nOutput:\n") + wrapped(text(Output), 78, QStringLiteral("  ")) + u'\n';
    // The sample lines are indented four columns and never wrapped, since their fields are
    // separated by two blanks.
    for (const QString &line : text(OutputLines).split(u'\n'))
        out += QStringLiteral("    ") + line + u'\n';
    // No newline after the exit paragraph; the next string starts with two.
    out += QStringLiteral("\nExit status:\n") + wrapped(text(ExitStatus), 78, QStringLiteral("  "));
    out += QStringLiteral("\n\nExamples:\n");
    for (const QString &line : text(Example).split(u'\n'))
        out += QStringLiteral("  ") + line + u'\n';
    return out;
}

QString ManualPage(const QString &version)
{
    // The third field, where a manual page usually puts its date, is left empty.
    QString out = QStringLiteral(".TH QUORVANE-CONVERT 1 \"\" \"Quorvane %1\" \"User Commands\"\n").arg(version);
    // The "\-" between name and summary is added here after escaping, so roff sees it as an escape
    // and not as a doubled backslash.
    out += QStringLiteral(".SH NAME\n%1 \\- %2\n").arg(roff(text(Name)), roff(text(Summary)));
    out += QStringLiteral(".SH SYNOPSIS\n.nf\n%1\n.fi\n").arg(roff(text(Synopsis)));
    out += QStringLiteral(".SH DESCRIPTION\n%1\n.SH OPTIONS\n").arg(roff(text(Description)));
    // Each option is a tagged paragraph: the names in bold on the tag line, the text indented
    // below.
    for (const OptionDoc &option : Options)
        out += QStringLiteral(".TP\n.B %1\n%2\n").arg(roff(text(option.names)), roff(optionText(option)));
    // The sample lines sit in an indented no-fill block, so they show as they stand, as in the
    // help.
    out += QStringLiteral(".SH OUTPUT\n%1\n.PP\n.RS\n.nf\n%2\n.fi\n.RE\n").arg(roff(text(Output)), roff(text(OutputLines)));
    out += QStringLiteral(".SH EXIT STATUS\n%1\n").arg(roff(text(ExitStatus)));
    // No-fill keeps each example command on its own line.
    out += QStringLiteral(".SH EXAMPLES\n.nf\n%1\n.fi\n").arg(roff(text(Example)));
    out += QStringLiteral(".SH SEE ALSO\n.BR gs (1)\n");
    return out;
}
