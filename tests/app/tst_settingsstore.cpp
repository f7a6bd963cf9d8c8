/*
 * Tests the settings store and the runtime's truth values. init points the store at test.ini in a
 * temporary folder; cleanup deletes that file and passes an empty path, which sends the store to
 * the user's configuration location, itself moved into the temporary folder by initTestCase. The
 * tests check that absent keys give their defaults, that any text comes back unchanged, and that a
 * store that cannot be written raises RuntimeError 70. The last test checks that TextToTruth
 * accepts words and numbers and raises error 13 for anything else, and that it reads back what
 * TruthText writes.
 */
#include "settingsstore.h"
#include "truthtext.h"

#include "runtimeerror.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// The settings store: texts kept exactly, defaults for absent keys, where the values land, and
// the runtime's reading of truth values.
class TestSettingsStore : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The user's own store, moved into the temporary folder before anything reads it.
        qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")).toLocal8Bit());
    }

    // Each test starts on test.ini; cleanup deletes it, so no test sees another's values.
    void init() { UseSettingsFile(m_dir.filePath(QStringLiteral("test.ini"))); }
    void cleanup()
    {
        QFile::remove(m_dir.filePath(QStringLiteral("test.ini")));
        UseSettingsFile(QString());
    }

    void absentKeyReadsAsTheDefaultButEmptyTextDoesNot()
    {
        // An absent key gives the default passed, or an empty string when none is passed.
        QCOMPARE(GetSetting(QStringLiteral("Text1"), QStringLiteral("/home/u/Desktop/")), QStringLiteral("/home/u/Desktop/"));
        QCOMPARE(GetSetting(QStringLiteral("LastFolder")), QString());
        SaveSetting(QStringLiteral("Text1"), QString());
        // A saved empty text is a value, so it wins over the default.
        QCOMPARE(GetSetting(QStringLiteral("Text1"), QStringLiteral("/home/u/Desktop/")), QString());
    }

    void textIsKeptExactly_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("comma") << QStringLiteral("C:\\a, b\\");
        QTest::newRow("quotes and semicolon") << QStringLiteral("\"x\";y=z");
        // A leading @, which QSettings INI files use to mark encoded values.
        QTest::newRow("at sign first") << QStringLiteral("@Invalid()");
        // Blanks at both ends are kept.
        QTest::newRow("blanks around") << QStringLiteral("  /out/  ");
        QTest::newRow("letters") << QStringLiteral("/home/zoë/Größe/δ/文件/");
        QString scrambled; // what the sample record holds: codes 1 to 255
        for (int c = 1; c <= 255; ++c)
            scrambled += QChar(char16_t(c));
        QTest::newRow("codes 1 to 255") << scrambled;
        // "True" comes back as the text itself, not as a truth value.
        QTest::newRow("truth text") << QStringLiteral("True");
    }

    void textIsKeptExactly()
    {
        QFETCH(QString, text);
        SaveSetting(QStringLiteral("Snapshot"), text);
        // The default "default" matches no row, so a missing value could not pass.
        QCOMPARE(GetSetting(QStringLiteral("Snapshot"), QStringLiteral("default")), text);
    }

    void valuesLandInTheUsersStore()
    {
        UseSettingsFile(QString());
        SaveSetting(QStringLiteral("Option4"), QStringLiteral("True"));
        // $XDG_CONFIG_HOME/Verdaxton.conf, section Quorvane
        const QString file = m_dir.filePath(QStringLiteral("config/Verdaxton.conf"));
        QVERIFY(QFile::exists(file));
        // Read with a separate QSettings in INI format, the key written as section/name.
        QSettings raw(file, QSettings::IniFormat);
        QCOMPARE(raw.value(QStringLiteral("Quorvane/Option4")).toString(), QStringLiteral("True"));
    }

    void storeThatCannotBeWrittenFails()
    {
        const QString blocked = m_dir.filePath(QStringLiteral("blocked"));
        QVERIFY(QDir().mkpath(blocked)); // a folder where the file should be
        UseSettingsFile(blocked);
        try {
            SaveSetting(QStringLiteral("Text1"), QStringLiteral("/x/"));
            QFAIL("no failure");
        } catch (const RuntimeError &error) {
            // The failure is RuntimeError 70 rather than a silent loss of the value.
            QCOMPARE(error.number(), 70);
        }
    }

    void truthTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("truth"); // 1 true, 0 false, -1 Type mismatch
        QTest::newRow("True") << "True" << 1;
        QTest::newRow("False") << "False" << 0;
        QTest::newRow("letter case") << "tRUE" << 1;
        QTest::newRow("blanks") << "  false " << 0;
        // Numbers count too: any non-zero value is true and zero is false, as -1, 0.5 and 1e3
        // show.
        QTest::newRow("minus one") << "-1" << 1;
        QTest::newRow("zero") << "0" << 0;
        QTest::newRow("zero point zero") << "0.0" << 0;
        QTest::newRow("fraction") << "0.5" << 1;
        QTest::newRow("exponent") << "1e3" << 1;
        // Empty text is a mismatch, not false.
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("word") << "abc" << -1;
        QTest::newRow("yes") << "yes" << -1;
        QTest::newRow("nan") << "nan" << -1;
        // The whole text must be one value; a number followed by a word is refused.
        QTest::newRow("number and word") << "1 True" << -1;
    }

    void truthTexts()
    {
        QFETCH(QString, text);
        QFETCH(int, truth);
        if (truth < 0) {
            try {
                TextToTruth(text);
                QFAIL("read as a truth value");
            } catch (const RuntimeError &error) {
                QCOMPARE(error.number(), 13);
                QCOMPARE(error.description(), QStringLiteral("Type mismatch"));
            }
        } else {
            QCOMPARE(TextToTruth(text), truth == 1);
            // Whatever TruthText writes reads back as the same truth value.
            QCOMPARE(TextToTruth(TruthText(truth == 1)), truth == 1);
        }
    }
};

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
