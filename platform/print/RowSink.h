#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace print {

/** Receives a report as a table: the column headings once, then each row with its mark. The
 *  cells hold values, not printed texts: numbers as numbers, dates as dates, texts as texts, an
 *  empty cell as a null QVariant. */
class RowSink {
public:
    virtual ~RowSink() = default;
    virtual void columns(const QStringList& headings) = 0;
    /** `mark` is empty for an ordinary row and names a group or total row otherwise ("Group",
     *  "Type Total:", ...). */
    virtual void row(const QString& mark, const QVariantList& cells) = 0;
};

/** A table kept in memory (tests, small exports). */
class RowTable : public RowSink {
public:
    struct Row {
        QString mark;
        QVariantList cells;
    };
    QStringList headings;
    QList<Row> rows;

    void columns(const QStringList& h) override { headings = h; }
    void row(const QString& mark, const QVariantList& cells) override
    {
        rows.append(Row { mark, cells });
    }
    /** The column called `heading`; -1 when there is none. */
    int column(const QString& heading) const { return int(headings.indexOf(heading)); }
    /** The rows with this mark. */
    QList<Row> marked(const QString& mark) const
    {
        QList<Row> out;
        for (const Row& r : rows)
            if (r.mark == mark)
                out.append(r);
        return out;
    }
};

} // namespace print
