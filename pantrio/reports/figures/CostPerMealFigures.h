#pragma once

#include "pantrio/shell/FiscalPeriod.h"

#include <QList>
#include <QString>
#include <optional>

namespace db {
class Database;
}

/** The figures of the cost-per-meal report: what the meals of one fiscal period cost.
 *
 *  The meals are the lines of the posted usage documents of the period (its fiscal period, at
 *  its location) whose items are of the meal item types 1 to 5 (the types the host's meal codes
 *  B, L, D, MF and SF give), counted by meal type, whether the type is kept in stock or not: a
 *  meal cooked and delivered the same day writes no history, a bought-in frozen meal does.
 *  Everything else used in the period is the cost of making them: the posted usage in the
 *  history of the items of every other type, quantity × the unit cost it was posted at, by
 *  item type, each item's cost at one unit cost rounded to cents. That cost is shared among
 *  the meal types in proportion to their meals, in whole cents that add up to it exactly; a
 *  meal item used with a cost of its own (a bought-in frozen meal, say) adds that cost to its
 *  own type. The cost per meal of a type is its whole cost over its meals, beside the average
 *  billed price of those meals (the items' unit prices weighted by the meals). */
namespace pantrio::CostPerMeal {

constexpr int FirstMealType = 1;
constexpr int LastMealType = 5;
inline bool isMealType(int itemTypeID)
{
    return itemTypeID >= FirstMealType && itemTypeID <= LastMealType;
}

struct MealLine {
    int itemTypeID = 0;
    QString typeName;
    double meals = 0;
    qint64 mealItemsCents = 0; // cost the meal items were used at
    qint64 sharedCents = 0; // their share of everything else
    qint64 billedCents = 0; // meals × the items' unit prices
    qint64 totalCents() const { return mealItemsCents + sharedCents; }
    /** Empty when the type has no meals (or fewer than none). */
    std::optional<double> costPerMeal() const;
    std::optional<double> averagePrice() const;
};

struct CostLine {
    int itemTypeID = 0; // 0: items without a type
    QString typeName;
    double quantity = 0;
    qint64 costCents = 0;
};

struct Figures {
    QList<MealLine> meals; // by meal type
    QList<CostLine> costs; // by type name
    double totalMeals = 0;
    qint64 mealItemsCents = 0;
    qint64 otherCents = 0;
    qint64 billedCents = 0;
    qint64 totalCents() const { return mealItemsCents + otherCents; }
    std::optional<double> costPerMeal() const;
    std::optional<double> averagePrice() const;
};

/** The figures of the period at a location (0: every location), or of the periods from
 *  `period` to `to` when `to` comes after it. EngineError from the database reaches the
 *  caller. */
Figures compute(db::Database& db, const FiscalPeriod& period, int warehouseID,
    const FiscalPeriod& to = { 0, 0 });

/** Shares `cents` among weights in whole cents: each share as near its exact part as can be,
 *  the shares adding up to `cents` exactly. All zero when the weights add up to 0 or less. */
QList<qint64> shareCents(qint64 cents, const QList<double>& weights);

} // namespace pantrio::CostPerMeal
