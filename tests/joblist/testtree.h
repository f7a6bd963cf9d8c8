#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <sys/types.h>

// A folder tree made for one test, under a temporary folder that others may enter (so that a
// look as another user sees it as a user would). Paths are given relative to the root.
class TestTree
{
public:
    TestTree();
    ~TestTree();

    bool isValid() const { return m_dir.isValid(); }
    // The root, or a path below it, with '/' separators and no trailing one.
    QString path(const QString &relative = {}) const;

    // Makes a file (and the folders on its way) with the given permission bits.
    void file(const QString &relative, mode_t mode = 0644);
    void folder(const QString &relative, mode_t mode = 0755);
    void link(const QString &relative, const QString &target);
    // A file whose path is raw bytes, for names that are not text; its folder is made too.
    void rawFile(const QByteArray &relative);

private:
    QTemporaryDir m_dir;
    QStringList m_locked;       // given back their permissions before the tree goes
    QList<QByteArray> m_raw;    // removed by hand: their names cannot be spelled as text
};
