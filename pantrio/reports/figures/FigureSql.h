#pragma once

#include "pantrio/reports/figures/ReportSelection.h"

#include <QDate>
#include <QString>
#include <QStringView>
#include <QVariantList>
#include <algorithm>
#include <functional>
#include <vector>

namespace db {
class Database;
class Dialect;
class Rows;
} // namespace db

/** What the figure classes share in building and reading their SQL: quoted names, the
 *  selection as bound conditions, one statement read from start to end, values read with the
 *  schema's rule that an empty field reads as 0 or the empty text, and one order for texts on
 *  every backend. */
namespace pantrio::FigureSql {

/** Quoted names in the backend's way ("B"."ItemID" reads B."ItemID"). */
class Names {
public:
    explicit Names(const db::Dialect& dialect)
        : m_dialect(dialect)
    {
    }
    /** A table: "IBalance". */
    QString table(const char* name) const;
    /** A column of an alias: B."ItemID". */
    QString col(const char* alias, const char* column) const;

private:
    const db::Dialect& m_dialect;
};

/** A WHERE clause and its bound values. */
struct Condition {
    QStringList terms;
    QVariantList params;
    void add(const QString& term, const QVariantList& values)
    {
        terms << term;
        params << values;
    }
    /** "WHERE a AND b", or empty. */
    QString where() const;
    /** " AND a AND b" to follow a WHERE of its own, or empty. */
    QString andTerms() const;
};

/** The selection on the balance rows and their items: B."WarehouseID" = ? and
 *  I."ItemTypeID" = ?, for the keys the selection holds. */
Condition balanceCondition(const Names& n, const ReportSelection& selection);

/** Runs one statement and hands each row to `row`; nothing stays open after. EngineError from
 *  the database reaches the caller. */
void forEachRow(db::Database& db, const QString& sql, const QVariantList& params,
    const std::function<void(db::Rows&)>& row);

int intAt(const db::Rows& q, int column);
double floatAt(const db::Rows& q, int column);
QString textAt(const db::Rows& q, int column);
bool isNullAt(const db::Rows& q, int column);
/** A date column as the backend stores it. */
QDate dateAt(db::Database& db, const db::Rows& q, int column);

/** The order of texts in the reports: character by character, an empty text first; the same
 *  on every backend whatever its collation. */
inline int compareText(QStringView a, QStringView b) { return a.compare(b); }

/** The order of the report lines: by type name (then type) when `byType`, then item number
 *  (then item), then location name (then location). L has the fields of the figure lines. */
template <class L> bool reportOrder(const L& a, const L& b, bool byType)
{
    if (byType) {
        if (const int c = compareText(a.typeName, b.typeName))
            return c < 0;
        if (a.itemTypeID != b.itemTypeID)
            return a.itemTypeID < b.itemTypeID;
    }
    if (const int c = compareText(a.itemNo, b.itemNo))
        return c < 0;
    if (a.itemID != b.itemID)
        return a.itemID < b.itemID;
    if (const int c = compareText(a.warehouseName, b.warehouseName))
        return c < 0;
    return a.warehouseID < b.warehouseID;
}

/** Puts the lines in report order (reportOrder). The keys are sorted in a compact array of
 *  their own and each line is then moved once: for hundreds of thousands of lines several
 *  times faster than sorting the lines themselves. */
template <class L> void sortLines(std::vector<L>& lines, bool byType)
{
    // Rows the database already gave in this order (its collation agreeing) stay as they are.
    if (std::is_sorted(lines.begin(), lines.end(),
            [byType](const L& a, const L& b) { return reportOrder(a, b, byType); }))
        return;
    struct Key {
        QStringView typeName;
        QStringView itemNo;
        QStringView warehouseName;
        int itemTypeID;
        int itemID;
        int warehouseID;
        quint32 index;
    };
    std::vector<Key> keys;
    keys.reserve(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        const L& l = lines[i];
        keys.push_back({ l.typeName, l.itemNo, l.warehouseName, l.itemTypeID, l.itemID,
            l.warehouseID, quint32(i) });
    }
    std::sort(keys.begin(), keys.end(),
        [byType](const Key& a, const Key& b) { return reportOrder(a, b, byType); });
    std::vector<L> sorted;
    sorted.reserve(lines.size());
    for (const Key& k : keys)
        sorted.push_back(std::move(lines[k.index]));
    lines = std::move(sorted);
}

/** Marks each run of lines of one item (per-location lines, in report order): its first line
 *  and how many lines it has. */
template <class Lines> void markItemRuns(Lines& lines)
{
    size_t start = 0;
    for (size_t i = 1; i <= lines.size(); ++i) {
        if (i < lines.size() && lines[i].itemID == lines[start].itemID)
            continue;
        for (size_t j = start; j < i; ++j) {
            lines[j].firstOfItem = j == start;
            lines[j].linesOfItem = int(i - start);
        }
        start = i;
    }
}

/** A quantity cleaned to seven decimals: the noise that sums of binary fractions leave
 *  (65.19999999999993 for 65.2) is gone before anything shows it in 15 digits. Quantities
 *  are entered with far fewer decimals, so no real figure changes. */
double cleanQuantity(double quantity);

/** The cents of quantity × unit cost, rounded as money is (RoundIt). */
qint64 cents(double quantity, double unitCost);

} // namespace pantrio::FigureSql
