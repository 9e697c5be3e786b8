#pragma once

#include "pantrio/shell/FiscalPeriod.h"

#include <QCoreApplication>
#include <QDate>
#include <QString>
#include <vector>

namespace db {
class Database;
}

/** What the Today window shows, per location: the documents waiting to be posted (receipts,
 *  adjustments, usage: how many, the oldest date), the items at or below their reorder point
 *  (as the low-stock list finds them), and today's stock value (as the valuation reports
 *  value it); with the value of all locations at the end of each of the last twelve fiscal
 *  periods, worked back from today's through the posted history at today's unit costs. No
 *  widgets. */
namespace pantrio::TodayFigures {

inline constexpr int ValuePeriods = 12;

/** Unposted documents of one kind at one location. */
struct Waiting {
    int count = 0;
    QDate oldest; // null when none
};

struct Location {
    int warehouseID = 0;
    QString name; // "(Location 7)" for documents of a location that no longer exists
    Waiting receipts;
    Waiting adjustments;
    Waiting usage;
    int lowItems = 0;
    qint64 valueCents = 0;
};

struct PeriodValue {
    FiscalPeriod period;
    qint64 valueCents = 0;
};

struct Figures {
    FiscalPeriod currentPeriod;
    std::vector<Location> locations; // in name order
    qint64 valueCents = 0; // every location, today
    std::vector<PeriodValue> valueByPeriod; // the twelve periods ending with the current one
};

/** Works the figures out (the current period is the one new documents take today).
 *  EngineError from the database reaches the caller. */
Figures compute(db::Database& db, const QDate& today);

} // namespace pantrio::TodayFigures
