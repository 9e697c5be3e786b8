#pragma once

#include "platform/print/RowSink.h"

#include <QChar>
#include <QLocale>
#include <QString>
#include <functional>

class QIODevice;

namespace print {

class Report;

/** How a CSV file is written for a spreadsheet of a locale to read it as it stands: the list
 *  separator, and the decimal point of the numbers. */
struct CsvConventions {
    QChar separator = QLatin1Char(',');
    QChar decimalPoint = QLatin1Char('.');

    /** ";" and a decimal comma where the locale writes decimals with a comma (a comma as
     *  separator there would split numbers, and a spreadsheet there reads "2.39" as a date or
     *  a text), "," and a decimal point elsewhere. */
    static CsvConventions of(const QLocale& locale = QLocale());
    /** The conventions that go with `separator`: a decimal comma with ";", a point otherwise. */
    static CsvConventions withSeparator(QChar separator);
};

/** Writes a table as CSV that a spreadsheet opens as it stands: UTF-8 with a byte-order mark,
 *  lines ended by CR LF, the conventions' separator, and, unless told otherwise, a first column
 *  "Row" holding each row's mark (empty for ordinary rows).
 *
 *  Values are written unformatted: numbers with the conventions' decimal point and no grouping
 *  (up to 15 significant digits), dates as yyyy-MM-dd, Booleans as TRUE or FALSE. A cell that
 *  holds the separator, a quote or a line break is quoted, quotes doubled. A text that a
 *  spreadsheet would take for a formula (beginning, after any blanks, with "=", "+", "-", "@",
 *  or beginning with a tab or a carriage return) gets an apostrophe in front and is quoted, so
 *  that it shows as the text it is and is never run. */
class CsvWriter : public RowSink {
public:
    enum class Marks { Column, None };

    /** Writes into `device` (open for writing), the byte-order mark at once. With Marks::None
     *  there is no "Row" column and the rows' marks are not written (a plain list). */
    CsvWriter(QIODevice& device, CsvConventions conventions, Marks marks = Marks::Column);
    CsvWriter(QIODevice& device, QChar separator, Marks marks = Marks::Column)
        : CsvWriter(device, CsvConventions::withSeparator(separator), marks)
    {
    }

    /** The separator of CsvConventions::of(locale). */
    static QChar listSeparator(const QLocale& locale = QLocale());
    /** One cell as it is written, quoted where needed. */
    static QString cellText(const QVariant& value, const CsvConventions& conventions);
    static QString cellText(const QVariant& value, QChar separator)
    {
        return cellText(value, CsvConventions::withSeparator(separator));
    }

    /** A line of its own with one text (what the file covers, above the table). */
    void note(const QString& text);
    void columns(const QStringList& headings) override;
    void row(const QString& mark, const QVariantList& cells) override;

    /** False once a write failed (disk full, device closed). */
    bool ok() const { return m_ok; }
    /** The errno of the failed write; 0 when it is not known. */
    int errorNumber() const { return m_errorNumber; }

private:
    void writeLine(const QStringList& cells);

    QIODevice& m_device;
    CsvConventions m_conventions;
    Marks m_marks;
    bool m_ok = true;
    int m_errorNumber = 0;
};

/** Writes a CSV file at `path`, replacing it, with the rows `write` gives the writer. The file
 *  is written beside the target and moved into place once complete (SafeFile), so a failure
 *  never leaves half a file under that name. On failure returns false and sets *error to a
 *  message naming the file and the cause. What `write` throws reaches the caller, and the file
 *  is then left as it was. */
bool writeCsvFile(const QString& path, const CsvConventions& conventions, CsvWriter::Marks marks,
    const std::function<void(CsvWriter&)>& write, QString* error);
inline bool writeCsvFile(const QString& path, QChar separator, CsvWriter::Marks marks,
    const std::function<void(CsvWriter&)>& write, QString* error)
{
    return writeCsvFile(path, CsvConventions::withSeparator(separator), marks, write, error);
}

/** Writes the report as a CSV file at `path` (writeCsvFile): first the lines that say what it
 *  covers (Report::coverage()) and an empty line, then its rows (Report::exportRows), with the
 *  "Row" column of the rows' marks only when some row has a mark. EngineError from the
 *  report's data reaches the caller. */
bool exportCsv(Report& report, const QString& path, const CsvConventions& conventions,
    QString* error);
inline bool exportCsv(Report& report, const QString& path, QChar separator, QString* error)
{
    return exportCsv(report, path, CsvConventions::withSeparator(separator), error);
}

} // namespace print
