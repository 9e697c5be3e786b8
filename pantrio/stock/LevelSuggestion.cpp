/*
 * Derives proposed stock levels from past usage. One grouped query adds up the quantities for each
 * item and location in the window; a callback drops unwanted items and totals that are not
 * positive, and turns each remaining total into a daily rate and two levels. The result is sorted
 * at the end, and nothing is written to the database.
 */
#include "pantrio/stock/LevelSuggestion.h"

#include "pantrio/data/Tables.h"
#include "pantrio/reports/figures/FigureSql.h"
#include "pantrio/shell/UtilsInv.h"
#include "platform/db/Backend.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/ui/Errors.h"

#include <QSet>
#include <algorithm>

namespace pantrio::LevelSuggestion {

namespace {

    QString tr(const char* text) { return QCoreApplication::translate("LevelSuggestion", text); }

    // Rounds through whole cents: 1.005 is stored slightly too low, but RoundIt cleans 100.4999...
    // to 100.5, which gives 1.01.
    double twoDecimals(double x) { return double(RoundIt((long double)x * 100.0L) / 100.0L); }

} // namespace

std::vector<Proposal> suggest(
    db::Database& db, const Params& params, const QDate& today, const QList<int>& itemIDs)
{
    if (params.weeks < 1)
        throw ui::UserError(tr("The weeks of history must be 1 or more."));
    if (params.leadDays < 1)
        throw ui::UserError(tr("The lead time must be 1 day or more."));
    db.connect();
    const db::Dialect& d = db.dialect();
    const FigureSql::Names n(d);
    const int days = params.weeks * 7;
    // Both ends count, hence the minus one: 8 weeks are 56 days, from 55 days ago up to today.
    const QDate from = today.addDays(-(days - 1));
    db::Backend& b = db.backend();

    // Each half fills its own markers before the two are joined, so numbering restarts at %1 in
    // the second. The two "?" take the first and last day in that order. An item whose Suspended
    // is null counts as not suspended.
    const QString sql
        = QStringLiteral("SELECT %1, %2, SUM(%3) FROM %4 H INNER JOIN %5 I ON %6 = %1 "
                         "INNER JOIN %7 T ON %8 = %9 ")
              .arg(n.col("H", "ItemID"), n.col("H", "WarehouseID"), n.col("H", "Quantity"),
                  n.table("IHist"), n.table("Item"), n.col("I", "ItemID"), n.table("ItemType"),
                  n.col("T", "ItemTypeID"), n.col("I", "ItemTypeID"))
        + QStringLiteral("WHERE %1 IN (%2, %3) AND %4 >= ? AND %4 <= ? AND %5 = %6 "
                         "AND (%7 = %8 OR %7 IS NULL) GROUP BY %9, %10")
              .arg(n.col("H", "TransType"))
              .arg(TransType::Sale)
              .arg(TransType::Usage)
              .arg(n.col("H", "TransDate"), n.col("T", "Inventory"), d.booleanLiteral(true),
                  n.col("I", "Suspended"), d.booleanLiteral(false), n.col("H", "ItemID"))
              .arg(n.col("H", "WarehouseID"));
    const QSet<int> wanted(itemIDs.begin(), itemIDs.end());
    std::vector<Proposal> proposals;
    FigureSql::forEachRow(db, sql, { b.toParameter(from), b.toParameter(today) },
        [&](db::Rows& q) {
            const int item = FigureSql::intAt(q, 0);
            if (!wanted.isEmpty() && !wanted.contains(item))
                return;
            const double used = FigureSql::floatAt(q, 2);
            if (used <= 0)
                return;
            Proposal p;
            p.itemID = item;
            p.warehouseID = FigureSql::intAt(q, 1);
            p.dailyUsage = used / days;
            p.reorderPoint = twoDecimals(p.dailyUsage * params.leadDays);
            // With 112 used in 8 weeks the daily usage is 2; 3 lead days give a reorder point of 6
            // and a par level of 6 + 2 * 8 = 22. The sum uses unrounded figures, so rounding
            // happens once.
            p.parLevel = twoDecimals(p.dailyUsage * params.leadDays + p.dailyUsage * params.weeks);
            proposals.push_back(p);
        });
    // The query has no ORDER BY, so the order is made here.
    std::sort(proposals.begin(), proposals.end(), [](const Proposal& a, const Proposal& b) {
        return a.itemID != b.itemID ? a.itemID < b.itemID : a.warehouseID < b.warehouseID;
    });
    return proposals;
}

} // namespace pantrio::LevelSuggestion
