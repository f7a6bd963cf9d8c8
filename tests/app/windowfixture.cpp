/*
 * Builds a window for tests inside a private scratch folder. The constructor makes a program
 * folder and points settings at a private file. writeFile and ship place files there before create
 * or load builds Form1 with fake dialogs and hooks that answer from the fixture's fields. load
 * also runs Form_Load, and shown then displays the window.
 */
#include "windowfixture.h"

#include "settingsstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

WindowFixture::WindowFixture()
{
    m_programFolder = m_dir.filePath(QStringLiteral("program"));
    QDir().mkpath(m_programFolder);
    UseSettingsFile(m_dir.filePath(QStringLiteral("settings.ini")));
}

WindowFixture::~WindowFixture()
{
    // The window goes first, while settings still point at this fixture's file.
    m_window.reset();
    UseSettingsFile(QString());
}

void WindowFixture::ship(const QString &name)
{
    QFile::copy(QStringLiteral(QUORVANE_DIST_DIR "/") + name, m_programFolder + u'/' + name);
}

void WindowFixture::writeFile(const QString &relativePath, const QByteArray &content)
{
    const QString path = m_programFolder + u'/' + relativePath;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
}

void WindowFixture::store(const QMap<QString, QString> &values)
{
    for (auto it = values.begin(); it != values.end(); ++it)
        SaveSetting(it.key(), it.value());
}

QString WindowFixture::stored(const QString &key)
{
    // "<absent>" lets tests tell a key that was never saved from any stored value.
    return GetSetting(key, QStringLiteral("<absent>"));
}

Form1 &WindowFixture::create()
{
    auto fake = std::make_unique<FakeDialogs>();
    // Once the window takes ownership, dialogs stays valid only as long as m_window.
    dialogs = fake.get();
    Form1Setup setup;
    setup.programFolder = m_programFolder;
    // Both hooks read draw and openSucceeds when called, so tests may change them after creation.
    setup.random = [this] { return draw; };
    setup.openUrl = [this](const QUrl &url) {
        opened.append(url);
        return openSucceeds;
    };
    m_window = std::make_unique<Form1>(std::move(setup), std::move(fake));
    return *m_window;
}

Form1 &WindowFixture::load()
{
    create().Form_Load();
    return *m_window;
}

Form1 &WindowFixture::shown()
{
    m_window->show();
    [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(m_window.get());
    return *m_window;
}
