#include "pathnames.h"

#include <QTest>

// The helpers are checked in both path styles on every host: the Windows table as the program
// has always answered it, and its POSIX counterpart.
class TestPathNames : public QObject
{
    Q_OBJECT

private:
    static void addColumns()
    {
        QTest::addColumn<QString>("helper");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
    }

    static QString apply(const QString &helper, const QString &input, PathStyle style)
    {
        if (helper == u"GetFileName")
            return GetFileName(input, style);
        if (helper == u"GetParentFolder")
            return GetParentFolder(input, style);
        if (helper == u"RemoveExtension")
            return RemoveExtension(input);
        if (helper == u"CollapseBackslashes")
            return CollapseBackslashes(input, style);
        return QStringLiteral("unknown helper");
    }

private slots:
    void windowsStyle_data()
    {
        addColumns();
        auto row = [](const char *helper, const char *input, const char *expected) {
            QTest::addRow("%s(%s)", helper, input) << QString::fromUtf8(helper) << QString::fromUtf8(input)
                                                  << QString::fromUtf8(expected);
        };
        row("GetFileName", R"(C:\a\b.pdf)", "b.pdf");
        row("GetFileName", "b.pdf", "b.pdf");
        row("GetFileName", R"(C:\a\)", "");
        row("GetParentFolder", R"(C:\a\b.pdf)", R"(C:\a\)");
        row("GetParentFolder", "b.pdf", "");
        row("GetParentFolder", R"(\\srv\share\f.pdf)", R"(\\srv\share\)");
        row("RemoveExtension", "a.b.pdf", "a.b");
        row("RemoveExtension", "name", "name");
        row("RemoveExtension", ".pdf", ".pdf");
        row("RemoveExtension", R"(C:\x.y\name)", R"(C:\x)");
        row("RemoveExtension", "a.", "a");
        row("RemoveExtension", "", "");
        row("CollapseBackslashes", R"(C:\\a\b)", R"(C:\a\b)");
        row("CollapseBackslashes", R"(C:\a\\\b)", R"(C:\a\\b)");
        row("CollapseBackslashes", R"(C:\a\\\\b)", R"(C:\a\\b)");
        row("CollapseBackslashes", R"(\\srv\\share)", R"(\\srv\share)");
        row("CollapseBackslashes", R"(\\\srv\x)", R"(\\srv\x)");
        row("CollapseBackslashes", R"(\a\\b)", R"(\\a\b)");
        row("CollapseBackslashes", R"(\)", R"(\\)");
        row("CollapseBackslashes", "", "");
    }
    void windowsStyle()
    {
        QFETCH(QString, helper);
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(apply(helper, input, PathStyle::Windows), expected);
    }

    void posixStyle_data()
    {
        addColumns();
        auto row = [](const char *helper, const char *input, const char *expected) {
            QTest::addRow("%s(%s)", helper, input) << QString::fromUtf8(helper) << QString::fromUtf8(input)
                                                  << QString::fromUtf8(expected);
        };
        row("GetFileName", "/a/b.pdf", "b.pdf");
        row("GetFileName", "b.pdf", "b.pdf");
        row("GetFileName", "/a/", "");
        row("GetFileName", R"(/a/back\slash.pdf)", R"(back\slash.pdf)");
        row("GetParentFolder", "/a/b.pdf", "/a/");
        row("GetParentFolder", "b.pdf", "");
        row("GetParentFolder", "/b.pdf", "/");
        row("RemoveExtension", "a.b.pdf", "a.b");
        row("RemoveExtension", ".pdf", ".pdf");
        row("RemoveExtension", "/x.y/name", "/x");
        row("CollapseBackslashes", "/a//b", "/a/b");
        row("CollapseBackslashes", "/a///b", "/a/b");
        row("CollapseBackslashes", "//srv//share", "/srv/share");
        row("CollapseBackslashes", "a////", "a/");
        row("CollapseBackslashes", "/", "/");
        row("CollapseBackslashes", R"(C:\\a)", R"(C:\\a)");
        row("CollapseBackslashes", "", "");
    }
    void posixStyle()
    {
        QFETCH(QString, helper);
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(apply(helper, input, PathStyle::Posix), expected);
    }

    void joinsWithOneSeparator_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("windows, no trailing") << int(PathStyle::Windows) << R"(C:\Out)" << "r.tif" << R"(C:\Out\r.tif)";
        QTest::newRow("windows, trailing") << int(PathStyle::Windows) << R"(C:\Out\)" << "r.tif" << R"(C:\Out\r.tif)";
        QTest::newRow("windows, root") << int(PathStyle::Windows) << R"(C:\)" << "r.tif" << R"(C:\r.tif)";
        QTest::newRow("windows, network") << int(PathStyle::Windows) << R"(\\srv\s\)" << "r.tif" << R"(\\srv\s\r.tif)";
        QTest::newRow("posix, no trailing") << int(PathStyle::Posix) << "/out" << "r.tif" << "/out/r.tif";
        QTest::newRow("posix, trailing") << int(PathStyle::Posix) << "/out/" << "r.tif" << "/out/r.tif";
        QTest::newRow("posix, root") << int(PathStyle::Posix) << "/" << "r.tif" << "/r.tif";
    }
    void joinsWithOneSeparator()
    {
        QFETCH(int, style);
        QFETCH(QString, folder);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(JoinPath(folder, name, PathStyle(style)), expected);
    }
};

QTEST_GUILESS_MAIN(TestPathNames)
#include "tst_pathnames.moc"
