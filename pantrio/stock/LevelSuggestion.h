#pragma once

#include <QCoreApplication>
#include <QDate>
#include <QList>
#include <vector>

namespace db {
class Database;
}

/** "Suggest": levels proposed from the usage history. Over the last `weeks` weeks up to and
 *  including today, the average daily usage of an item at a location is its posted usage and
 *  sales (IHist) divided by the days of those weeks; the reorder point proposed is that usage
 *  times the lead time in days, the par level the reorder point plus `weeks` days of usage.
 *  Both are rounded to two decimals. Only stocked, unsuspended items that were used there get
 *  a proposal; nothing is stored (the user sees the proposals first). No widgets. */
namespace pantrio::LevelSuggestion {

struct Params {
    int weeks = 8;
    int leadDays = 3;
};

struct Proposal {
    int itemID = 0;
    int warehouseID = 0;
    double dailyUsage = 0;
    double reorderPoint = 0;
    double parLevel = 0;
};

/** The proposals for `itemIDs` (empty: every item), by item and location. Weeks and lead days
 *  below 1 are refused with ui::UserError. EngineError from the database reaches the caller. */
std::vector<Proposal> suggest(
    db::Database& db, const Params& params, const QDate& today, const QList<int>& itemIDs = {});

} // namespace pantrio::LevelSuggestion
