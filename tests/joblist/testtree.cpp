/*
 * Builds per-test trees under a temporary root opened to others with 0755; folders made without
 * full owner rights are listed so the destructor can give them 0755 back before the tree is
 * removed. Each maker checks its steps with QVERIFY or QCOMPARE, so a failing step ends that call
 * and fails the running test.
 */
#include "testtree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TestTree::TestTree()
{
    if (m_dir.isValid())
        ::chmod(QFile::encodeName(m_dir.path()).constData(), 0755);
}

TestTree::~TestTree()
{
    // Restored first: the tree cannot be emptied through a folder whose owner lacks write or
    // search rights.
    for (const QString &folder : std::as_const(m_locked))
        ::chmod(QFile::encodeName(folder).constData(), 0755);
    // Backwards, because rawFile appends a folder before its file: each file goes before its then
    // empty folder, which POSIX remove also deletes.
    for (auto it = m_raw.crbegin(); it != m_raw.crend(); ++it)
        ::remove(it->constData());
}

QString TestTree::path(const QString &relative) const
{
    return relative.isEmpty() ? m_dir.path() : m_dir.filePath(relative);
}

void TestTree::folder(const QString &relative, mode_t mode)
{
    QVERIFY(QDir().mkpath(path(relative)));
    QCOMPARE(::chmod(QFile::encodeName(path(relative)).constData(), mode), 0);
    // Any owner bit missing counts, e.g. 0500 lacks write, so it is listed.
    if ((mode & 0700) != 0700)
        m_locked.append(path(relative));
}

void TestTree::file(const QString &relative, mode_t mode)
{
    QVERIFY(QDir().mkpath(QFileInfo(path(relative)).path()));
    QFile f(path(relative));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Every file holds only this PDF header line, whatever its name.
    f.write("%PDF-1.4\n");
    f.close();
    QCOMPARE(::chmod(QFile::encodeName(path(relative)).constData(), mode), 0);
}

void TestTree::link(const QString &relative, const QString &target)
{
    QCOMPARE(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path(relative)).constData()), 0);
}

void TestTree::rawFile(const QByteArray &relative)
{
    const QByteArray full = QFile::encodeName(m_dir.path()) + '/' + relative;
    const qsizetype slash = full.lastIndexOf('/');
    // Only one level is made, and the folder is listed only when this call made it: for
    // "L/caf\xe9.pdf" the folder L already exists, so only the file is removed by hand.
    if (::mkdir(full.left(slash).constData(), 0755) == 0)
        m_raw.append(full.left(slash));
    const int fd = ::open(full.constData(), O_CREAT | O_WRONLY, 0644);
    QVERIFY(fd >= 0);
    ::close(fd);
    m_raw.append(full);
}
