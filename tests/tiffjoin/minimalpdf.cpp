/*
 * Writes a PDF 1.4 file by hand: the catalog is object 1, the page tree object 2, and page i (from
 * 0) is object 3 + 2i with its content stream at 4 + 2i. Each object's byte offset is recorded as
 * it is appended, so the cross-reference table and startxref point at the right places.
 */
#include "minimalpdf.h"

QByteArray minimalPdf(const QList<QSize> &pageSizes)
{
    const int pageCount = int(pageSizes.size());
    QList<QByteArray> objects;
    QByteArray kids;
    for (int i = 0; i < pageCount; ++i)
        kids += QByteArray::number(3 + 2 * i) + " 0 R ";
    objects << "<< /Type /Catalog /Pages 2 0 R >>";
    objects << "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pageCount) + " >>";
    for (int i = 0; i < pageCount; ++i) {
        const QSize size = pageSizes[i];
        // Fills the left half of the page in one colour, then a smaller rectangle whose colour and
        // position move with the index; for page 0 of 200 x 100 this gives "0 1 0.5 rg 0 0 100 100
        // re f" and "0 0 0 rg 5 7 66 25 re f".
        const QByteArray content = QStringLiteral("%1 %2 %3 rg 0 0 %4 %5 re f\n"
                                                  "0 0 %6 rg %7 %8 %9 %10 re f\n")
                                       .arg(0.2 * (i % 5))
                                       .arg(1.0 - 0.3 * (i % 3))
                                       .arg(0.5)
                                       .arg(size.width() / 2)
                                       .arg(size.height())
                                       .arg(0.25 * (i % 4))
                                       .arg(5 + i * 3)
                                       .arg(7 + i * 2)
                                       .arg(size.width() / 3)
                                       .arg(size.height() / 4)
                                       .toLatin1();
        objects << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + QByteArray::number(size.width()) + " "
                + QByteArray::number(size.height()) + "] /Resources << >> /Contents "
                + QByteArray::number(4 + 2 * i) + " 0 R >>";
        // The content is Latin-1, so its size in bytes is the /Length the stream needs.
        objects << "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "endstream";
    }

    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        offsets << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // The table lists object 0, the free head of the list, then one entry per object, hence the
    // count plus one.
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    // /Size counts object 0 too, matching the table's length.
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
        + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}
