/*
 * Reads, writes and removes single text values below the current user's root, with two bodies for
 * the same three methods, one picked at compile time by Q_OS_WIN. The Windows half reduces the
 * path to a sub key, opens a handle, works on one value and closes the handle again. The other
 * half maps the path to a QSettings store that lives for the one call. Nothing is kept between
 * calls, so they may come in any order. A path without any parts is refused before a store or key
 * is touched.
 */
#include "platform/os/Registry.h"

#include <QFile>
#include <QSettings>
#include <QStringList>
#include <QUrl>
#include <memory>

#ifdef Q_OS_WIN
#include <string>
#include <windows.h>
#endif

namespace os {

#ifdef Q_OS_WIN

// The registry itself, through the Win32 calls: QSettings would create a key it only reads.
namespace {

    // Drops leading, trailing and doubled backslashes, as Win32 expects a sub key relative to its
    // root: "\Software\DBIsam\Alias" becomes "Software\DBIsam\Alias". A path of nothing but
    // backslashes gives an empty text, which the callers must refuse, since opening an empty sub
    // key would yield the root itself.
    std::wstring subKeyOf(const QString& keyPath)
    {
        const QStringList parts = keyPath.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
        return parts.join(QLatin1Char('\\')).toStdWString();
    }

} // namespace

QString Registry::readString(const QString& keyPath, const QString& valueName, bool* found)
{
    if (found)
        *found = false;
    const std::wstring subKey = subKeyOf(keyPath);
    if (subKey.empty())
        return QString();
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, subKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return QString();
    const std::wstring name = valueName.toStdWString();
    DWORD type = 0;
    DWORD size = 0;
    QString result;
    // The first query passes no buffer and so fetches just the type and the size in bytes. A value
    // of another type, such as a number, is treated as not found.
    if (RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS
        && (type == REG_SZ || type == REG_EXPAND_SZ)) {
        // The size counts bytes, and the stored text may lack its terminator, so one zero
        // character is added: "COM1" stored without one is 8 bytes, giving 4 + 1 = 5 characters.
        std::wstring buffer(size / sizeof(wchar_t) + 1, L'\0');
        DWORD bytes = DWORD(buffer.size() * sizeof(wchar_t));
        // A value that outgrew the buffer since the first query fails here and reads as not found.
        // Variables in a REG_EXPAND_SZ text come back unexpanded.
        if (RegQueryValueExW(
                key, name.c_str(), nullptr, &type, reinterpret_cast<LPBYTE>(buffer.data()), &bytes)
            == ERROR_SUCCESS) {
            result = QString::fromWCharArray(buffer.c_str()); // stops at the terminator
            if (found)
                *found = true;
        }
    }
    RegCloseKey(key);
    return result;
}

bool Registry::writeString(const QString& keyPath, const QString& valueName, const QString& value)
{
    const std::wstring subKey = subKeyOf(keyPath);
    if (subKey.empty())
        return false;
    HKEY key = nullptr;
    // Opens the key when it exists and otherwise creates it, together with missing levels above
    // it. Unlike in readString, a new key is wanted here.
    if (RegCreateKeyExW(HKEY_CURRENT_USER, subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
            KEY_WRITE, nullptr, &key, nullptr)
        != ERROR_SUCCESS)
        return false;
    const std::wstring name = valueName.toStdWString();
    const std::wstring data = value.toStdWString();
    // The length is in bytes and must include the terminator: "COM1" gives (4 + 1) * 2 = 10.
    const LONG rc = RegSetValueExW(key, name.c_str(), 0, REG_SZ,
        reinterpret_cast<const BYTE*>(data.c_str()), DWORD((data.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

bool Registry::removeValue(const QString& keyPath, const QString& valueName)
{
    const std::wstring subKey = subKeyOf(keyPath);
    if (subKey.empty())
        return false;
    HKEY key = nullptr;
    // Opening instead of creating keeps a removal from leaving a new empty key behind.
    const LONG open = RegOpenKeyExW(HKEY_CURRENT_USER, subKey.c_str(), 0, KEY_SET_VALUE, &key);
    if (open == ERROR_FILE_NOT_FOUND)
        return true; // nothing to remove
    if (open != ERROR_SUCCESS)
        return false;
    const std::wstring name = valueName.toStdWString();
    const LONG rc = RegDeleteValueW(key, name.c_str());
    RegCloseKey(key);
    // A value that is already absent counts as removed, just as an absent key does above.
    return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
}

#else

namespace {

    /** Opens the store for keyPath; null for a path that names no key. */
    std::unique_ptr<QSettings> openKey(const QString& keyPath)
    {
        // The first part left after an optional "Software" names the organisation, the second the
        // application: "\Software\DBIsam\Alias" gives DBIsam and Alias. "\Software" alone leaves
        // nothing and returns null, so callers must test the pointer.
        QStringList parts = keyPath.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
        if (!parts.isEmpty()
            && parts.first().compare(QLatin1String("Software"), Qt::CaseInsensitive) == 0)
            parts.removeFirst();
        if (parts.isEmpty())
            return nullptr;
        const QString organisation = parts.takeFirst();
        // A path with one part left opens the organisation's own store, as QSettings takes an
        // empty application name to mean that.
        const QString application = parts.isEmpty() ? QString() : parts.takeFirst();
        auto settings = std::make_unique<QSettings>(
            QSettings::NativeFormat, QSettings::UserScope, organisation, application);
        // Deeper levels of the path are groups inside the application's store.
        if (!parts.isEmpty())
            settings->beginGroup(parts.join(QLatin1Char('/')));
        return settings;
    }

    /** The text of a value typed without quotes, as it stands in the store's file. The store
     *  would read "/data/Smith, Jones" as a list of two texts (and give it as empty text);
     *  an installation value is one text, commas and all. Keeps the escapes the store itself
     *  writes (\\ and \") and any other backslash as typed. */
    QString rawValue(const QSettings& key, const QString& valueName)
    {
        // Reads the store's file directly, because the parsed QSettings value has already lost the
        // original spacing around commas. A key inside a group is not looked up here; the empty
        // result sends readString to its fallback.
        QFile file(key.fileName());
        if (!key.group().isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
            return QString();
        bool inGeneral = false;
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine()).trimmed();
            if (line.startsWith(QLatin1Char('['))) {
                // QSettings keeps keys that belong to no group under [General], so lines of other
                // sections are passed over even when their names match.
                inGeneral = line == QLatin1String("[General]");
                continue;
            }
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            if (!inGeneral || eq < 0)
                continue;
            // Undoes the way QSettings writes key names: special characters are percent-encoded
            // and a slash is stored as a backslash. "Data%20Path" in the file thus matches the
            // value name "Data Path".
            const QString name = QUrl::fromPercentEncoding(line.left(eq).trimmed().toUtf8())
                                     .replace(QLatin1Char('\\'), QLatin1Char('/'));
            if (name != valueName)
                continue;
            const QString text = line.mid(eq + 1).trimmed();
            QString value;
            for (qsizetype i = 0; i < text.size(); ++i) {
                const QChar c = text.at(i);
                // Two backslashes become one and \" becomes a plain quote, while C:\data keeps its
                // backslash because "d" follows it. The length test lets a backslash at the very
                // end stand for itself.
                if (c == QLatin1Char('\\') && i + 1 < text.size()
                    && (text.at(i + 1) == QLatin1Char('\\')
                        || text.at(i + 1) == QLatin1Char('"'))) {
                    // Stepping i here consumes the second character, so it cannot start another
                    // escape.
                    value += text.at(++i);
                } else {
                    value += c;
                }
            }
            return value;
        }
        return QString();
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
    const QVariant value = key->value(valueName);
    // An unquoted comma makes QSettings split the value into a list. The raw line restores the
    // text as typed; when it yields nothing, the parts are joined with ", ", which may differ from
    // the original in spacing.
    if (value.typeId() == QMetaType::QStringList) {
        const QString raw = rawValue(*key, valueName);
        return raw.isEmpty() ? value.toStringList().join(QStringLiteral(", ")) : raw;
    }
    return value.toString();
}

bool Registry::writeString(const QString& keyPath, const QString& valueName, const QString& value)
{
    const std::unique_ptr<QSettings> key = openKey(keyPath);
    if (!key || !key->isWritable())
        return false;
    key->setValue(valueName, value);
    // setValue changes the copy in memory; sync writes it out and updates the status, so the
    // status is worth testing only afterwards.
    key->sync();
    return key->status() == QSettings::NoError;
}

bool Registry::removeValue(const QString& keyPath, const QString& valueName)
{
    const std::unique_ptr<QSettings> key = openKey(keyPath);
    if (!key || !key->isWritable())
        return false;
    // Removing an absent value changes nothing and still reports success, matching the Windows
    // half.
    key->remove(valueName);
    key->sync();
    return key->status() == QSettings::NoError;
}

#endif

} // namespace os
