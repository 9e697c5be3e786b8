#pragma once

#include "pantrio/reports/figures/ReportSelection.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace db {
class Database;
}

class PeriodReport;

/** The period reports the report selection dialog offers, in its order, with the options each
 *  accepts and the report object it makes. */
namespace pantrio::InvReports {

struct Entry {
    const char* text; // the list entry, for example "Value by Item"
    bool location;
    bool itemType;
    bool period;
    /** Makes the report object (caller owns it); `quickReportA4`: the data module's A4 flag. */
    std::function<std::unique_ptr<PeriodReport>(db::Database&, bool quickReportA4)> create;
};

/** The twelve entries, index 0 "Value by Item" to 11 "Perpetual Summary by Type /Item". */
const QList<Entry>& entries();

/** What a report of `entry` is restricted to: only the options the entry offers, a key below
 *  1 meaning none. */
ReportSelection selectionOf(const Entry& entry, int locationID, int itemTypeID);

/** The entry's text as the dialog shows it. */
QString entryText(int index);

constexpr int CostPerMeal = 5;

/** The valuation entries (0 "Value by Item" to 4 "Value by Type /Item /Location") offer a chart
 *  of the stock value beside their preview. */
inline bool offersValueChart(int index) { return index >= 0 && index < CostPerMeal; }

} // namespace pantrio::InvReports
