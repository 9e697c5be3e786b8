/*
 * Turns rows of values into CSV lines on a device and wraps that in an all-or-nothing file write.
 * exportCsv hands the report a writer through writeCsvFile; the report calls back with its rows,
 * whose cells pass through cellText and leave as one line in writeLine. A single success flag, set
 * by the byte-order mark and updated by each line written, decides whether the file is committed.
 */
#include "platform/print/CsvWriter.h"

#include "platform/db/Currency.h"
#include "platform/print/Report.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QIODevice>
#include <QSaveFile>
#include <cmath>

namespace print {

namespace {

    QString tr(const char* text) { return QCoreApplication::translate("print::CsvWriter", text); }

    QString numberText(double v)
    {
        // Infinity and NaN have no number form a spreadsheet reads, so they leave the cell empty.
        if (!std::isfinite(v))
            return QString();
        if (v == 0)
            return QStringLiteral("0"); // also -0
        // Whole numbers below 1e15 are written as integers, and the limit keeps the cast within
        // qint64. Others get 15 significant digits, which hides binary rounding: 0.1 + 0.2 is
        // written as 0.3.
        if (std::fabs(v) < 1e15 && v == std::trunc(v))
            return QString::number(qint64(v));
        return QString::number(v, 'g', 15);
    }

    bool isFormulaStart(QChar c)
    {
        return c == QLatin1Char('=') || c == QLatin1Char('+') || c == QLatin1Char('-')
            || c == QLatin1Char('@') || c == QLatin1Char('\t') || c == QLatin1Char('\r');
    }

} // namespace

CsvWriter::CsvWriter(QIODevice& device, QChar separator, Marks marks)
    : m_device(device)
    , m_separator(separator)
    , m_marks(marks)
{
    static const char bom[] = "\xEF\xBB\xBF";
    m_ok = m_device.write(bom, 3) == 3;
}

QChar CsvWriter::listSeparator(const QLocale& locale)
{
    return locale.decimalPoint() == QStringLiteral(",") ? QLatin1Char(';') : QLatin1Char(',');
}

QString CsvWriter::cellText(const QVariant& value, QChar separator)
{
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
        return numberText(value.toDouble());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    default:
        break;
    }
    // Currency is no built-in type, so the switch cannot catch it; it must be tested before the
    // text conversion to be written as a number.
    if (value.metaType() == QMetaType::fromType<db::Currency>())
        return numberText(value.value<db::Currency>().toDouble());

    QString text = value.toString();
    bool quote = false;
    // Numbers have returned by now, so the number -5 stays -5 while the text "-5" gets the
    // apostrophe. The text =1+2 is written as "'=1+2", quotes included.
    if (!text.isEmpty() && isFormulaStart(text.front())) {
        text.prepend(QLatin1Char('\''));
        quote = true;
    }
    if (text.contains(separator) || text.contains(QLatin1Char('"'))
        || text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')))
        quote = true;
    if (!quote)
        return text;
    // Doubling comes before the outer quotes are added, or those would be doubled too: say "hi"
    // becomes "say ""hi""".
    text.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

void CsvWriter::writeLine(const QStringList& cells)
{
    // After one failure later lines are dropped, so ok() stays false and no line follows a gap.
    if (!m_ok)
        return;
    const QByteArray line = (cells.join(m_separator) + QLatin1String("\r\n")).toUtf8();
    m_ok = m_device.write(line) == line.size();
}

void CsvWriter::columns(const QStringList& headings)
{
    QStringList cells;
    // The same test stands in row(), which keeps headings and values in step. The number of values
    // is not checked against the headings.
    if (m_marks == Marks::Column)
        cells << cellText(tr("Row"), m_separator);
    for (const QString& h : headings)
        cells << cellText(h, m_separator);
    writeLine(cells);
}

void CsvWriter::row(const QString& mark, const QVariantList& values)
{
    QStringList cells;
    if (m_marks == Marks::Column)
        cells << cellText(mark, m_separator);
    for (const QVariant& v : values)
        cells << cellText(v, m_separator);
    writeLine(cells);
}

bool writeCsvFile(const QString& path, QChar separator, CsvWriter::Marks marks,
    const std::function<void(CsvWriter&)>& write, QString* error)
{
    // Returns false so that callers can return its result directly; error may be null.
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    const QString name = QFileInfo(path).fileName();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(tr("Unable to write \"%1\": %2").arg(name, file.errorString()));
    CsvWriter writer(file, separator, marks);
    write(writer); // an error abandons the file: QSaveFile drops it
    // Must come before commit, which would otherwise be reached with lines missing. Returning
    // without a commit leaves the old file in place.
    if (!writer.ok())
        return fail(tr("Unable to write \"%1\": %2").arg(name, file.errorString()));
    if (!file.commit())
        return fail(tr("Unable to write \"%1\": %2").arg(name, file.errorString()));
    return true;
}

bool exportCsv(Report& report, const QString& path, QChar separator, QString* error)
{
    return writeCsvFile(
        path, separator, CsvWriter::Marks::Column,
        [&report](CsvWriter& writer) { report.exportRows(writer); }, error);
}

} // namespace print
