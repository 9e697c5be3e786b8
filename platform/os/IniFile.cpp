#include "platform/os/IniFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <optional>

namespace os {

namespace {

    struct Lines {
        QStringList lines;
#ifdef Q_OS_WIN
        QString eol = QStringLiteral("\r\n"); // a new file takes the system's line ends
#else
        QString eol = QStringLiteral("\n");
#endif
        bool endsWithEol = true;
    };

    Lines readLines(const QString& path)
    {
        Lines result;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return result;
        QString text = QString::fromUtf8(file.readAll());
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        if (text.contains(QLatin1String("\r\n")))
            result.eol = QStringLiteral("\r\n");
        result.endsWithEol = text.isEmpty() || text.endsWith(QLatin1Char('\n'));
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        result.lines = text.split(QLatin1Char('\n'));
        if (result.endsWithEol && !result.lines.isEmpty() && result.lines.last().isEmpty())
            result.lines.removeLast();
        return result;
    }

    /** The section name of a "[Name]" line, or nothing for another line. */
    std::optional<QString> sectionOf(const QString& line)
    {
        const QString t = line.trimmed();
        if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']')))
            return t.mid(1, t.size() - 2).trimmed();
        return std::nullopt;
    }

    bool isComment(const QString& line)
    {
        const QString t = line.trimmed();
        return t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#'));
    }

    /** Splits "Key=Value"; false for a line without "=". */
    bool splitEntry(const QString& line, QString* key, QString* value)
    {
        if (isComment(line))
            return false;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            return false;
        *key = line.left(eq).trimmed();
        *value = line.mid(eq + 1).trimmed();
        return true;
    }

    /** Position of key's line within section; -1 when absent. sectionEnd (when given) receives
     *  the line after the section's last entry, or -1 when the section is absent. */
    qsizetype find(const QStringList& lines, const QString& section, const QString& key,
        qsizetype* sectionEnd = nullptr)
    {
        bool inSection = false;
        qsizetype end = -1;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (const auto s = sectionOf(lines[i])) {
                inSection = s->compare(section, Qt::CaseInsensitive) == 0;
                if (inSection)
                    end = i + 1;
                continue;
            }
            if (!inSection)
                continue;
            QString k, v;
            if (splitEntry(lines[i], &k, &v)) {
                if (k.compare(key, Qt::CaseInsensitive) == 0) {
                    if (sectionEnd)
                        *sectionEnd = end;
                    return i;
                }
            }
            if (!lines[i].trimmed().isEmpty())
                end = i + 1;
        }
        if (sectionEnd)
            *sectionEnd = end;
        return -1;
    }

} // namespace

IniFile::IniFile(QString path)
    : m_path(std::move(path))
{
}

QString IniFile::readString(
    const QString& section, const QString& key, const QString& defaultValue) const
{
    const Lines l = readLines(m_path);
    const qsizetype i = find(l.lines, section, key);
    if (i < 0)
        return defaultValue;
    QString k, v;
    splitEntry(l.lines[i], &k, &v);
    return v;
}

bool IniFile::keyExists(const QString& section, const QString& key) const
{
    return find(readLines(m_path).lines, section, key) >= 0;
}

bool IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    Lines l = readLines(m_path);
    qsizetype sectionEnd = -1;
    const qsizetype i = find(l.lines, section, key, &sectionEnd);
    const QString entry = key + QLatin1Char('=') + value;
    if (i >= 0) {
        l.lines[i] = entry;
    } else if (sectionEnd >= 0) {
        l.lines.insert(sectionEnd, entry);
    } else {
        if (!l.lines.isEmpty() && !l.lines.last().trimmed().isEmpty())
            l.lines.append(QString());
        l.lines.append(QLatin1Char('[') + section + QLatin1Char(']'));
        l.lines.append(entry);
    }
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QString text = l.lines.join(l.eol);
    if (l.endsWithEol)
        text += l.eol;
    file.write(text.toUtf8());
    return file.commit();
}

} // namespace os
