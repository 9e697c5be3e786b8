/*
 * Works stock figures back from today's on-hand quantities. One UNION ALL statement returns
 * balances, history sums and, on request, single movements, each row tagged with its kind;
 * compute() collects them by item and location and joins them only when all rows are read, since
 * the parts may arrive in any order. The closing is the on-hand less everything posted later, and
 * the opening is the closing less the period's own effect. onHandByPeriod() takes the same
 * backward step for a series of periods of one item. The column enum, the SELECT lists and the
 * order of the bound parameters have to change together.
 */
#include "pantrio/reports/figures/PerpetualFigures.h"

#include "pantrio/data/Tables.h"
#include "pantrio/reports/figures/FigureSql.h"
#include "platform/db/Backend.h"
#include "platform/db/Database.h"

#include <QHash>
#include <algorithm>

namespace pantrio::Perpetual {

namespace {

    using namespace FigureSql;

    // The number is written into the SQL as the first column of each part and read back by the row
    // loops, which is how one result can carry rows of different meaning.
    enum Kind { BalanceRow = 0, HistoryTotals = 1, MovementRow = 2 };

    // Columns of the one statement.
    enum Column {
        // Positions in the SELECT list, counted from 0. Each part of the union supplies all 17
        // columns in this order, with NULL where it has nothing to say.
        cKind,
        cItemID,
        cWarehouseID,
        cQuantity, // on hand, or the movement's quantity
        cItemNo,
        cItemDescription,
        cItemTypeID,
        cTypeName,
        cWarehouseName,
        cReceipts,
        cAdjustments,
        cUsage,
        cLater, // the signed effect of every movement after the period
        cTransDate,
        cTransDescription,
        cTransType,
        cHistID,
    };

    // Joins history to balance lines. The warehouse is 0 when lines are per item, so that rows of
    // all locations meet under one key.
    struct Key {
        int item;
        int warehouse;
        bool operator==(const Key&) const = default;
    };
    size_t qHash(const Key& k, size_t seed = 0)
    {
        // The item fills the upper 32 bits and the warehouse the lower: item 3, warehouse 2 gives
        // 12884901890. The unsigned cast keeps a negative warehouse from spreading its sign over
        // the item's bits.
        return ::qHash(qint64(k.item) << 32 | quint32(k.warehouse), seed);
    }

    // The first three are sums of quantities as stored, so usage has to be subtracted by whoever
    // applies it; later already carries its sign.
    struct Totals {
        double receipts = 0, adjustments = 0, usage = 0, later = 0;
    };

    // The history key is needed only to order movements of one day and is dropped when the
    // movement goes into its line.
    struct PendingMovement {
        Movement m;
        int histID;
    };

    // A history row's quantity and type (H), an empty field read as 0, and whether the row
    // took its quantity out of stock.
    QString quantitySql(const Names& n)
    {
        return QStringLiteral("COALESCE(%1, 0)").arg(n.col("H", "Quantity"));
    }
    QString typeSql(const Names& n)
    {
        // With a NULL type both IN and NOT IN would be unknown, and the row would be missing from
        // receipts, usage and adjustments alike while still having moved stock.
        return QStringLiteral("COALESCE(%1, 0)").arg(n.col("H", "TransType"));
    }
    QString takesOutSql(const Names& n)
    {
        // The SQL counterpart of the test in stockEffect(). Both must name the same types, or the
        // running balances part from the summed figures.
        return QStringLiteral("%1 IN (%2, %3)")
            .arg(typeSql(n))
            .arg(TransType::Sale)
            .arg(TransType::Usage);
    }

    // The history from `period` on: a range on the year that an index can serve, then the
    // periods of its first year.
    void addFromPeriod(const Names& n, Condition& history, const FiscalPeriod& period)
    {
        // For period 11 of 2025 this takes 2025/11, 2025/12 and all of 2026, but not 2025/10. The
        // year is bound twice because it is compared twice.
        history.add(QStringLiteral("%1 >= ? AND (%1 > ? OR %2 >= ?)")
                        .arg(n.col("H", "GLYear"), n.col("H", "GLPeriod")),
            { period.year, period.year, period.period });
    }

    // Placeholders are positional: params is filled in the order in which the "?" appear in the
    // finished text, so a piece of SQL and its parameters must move together.
    QString buildSql(const Names& n, const Request& r, QVariantList& params)
    {
        const bool perLocation = r.perLocation;
        // The history read starts with the first period: a row is of the reported periods
        // when it is not after the last.
        const FiscalPeriod last = r.last();
        // Tests the upper end only, as the WHERE clause already cuts off what lies before the
        // first period. With a last period of 2026/02, a row of 2026/02 passes and one of 2026/03
        // counts as later.
        const QString in = QStringLiteral("(%1 < ? OR (%1 = ? AND %2 <= ?))")
                               .arg(n.col("H", "GLYear"), n.col("H", "GLPeriod"));
        const QString qty = quantitySql(n);
        const QString type = typeSql(n);
        const QString out = takesOutSql(n);
        const QString receipt = QStringLiteral("%1 IN (%2, %3)")
                                    .arg(type)
                                    .arg(TransType::POReceipt)
                                    .arg(TransType::MfgReceipt);
        // One set for one use of the test above; it is appended again for each sum that contains
        // it.
        const QVariantList period { last.year, last.year, last.period };

        // Balances.
        const Condition balance = balanceCondition(n, r.selection);
        QStringList sql;
        // The first part names the column types: empty columns of the later parts take them.
        const QString noInt = QStringLiteral("CAST(NULL AS INTEGER)");
        const QString noFloat = QStringLiteral("CAST(NULL AS DOUBLE PRECISION)");
        const QString noText = QStringLiteral("CAST(NULL AS VARCHAR(60))");
        sql << QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9")
                    .arg(QString::number(BalanceRow), n.col("B", "ItemID"),
                        perLocation ? n.col("B", "WarehouseID") : noInt,
                        perLocation ? n.col("B", "QtyOnHand")
                                    : QStringLiteral("SUM(%1)").arg(n.col("B", "QtyOnHand")),
                        n.col("I", "ItemNo"), n.col("I", "ItemDescription"),
                        n.col("I", "ItemTypeID"), n.col("T", "TypeName"),
                        perLocation ? n.col("W", "WarehouseName") : noText)
                + QStringLiteral(", %1, %1, %1, %1, CAST(NULL AS DATE), %2, %3, %3")
                      .arg(noFloat, noText, noInt);
        // Outer joins keep a balance whose item, type or location row is missing, so its quantity
        // is not lost from the report unless the selection excludes it.
        sql << QStringLiteral("FROM %1 B LEFT OUTER JOIN %2 I ON %3 = %4")
                   .arg(n.table("IBalance"), n.table("Item"), n.col("B", "ItemID"),
                       n.col("I", "ItemID"));
        sql << QStringLiteral("LEFT OUTER JOIN %1 T ON %2 = %3")
                   .arg(n.table("ItemType"), n.col("I", "ItemTypeID"), n.col("T", "ItemTypeID"));
        if (perLocation)
            sql << QStringLiteral("LEFT OUTER JOIN %1 W ON %2 = %3")
                       .arg(n.table("Warehse"), n.col("B", "WarehouseID"),
                           n.col("W", "WarehouseID"));
        sql << balance.where();
        params << balance.params;
        // The location is left out of the grouping, which is what adds an item's balances into one
        // row; the other selected columns must be listed because the quantity is an aggregate.
        if (!perLocation)
            sql << QStringLiteral("GROUP BY %1, %2, %3, %4, %5")
                       .arg(n.col("B", "ItemID"), n.col("I", "ItemNo"),
                           n.col("I", "ItemDescription"), n.col("I", "ItemTypeID"),
                           n.col("T", "TypeName"));

        // The history from the period on, restricted as the balances are.
        Condition history;
        addFromPeriod(n, history, r.period);
        if (r.selection.hasLocation())
            history.add(
                n.col("H", "WarehouseID") + QStringLiteral(" = ?"), { r.selection.warehouseID });
        // The history part does not join Item, so the type is tested through a subquery. The
        // totals stay one row per key that way.
        if (r.selection.hasItemType())
            history.add(QStringLiteral("%1 IN (SELECT %2 FROM %3 I WHERE %4 = ?)")
                            .arg(n.col("H", "ItemID"), n.col("I", "ItemID"), n.table("Item"),
                                n.col("I", "ItemTypeID")),
                { r.selection.itemTypeID });
        // The ELSE 0 gives a group that has only later movements a sum of 0 instead of NULL.
        const QString inPeriodSum = QStringLiteral("SUM(CASE WHEN %1 AND %2 THEN %3 ELSE 0 END)");
        sql << QStringLiteral("UNION ALL");
        // Grouped on "+ 0": walking the ItemID index to group would visit the rows in random
        // order, many times slower than reading them in place and grouping after.
        const QString itemKey = n.col("H", "ItemID") + QStringLiteral(" + 0");
        const QString warehouseKey = n.col("H", "WarehouseID") + QStringLiteral(" + 0");
        sql << QStringLiteral("SELECT %1, %2, %3, NULL, NULL, NULL, NULL, NULL, NULL")
                   .arg(QString::number(HistoryTotals), itemKey,
                       perLocation ? warehouseKey : QStringLiteral("NULL"));
        sql << QStringLiteral(", ") + inPeriodSum.arg(in, receipt, qty);
        params << period;
        // Defined by exclusion, so that each row of the period lands in one of the three sums and
        // the opening can be derived from them.
        sql << QStringLiteral(", ")
                + inPeriodSum.arg(
                    in, QStringLiteral("NOT (%1) AND NOT (%2)").arg(out, receipt), qty);
        params << period;
        sql << QStringLiteral(", ") + inPeriodSum.arg(in, out, qty);
        params << period;
        // Rows of the period count 0 and later ones count with their sign. A receipt of 10 and a
        // usage of 4 posted afterwards give 6, the amount to take off today's quantity.
        sql << QStringLiteral(", SUM(CASE WHEN %1 THEN 0 WHEN %2 THEN -%3 ELSE %3 END)")
                   .arg(in, out, qty);
        params << period;
        sql << QStringLiteral(", NULL, NULL, NULL, NULL");
        sql << QStringLiteral("FROM %1 H").arg(n.table("IHist"));
        sql << history.where();
        // The condition stands after the four sums in the text, so its parameters follow their
        // four sets.
        params << history.params;
        sql << QStringLiteral("GROUP BY %1").arg(itemKey)
                + (perLocation ? QStringLiteral(", ") + warehouseKey : QString());

        if (r.withMovements) {
            Condition moves;
            addFromPeriod(n, moves, r.period);
            // Unlike the totals, this part lists rows singly and has no use for later ones, so the
            // upper end goes into the WHERE clause.
            moves.add(in, period);
            if (r.selection.hasLocation())
                moves.add(n.col("H", "WarehouseID") + QStringLiteral(" = ?"),
                    { r.selection.warehouseID });
            if (r.selection.hasItemType())
                moves.add(QStringLiteral("%1 IN (SELECT %2 FROM %3 I WHERE %4 = ?)")
                              .arg(n.col("H", "ItemID"), n.col("I", "ItemID"), n.table("Item"),
                                  n.col("I", "ItemTypeID")),
                    { r.selection.itemTypeID });
            sql << QStringLiteral("UNION ALL");
            // The warehouse is selected even for per-item lines; compute() then ignores it when it
            // builds the key.
            sql << QStringLiteral(
                "SELECT %1, %2, %3, %4, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
                "NULL, NULL, %5, %6, %7, %8")
                       .arg(QString::number(MovementRow), n.col("H", "ItemID"),
                           n.col("H", "WarehouseID"), qty, n.col("H", "TransDate"),
                           n.col("H", "TransDescription"), type, n.col("H", "IHistID"));
            sql << QStringLiteral("FROM %1 H").arg(n.table("IHist"));
            sql << moves.where();
            params << moves.params;
        }
        sql.removeAll(QString());
        return sql.join(QLatin1Char('\n'));
    }

} // namespace

double stockEffect(int transType, double quantity)
{
    // The stored sign is respected: a sale of 3 gives -3, a sale stored as -3 gives 3.
    return TransType::takesOut(transType) ? -quantity : quantity;
}

// The first pass sorts the rows into lines, totals and movements; the second walks the lines and
// looks the rest up by key. History without a balance line is therefore read but never shown.
std::vector<Line> compute(db::Database& db, const Request& request)
{
    db.connect();
    const Names n(db.dialect());
    QVariantList params;
    const QString sql = buildSql(n, request, params);

    std::vector<Line> lines;
    QHash<Key, Totals> totals;
    QHash<Key, QList<PendingMovement>> moves;
    const bool perLocation = request.perLocation;
    forEachRow(db, sql, params, [&](db::Rows& q) {
        // The key must be built alike for all three kinds, or the lookups of the second pass would
        // miss.
        const Key key { intAt(q, cItemID), perLocation ? intAt(q, cWarehouseID) : 0 };
        switch (intAt(q, cKind)) {
        case BalanceRow: {
            Line l;
            l.itemID = key.item;
            l.warehouseID = key.warehouse;
            l.onHand = cleanQuantity(floatAt(q, cQuantity));
            l.itemNo = textAt(q, cItemNo);
            l.itemDescription = textAt(q, cItemDescription);
            l.itemTypeID = intAt(q, cItemTypeID);
            l.typeName = textAt(q, cTypeName);
            l.warehouseName = textAt(q, cWarehouseName);
            lines.push_back(std::move(l));
            break;
        }
        case HistoryTotals: {
            // A new key starts with zeros, and adding instead of assigning lets several rows share
            // a key.
            Totals& t = totals[key];
            t.receipts += floatAt(q, cReceipts);
            t.adjustments += floatAt(q, cAdjustments);
            t.usage += floatAt(q, cUsage);
            t.later += floatAt(q, cLater);
            break;
        }
        case MovementRow: {
            // The balance stays 0 here, because it depends on the order of the movements, which is
            // known only after sorting.
            PendingMovement p;
            p.m.date = dateAt(db, q, cTransDate);
            p.m.description = textAt(q, cTransDescription);
            p.m.transType = intAt(q, cTransType);
            p.m.quantity = cleanQuantity(floatAt(q, cQuantity));
            p.histID = intAt(q, cHistID);
            moves[key].append(std::move(p));
            break;
        }
        }
    });

    for (Line& l : lines) {
        const Key key { l.itemID, l.warehouseID };
        // A key without history yields zeros, so an item that has not moved since the period began
        // opens and closes at its on-hand quantity.
        const Totals t = totals.value(key);
        l.closing = cleanQuantity(l.onHand - t.later);
        l.receipts = cleanQuantity(t.receipts);
        l.adjustments = cleanQuantity(t.adjustments);
        l.usage = cleanQuantity(t.usage);
        // Usage was taken out, so going back adds it. On-hand 20 with 6 later closes at 14;
        // receipts 12, adjustments -1 and usage 8 then give an opening of 14 - 12 + 1 + 8 = 11.
        l.opening = cleanQuantity(l.closing - l.receipts - l.adjustments + l.usage);
        if (!request.withMovements)
            continue;
        auto it = moves.find(key);
        if (it == moves.end())
            continue;
        QList<PendingMovement>& pending = it.value();
        // In date order; movements of one day in the order they were posted.
        std::sort(
            pending.begin(), pending.end(), [](const PendingMovement& a, const PendingMovement& b) {
                // A movement without a valid date sorts before all dated ones, and two such fall
                // through to the history key. Treating them consistently keeps this a strict
                // ordering, which std::sort requires.
                if (a.m.date != b.m.date)
                    return !a.m.date.isValid() || (b.m.date.isValid() && a.m.date < b.m.date);
                return a.histID < b.histID;
            });
        double balance = l.opening;
        l.movements.reserve(pending.size());
        for (PendingMovement& p : pending) {
            // Runs forward from the opening: 11, a receipt of 12 makes 23, an adjustment of -1
            // makes 22, a usage of 8 makes 14.
            balance = cleanQuantity(balance + stockEffect(p.m.transType, p.m.quantity));
            p.m.balance = balance;
            l.movements.append(std::move(p.m));
        }
        // The last running balance replaces the closing worked back above, so that a line's end
        // equals its last movement even if cleaning at each step led to a slightly different
        // number.
        l.closing = balance;
    }

    const bool byType = request.byType;
    // The statement has no ORDER BY, so the order comes from here alone. The runs are marked
    // afterwards because they describe an item's neighbouring lines in the final order.
    sortLines(lines, byType);
    if (perLocation)
        markItemRuns(lines);
    return lines;
}

FiscalPeriod shiftedPeriod(const FiscalPeriod& period, int count)
{
    // Counts periods from year 0, period 1 being 0 within its year. 2025/11 plus 3 is 24313, which
    // is year 2026 with 1 left over, hence 2026/02.
    const int index = period.year * 12 + (period.period - 1) + count;
    // Integer division rounds towards zero, so a negative index is lowered by 11 first to round
    // down: -1 gives year -1, period 12.
    const int year = index >= 0 ? index / 12 : (index - 11) / 12;
    return FiscalPeriod { year, index - year * 12 + 1 };
}

std::vector<PeriodEnd> onHandByPeriod(
    db::Database& db, int itemID, int warehouseID, const FiscalPeriod& last, int count)
{
    std::vector<PeriodEnd> ends;
    // Nothing is asked for, so the database is not even connected.
    if (count <= 0)
        return ends;
    db.connect();
    const Names n(db.dialect());
    // The last period is itself one of the count: 12 periods ending with 2026/02 start with
    // 2025/03.
    const FiscalPeriod first = shiftedPeriod(last, -(count - 1));

    Condition balance;
    balance.add(n.col("B", "ItemID") + QStringLiteral(" = ?"), { itemID });
    Condition history;
    history.add(n.col("H", "ItemID") + QStringLiteral(" = ?"), { itemID });
    if (warehouseID > 0) {
        balance.add(n.col("B", "WarehouseID") + QStringLiteral(" = ?"), { warehouseID });
        history.add(n.col("H", "WarehouseID") + QStringLiteral(" = ?"), { warehouseID });
    }
    // Only what was posted after the first period's end is worked back.
    addFromPeriod(n, history, shiftedPeriod(first, 1));
    const QString effect = QStringLiteral("SUM(CASE WHEN %1 THEN -%2 ELSE %2 END)")
                               .arg(takesOutSql(n), quantitySql(n));
    const QString noInt = QStringLiteral("CAST(NULL AS INTEGER)");
    QStringList sql;
    // An aggregate without GROUP BY returns one row even when no balance matches, and the year and
    // period columns are typed NULLs for the history part to fill.
    sql << QStringLiteral("SELECT %1, %2, %2, SUM(%3) FROM %4 B")
               .arg(
                   QString::number(BalanceRow), noInt, n.col("B", "QtyOnHand"), n.table("IBalance"))
        << balance.where() << QStringLiteral("UNION ALL")
        << QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 H")
               .arg(QString::number(HistoryTotals), n.col("H", "GLYear"), n.col("H", "GLPeriod"),
                   effect, n.table("IHist"))
        << history.where()
        << QStringLiteral("GROUP BY %1, %2").arg(n.col("H", "GLYear"), n.col("H", "GLPeriod"));
    // Balance parameters first, in the order of the two halves of the union.
    QVariantList params = balance.params;
    params << history.params;

    enum { sKind, sYear, sPeriod, sQuantity };
    double onHand = 0;
    struct Later {
        int value; // year × 100 + period, as the history's order compares them
        double effect;
    };
    std::vector<Later> later;
    forEachRow(db, sql.join(QLatin1Char('\n')), params, [&](db::Rows& q) {
        if (intAt(q, sKind) == BalanceRow)
            onHand += floatAt(q, sQuantity);
        else
            later.push_back({ intAt(q, sYear) * 100 + intAt(q, sPeriod), floatAt(q, sQuantity) });
    });

    ends.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const FiscalPeriod p = shiftedPeriod(first, i);
        // Each period starts again from today's quantity, so the order of the history rows does
        // not matter. With 20 on hand, +5 in 2026/01 and -3 in 2026/02, the end of 2025/12 is 18,
        // of 2026/01 23 and of 2026/02 20.
        double quantity = onHand;
        for (const Later& l : later)
            if (l.value > p.value())
                quantity -= l.effect;
        ends.push_back({ p, cleanQuantity(quantity) });
    }
    return ends;
}

} // namespace pantrio::Perpetual
