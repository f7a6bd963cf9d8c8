#include "testpdf.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryFile>

bool WriteTestPdf(const QString &path, const QList<TestPage> &pages, const QString &userPassword)
{
    QString ps;
    int number = 0;
    for (const TestPage &page : pages) {
        ++number;
        ps += QStringLiteral("<< /PageSize [%1 %2] >> setpagedevice\n").arg(page.points.width()).arg(page.points.height());
        if (page.green >= 0)
            ps += QStringLiteral("%1 %2 0 setrgbcolor ").arg(page.grey / 255.0).arg(page.green / 255.0);
        else
            ps += QStringLiteral("%1 setgray ").arg(page.grey / 255.0);
        ps += QStringLiteral("0 0 %1 %2 rectfill\n").arg(page.points.width()).arg(page.points.height());
        if (!page.cropBox.isEmpty())
            ps += QStringLiteral("[ /CropBox [%1 %2 %3 %4] /PAGE pdfmark\n")
                      .arg(page.cropBox.left())
                      .arg(page.cropBox.top())
                      .arg(page.cropBox.right())
                      .arg(page.cropBox.bottom());
        ps += QStringLiteral("0 setgray /Helvetica findfont 10 scalefont setfont 4 4 moveto (%1) show showpage\n")
                  .arg(number);
    }
    QTemporaryFile program;
    if (!program.open())
        return false;
    program.write(ps.toLatin1());
    program.close();

    QStringList args{QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"),
                     QStringLiteral("-dNOPAUSE"), QStringLiteral("-sDEVICE=pdfwrite")};
    if (!userPassword.isEmpty()) {
        args << QStringLiteral("-sOwnerPassword=owner") + userPassword
             << QStringLiteral("-sUserPassword=") + userPassword << QStringLiteral("-dEncryptionR=3")
             << QStringLiteral("-dKeyLength=128");
    }
    args << QStringLiteral("-sOutputFile=") + path << program.fileName();
    QProcess gs;
    gs.start(QStringLiteral("gs"), args);
    return gs.waitForFinished(60000) && gs.exitStatus() == QProcess::NormalExit && gs.exitCode() == 0
           && QFile::exists(path);
}

bool WriteLockedPdf(const QString &path, const QList<TestPage> &pages, const QByteArray &userPassword, int keyBits)
{
    const QString plain = path + QStringLiteral(".plain.pdf");
    if (!WriteTestPdf(plain, pages))
        return false;
    QStringList args{QStringLiteral("--encrypt"), QString::fromUtf8(userPassword), QStringLiteral("owner-of-the-test"),
                     QString::number(keyBits)};
    if (keyBits == 128)
        args << QStringLiteral("--use-aes=y");
    args << QStringLiteral("--") << plain << path;
    QProcess qpdf;
    qpdf.start(QStringLiteral("qpdf"), args);
    const bool made = qpdf.waitForFinished(60000) && qpdf.exitStatus() == QProcess::NormalExit && qpdf.exitCode() == 0;
    QFile::remove(plain);
    return made && QFile::exists(path);
}

bool WriteTestPdf(const QString &path, int pageCount)
{
    QList<TestPage> pages;
    for (int i = 0; i < pageCount; ++i)
        pages.append(TestPage{QSize(72 + 24 * (i % 3), 72), 40 + (i * 37) % 200, -1, {}});
    return WriteTestPdf(path, pages);
}

QList<TestPage> DistinctPages(int count, QSize points)
{
    QList<TestPage> pages;
    for (int i = 0; i < count; ++i)
        pages.append(TestPage{points, i % 256, i / 256, {}});
    return pages;
}

bool WritePdfNamingFont(const QString &path, const QByteArray &baseFont)
{
    const QByteArray text = "BT /F9 24 Tf 10 40 Td (Hello) Tj ET";
    const QList<QByteArray> objects{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Resources << /Font << /F9 5 0 R >> >> /Contents 4 0 R >>",
        "<< /Length " + QByteArray::number(text.size()) + " >>\nstream\n" + text + "\nendstream",
        "<< /Type /Font /Subtype /TrueType /BaseFont /" + baseFont + " /FirstChar 32 /LastChar 126 /Widths ["
            + QByteArray(" 500").repeated(95) + "] /FontDescriptor 6 0 R >>",
        "<< /Type /FontDescriptor /FontName /" + baseFont
            + " /Flags 32 /FontBBox [0 -200 1000 900] /ItalicAngle 0 /Ascent 900 /Descent -200 /CapHeight 700 /StemV 80 >>"};
    QByteArray pdf = "%PDF-1.4\n";
    QByteArray xref = "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (int i = 0; i < objects.size(); ++i) {
        xref += QByteArray::number(pdf.size()).rightJustified(10, '0') + " 00000 n \n";
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const QByteArray start = QByteArray::number(pdf.size());
    pdf += xref + "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" + start
        + "\n%%EOF\n";
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(pdf) == pdf.size();
}
