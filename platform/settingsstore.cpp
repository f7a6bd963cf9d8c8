#include "settingsstore.h"

#include <QSettings>

#include <memory>

static QString &settingsFile()
{
    static QString path;
    return path;
}

static std::unique_ptr<QSettings> openStore()
{
    std::unique_ptr<QSettings> store;
    if (!settingsFile().isEmpty())
        store = std::make_unique<QSettings>(settingsFile(), QSettings::IniFormat);
    else
#ifdef Q_OS_WIN
        // where the platform's per-user program settings have always lived
        store = std::make_unique<QSettings>(
            QStringLiteral("HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\Verdaxton"),
            QSettings::NativeFormat);
#else
        store = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Verdaxton"));
#endif
    store->beginGroup(QStringLiteral("Quorvane"));
    return store;
}

QString GetSetting(const QString &key, const QString &defaultValue)
{
    return openStore()->value(key, defaultValue).toString();
}

void SaveSetting(const QString &key, const QString &value)
{
    auto store = openStore();
    store->setValue(key, value);
    store->sync(); // written now: closing mid-run ends the program without a chance to flush
}

void UseSettingsFile(const QString &path)
{
    settingsFile() = path;
}
