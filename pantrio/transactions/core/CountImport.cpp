#include "pantrio/transactions/core/CountImport.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <cmath>

namespace pantrio {

namespace {

    /** A field as the message shows it: control characters as spaces, at most 30 characters. */
    QString excerpt(const QString& text)
    {
        QString out;
        for (const QChar c : text)
            out += c.isPrint() ? c : QLatin1Char(' ');
        out = out.simplified();
        constexpr int Shown = 30;
        return out.size() > Shown ? out.left(Shown) + QStringLiteral("...") : out;
    }

    /** The fields of a line: separated by `separator`; a field in double quotes may hold the
     *  separator, and "" inside it stands for one quote. Fields are trimmed, and empty fields
     *  at the end (a spreadsheet's trailing separators) are dropped. */
    QStringList splitFields(const QString& line, QChar separator)
    {
        QStringList fields;
        QString field;
        bool quoted = false;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar c = line.at(i);
            if (quoted) {
                if (c == QLatin1Char('"')) {
                    if (i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"')) {
                        field += c;
                        ++i;
                    } else {
                        quoted = false;
                    }
                } else {
                    field += c;
                }
            } else if (c == QLatin1Char('"') && field.trimmed().isEmpty()) {
                field.clear();
                quoted = true;
            } else if (c == separator) {
                fields << field.trimmed();
                field.clear();
            } else {
                field += c;
            }
        }
        fields << field.trimmed();
        while (!fields.isEmpty() && fields.last().isEmpty())
            fields.removeLast();
        return fields;
    }

    /** The text of the bytes: by their byte-order mark, else UTF-8 when they are valid UTF-8,
     *  else Latin-1 (every byte a character). */
    QString decode(const QByteArray& bytes)
    {
        if (const auto encoding = QStringConverter::encodingForData(bytes)) {
            QStringDecoder decoder(*encoding);
            return decoder.decode(bytes);
        }
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        const QString text = utf8.decode(bytes);
        if (!utf8.hasError())
            return text;
        QStringDecoder latin1(QStringConverter::Latin1);
        return latin1.decode(bytes);
    }

    /** True when the text holds control characters that no text file of counts holds (a NUL
     *  among them: a binary file, or UTF-16 without its mark). */
    bool isBinary(const QString& text)
    {
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if ((u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0x7f)
                return true;
        }
        return false;
    }

    CountImport::Issue issue(const QString& file, int line, CountImport::Problem problem,
        const QString& detail = QString(), int firstLine = 0)
    {
        return { file, line, problem, detail, firstLine };
    }

    QChar separatorOf(const QString& line)
    {
        if (line.contains(QLatin1Char(';')))
            return QLatin1Char(';');
        if (line.contains(QLatin1Char('\t')))
            return QLatin1Char('\t');
        return QLatin1Char(',');
    }

} // namespace

CountImport::CountImport(QHash<QString, int> listed, QLocale locale)
    : m_listed(std::move(listed))
    , m_locale(std::move(locale))
{
    m_locale.setNumberOptions(QLocale::RejectGroupSeparator);
}

void CountImport::addFile(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_issues.append(issue(name, 0, Problem::Unreadable, file.errorString()));
        return;
    }
    if (file.size() > MaxFileBytes) {
        m_issues.append(issue(name, 0, Problem::TooLarge));
        return;
    }
    // Read one byte past the limit: a file that grew meanwhile is still caught.
    const QByteArray bytes = file.read(MaxFileBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        m_issues.append(issue(name, 0, Problem::Unreadable, file.errorString()));
        return;
    }
    if (bytes.size() > MaxFileBytes) {
        m_issues.append(issue(name, 0, Problem::TooLarge));
        return;
    }
    addData(name, bytes);
}

void CountImport::addData(const QString& fileName, const QByteArray& bytes)
{
    if (bytes.size() > MaxFileBytes) {
        m_issues.append(issue(fileName, 0, Problem::TooLarge));
        return;
    }
    QString text = decode(bytes);
    if (text.startsWith(QChar(0xfeff)))
        text.remove(0, 1);
    if (isBinary(text)) {
        m_issues.append(issue(fileName, 0, Problem::NotText));
        return;
    }
    readText(fileName, text);
}

bool CountImport::parseQuantity(const QString& text, double* value) const
{
    bool ok = false;
    double v = m_locale.toDouble(text, &ok);
    if (!ok) {
        QLocale c = QLocale::c();
        c.setNumberOptions(QLocale::RejectGroupSeparator);
        v = c.toDouble(text, &ok);
    }
    if (!ok || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

void CountImport::readText(const QString& fileName, const QString& text)
{
    QString unified = text;
    unified.replace(QLatin1String("\r\n"), QLatin1String("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList lines = unified.split(QLatin1Char('\n'));

    QHash<int, int> countedOn; // item key → the line of this file that counted it
    QChar separator;
    bool first = true;
    bool anyCount = false;
    const qsizetype issuesBefore = m_issues.size();
    for (int i = 0; i < lines.size(); ++i) {
        const int lineNo = i + 1;
        const QString line = lines.at(i).trimmed();
        if (line.isEmpty())
            continue;
        if (line.size() > MaxLineLength) {
            m_issues.append(issue(fileName, lineNo, Problem::TooLong));
            first = false;
            continue;
        }
        if (separator.isNull())
            separator = separatorOf(line);
        const QStringList fields = splitFields(line, separator);
        if (fields.isEmpty())
            continue;
        const QString itemNo = fields.at(0);
        const auto listed = m_listed.constFind(itemNo);
        double quantity = 0;
        const bool isNumber = fields.size() >= 2 && parseQuantity(fields.at(1), &quantity);
        const bool wasFirst = first;
        first = false;
        // A first line that names no item and holds no number is the column headings.
        if (wasFirst && listed == m_listed.cend() && !isNumber)
            continue;
        if (fields.size() > 2) {
            m_issues.append(issue(fileName, lineNo, Problem::ExtraFields));
            continue;
        }
        if (listed == m_listed.cend()) {
            m_issues.append(issue(fileName, lineNo, Problem::NotListed, excerpt(itemNo)));
            continue;
        }
        if (!isNumber) {
            m_issues.append(issue(fileName, lineNo, Problem::NoNumber,
                excerpt(fields.size() >= 2 ? fields.at(1) : QString())));
            continue;
        }
        if (quantity < 0) {
            m_issues.append(issue(fileName, lineNo, Problem::Negative, excerpt(fields.at(1))));
            continue;
        }
        if (quantity > MaxCount) {
            m_issues.append(issue(fileName, lineNo, Problem::TooLargeCount, excerpt(fields.at(1))));
            continue;
        }
        const auto counted = countedOn.constFind(listed.value());
        if (counted != countedOn.cend()) {
            m_issues.append(
                issue(fileName, lineNo, Problem::Repeated, excerpt(itemNo), counted.value()));
            continue;
        }
        countedOn.insert(listed.value(), lineNo);
        m_counts[listed.value()] += quantity;
        anyCount = true;
    }
    if (!anyCount && m_issues.size() == issuesBefore)
        m_issues.append(issue(fileName, 0, Problem::Empty));
}

QString CountImport::issueText(const Issue& issue)
{
    QString reason;
    switch (issue.problem) {
    case Problem::NotListed:
        reason = tr("the item no. '%1' is not in the list").arg(issue.detail);
        break;
    case Problem::NoNumber:
        reason = issue.detail.isEmpty() ? tr("holds no quantity")
                                        : tr("'%1' is not a number").arg(issue.detail);
        break;
    case Problem::Negative:
        reason = tr("the count %1 is below zero").arg(issue.detail);
        break;
    case Problem::TooLargeCount:
        reason = tr("the count %1 is too large").arg(issue.detail);
        break;
    case Problem::ExtraFields:
        reason = tr("holds more than an item no. and a quantity");
        break;
    case Problem::Repeated:
        reason = tr("the item no. '%1' was counted on line %2 already")
                     .arg(issue.detail, QString::number(issue.firstLine));
        break;
    case Problem::TooLong:
        reason = tr("the line is too long");
        break;
    case Problem::Unreadable:
        reason = tr("cannot be read (%1)").arg(issue.detail);
        break;
    case Problem::TooLarge:
        reason = tr("is too large for a file of counts");
        break;
    case Problem::Empty:
        reason = tr("holds no counts");
        break;
    case Problem::NotText:
        reason = tr("is not a text file of counts");
        break;
    }
    if (issue.line == 0)
        return tr("%1: %2").arg(issue.file, reason);
    return tr("%1 line %2: %3").arg(issue.file, QString::number(issue.line), reason);
}

QString CountImport::issuesText() const
{
    QStringList lines;
    lines << tr("These lines of the count files cannot be used:");
    for (int i = 0; i < m_issues.size() && i < ListedIssues; ++i)
        lines << issueText(m_issues.at(i));
    if (m_issues.size() > ListedIssues)
        lines << tr("... and %1 more.").arg(m_issues.size() - ListedIssues);
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace pantrio
