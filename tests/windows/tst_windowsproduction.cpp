// A production on Windows: quorvane-convert.exe with the Ghostscript shipped in its ps\ folder, into
// a folder whose name cmd would read as syntax and the ANSI code page cannot hold, read back by the
// validator as review software would. Pages move into place by the Windows side of
// MoveFileIfMissing, which never replaces a file already there.
#include "productionvalidator.h"
#include "tifftools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString RealPages = QFileInfo(QStringLiteral(REAL_PAGES_DIR)).absoluteFilePath();
const QString Program = QDir::toNativeSeparators(QFileInfo(QStringLiteral(QUORVANE_BIN_DIR)).absoluteFilePath());

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class TestWindowsProduction : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_temp;
    int m_case = 0;

    struct Result
    {
        int exitCode = -1;
        QString out;
    };

    Result convert(const QStringList &arguments) const
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TEMP"), QDir::toNativeSeparators(m_temp));
        env.insert(QStringLiteral("TMP"), QDir::toNativeSeparators(m_temp));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(Program + QStringLiteral("\\quorvane-convert.exe"), arguments);
        Result r;
        if (!process.waitForStarted() || !process.waitForFinished(540000))
            return r;
        r.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        r.out = QString::fromUtf8(process.readAll());
        return r;
    }

    QString newProduction()
    {
        return m_dir.filePath(QStringLiteral("Prod & (%1) \u0394").arg(++m_case));
    }

    static QString fixture(const QString &name) { return QDir::toNativeSeparators(RealPages + u'/' + name); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_temp = m_dir.filePath(QStringLiteral("temp"));
        QVERIFY(QDir().mkpath(m_temp));
        QVERIFY2(QFile::exists(Program + QStringLiteral("\\ps\\gswin64c.exe")), "no Ghostscript in the program's ps");
    }

    // Pages numbered on across documents, a locked one (no password) taking no numbers, the text of
    // each document read by the shipped Ghostscript.
    void aBatchBecomesAProduction()
    {
        const QString production = newProduction();
        const Result r = convert({QStringLiteral("--production"), QDir::toNativeSeparators(production), QStringLiteral("--prefix"),
                                  QStringLiteral("WIN"), QStringLiteral("--digits"), QStringLiteral("6"), QStringLiteral("-j"),
                                  QStringLiteral("2"), fixture(QStringLiteral("pages.pdf")), fixture(QStringLiteral("locked.pdf")),
                                  fixture(QStringLiteral("one.pdf"))});
        QVERIFY2(r.exitCode == 1, qPrintable(r.out));

        const ProductionValidation v = ValidateProduction(production, QStringLiteral("WIN"), 1, 6);
        QVERIFY2(v.problems.isEmpty(), qPrintable(v.problems.join(u'\n')));
        QCOMPARE(v.documents.size(), 2);
        QCOMPARE(v.documents[0].fileName, QStringLiteral("pages.pdf"));
        QCOMPARE(v.documents[0].end, QStringLiteral("WIN000003"));
        QCOMPARE(v.documents[1].fileName, QStringLiteral("one.pdf"));
        QCOMPARE(v.documents[1].begin, QStringLiteral("WIN000004"));
        QCOMPARE(v.documents[0].sourcePath, fixture(QStringLiteral("pages.pdf")));
        const QList<QByteArray> pages = v.documents[0].text.split('\f');
        QCOMPARE(pages.size(), 3);
        for (int page = 1; page <= 3; ++page)
            QVERIFY2(pages[page - 1].contains("Page " + QByteArray::number(page)), v.documents[0].text.constData());
        const TiffPage first = ReadTiffPage(production + QStringLiteral("/IMAGES/001/WIN000001.tif"));
        QCOMPARE(first.compression, 4); // Group 4
        QCOMPARE(first.xResolution, 300.0f);
        QVERIFY(readBytes(production + QStringLiteral("/DATA/WIN-failed.txt")).startsWith(fixture(QStringLiteral("locked.pdf")).toUtf8() + '\t'));
    }

    // A page whose name is taken already: the file there stays as it was, the document is taken
    // back whole, and the next one gets its numbers.
    void aTakenNameIsNeverReplaced()
    {
        const QString production = newProduction();
        QVERIFY(QDir().mkpath(production + QStringLiteral("/IMAGES/001")));
        const QString taken = production + QStringLiteral("/IMAGES/001/WIN000002.tif");
        QVERIFY(writeBytes(taken, "someone else's"));
        const Result r = convert({QStringLiteral("--production"), QDir::toNativeSeparators(production), QStringLiteral("--prefix"),
                                  QStringLiteral("WIN"), QStringLiteral("--digits"), QStringLiteral("6"), QStringLiteral("--force"),
                                  QStringLiteral("--no-text"), fixture(QStringLiteral("pages.pdf")), fixture(QStringLiteral("one.pdf"))});
        QVERIFY2(r.exitCode == 1, qPrintable(r.out));
        QCOMPARE(readBytes(taken), QByteArray("someone else's"));
        QVERIFY(!QFileInfo::exists(production + QStringLiteral("/IMAGES/001/WIN000003.tif")));
        QVERIFY(QFile::remove(taken)); // the validator counts every file in IMAGES
        const ProductionValidation v = ValidateProduction(production, QStringLiteral("WIN"), 1, 6);
        QVERIFY2(v.problems.isEmpty(), qPrintable(v.problems.join(u'\n')));
        QCOMPARE(v.documents.size(), 1);
        QCOMPARE(v.documents[0].fileName, QStringLiteral("one.pdf"));
        QCOMPARE(v.documents[0].begin, QStringLiteral("WIN000001"));
    }
};

QTEST_GUILESS_MAIN(TestWindowsProduction)
#include "tst_windowsproduction.moc"
