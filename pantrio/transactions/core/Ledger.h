#pragma once

#include "platform/db/Currency.h"

#include <QDate>
#include <QString>
#include <QVariantList>
#include <memory>
#include <optional>

namespace db {
class Database;
class Field;
class Table;
} // namespace db

namespace pantrio {

/** One posted movement of one item at one location: what becomes one IHist row and what it
 *  does to the item's on-hand quantity there. */
struct Movement {
    /** The IHist field that names the source document. */
    enum class Source { Receipt, Adjustment, Usage };

    int transType = 0; // TransType::...
    int itemID = 0;
    int warehouseID = 0;
    int glYear = 0;
    int glPeriod = 0;
    QDate date;
    double quantity = 0; // as entered on the line, sign included
    std::optional<db::Currency> unitCost; // in the home currency; none leaves UnitCost empty
    QString description; // at most DescriptionSize characters
    Source source = Source::Receipt;
    int sourceID = 0;

    static constexpr int DescriptionSize = 50; // IHist.TransDescription

    /** What the movement does to the quantity on hand: the quantity for the types that put
     *  stock in, its negation for those that take it out (Sale, Usage). */
    double stockEffect() const;
};

/** The perpetual inventory: the history journal (IHist), the on-hand quantities per item and
 *  location (IBalance) and the weighted average cost of items (Item.WgtAvgCost).
 *
 *  Meant to run inside the caller's transaction, on tables the caller has locked for the
 *  run: rows are therefore written by statement, not through a record lock each. Statements
 *  are prepared once per ledger; reads go through cursors narrowed to the item's key, so that
 *  no read has to find its place among all rows. */
class Ledger {
public:
    explicit Ledger(db::Database& db);
    ~Ledger();
    Ledger(const Ledger&) = delete;
    Ledger& operator=(const Ledger&) = delete;

    /** Appends the IHist row of the movement (IHistID assigned by the table). Throws
     *  db::EngineError(ValueTooLong) for a description longer than its field. */
    void appendHistory(const Movement& movement);
    /** Adds quantity to the on-hand of the item at the location; a missing row is made with
     *  the quantity. The result may be negative. */
    void addToBalance(int itemID, int warehouseID, double quantity);
    /** appendHistory, then addToBalance with the movement's stock effect. */
    void post(const Movement& movement);

    /** The item's quantity on hand over all locations, as the tables stand now. */
    double onHand(int itemID);

    /** The weighted-average step of receiving quantity at homeUnitCost: values the stock on
     *  hand now (onHand(), before this quantity is added to a balance) at the item's average
     *  and the goods received at their cost (weightedAverage()). Stores and returns the new
     *  average; none, and nothing stored, when the item no longer exists or the step leaves
     *  the average as it was. */
    std::optional<db::Currency> receiveAtCost(
        int itemID, double quantity, db::Currency homeUnitCost);

    /** The unit cost in the home currency of a unit cost in a vendor's currency at rate R:
     *  unchanged (four decimals) when R is exactly 0 or 1, else RoundIt(U x R x 100) / 100.
     *  Throws db::EngineError(ValueTooLong) when the product is beyond the currency's range. */
    static db::Currency homeCurrencyCost(db::Currency unitCost, double exchangeRate);

    /** The new average after receiving quantity at cost onto onHand at average; none when it
     *  keeps its value. V0 = average x onHand (0 unless both are above 0), V1 = V0 + cost x
     *  quantity, each to the nearest ten-thousandth with ties to even; N = quantity + onHand;
     *  none when N <= 0.000001 or V1 <= 0, else RoundIt(V1 / N x 100) / 100. A value beyond the
     *  currency type's range (with room) throws db::EngineError(ValueTooLong) naming `itemID`,
     *  so that the posting refuses the document instead of computing on a wrong figure. */
    static std::optional<db::Currency> weightedAverage(db::Currency average, double onHand,
        db::Currency cost, double quantity, int itemID = 0);

    /** A quantity under this N counts as no stock at all in the average. */
    static constexpr double NoStock = 0.000001;

private:
    db::Table& balances();
    db::Table& items();

    db::Database& m_db;
    QString m_insertHistory;
    QString m_addToBalance;
    QString m_setAverage;
    std::unique_ptr<db::Table> m_history; // held open for the run: an exclusive open waits
    std::unique_ptr<db::Table> m_balances;
    std::unique_ptr<db::Table> m_items;
    db::Field* m_qtyOnHand = nullptr; // of m_balances' current row
    db::Field* m_average = nullptr; // of m_items' current row
};

} // namespace pantrio
