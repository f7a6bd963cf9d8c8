#include "stampprogram.h"

#include "pathnames.h"

#include <QSaveFile>

namespace {

constexpr qint64 LastNumber = 99'999'999'999'999'999; // counting on from it stays within 64 bits

// Everything but the data, which the program's head defines in the dictionary QvStamp:
// Base (the number of the page Ghostscript counts as 0), Digits, Prefix, Text, Top, Right.
// Procedures reach it through userdict by name, whatever the interpreter's dictionary stack
// holds when it ends a page. Stamped after the page is drawn, on the default matrix. The content
// keeps 95% of the page; the type is at most 11 points at the page's own scale (read at 300 dpi
// and by OCR), smaller only where the band or the page's width is too small for it.
const char Body[] = R"(/Scale 0.95 def
/Font /Helvetica findfont dup length dict begin { 1 index /FID ne { def } { pop pop } ifelse } forall
 /Encoding ISOLatin1Encoding def currentdict end /QvStampFont exch definefont def
/PriorBegin currentpagedevice /BeginPage get def
/PriorEnd currentpagedevice /EndPage get def
/Size { currentpagedevice /PageSize get aload pop /H exch def /W exch def
 /Band 1 Scale sub H mul def /Margin 1 Scale sub W mul 2 div def } bind def
/Padded { 24 string cvs Digits 1 index length sub dup 0 gt
 { Digits string 0 1 Digits 1 sub { 1 index exch 48 put } for dup 4 1 roll 3 1 roll exch putinterval } { pop } ifelse } bind def
/Parts { Right { Text length 0 gt { Text (  ) } if Prefix Key } { Prefix Key Text length 0 gt { (  ) Text } if } ifelse } bind def
/Width { mark Parts 0 counttomark 1 sub { exch stringwidth pop add } repeat exch pop } bind def
/Draw { Base add Padded /Key exch def gsave initgraphics Size
 Font 1 scalefont setfont W Margin 2 mul sub Width div 11 min Band 0.6 mul min /Em exch def
 Font Em scalefont setfont
 Right { W Margin sub Width sub } { Margin } ifelse
 Top { H Band 2 div sub } { Band 2 div } ifelse Em 0.35 mul sub moveto
 0 setgray mark Parts counttomark -1 1 { -1 roll show } for pop grestore } bind def
end
<< /BeginPage { dup userdict /QvStamp get /PriorBegin get exec pop
   userdict /QvStamp get begin Size Margin Top { 0 } { Band } ifelse translate Scale dup scale end }
 /EndPage { 2 copy 2 lt { userdict /QvStamp get begin Draw end } { pop } ifelse
   userdict /QvStamp get /PriorEnd get exec } >> setpagedevice
)";

QByteArray Hex(const QString &latin1)
{
    return '<' + latin1.toLatin1().toHex() + '>';
}

} // namespace

QByteArray StampProgram(const PageStamp &stamp, qint64 firstNumber)
{
    if (!stamp.isValid() || firstNumber < 0 || firstNumber > LastNumber)
        return {};
    const bool top = stamp.corner == PageStamp::Corner::TopLeft || stamp.corner == PageStamp::Corner::TopRight;
    const bool right = stamp.corner == PageStamp::Corner::TopRight || stamp.corner == PageStamp::Corner::BottomRight;
    // Ghostscript counts the pages it outputs through its whole life (a renderer kept warm renders
    // many documents): the first page of these is the one it counts next.
    return "userdict /QvStamp 24 dict put userdict /QvStamp get begin\n/Base " + QByteArray::number(firstNumber)
        + " currentpagedevice /PageCount get sub def\n/Digits " + QByteArray::number(stamp.digits) + " def\n/Prefix "
        + Hex(stamp.prefix) + " def\n/Text " + Hex(stamp.text) + " def\n/Top " + (top ? "true" : "false")
        + " def\n/Right " + (right ? "true" : "false") + " def\n" + Body;
}

QString StampFileName()
{
    return QStringLiteral("stamp.ps");
}

bool WriteStampFile(const QString &folder, const PageStamp &stamp, qint64 firstNumber)
{
    const QByteArray program = StampProgram(stamp, firstNumber);
    if (program.isEmpty())
        return false;
    QSaveFile file(JoinPath(folder, StampFileName()));
    return file.open(QIODevice::WriteOnly) && file.write(program) == program.size() && file.commit();
}
