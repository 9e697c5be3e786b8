#pragma once

#include "platform/print/RowSink.h"

#include <QChar>
#include <QLocale>
#include <QString>
#include <functional>

class QIODevice;

namespace print {

class Report;

/** Writes a table as CSV that a spreadsheet opens as it stands: UTF-8 with a byte-order mark,
 *  lines ended by CR LF, the user's list separator, and, unless told otherwise, a first column
 *  "Row" holding each row's mark (empty for ordinary rows).
 *
 *  Values are written unformatted: numbers with a dot as decimal point and no grouping (up to
 *  15 significant digits), dates as yyyy-MM-dd, Booleans as TRUE or FALSE. A cell that holds
 *  the separator, a quote or a line break is quoted, quotes doubled. A text that a spreadsheet
 *  would take for a formula (beginning with "=", "+", "-", "@", a tab or a carriage return)
 *  gets an apostrophe in front and is quoted, so that it shows as the text it is and is never
 *  run. */
class CsvWriter : public RowSink {
public:
    enum class Marks { Column, None };

    /** Writes into `device` (open for writing), the byte-order mark at once. With Marks::None
     *  there is no "Row" column and the rows' marks are not written (a plain list). */
    CsvWriter(QIODevice& device, QChar separator, Marks marks = Marks::Column);

    /** ";" where the locale writes decimals with a comma (a comma there would split numbers a
     *  spreadsheet reads back), "," elsewhere. */
    static QChar listSeparator(const QLocale& locale = QLocale());
    /** One cell as it is written, quoted where needed. */
    static QString cellText(const QVariant& value, QChar separator);

    void columns(const QStringList& headings) override;
    void row(const QString& mark, const QVariantList& cells) override;

    /** False once a write failed (disk full, device closed). */
    bool ok() const { return m_ok; }

private:
    void writeLine(const QStringList& cells);

    QIODevice& m_device;
    QChar m_separator;
    Marks m_marks;
    bool m_ok = true;
};

/** Writes a CSV file at `path`, replacing it, with the rows `write` gives the writer. The file
 *  is written beside the target and moved into place once complete, so a failure never leaves
 *  half a file under that name. On failure returns false and sets *error to a message naming
 *  the file. What `write` throws reaches the caller, and the file is then left as it was. */
bool writeCsvFile(const QString& path, QChar separator, CsvWriter::Marks marks,
    const std::function<void(CsvWriter&)>& write, QString* error);

/** Writes the report's rows (Report::exportRows) as a CSV file at `path` (writeCsvFile).
 *  EngineError from the report's data reaches the caller. */
bool exportCsv(Report& report, const QString& path, QChar separator, QString* error);

} // namespace print
