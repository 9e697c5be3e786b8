#pragma once

#include <QString>

namespace os {

/** A plain Windows-style ini file ("[Section]" lines and "Key=Value" lines, keys may hold
 *  spaces), read and written as the text it is: sections and keys are matched without regard
 *  to case, and a write changes only the one line it concerns, keeping comments, other
 *  sections and the file's line endings. Every call reads the file afresh, so changes made by
 *  another program are seen. */
class IniFile {
public:
    explicit IniFile(QString path);

    const QString& path() const { return m_path; }

    /** The value of key in section, trimmed; defaultValue when the file, section or key is
     *  missing. An empty value reads as empty (not as the default). */
    QString readString(
        const QString& section, const QString& key, const QString& defaultValue = QString()) const;
    bool keyExists(const QString& section, const QString& key) const;
    /** Sets key in section, adding the section or key when missing and creating the file when
     *  absent; the file is replaced atomically. False when it cannot be written. */
    bool writeString(const QString& section, const QString& key, const QString& value);

private:
    QString m_path;
};

} // namespace os
