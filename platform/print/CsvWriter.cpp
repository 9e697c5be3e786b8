/*
 * Turns typed values into the lines of a CSV file. Each cell goes through cellText(), which picks
 * the text form by the value's type and then quotes it where needed; note(), columns() and row()
 * gather such cells and hand them to writeLine(), which joins and sends them. The first failed
 * write is remembered, and later lines are dropped. writeCsvFile() passes that failure on to the
 * SafeFile before committing, and exportCsv() feeds the whole chain from a report.
 */
#include "platform/print/CsvWriter.h"

#include "platform/db/Currency.h"
#include "platform/print/Report.h"
#include "platform/print/SafeFile.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QIODevice>
#include <cerrno>
#include <cmath>

namespace print {

namespace {

    QString tr(const char* text) { return QCoreApplication::translate("print::CsvWriter", text); }

    QString numberText(double v, QChar decimalPoint)
    {
        // NaN and infinity have no CSV form, so they leave the cell empty.
        if (!std::isfinite(v))
            return QString();
        if (v == 0)
            return QStringLiteral("0"); // also -0
        // Whole numbers below 1e15 fit easily in a qint64 and print as plain digits; 1e15 itself
        // falls through and prints as "1e+15".
        if (std::fabs(v) < 1e15 && v == std::trunc(v))
            return QString::number(qint64(v));
        // Fifteen digits drop the noise of binary fractions: 0.1 + 0.2 gives "0.3", or "0,3" with
        // a decimal comma, where seventeen would show 0.30000000000000004.
        QString text = QString::number(v, 'g', 15);
        if (decimalPoint != QLatin1Char('.'))
            text.replace(QLatin1Char('.'), decimalPoint);
        return text;
    }

    // U+00A0 is the no-break space.
    bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QChar(0x00A0); }

    /** Whether a spreadsheet would run the text: a tab or a carriage return first, or "=",
     *  "+", "-" or "@" first after any blanks (a spreadsheet skips them). */
    bool looksLikeFormula(const QString& text)
    {
        if (text.isEmpty())
            return false;
        if (text.front() == QLatin1Char('\t') || text.front() == QLatin1Char('\r'))
            return true;
        qsizetype i = 0;
        while (i < text.size() && isBlank(text.at(i)))
            ++i;
        if (i == text.size())
            return false;
        const QChar c = text.at(i);
        return c == QLatin1Char('=') || c == QLatin1Char('+') || c == QLatin1Char('-')
            || c == QLatin1Char('@');
    }

} // namespace

CsvConventions CsvConventions::of(const QLocale& locale)
{
    // Only the decimal point decides: a locale that writes 2,39 gets ";", from which
    // withSeparator() derives the decimal comma again, so the two can never clash.
    return withSeparator(
        locale.decimalPoint() == QStringLiteral(",") ? QLatin1Char(';') : QLatin1Char(','));
}

CsvConventions CsvConventions::withSeparator(QChar separator)
{
    CsvConventions c;
    c.separator = separator;
    c.decimalPoint = separator == QLatin1Char(';') ? QLatin1Char(',') : QLatin1Char('.');
    return c;
}

CsvWriter::CsvWriter(QIODevice& device, CsvConventions conventions, Marks marks)
    : m_device(device)
    , m_conventions(conventions)
    , m_marks(marks)
{
    static const char bom[] = "\xEF\xBB\xBF";
    // Cleared first, so that a failure that sets no errno is reported as 0 and not as the leftover
    // of an earlier call.
    errno = 0;
    m_ok = m_device.write(bom, 3) == 3;
    if (!m_ok)
        m_errorNumber = errno;
}

QChar CsvWriter::listSeparator(const QLocale& locale)
{
    return CsvConventions::of(locale).separator;
}

QString CsvWriter::cellText(const QVariant& value, const CsvConventions& conventions)
{
    const QChar separator = conventions.separator;
    // Tested before the type, because a null number would otherwise convert to 0 and a missing
    // figure would look like a real one.
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return QString::number(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return numberText(value.toDouble(), conventions.decimalPoint);
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    default:
        break;
    }
    // A custom type gets its id at run time, so it cannot be a case label above.
    if (value.metaType() == QMetaType::fromType<db::Currency>())
        return numberText(value.value<db::Currency>().toDouble(), conventions.decimalPoint);

    QString text = value.toString();
    bool quote = false;
    if (looksLikeFormula(text)) {
        // Only texts get here, so the number -5 stays -5 while the text "-5" gets the apostrophe.
        // It is added before the quoting and so ends up inside the quotes.
        text.prepend(QLatin1Char('\''));
        quote = true;
    }
    if (text.contains(separator) || text.contains(QLatin1Char('"'))
        || text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')))
        quote = true;
    if (!quote)
        return text;
    // Inner quotes are doubled before the outer pair is added, or the outer pair would be doubled
    // too: a"b becomes "a""b".
    text.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

void CsvWriter::writeLine(const QStringList& cells)
{
    if (!m_ok)
        return;
    const QByteArray line
        = (cells.join(m_conventions.separator) + QLatin1String("\r\n")).toUtf8();
    errno = 0;
    // A short write counts as a failure too, since the line would be cut off.
    m_ok = m_device.write(line) == line.size();
    if (!m_ok)
        m_errorNumber = errno;
}

void CsvWriter::note(const QString& text)
{
    writeLine({ cellText(text, m_conventions) });
}

void CsvWriter::columns(const QStringList& headings)
{
    QStringList cells;
    // The same test as in row(); the two must agree, or the headings would stand one column away
    // from their values.
    if (m_marks == Marks::Column)
        cells << cellText(tr("Row"), m_conventions);
    for (const QString& h : headings)
        cells << cellText(h, m_conventions);
    writeLine(cells);
}

void CsvWriter::row(const QString& mark, const QVariantList& values)
{
    QStringList cells;
    if (m_marks == Marks::Column)
        cells << cellText(mark, m_conventions);
    for (const QVariant& v : values)
        cells << cellText(v, m_conventions);
    writeLine(cells);
}

bool writeCsvFile(const QString& path, const CsvConventions& conventions, CsvWriter::Marks marks,
    const std::function<void(CsvWriter&)>& write, QString* error)
{
    SafeFile file(path);
    auto fail = [&] {
        if (error)
            *error = file.error();
        return false;
    };
    if (!file.open())
        return fail();
    CsvWriter writer(file.device(), conventions, marks);
    write(writer); // an error abandons the file: SafeFile drops it
    // Only the writer knows of its failed write, so it is handed to the file before commit(),
    // whose result decides what the caller is told.
    if (!writer.ok())
        file.setFailed(writer.errorNumber());
    if (!file.commit())
        return fail();
    return true;
}

bool exportCsv(Report& report, const QString& path, const CsvConventions& conventions,
    QString* error)
{
    // Read first, so that the mark column is there only when some row has a mark.
    RowTable table;
    // This runs before the file is opened, so an error thrown here leaves the target untouched.
    report.exportRows(table);
    bool marked = false;
    for (const RowTable::Row& r : std::as_const(table.rows))
        marked = marked || !r.mark.isEmpty();
    return writeCsvFile(
        path, conventions, marked ? CsvWriter::Marks::Column : CsvWriter::Marks::None,
        [&](CsvWriter& writer) {
            const QStringList covers = report.coverage();
            for (const QString& line : covers)
                writer.note(line);
            // The null text gives an empty cell and so a bare line end, which sets the coverage
            // lines apart from the headings.
            if (!covers.isEmpty())
                writer.note(QString());
            writer.columns(table.headings);
            for (const RowTable::Row& r : std::as_const(table.rows))
                writer.row(r.mark, r.cells);
        },
        error);
}

} // namespace print
