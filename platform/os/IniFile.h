#pragma once

#include <QString>

namespace os {

/** A plain Windows-style ini file ("[Section]" lines and "Key=Value" lines, keys may hold
 *  spaces), read and written as the text it is: sections and keys are matched without regard
 *  to case, and a write changes only the one line it concerns; every other byte of the file
 *  (comments, other sections, line ends, its encoding) stays as it was. A file that is not
 *  valid UTF-8 is read and written as Latin-1, the Windows code page the host's programs use.
 *  Every call reads the file afresh, so changes made by another program are seen. */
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
     *  absent; the file is replaced atomically. False, with the file unchanged, when it cannot
     *  be written or the text cannot be written in the file's encoding. */
    bool writeString(const QString& section, const QString& key, const QString& value);

private:
    QString m_path;
};

} // namespace os
