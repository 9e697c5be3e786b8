/*
 * Reads files of counted quantities into one total per item and collects the problems found
 * instead of stopping at the first. addFile() reads the bytes, addData() decodes them and turns
 * away what is not text, readText() goes through the lines, and take() checks one quantity and
 * adds it to m_counts. Totals, issues and the number of items per file stay in the object, so
 * several files add up, while within one file an item counts only once. A refused line leaves the
 * totals unchanged. issueText() and issuesText() put the collected issues into words.
 */
#include "pantrio/transactions/core/CountImport.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>
#include <cmath>
#include <initializer_list>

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
        // Example with ";" as the separator: the line "a;""b""";5;; gives the two fields a;"b" and
        // 5.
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
                // A quote opens a quoted field only when nothing but blanks came before it, and
                // those blanks are dropped. In 3" pipe the quote stays an ordinary character.
                field.clear();
                quoted = true;
            } else if (c == separator) {
                fields << field.trimmed();
                field.clear();
            } else {
                field += c;
            }
        }
        // The last field has no separator behind it. A quote that was never closed ends here too,
        // having taken in the rest of the line, separators included.
        fields << field.trimmed();
        // A line of separators alone ends up with no fields, so callers must check for an empty
        // list before using at(0).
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
        // Stateless makes a character cut off at the end of the bytes an error instead of a wait
        // for more data, so such bytes go on to Latin-1.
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
        // A digit 1 in little-endian UTF-16 is the bytes 31 00, which are valid UTF-8, so decode()
        // lets them through and the NUL shows up only here.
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

    // The semicolon is looked for first because such a line may hold decimal commas: A1;2,5 must
    // split into A1 and 2,5. A line with none of the three gets the comma and so stays one field.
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
    : m_locale(std::move(locale))
{
    // Without book quantities MaxCount serves as the limit, so AboveBooks can arise only when
    // counts add up to more than MaxCount.
    for (auto it = listed.cbegin(); it != listed.cend(); ++it)
        m_listed.insert(it.key(), Listed { it.value(), MaxCount, MaxCount });
    // Without this option an English locale would read 1,234 as 1234, although the comma may be
    // meant as a decimal sign.
    m_locale.setNumberOptions(QLocale::RejectGroupSeparator);
}

CountImport::CountImport(QHash<QString, Listed> listed, QLocale locale)
    : m_listed(std::move(listed))
    , m_locale(std::move(locale))
{
    m_locale.setNumberOptions(QLocale::RejectGroupSeparator);
}

// Replaces the running totals, so call it before the first file: anything counted earlier is
// dropped, while issues already found stay. The map goes by item key, and the files' counts are
// added on top.
void CountImport::startFrom(const QHash<int, double>& counts) { m_counts = counts; }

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
    // read() gives back a short or empty array when it fails, so without this test a broken read
    // would pass for a shorter file.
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
    // addFile() has checked the size already; this holds the limit for a caller that brings its
    // own bytes.
    if (bytes.size() > MaxFileBytes) {
        m_issues.append(issue(fileName, 0, Problem::TooLarge));
        return;
    }
    QString text = decode(bytes);
    // A mark left in place would become part of the first field, and neither a heading nor an item
    // number there would match.
    if (text.startsWith(QChar(0xfeff)))
        text.remove(0, 1);
    if (isBinary(text)) {
        m_issues.append(issue(fileName, 0, Problem::NotText));
        return;
    }
    readText(fileName, text);
}

// Tries the user's locale first, then the plain form with a dot, and the decimal comma last. With
// an English locale 2,5 is thus 2.5 in a file of semicolons and no number in any other. `value` is
// left alone on failure.
bool CountImport::parseQuantity(const QString& text, double* value, QChar separator) const
{
    bool ok = false;
    double v = m_locale.toDouble(text, &ok);
    if (!ok) {
        QLocale c = QLocale::c();
        c.setNumberOptions(QLocale::RejectGroupSeparator);
        v = c.toDouble(text, &ok);
        // A file of semicolons writes its decimals with a comma, as a spreadsheet of such a
        // locale does (and this program's own CSV there).
        if (!ok && separator == QLatin1Char(';') && !text.contains(QLatin1Char('.'))) {
            QString dotted = text;
            // The text holds no dot at this point, so a second comma becomes a second dot and the
            // conversion fails, as for 1,234,5.
            dotted.replace(QLatin1Char(','), QLatin1Char('.'));
            v = c.toDouble(dotted, &ok);
        }
    }
    if (!ok || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

namespace {

    bool isHeading(const QString& field, std::initializer_list<const char*> names)
    {
        const QString f = field.simplified();
        for (const char* n : names)
            if (f.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }

    struct Heading {
        int line = -1; // index of the heading line; -1: none
        QChar separator;
        int itemNo = -1;
        int count = -1;
        int mark = -1; // a "Row" column of marks (a type's heading, a total)
    };

    /** The heading line that names the item number and count columns, among the first lines
     *  (the lines above it say what the sheet is). */
    Heading findHeading(const QStringList& lines)
    {
        // Blank lines do not use up the 12, but overlong ones do. The limit keeps a long plain
        // list from being searched to its end.
        constexpr int Searched = 12;
        int seen = 0;
        for (int i = 0; i < lines.size() && seen < Searched; ++i) {
            const QString line = lines.at(i).trimmed();
            if (line.isEmpty())
                continue;
            ++seen;
            if (line.size() > CountImport::MaxLineLength)
                continue;
            for (const QChar sep : { QLatin1Char(';'), QLatin1Char('\t'), QLatin1Char(',') }) {
                if (!line.contains(sep))
                    continue;
                // Each separator found in the line is tried until one yields both columns, because
                // a heading line may contain the other characters as well.
                const QStringList fields = splitFields(line, sep);
                Heading h;
                for (int f = 0; f < fields.size(); ++f) {
                    // The leftmost match takes each role: with the headings Quantity, Item no. and
                    // Count, the quantities come from the first column.
                    if (h.itemNo < 0
                        && isHeading(fields.at(f),
                            { "Item no.", "Item no", "ItemNo", "Item number", "Item #" }))
                        h.itemNo = f;
                    else if (h.count < 0
                        && isHeading(fields.at(f),
                            { "Count", "Counted", "Current Quantity", "Counted Quantity",
                                "Quantity", "Qty" }))
                        h.count = f;
                    else if (h.mark < 0 && isHeading(fields.at(f), { "Row" }))
                        h.mark = f;
                }
                if (h.itemNo >= 0 && h.count >= 0) {
                    h.line = i;
                    h.separator = sep;
                    return h;
                }
            }
        }
        // The default has line -1 and a null separator, so readText() starts at the first line and
        // works out the separator itself.
        return {};
    }

} // namespace

void CountImport::take(const QString& fileName, int lineNo, const Listed& item,
    const QString& text, double quantity, QHash<int, int>& countedOn, const QString& itemNo,
    int* taken)
{
    // Each refusal below returns before countedOn, m_counts or `taken` change, so a refused line
    // does not make a later line for the same item a repeat.
    if (quantity < 0) {
        m_issues.append(issue(fileName, lineNo, Problem::Negative, excerpt(text)));
        return;
    }
    if (quantity > MaxCount) {
        m_issues.append(issue(fileName, lineNo, Problem::TooLargeCount, excerpt(text)));
        return;
    }
    // Held to what the count box takes: its decimals (a number too small to show is one
    // of them), its range, also when the files add up.
    const double scale = std::pow(10.0, m_decimals);
    const double shown = std::round(quantity * scale) / scale;
    // The tolerance absorbs binary rounding and grows with the quantity above 1. With two
    // decimals, 2.346 rounds to 2.35 and is refused for the difference of 0.004. A quantity like
    // 1e-12 would slip under the tolerance, so one that rounds to 0 is tested separately.
    if (std::abs(shown - quantity) > 1e-9 * std::max(1.0, std::abs(quantity))
        || (quantity != 0 && shown == 0)) {
        m_issues.append(issue(fileName, lineNo, Problem::TooPrecise, excerpt(text)));
        return;
    }
    // Goes by the item's key rather than the text in the file, so two numbers listed for one item
    // count as a repeat.
    const auto counted = countedOn.constFind(item.itemID);
    if (counted != countedOn.cend()) {
        m_issues.append(
            issue(fileName, lineNo, Problem::Repeated, excerpt(itemNo), counted.value()));
        return;
    }
    const double sum = m_counts.value(item.itemID) + shown;
    // With a limit of 10, a 6 from one file and a 5 from the next make 11: the second line is
    // refused and the total stays 6. The message then shows the sum 11, since the 5 alone would
    // not explain the refusal.
    if (sum > item.highest + 1e-9) {
        const bool alone = !m_counts.contains(item.itemID);
        Issue above = issue(fileName, lineNo, Problem::AboveBooks,
            alone ? excerpt(text) : QString::number(sum, 'g', 12));
        // issueText() splits the detail at this line break. The first part cannot hold one of its
        // own, because excerpt() turns control characters into spaces.
        above.detail += QLatin1Char('\n') + QString::number(item.books, 'g', 12);
        m_issues.append(above);
        return;
    }
    countedOn.insert(item.itemID, lineNo);
    m_counts[item.itemID] = sum;
    ++*taken;
}

void CountImport::readText(const QString& fileName, const QString& text)
{
    QString unified = text;
    // The pair must be replaced before the single "\r"; otherwise every Windows line end would
    // become two and the reported line numbers would be wrong.
    unified.replace(QLatin1String("\r\n"), QLatin1String("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList lines = unified.split(QLatin1Char('\n'));

    QHash<int, int> countedOn; // item key → the line of this file that counted it
    const Heading heading = findHeading(lines);
    QChar separator = heading.separator;
    bool first = true;
    int taken = 0;
    const qsizetype issuesBefore = m_issues.size();
    for (int i = heading.line + 1; i < lines.size(); ++i) {
        // Blank lines and the lines above a heading are counted too, so the number is the line's
        // place in the file.
        const int lineNo = i + 1;
        const QString line = lines.at(i).trimmed();
        if (line.isEmpty())
            continue;
        if (line.size() > MaxLineLength) {
            m_issues.append(issue(fileName, lineNo, Problem::TooLong));
            first = false;
            continue;
        }
        // Settled once, by the heading or by the first line that is neither blank nor too long,
        // and then kept for the whole file.
        if (separator.isNull())
            separator = separatorOf(line);
        const QStringList fields = splitFields(line, separator);
        if (fields.isEmpty())
            continue;

        if (heading.line >= 0) {
            // A sheet: the two columns named, a line of a type's heading or a total passed
            // over, and so is an item that was not counted.
            if (heading.mark >= 0 && !fields.value(heading.mark).isEmpty())
                continue;
            // Empty fields at the end of a line were dropped, so a column may be missing; value()
            // then gives an empty text where at() would be out of range.
            const QString itemNo = fields.value(heading.itemNo);
            const QString count = fields.value(heading.count);
            if (itemNo.isEmpty() || count.isEmpty())
                continue;
            const auto listed = m_listed.constFind(itemNo);
            if (listed == m_listed.cend()) {
                m_issues.append(issue(fileName, lineNo, Problem::NotListed, excerpt(itemNo)));
                continue;
            }
            double quantity = 0;
            if (!parseQuantity(count, &quantity, separator)) {
                m_issues.append(issue(fileName, lineNo, Problem::NoNumber, excerpt(count)));
                continue;
            }
            take(fileName, lineNo, listed.value(), count, quantity, countedOn, itemNo, &taken);
            continue;
        }

        const QString itemNo = fields.at(0);
        const auto listed = m_listed.constFind(itemNo);
        double quantity = 0;
        // Worked out before any refusal because the test for column headings needs it. A first
        // line SKU;Amount is passed over, while ZZ9;5 with an unknown item is reported as not
        // listed.
        const bool isNumber
            = fields.size() >= 2 && parseQuantity(fields.at(1), &quantity, separator);
        const bool wasFirst = first;
        first = false;
        // A first line that names no item and holds no number is the column headings.
        if (wasFirst && listed == m_listed.cend() && !isNumber)
            continue;
        // In a file separated by commas A1,2,5 arrives as three fields, so a decimal comma is
        // reported here instead of being counted as 2.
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
        take(fileName, lineNo, listed.value(), fields.at(1), quantity, countedOn, itemNo, &taken);
    }
    // A file that got this far is entered even with 0 items; one that was unreadable, too large or
    // not text has no entry.
    m_itemsByFile.append({ fileName, taken });
    // Reported only when the file gave neither a count nor an issue, such as a sheet whose count
    // column is still empty.
    if (taken == 0 && m_issues.size() == issuesBefore)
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
        // The detail is empty when the line held an item number and nothing after it.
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
    case Problem::AboveBooks: {
        const QStringList parts = issue.detail.split(QLatin1Char('\n'));
        reason = tr("the count %1 is above the book quantity %2; stock found is entered as an "
                    "adjustment, not as a count")
                     .arg(parts.value(0), parts.value(1));
        break;
    }
    case Problem::TooPrecise:
        reason = tr("the count %1 has more decimals than a count takes").arg(issue.detail);
        break;
    }
    // Both texts go into one arg() call, so a "%2" in a file name is not replaced by the reason.
    if (issue.line == 0)
        return tr("%1: %2").arg(issue.file, reason);
    return tr("%1 line %2: %3").arg(issue.file, QString::number(issue.line), reason);
}

QString CountImport::issuesText() const
{
    QStringList lines;
    lines << tr("These lines of the count files cannot be used:");
    // Only the first ListedIssues are written out, which keeps the message to a bounded number of
    // lines; the line after them gives the number left over.
    for (int i = 0; i < m_issues.size() && i < ListedIssues; ++i)
        lines << issueText(m_issues.at(i));
    if (m_issues.size() > ListedIssues)
        lines << tr("... and %1 more.").arg(m_issues.size() - ListedIssues);
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace pantrio
