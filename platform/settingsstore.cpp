#include "settingsstore.h"

#include "runtimeerror.h"

#include <QSettings>
#include <QStringList>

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
        // where the platform's per-user program settings have always lived:
        // HKCU\Software\VB and VBA Program Settings\<application>\<section>
        store = std::make_unique<QSettings>(
            QStringLiteral("HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\Verdaxton"),
            QSettings::NativeFormat);
#else
        // $XDG_CONFIG_HOME/Verdaxton.conf (~/.config unless set), section [Quorvane]
        store = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Verdaxton"));
#endif
    store->beginGroup(QStringLiteral("Quorvane"));
    return store;
}

QString GetSetting(const QString &key, const QString &defaultValue)
{
    const QVariant value = openStore()->value(key);
    if (!value.isValid())
        return defaultValue;
    // A value edited by hand as a, b reads back as a list; it was meant as one text.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

void SaveSetting(const QString &key, const QString &value)
{
    auto store = openStore();
    store->setValue(key, value);
    store->sync(); // written now: closing mid-run ends the program without a chance to flush
    if (store->status() == QSettings::AccessError)
        throw RuntimeError(RuntimeError::PermissionDenied);
}

void UseSettingsFile(const QString &path)
{
    settingsFile() = path;
}
