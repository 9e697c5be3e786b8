#pragma once

#include <QList>
#include <QPair>
#include <QVariant>

namespace print {

class Band;
class Element;
class Report;
class RowSink;
struct RenderContext;

/** Turns the bands of a report into the rows of a table, as a spreadsheet takes them: the
 *  column headings' texts from left to right name the columns, and each exported element of a
 *  printing band goes to the column it lies under, as its value (a number, a date, a text), not
 *  its printed text. Without headings there is one column per exported element of the detail
 *  band, named after its field. */
class TableExport {
public:
    explicit TableExport(RowSink& sink)
        : m_sink(sink)
    {
    }

    /** Writes the column headings of `report` (its column header band after its hook ran). */
    void columns(Report& report, const RenderContext& ctx);
    /** Writes one printing of `band`; a band with no value in any column writes nothing.
     *  `hasRows` is false for a report without rows (its fields read empty). */
    void row(Band& band, const RenderContext& ctx, bool hasRows);

private:
    int columnOf(const Element& e) const;
    static QVariant valueOf(Element& e, const RenderContext& ctx, bool hasRows);

    RowSink& m_sink;
    QList<QPair<qreal, qreal>> m_columns; // left and right of each column heading
};

} // namespace print
