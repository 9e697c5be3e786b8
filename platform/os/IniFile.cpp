#include "platform/os/IniFile.h"

#include <QFile>
#include <QList>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringList>
#include <optional>

namespace os {

namespace {

    /** The file as its lines of bytes, each with its own line end, and the text of each line
     *  decoded in the file's encoding. A write replaces or adds single lines of bytes, so the
     *  rest of the file keeps its bytes whatever its encoding: the host's own programs may
     *  have written it in the Windows code page (Latin-1) rather than in UTF-8. */
    struct Lines {
        enum class Encoding { Utf8, Latin1 };

        QList<QByteArray> raw; // without their line ends
        QList<QByteArray> ends; // "\r\n", "\n" or "" (a last line without one)
        QStringList lines; // decoded
        Encoding encoding = Encoding::Utf8;
        QByteArray bom;
#ifdef Q_OS_WIN
        QByteArray eol = "\r\n"; // a new file takes the system's line ends
#else
        QByteArray eol = "\n";
#endif

        QString decode(const QByteArray& bytes) const
        {
            return encoding == Encoding::Utf8 ? QString::fromUtf8(bytes)
                                              : QString::fromLatin1(bytes);
        }

        /** The text in the file's encoding; false when it cannot be written in it (a letter
         *  beyond Latin-1 for a Latin-1 file). */
        bool encode(const QString& text, QByteArray* out) const
        {
            if (encoding == Encoding::Utf8) {
                *out = text.toUtf8();
                return true;
            }
            for (const QChar c : text) {
                if (c.unicode() > 0xFF)
                    return false;
            }
            *out = text.toLatin1();
            return true;
        }

        QByteArray bytes() const
        {
            QByteArray out = bom;
            for (qsizetype i = 0; i < raw.size(); ++i)
                out += raw[i] + ends[i];
            return out;
        }
    };

    bool isUtf8(const QByteArray& bytes)
    {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = decoder(bytes);
        Q_UNUSED(text);
        return !decoder.hasError();
    }

    Lines readLines(const QString& path)
    {
        Lines result;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return result;
        QByteArray bytes = file.readAll();
        if (bytes.startsWith("\xEF\xBB\xBF")) {
            result.bom = bytes.left(3);
            bytes.remove(0, 3);
        }
        result.encoding = result.bom.isEmpty() && !isUtf8(bytes) ? Lines::Encoding::Latin1
                                                                 : Lines::Encoding::Utf8;
        bool eolSeen = false;
        qsizetype from = 0;
        while (from < bytes.size()) {
            const qsizetype nl = bytes.indexOf('\n', from);
            const qsizetype stop = nl < 0 ? bytes.size() : nl;
            QByteArray line = bytes.mid(from, stop - from);
            QByteArray end = nl < 0 ? QByteArray() : QByteArray("\n");
            if (nl >= 0 && line.endsWith('\r')) {
                line.chop(1);
                end = "\r\n";
            }
            if (!eolSeen && !end.isEmpty()) {
                result.eol = end; // new lines follow the file's first line end
                eolSeen = true;
            }
            result.raw.append(line);
            result.ends.append(end);
            result.lines.append(result.decode(line));
            from = stop + 1;
        }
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
    QByteArray entry;
    if (!l.encode(key + QLatin1Char('=') + value, &entry))
        return false;
    const auto insertLine = [&l](qsizetype at, const QByteArray& line) {
        // The line before a new one ends with a line end, also when it was the file's last.
        if (at > 0 && l.ends[at - 1].isEmpty())
            l.ends[at - 1] = l.eol;
        l.raw.insert(at, line);
        l.ends.insert(at, l.eol);
        l.lines.insert(at, l.decode(line));
    };
    if (i >= 0) {
        l.raw[i] = entry;
    } else if (sectionEnd >= 0) {
        insertLine(sectionEnd, entry);
    } else {
        QByteArray header;
        if (!l.encode(QLatin1Char('[') + section + QLatin1Char(']'), &header))
            return false;
        if (!l.lines.isEmpty() && !l.lines.last().trimmed().isEmpty())
            insertLine(l.raw.size(), QByteArray());
        insertLine(l.raw.size(), header);
        insertLine(l.raw.size(), entry);
    }
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(l.bytes());
    return file.commit();
}

} // namespace os
