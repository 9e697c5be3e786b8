/*
 * Works out what the meals of a period cost, by combining two grouped queries. One counts the
 * meals and their own cost from posted usage documents, the other sums the cost of everything else
 * from the usage history. Both are built by groupedUse, so their rows have the same columns and
 * are read through one enum. The rows are gathered by item type, then shareCents spreads the other
 * cost over the meal types by their number of meals. Costs are held in whole cents, and division
 * by meals happens only when a per-meal figure is asked for.
 */
#include "pantrio/reports/figures/CostPerMealFigures.h"

#include "pantrio/data/Tables.h"
#include "pantrio/reports/figures/FigureSql.h"
#include "pantrio/shell/UtilsInv.h"
#include "platform/db/Backend.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"

#include <QCoreApplication>
#include <QMap>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace pantrio::CostPerMeal {

namespace {

    using namespace FigureSql;

    // Positions in the SELECT list of groupedUse: its group columns in order, then the summed
    // quantity. The two must change together.
    enum Column { cItemID, cItemTypeID, cTypeName, cUnitPrice, cUnitCost, cQuantity };

    std::optional<double> perMeal(qint64 cents, double meals)
    {
        // Written as a negation so that a count that is not a number gives no figure either, along
        // with 0 and less.
        if (!(meals > 0))
            return std::nullopt;
        return double(cents) / 100.0 / meals;
    }

} // namespace

std::optional<double> MealLine::costPerMeal() const { return perMeal(totalCents(), meals); }
std::optional<double> MealLine::averagePrice() const { return perMeal(billedCents, meals); }
std::optional<double> Figures::costPerMeal() const { return perMeal(totalCents(), totalMeals); }
std::optional<double> Figures::averagePrice() const { return perMeal(billedCents, totalMeals); }

QList<qint64> shareCents(qint64 cents, const QList<double>& weights)
{
    QList<qint64> shares(weights.size(), 0);
    const long double total = std::accumulate(weights.begin(), weights.end(), 0.0L);
    // Leaves before the division by the total; callers get one zero for each weight, so that
    // positions still match.
    if (!(total > 0) || weights.isEmpty())
        return shares;
    QList<long double> exact(weights.size());
    qint64 given = 0;
    for (int i = 0; i < weights.size(); ++i) {
        exact[i] = (long double)cents * weights[i] / total;
        shares[i] = qint64(RoundIt(exact[i]));
        given += shares[i];
    }
    // What rounding left over (or gave too much) goes a cent at a time to the shares that
    // rounding moved furthest from their exact part.
    qint64 left = cents - given;
    while (left != 0) {
        // The sign lets one loop serve both cases. 200 cents over three equal weights round to 67
        // each, 201 in all, so one cent is taken back: 66, 67, 67.
        const int step = left > 0 ? 1 : -1;
        int best = 0;
        long double bestGap = -1;
        for (int i = 0; i < weights.size(); ++i) {
            const long double gap = (exact[i] - shares[i]) * step;
            // Strictly greater, so the earlier share wins a tie and the same input gives the same
            // result.
            if (gap > bestGap) {
                bestGap = gap;
                best = i;
            }
        }
        shares[best] += step;
        left -= step;
    }
    return shares;
}

namespace {

    /** The rows of `table` grouped by item, type, unit price and unit cost, with the quantity
     *  summed: "H" is the history or the usage line, its item joined as "I", the item's type
     *  as "T". */
    QString groupedUse(const Names& n, const QString& from, const Condition& where)
    {
        // One text for both SELECT and GROUP BY, so the two lists can't drift apart. The unit cost
        // is in it because usage at different costs has to be multiplied separately.
        const QString groupColumns = QStringList { n.col("H", "ItemID"),
            n.col("I", "ItemTypeID"), n.col("T", "TypeName"), n.col("I", "UnitPrice"),
            n.col("H", "UnitCost") }
                                         .join(QStringLiteral(", "));
        // The outer joins keep usage whose item or type row is missing; its type then reads as 0
        // and its name as empty.
        return QStringList {
            QStringLiteral("SELECT %1, SUM(COALESCE(%2, 0))")
                .arg(groupColumns, n.col("H", "Quantity")),
            from,
            QStringLiteral("LEFT OUTER JOIN %1 I ON %2 = %3")
                .arg(n.table("Item"), n.col("H", "ItemID"), n.col("I", "ItemID")),
            QStringLiteral("LEFT OUTER JOIN %1 T ON %2 = %3")
                .arg(n.table("ItemType"), n.col("I", "ItemTypeID"), n.col("T", "ItemTypeID")),
            where.where(),
            QStringLiteral("GROUP BY %1").arg(groupColumns),
        }
            .join(QLatin1Char('\n'));
    }

} // namespace

Figures compute(
    db::Database& db, const FiscalPeriod& period, int warehouseID, const FiscalPeriod& to)
{
    db.connect();
    const Names n(db.dialect());
    // A `to` that is not set or not later than `period` is ignored, which leaves a single period.
    const FiscalPeriod last = to.year > 0 && to.value() > period.value() ? to : period;
    // Year and period become one number, so a range may cross the year's end: 11/2025 to 2/2026 is
    // 202511 to 202602. FiscalPeriod::value() has to count the same way.
    const auto inPeriods = [&](const char* alias) {
        return QStringLiteral("%1 * 100 + %2 BETWEEN ? AND ?")
            .arg(n.col(alias, "GLYear"), n.col(alias, "GLPeriod"));
    };
    const QString mealTypes = QStringLiteral("%1 BETWEEN %2 AND %3")
                                  .arg(n.col("I", "ItemTypeID"))
                                  .arg(FirstMealType)
                                  .arg(LastMealType);

    // The meals: the lines of the posted usage documents of the period, whether their type is
    // kept in stock or not (a meal cooked and delivered the same day writes no history).
    Condition served;
    // Each term is added with its values, which keeps the bound values in the order of their
    // question marks. Period and location come from the document U, not from its lines.
    served.add(QStringLiteral("%1 = %2").arg(n.col("U", "Posted"), db.dialect().booleanLiteral(true)),
        {});
    served.add(inPeriods("U"), { period.value(), last.value() });
    if (warehouseID > 0)
        served.add(n.col("U", "WarehouseID") + QStringLiteral(" = ?"), { warehouseID });
    served.add(mealTypes, {});
    const QString mealsSql = groupedUse(n,
        QStringLiteral("FROM %1 H INNER JOIN %2 U ON %3 = %4")
            .arg(n.table("IUsageDet"), n.table("IUsage"), n.col("H", "UsageID"),
                n.col("U", "UsageID")),
        served);

    // The cost of making them: every other item's posted usage, from the history.
    Condition used;
    used.add(QStringLiteral("%1 = ?").arg(n.col("H", "TransType")), { TransType::Usage });
    used.add(inPeriods("H"), { period.value(), last.value() });
    if (warehouseID > 0)
        used.add(n.col("H", "WarehouseID") + QStringLiteral(" = ?"), { warehouseID });
    // In SQL, NOT of an unknown result is unknown and drops the row. The separate null test keeps
    // the cost of items without a type in the sum.
    used.add(QStringLiteral("(%1 IS NULL OR NOT (%2))").arg(n.col("I", "ItemTypeID"), mealTypes),
        {});
    const QString costsSql = groupedUse(n, QStringLiteral("FROM %1 H").arg(n.table("IHist")), used);

    // Sorted by type number, which puts the meal lines in their final order and settles ties among
    // the cost lines.
    QMap<int, MealLine> meals;
    QMap<int, CostLine> costs;
    forEachRow(db, mealsSql, served.params, [&](db::Rows& q) {
        const int type = intAt(q, cItemTypeID);
        const double quantity = cleanQuantity(floatAt(q, cQuantity));
        MealLine& m = meals[type];
        m.itemTypeID = type;
        m.typeName = textAt(q, cTypeName);
        m.meals += quantity;
        // Rounded for each item and unit cost before adding, so the total is a sum of whole cents:
        // 3 at 0.333 count as 100 cents, not 99.9.
        m.mealItemsCents += cents(quantity, floatAt(q, cUnitCost));
        m.billedCents += cents(quantity, floatAt(q, cUnitPrice));
    });
    forEachRow(db, costsSql, used.params, [&](db::Rows& q) {
        const int type = intAt(q, cItemTypeID);
        const double quantity = cleanQuantity(floatAt(q, cQuantity));
        CostLine& c = costs[type];
        c.itemTypeID = type;
        c.typeName = textAt(q, cTypeName);
        c.quantity += quantity;
        c.costCents += cents(quantity, floatAt(q, cUnitCost));
    });

    for (MealLine& m : meals)
        m.meals = cleanQuantity(m.meals);
    for (CostLine& c : costs)
        c.quantity = cleanQuantity(c.quantity);
    Figures f;
    f.meals = meals.values();
    f.costs = costs.values();
    // The sort is stable, so types of the same name stay in order of their number.
    std::stable_sort(f.costs.begin(), f.costs.end(), [](const CostLine& a, const CostLine& b) {
        return compareText(a.typeName, b.typeName) < 0;
    });
    QList<double> weights;
    for (const MealLine& m : f.meals) {
        f.totalMeals = cleanQuantity(f.totalMeals + m.meals);
        f.mealItemsCents += m.mealItemsCents;
        f.billedCents += m.billedCents;
        weights << m.meals;
    }
    for (const CostLine& c : f.costs)
        f.otherCents += c.costCents;
    // Needs the full other cost and all weights, so it follows both loops. Weights and meal lines
    // share their positions. Without meals nothing is shared out, but the cost stays in the
    // report's total.
    const QList<qint64> shares = shareCents(f.otherCents, weights);
    for (int i = 0; i < f.meals.size(); ++i)
        f.meals[i].sharedCents = shares.at(i);
    return f;
}

} // namespace pantrio::CostPerMeal
