#include "platform/os/Registry.h"

#include <QSettings>
#include <QStringList>
#include <memory>

namespace os {

namespace {

    /** Opens the store for keyPath; null for a path that names no key. */
    std::unique_ptr<QSettings> openKey(const QString& keyPath)
    {
        QStringList parts = keyPath.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
        if (parts.isEmpty())
            return nullptr;
#ifdef Q_OS_WIN
        return std::make_unique<QSettings>(
            QStringLiteral("HKEY_CURRENT_USER\\") + parts.join(QLatin1Char('\\')),
            QSettings::NativeFormat);
#else
        if (parts.first().compare(QLatin1String("Software"), Qt::CaseInsensitive) == 0)
            parts.removeFirst();
        if (parts.isEmpty())
            return nullptr;
        const QString organisation = parts.takeFirst();
        const QString application = parts.isEmpty() ? QString() : parts.takeFirst();
        auto settings = std::make_unique<QSettings>(
            QSettings::NativeFormat, QSettings::UserScope, organisation, application);
        // Deeper levels of the path are groups inside the application's store.
        if (!parts.isEmpty())
            settings->beginGroup(parts.join(QLatin1Char('/')));
        return settings;
#endif
    }

} // namespace

QString Registry::readString(const QString& keyPath, const QString& valueName, bool* found)
{
    if (found)
        *found = false;
    const std::unique_ptr<QSettings> key = openKey(keyPath);
    if (!key || key->status() != QSettings::NoError || !key->contains(valueName))
        return QString();
    if (found)
        *found = true;
    return key->value(valueName).toString();
}

bool Registry::writeString(const QString& keyPath, const QString& valueName, const QString& value)
{
    const std::unique_ptr<QSettings> key = openKey(keyPath);
    if (!key || !key->isWritable())
        return false;
    key->setValue(valueName, value);
    key->sync();
    return key->status() == QSettings::NoError;
}

bool Registry::removeValue(const QString& keyPath, const QString& valueName)
{
    const std::unique_ptr<QSettings> key = openKey(keyPath);
    if (!key || !key->isWritable())
        return false;
    key->remove(valueName);
    key->sync();
    return key->status() == QSettings::NoError;
}

} // namespace os
