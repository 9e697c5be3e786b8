#include "pantrio/transactions/core/Ledger.h"

#include "pantrio/data/Tables.h"
#include "pantrio/shell/UtilsInv.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/EngineError.h"
#include "platform/db/Table.h"

#include <QCoreApplication>

#include <cmath>
#include <limits>

namespace pantrio {

namespace {

    /** Rounds a count of ten-thousandths to a whole count, an exact half to the even
     *  neighbour, as amounts are taken into the currency type. */
    std::int64_t toUnitsHalfEven(long double units)
    {
        long double whole = std::round(units); // halves away from zero
        if (std::fabs(units - std::trunc(units)) == 0.5L)
            whole = 2.0L * std::round(units / 2.0L);
        constexpr auto top = std::numeric_limits<std::int64_t>::max();
        constexpr auto bottom = std::numeric_limits<std::int64_t>::min();
        if (!(whole < static_cast<long double>(top)))
            return top;
        if (!(whole > static_cast<long double>(bottom)))
            return bottom;
        return static_cast<std::int64_t>(whole);
    }

    /** RoundIt(cents) as a currency amount: whole cents. */
    /** The largest count of ten-thousandths a posting computes with: the money type's range
     *  with room for the sums the value enters. */
    constexpr long double MaxUnits = 1e18L;

    /** `units` as a whole count of ten-thousandths (ties to even); a value beyond MaxUnits
     *  stops the posting of the document, which is then rolled back, rather than being
     *  computed on as a wrong figure. */
    std::int64_t checkedUnits(long double units, int itemID)
    {
        if (!(std::fabs(units) <= MaxUnits))
            throw db::EngineError(db::ValueTooLong,
                QCoreApplication::translate("Ledger",
                    "An amount of item %1 is beyond the range of the currency type; the document "
                    "was not posted.")
                    .arg(itemID));
        return toUnitsHalfEven(units);
    }

    db::Currency wholeCents(long double cents)
    {
        return db::Currency::fromUnits(
            static_cast<std::int64_t>(RoundIt(cents)) * (db::Currency::Scale / 100));
    }

    QVariant optionalCurrency(const std::optional<db::Currency>& value)
    {
        return value ? QVariant::fromValue(*value) : QVariant();
    }

} // namespace

double Movement::stockEffect() const
{
    return TransType::takesOut(transType) ? -quantity : quantity;
}

Ledger::Ledger(db::Database& db)
    : m_db(db)
{
    const db::Dialect& d = m_db.dialect();
    const auto n = [&d](const char* name) { return d.quoteIdentifier(QLatin1String(name)); };
    m_insertHistory
        = QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12, %13) "
                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
              .arg(n("IHist"), n("ItemID"), n("WarehouseID"), n("GLYear"), n("GLPeriod"),
                  n("TransType"), n("TransDate"), n("Quantity"), n("UnitCost"))
              .arg(n("TransDescription"), n("ReceiptID"), n("AdjustmentID"), n("UsageID"));
    // One statement whether or not the row exists yet: the key (ItemID, WarehouseID) is the
    // table's primary key on both engines.
    m_addToBalance = QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (?, ?, ?) "
                                    "ON CONFLICT (%2, %3) DO UPDATE SET %4 = COALESCE(%1.%4, 0) "
                                    "+ excluded.%4")
                         .arg(n("IBalance"), n("ItemID"), n("WarehouseID"), n("QtyOnHand"));
    m_setAverage = QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                       .arg(n("Item"), n("WgtAvgCost"), n("ItemID"));

    m_history = std::make_unique<db::Table>(m_db, QStringLiteral("IHist"));
    m_history->open();
}

Ledger::~Ledger() = default;

db::Table& Ledger::balances()
{
    if (!m_balances) {
        m_balances = std::make_unique<db::Table>(m_db, QStringLiteral("IBalance"));
        // Narrowed before it opens, so that opening reads no rows of other items.
        m_balances->setRange({ 0 }, { 0 });
        m_balances->open();
        m_qtyOnHand = &m_balances->field(QStringLiteral("QtyOnHand"));
    }
    return *m_balances;
}

db::Table& Ledger::items()
{
    if (!m_items) {
        m_items = std::make_unique<db::Table>(m_db, QStringLiteral("Item"));
        m_items->setRange({ 0 }, { 0 });
        m_items->open();
        m_average = &m_items->field(QStringLiteral("WgtAvgCost"));
    }
    return *m_items;
}

void Ledger::appendHistory(const Movement& m)
{
    if (m.description.size() > Movement::DescriptionSize)
        throw db::EngineError(db::ValueTooLong,
            QStringLiteral("The history description '%1' is longer than %2 characters")
                .arg(m.description)
                .arg(Movement::DescriptionSize));
    const auto source
        = [&m](Movement::Source s) { return m.source == s ? QVariant(m.sourceID) : QVariant(); };
    m_db.exec(m_insertHistory,
        { m.itemID, m.warehouseID, m.glYear, m.glPeriod, m.transType, m.date, m.quantity,
            optionalCurrency(m.unitCost), m.description, source(Movement::Source::Receipt),
            source(Movement::Source::Adjustment), source(Movement::Source::Usage) });
}

void Ledger::addToBalance(int itemID, int warehouseID, double quantity)
{
    m_db.exec(m_addToBalance, { itemID, warehouseID, quantity });
}

void Ledger::post(const Movement& movement)
{
    appendHistory(movement);
    addToBalance(movement.itemID, movement.warehouseID, movement.stockEffect());
}

double Ledger::onHand(int itemID)
{
    db::Table& t = balances();
    t.setRange({ itemID }, { itemID });
    double total = 0;
    for (; !t.eof(); t.next())
        total += m_qtyOnHand->asFloat();
    return total;
}

std::optional<db::Currency> Ledger::receiveAtCost(
    int itemID, double quantity, db::Currency homeUnitCost)
{
    const double stock = onHand(itemID);
    db::Table& item = items();
    item.setRange({ itemID }, { itemID });
    if (item.isEmpty())
        return std::nullopt; // the item is gone: its history and balance are still written
    const db::Currency average = m_average->asCurrency();
    const std::optional<db::Currency> next
        = weightedAverage(average, stock, homeUnitCost, quantity, itemID);
    if (next && *next != average)
        m_db.exec(m_setAverage, { QVariant::fromValue(*next), itemID });
    return next;
}

db::Currency Ledger::homeCurrencyCost(db::Currency unitCost, double exchangeRate)
{
    if (exchangeRate == 0.0 || exchangeRate == 1.0)
        return unitCost;
    // U x R x 100 with U in ten-thousandths: units x R / 100, exact for the usual rates.
    const long double units = static_cast<long double>(unitCost.units()) * exchangeRate;
    checkedUnits(units, 0);
    return wholeCents(units / 100.0L);
}

std::optional<db::Currency> Ledger::weightedAverage(
    db::Currency average, double onHand, db::Currency cost, double quantity, int itemID)
{
    const std::int64_t v0 = onHand > 0 && average.units() > 0
        ? checkedUnits(static_cast<long double>(average.units()) * onHand, itemID)
        : 0;
    const std::int64_t received
        = checkedUnits(static_cast<long double>(cost.units()) * quantity, itemID);
    const std::int64_t v1 = checkedUnits(static_cast<long double>(v0) + received, itemID);
    const double n = quantity + onHand;
    if (n <= NoStock || v1 <= 0)
        return std::nullopt;
    const long double value = static_cast<long double>(v1) / db::Currency::Scale;
    return wholeCents(value / n * 100.0L);
}

} // namespace pantrio
