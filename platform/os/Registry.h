#pragma once

#include <QString>

namespace os {

/** Values under the current user's registry root. On Windows that is the registry itself;
 *  elsewhere QSettings' native store in the user's config folder, a key path
 *  "\Software\<Organisation>\<Application>" naming the store of organisation and application
 *  (so "\Software\DBIsam\Alias" lives in $XDG_CONFIG_HOME/DBIsam/Alias.conf). */
class Registry {
public:
    /** The text of valueName under keyPath; empty when the key or the value is absent (found,
     *  when given, tells which). Never creates anything. */
    static QString readString(
        const QString& keyPath, const QString& valueName, bool* found = nullptr);
    /** Writes valueName under keyPath, creating the key when missing; false when the key
     *  cannot be opened or written. */
    static bool writeString(const QString& keyPath, const QString& valueName, const QString& value);
    /** Removes valueName (tests and uninstall); false when the key cannot be written. */
    static bool removeValue(const QString& keyPath, const QString& valueName);
};

} // namespace os
