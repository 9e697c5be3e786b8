#pragma once

#include "pantrio/reports/figures/ReportSelection.h"

#include <QDate>
#include <QList>
#include <QString>
#include <vector>

namespace db {
class Database;
}

/** The figures of the perpetual inventory reports: for one fiscal period (or a range of them),
 *  each item's (or
 *  item and location's) quantity at the start of the period, the period's movements with the
 *  balance after each, the period's receipts, adjustments and usage, and the quantity at its
 *  end. No period totals are stored anywhere: the figures are worked back from today's
 *  on-hand quantities (IBalance) through the posted history (IHist) of the period and of
 *  every later one.
 *
 *  A movement of type Sale or Usage took its quantity out of stock, any other type put it in,
 *  the quantity taken with its sign as stored. Only items that have a balance row (that the
 *  selection lets through) appear; history of other locations than the chosen one is left
 *  out of every figure. */
namespace pantrio::Perpetual {

struct Request {
    /** The (first) fiscal period reported. */
    FiscalPeriod period;
    /** The last period of a range of periods; none (year 0), or not after `period`: the one
     *  period. Over a range the opening is that of the first period, the closing that of the
     *  last, and the receipts, adjustments, usage and movements are those of all of them. */
    FiscalPeriod to { 0, 0 };
    FiscalPeriod last() const { return to.year > 0 && to.value() > period.value() ? to : period; }
    ReportSelection selection;
    /** One line per balance row (item and location) instead of one per item. */
    bool perLocation = false;
    /** Ordered by item type name first (then the type, the item number). */
    bool byType = false;
    /** The period's movement lines of each line (the detail reports). */
    bool withMovements = false;
};

struct Movement {
    QDate date;
    QString description;
    int transType = 0;
    double quantity = 0; // as stored
    double balance = 0; // after this movement
};

struct Line : ItemLine {
    double onHand = 0; // today
    double opening = 0;
    double receipts = 0; // PO and Mfg receipts of the period
    double adjustments = 0; // adjustments (and movements of no known type) of the period
    double usage = 0; // sales and usage of the period
    double closing = 0; // at the end of the period
    QList<Movement> movements; // withMovements only, in date order
};

/** Works the figures out. The balances and the history are read by one statement, so that
 *  a posting on another workstation meanwhile cannot make them disagree. EngineError from the
 *  database reaches the caller. */
std::vector<Line> compute(db::Database& db, const Request& request);

/** The signed effect of a movement on the quantity in stock. */
double stockEffect(int transType, double quantity);

/** The quantity of one item in stock at the end of a fiscal period. */
struct PeriodEnd {
    FiscalPeriod period;
    double onHand = 0;
};

/** The period `count` periods after `period` (before it when negative): period 1 of a year
 *  follows period 12 of the year before. */
FiscalPeriod shiftedPeriod(const FiscalPeriod& period, int count);

/** The quantity of item `itemID` at location `warehouseID` (0: all locations together) at the
 *  end of each of the `count` periods that end with `last`, oldest first. Worked back as the
 *  closing balances of the perpetual figures are: today's on-hand (0 without a balance row)
 *  less the effect of every movement posted to a later period, so movements posted to periods
 *  after `last` are taken back too. Balances and history are read by one statement. EngineError
 *  from the database reaches the caller. */
std::vector<PeriodEnd> onHandByPeriod(
    db::Database& db, int itemID, int warehouseID, const FiscalPeriod& last, int count = 12);

} // namespace pantrio::Perpetual
