#pragma once

#include "pantrio/reports/figures/PerpetualFigures.h"
#include "pantrio/reports/figures/ValuationFigures.h"

#include <QDate>
#include <QString>
#include <vector>

class QChart;
class ChartForm;

namespace db {
class Database;
}

/** The inventory charts: an item's on-hand quantity at the end of each of the last twelve
 *  fiscal periods (a step line), and today's stock value by item type and by location (bars).
 *  The figures come from the perpetual and valuation figure classes, so a chart always agrees
 *  with the reports. */
namespace pantrio::Charts {

/** Periods the on-hand chart shows. */
inline constexpr int OnHandPeriods = 12;

/** A period as the axis names it, as the program writes periods elsewhere: "3/2005". */
QString periodLabel(const FiscalPeriod& period);

/** The current fiscal period: the organisation's default period, or the month and year of
 *  `today` where it has none (the period new documents take). */
FiscalPeriod currentPeriod(db::Database& db, const QDate& today);

/** What the on-hand chart shows. */
struct OnHandData {
    QString itemText; // "A100: Apples"; "Item 12" when the item no longer exists
    QString locationText; // the location's name, or "All Locations"
    std::vector<Perpetual::PeriodEnd> ends; // oldest first
};
/** The on-hand chart's figures for the twelve periods ending with the current one. */
OnHandData onHandData(db::Database& db, int itemID, int warehouseID, const QDate& today);
/** The step-line chart of `data` (the caller owns it). */
QChart* makeOnHandChart(const OnHandData& data);

/** What the value charts show. */
struct ValueData {
    Valuation::ValueGroups groups;
    QString currencyName; // the home currency's name; empty when none is set
    QString selectionCaption; // "Location: Main Kitchen", ... or empty
};
ValueData valueData(db::Database& db, const ReportSelection& selection,
    const QString& selectionCaption = QString());
/** The two bar charts of `data`: by item type, then by location (the caller owns them). */
std::vector<QChart*> makeValueCharts(const ValueData& data);

} // namespace pantrio::Charts

namespace pantrio {

/** Opens a chart window, without blocking, with the on-hand quantity of item `itemID` at
 *  location `warehouseID` (0: all locations) at the end of each of the last twelve fiscal
 *  periods. The window is owned by the application object and releases itself when closed.
 *  EngineError from the database reaches the caller (no window opens then). */
ChartForm* ShowOnHandChart(
    db::Database& db, int itemID, int warehouseID, const QDate& today = QDate::currentDate());

/** Opens a chart window with today's stock value by item type and by location, restricted by
 *  `selection`; `selectionCaption` names the restriction under the titles. */
ChartForm* ShowValueChart(
    db::Database& db, const ReportSelection& selection, const QString& selectionCaption);

} // namespace pantrio
