/*
 * Turns the physical count of one location into an unposted usage document: what the books hold
 * beyond the count is taken as used. countList reads the items with their balances,
 * deductUnpostedUsage takes off usage saved but not posted, planUsage turns the differing rows
 * into costed lines, and writeUsage numbers and stores them. Other workstations may post in the
 * meantime, so writeUsage also takes the usage and balances the list was built on, and refuses if
 * the stored ones no longer match. IBalance is only read here.
 */
#include "pantrio/transactions/core/PhysicalCount.h"

#include "pantrio/data/Tables.h"
#include "pantrio/shell/UtilsInv.h"
#include "pantrio/transactions/core/UsageRules.h"
#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pantrio {

namespace {

    /** Quantities closer than this are the same quantity. */
    constexpr double SameQuantity = 1e-9;

    /** The first and last usage key the count keeps its counter within. */
    constexpr qint64 FirstUsageID = 1001;
    constexpr qint64 LastUsageID = 10000000;

    /** Quoted names and the "not posted" condition, written once for every statement. */
    struct Sql {
        // Keeps a reference to the dialect, so an Sql must not outlive the database it was made
        // from; here it is a local of the method that uses it.
        explicit Sql(db::Database& db)
            : d(db.dialect())
        {
        }
        QString n(const char* name) const { return d.quoteIdentifier(QLatin1String(name)); }
        /** An empty flag reads as false: such a document is not posted either. */
        QString notPosted(const QString& column) const
        {
            // The brackets are needed because callers put this after an AND: without them the OR
            // would let in documents of other locations.
            return QStringLiteral("(%1 = %2 OR %1 IS NULL)").arg(column, d.booleanLiteral(false));
        }
        const db::Dialect& d;
    };

    // Turns a cost that was not entered into 0, which planUsage then reports with a warning.
    double orZero(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

    /** The unposted usage lines of the location summed per item (parameter :WareHouseID). */
    QHash<int, double> readUnpostedUsage(db::Database& db, int warehouseID)
    {
        // Serves both the filling of the list and the check in writeUsage, so the two maps that
        // sameUsage compares come from the same statement. Items without an unposted line are
        // absent, not 0.
        const Sql s(db);
        db::Query q(db);
        q.setSql(QStringList {
            QStringLiteral("SELECT D.%1 AS %1, SUM(D.%2) AS %3")
                .arg(s.n("ItemID"), s.n("Quantity"), s.n("Total")),
            QStringLiteral("FROM %1 D INNER JOIN %2 U ON U.%3 = D.%3")
                .arg(s.n("IUsageDet"), s.n("IUsage"), s.n("UsageID")),
            QStringLiteral("WHERE U.%1 = :WareHouseID AND %2")
                .arg(s.n("WarehouseID"), s.notPosted(QStringLiteral("U.") + s.n("Posted"))),
            QStringLiteral("GROUP BY D.%1").arg(s.n("ItemID")),
        });
        q.param(QStringLiteral("WareHouseID")).setAsInteger(warehouseID);
        q.open();
        QHash<int, double> out;
        for (q.first(); !q.eof(); q.next())
            out.insert(q.asInteger(QStringLiteral("ItemID")), q.asFloat(QStringLiteral("Total")));
        return out;
    }

    /** True when both hold the same quantity per item (an item missing counts as 0). */
    bool sameUsage(const QHash<int, double>& a, const QHash<int, double>& b)
    {
        // Walks only the items of x, so it has to be run both ways. With a empty and b holding 3
        // of item 7, covers(a, b) is true because there is nothing to walk; covers(b, a) then
        // finds 3 against 0. The margin is there because sums of doubles can differ slightly with
        // the order of adding.
        const auto covers = [](const QHash<int, double>& x, const QHash<int, double>& y) {
            for (auto it = x.cbegin(); it != x.cend(); ++it)
                if (std::abs(it.value() - y.value(it.key(), 0.0)) > 1e-6)
                    return false;
            return true;
        };
        return covers(a, b) && covers(b, a);
    }

} // namespace

// True for counts above the books too, where usage() is negative. planUsage relies on this after
// its own, one-sided test.
bool CountRow::differs() const { return std::abs(usage()) > SameQuantity; }

PhysicalCount::PhysicalCount(db::Database& db)
    : m_db(db)
{
}

// ---------------------------------------------------------------- locations

QList<PhysicalCount::Location> PhysicalCount::locations()
{
    m_db.connect();
    const Sql s(m_db);
    db::Query q(m_db);
    // The key as second sort term gives a fixed order to names that differ only in case.
    q.setSql(QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %4, %2")
                 .arg(s.n("WarehouseName"), s.n("WarehouseID"), s.n("Warehse"),
                     s.d.orderTerm(s.d.caseInsensitive(s.n("WarehouseName")), false)));
    q.open();
    QList<Location> out;
    for (q.first(); !q.eof(); q.next())
        out.append({ q.asInteger(QStringLiteral("WarehouseID")),
            q.asString(QStringLiteral("WarehouseName")) });
    return out;
}

QString PhysicalCount::locationEntry(const Location& location)
{
    // Location 7 named Main becomes "Main", ten spaces and "[7]". locationIDOf gets the key back
    // out of such a text, so the two have to change together.
    return QStringLiteral("%1%2[%3]")
        .arg(location.name, QString(10, QLatin1Char(' ')), QString::number(location.warehouseID));
}

int PhysicalCount::locationIDOf(const QString& entry)
{
    bool ok = false;
    // A text without a readable key gives 0 instead of an error.
    const int id = ExtractIDFromString(entry).toInt(&ok);
    return ok ? id : 0;
}

namespace {

    /** True when one of the document tables holds an unposted document of the location: one
     *  query, the union of their key columns (parameter :WareHouseID). */
    bool anyUnposted(db::Database& db, int warehouseID,
        std::initializer_list<std::pair<const char*, const char*>> documents)
    {
        db.connect();
        const Sql s(db);
        QStringList sql;
        // Needs at least one pair, or there is no statement to run. The key columns share the name
        // ID so that they line up in the union. UNION folds equal keys of different tables into
        // one row, which does no harm: usage 1005 and receipt 1005 become one row, and the answer
        // is only whether there is a row.
        for (const auto& [key, table] : documents) {
            if (!sql.isEmpty())
                sql << QStringLiteral("UNION");
            sql << QStringLiteral("SELECT %1 AS %2 FROM %3 WHERE %4 = :WareHouseID AND %5")
                       .arg(s.n(key), s.n("ID"), s.n(table), s.n("WarehouseID"),
                           s.notPosted(s.n("Posted")));
        }
        db::Query q(db);
        q.setSql(sql);
        q.param(QStringLiteral("WareHouseID")).setAsInteger(warehouseID);
        q.open();
        return !q.isEmpty();
    }

} // namespace

bool PhysicalCount::hasUnpostedTransactions(int warehouseID)
{
    return anyUnposted(m_db, warehouseID,
        { { "UsageID", "IUsage" }, { "AdjustmentID", "IAdjust" }, { "ReceiptID", "IReceipt" } });
}

// Leaves usage out: deductUnpostedUsage can allow for that, while nothing here allows for open
// receipts or adjustments.
bool PhysicalCount::hasUnpostedStockDocuments(int warehouseID)
{
    return anyUnposted(
        m_db, warehouseID, { { "AdjustmentID", "IAdjust" }, { "ReceiptID", "IReceipt" } });
}

// ---------------------------------------------------------------- the count list

bool PhysicalCount::isPledge(const QString& itemDescription)
{
    // Compares exact case at the end of the text: "Oats, Pledge" matches, "Oats, pledge" and
    // "Pledge oats" do not.
    return itemDescription.endsWith(QLatin1String(", Pledge"));
}

QList<CountRow> PhysicalCount::countList(int warehouseID, bool includeZeroCount)
{
    m_db.connect();
    const Sql s(m_db);
    // The balance is joined on the item alone: an item with a balance row only at another
    // location yields that row, which the location condition then drops, so such an item
    // never appears; an item with no balance row anywhere yields an empty one.
    const QString location = includeZeroCount
        ? QStringLiteral("( (B.%1 = :WareHouseID) or (B.%1 is Null) )").arg(s.n("WarehouseID"))
        : QStringLiteral("( B.%1 = :WareHouseID)").arg(s.n("WarehouseID"));
    db::Query q(m_db);
    // The balance is selected twice, as QtyOnhand for the prior quantity and as Quantity for the
    // count, so a row starts without a difference until a count is entered. The inner join drops
    // items without a type. The tenth placeholder needs a second arg call, since one call of this
    // form takes at most nine strings.
    q.setSql(QStringList {
        QStringLiteral("SELECT I.%1, I.%2, T.%3, I.%4, I.%5, I.%6, B.%7 AS %8, B.%7 AS %9, B.%10")
            .arg(s.n("ItemID"), s.n("ItemNo"), s.n("TypeName"), s.n("ItemDescription"),
                s.n("UnitPrice"), s.n("StandardCost"), s.n("QtyOnHand"), s.n("QtyOnhand"),
                s.n("Quantity"))
            .arg(s.n("WarehouseID")),
        QStringLiteral("FROM %1 I INNER JOIN %2 T ON T.%3 = I.%3")
            .arg(s.n("Item"), s.n("ItemType"), s.n("ItemTypeID")),
        QStringLiteral("LEFT OUTER JOIN %1 B ON B.%2 = I.%2").arg(s.n("IBalance"), s.n("ItemID")),
        QStringLiteral("WHERE (I.%1 = %2 OR I.%1 IS NULL) AND T.%3 = %4 AND")
            .arg(s.n("Suspended"), s.d.booleanLiteral(false), s.n("Inventory"),
                s.d.booleanLiteral(true)),
        location,
        QStringLiteral("ORDER BY %1, %2, I.%3")
            .arg(s.d.orderTerm(s.d.caseInsensitive(QStringLiteral("T.") + s.n("TypeName")), false),
                s.d.orderTerm(
                    s.d.caseInsensitive(QStringLiteral("I.") + s.n("ItemDescription")), false),
                s.n("ItemID")),
    });
    q.param(QStringLiteral("WareHouseID")).setAsInteger(warehouseID);
    q.open();
    QList<CountRow> rows;
    for (q.first(); !q.eof(); q.next()) {
        CountRow r;
        r.itemDescription = q.asString(QStringLiteral("ItemDescription"));
        // Tested in code and not in the statement, so the rule stands in isPledge alone.
        if (isPledge(r.itemDescription))
            continue;
        r.itemID = q.asInteger(QStringLiteral("ItemID"));
        r.itemNo = q.asString(QStringLiteral("ItemNo"));
        r.typeName = q.asString(QStringLiteral("TypeName"));
        r.unitPrice = q.asCurrency(QStringLiteral("UnitPrice"));
        r.standardCost = q.asCurrency(QStringLiteral("StandardCost"));
        // An empty balance stays unset instead of becoming 0. booksOf and the check in writeUsage
        // tell an item without a balance row from one whose balance is 0.
        if (!q.isNull(QStringLiteral("QtyOnhand")))
            r.priorQuantity = q.asFloat(QStringLiteral("QtyOnhand"));
        if (!q.isNull(QStringLiteral("Quantity")))
            r.quantity = q.asFloat(QStringLiteral("Quantity"));
        if (!q.isNull(QStringLiteral("WarehouseID")))
            r.warehouseID = q.asInteger(QStringLiteral("WarehouseID"));
        rows.append(r);
    }
    return rows;
}

// The map deducted from the list is also the one to give writeUsage as accountedUsage. Reading it
// afresh just before writing would compare the stored usage with itself and hide a change made in
// between.
QHash<int, double> PhysicalCount::unpostedUsage(int warehouseID)
{
    m_db.connect();
    return readUnpostedUsage(m_db, warehouseID);
}

// Usage saved but not posted has left the shelf but not the books. With 20 on the books and 5
// unposted the row starts at 15, so a count of 12 gives a usage of 3 and not 8. The counted
// quantity is overwritten too, so this has to run before counts are entered, and once per list: a
// second run would deduct the same usage again.
void PhysicalCount::deductUnpostedUsage(QList<CountRow>& rows, const QHash<int, double>& usage)
{
    for (CountRow& r : rows) {
        const auto it = usage.constFind(r.itemID);
        if (it == usage.cend())
            continue;
        const double prior = double(RoundIt(r.prior())) - double(RoundIt(it.value()));
        r.priorQuantity = prior;
        r.quantity = prior;
    }
}

// The sorts are stable, so rows equal in the chosen order keep the order they had: by Item and
// then by Category gives descriptions in order within each category.
void PhysicalCount::sort(QList<CountRow>& rows, CountOrder order)
{
    const auto text
        = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; };
    switch (order) {
    case CountOrder::ItemNo:
        // Item numbers compare as plain text with case: "10" comes before "9", and "B1" before
        // "a1". The other two text orders ignore case.
        std::stable_sort(rows.begin(), rows.end(),
            [](const CountRow& a, const CountRow& b) { return a.itemNo < b.itemNo; });
        break;
    case CountOrder::Category:
        std::stable_sort(rows.begin(), rows.end(),
            [&](const CountRow& a, const CountRow& b) { return text(a.typeName, b.typeName); });
        break;
    case CountOrder::Item:
        std::stable_sort(rows.begin(), rows.end(), [&](const CountRow& a, const CountRow& b) {
            return text(a.itemDescription, b.itemDescription);
        });
        break;
    case CountOrder::Cost:
        std::stable_sort(rows.begin(), rows.end(),
            [](const CountRow& a, const CountRow& b) { return a.standardCost < b.standardCost; });
        break;
    }
}

// ---------------------------------------------------------------- the calculation

QString PhysicalCount::zeroCostWarning(
    const QString& itemDescription, int itemID, const QString& phrase)
{
    return tr("%1, Item ID: %2\r\n%3\r\nThe usage will be calculated with a zero cost.\r\n"
              "You should edit the resulting usage record and \r\ncorrect the cost, if necessary.")
        .arg(itemDescription, QString::number(itemID), phrase);
}

// Gives an empty plan when no count is below the books; such a plan must not be passed to
// writeUsage. Only reads, so it can be called to show the warnings before anything is stored.
PhysicalCount::UsagePlan PhysicalCount::planUsage(const QList<CountRow>& rows)
{
    UsagePlan plan;
    // Counts above the books alone are no consumption: nothing is written for them.
    if (std::none_of(
            rows.cbegin(), rows.cend(), [](const CountRow& r) { return r.usage() > SameQuantity; }))
        return plan;

    // The costs as they are stored now: a receipt posted since the list was read may have
    // moved an average.
    m_db.connect();
    const Sql s(m_db);
    db::Query q(m_db);
    // One statement reads the costs of all items, in place of one query per differing row.
    q.setSql(QStringList {
        QStringLiteral("SELECT I.%1, T.%2, I.%3, I.%4")
            .arg(s.n("ItemID"), s.n("CostingMethod"), s.n("WgtAvgCost"), s.n("StandardCost")),
        QStringLiteral("FROM %1 I LEFT OUTER JOIN %2 T ON T.%3 = I.%3")
            .arg(s.n("Item"), s.n("ItemType"), s.n("ItemTypeID")),
    });
    q.open();
    struct Cost {
        int method = 0;
        QVariant average;
        QVariant standard;
    };
    QHash<int, Cost> costs;
    for (q.first(); !q.eof(); q.next())
        costs.insert(q.asInteger(QStringLiteral("ItemID")),
            { q.asInteger(QStringLiteral("CostingMethod")),
                q.field(QStringLiteral("WgtAvgCost")).value(),
                q.field(QStringLiteral("StandardCost")).value() });
    q.close();

    int seq = 1;
    for (const CountRow& r : rows) {
        // Once there is some consumption, counts above the books are written as well, with a
        // negative quantity. Usages of 3 and -2 give two lines; -2 alone has already returned an
        // empty plan above.
        if (!r.differs())
            continue;
        const Cost cost = costs.value(r.itemID);
        db::Currency unitCost;
        QString phrase;
        // Only these two costing methods take a cost from the item. Under another one the line
        // keeps the default unit cost and no warning is made.
        if (cost.method == CostingMethod::WeightedAverage) {
            unitCost = db::Currency::fromDouble(orZero(cost.average));
            if (unitCost.isZero())
                phrase = tr("has no Weighted Average Cost.");
        } else if (cost.method == CostingMethod::Standard) {
            unitCost = db::Currency::fromDouble(orZero(cost.standard));
            if (unitCost.isZero())
                phrase = tr("has no Standard Cost assigned to it.");
        }
        // A missing cost only warns; the line is still planned, at zero cost.
        if (!phrase.isEmpty())
            plan.warnings.append(zeroCostWarning(r.itemDescription, r.itemID, phrase));
        // Numbers the lines written, not the rows listed: if rows 1, 4 and 9 differ, they get 1, 2
        // and 3.
        plan.lines.append({ seq++, r.itemID, r.usage(), unitCost });
    }
    return plan;
}

// The document takes the stored numbers as they are, and the limits apply to what is stored for
// the next one. Stored key 10000000 is used, but 10000001 lies past the last key, so RestartNo is
// stored. Stored key 500 is used as well, and since 501 is below 1001 RestartNo follows it too.
PhysicalCount::Numbers PhysicalCount::takeNumbers(int nextInvoiceID, int nextInvoiceNo)
{
    Numbers n;
    n.usageID = nextInvoiceID;
    // Added in 64 bits, because adding 1 to the largest int would overflow before the limit could
    // be tested.
    const qint64 id = qint64(nextInvoiceID) + 1;
    n.nextInvoiceID = id < FirstUsageID || id > LastUsageID ? RestartNo : int(id);
    n.usageNo = QString::number(nextInvoiceNo);
    const qint64 no = qint64(nextInvoiceNo) + 1;
    n.nextInvoiceNo = no > std::numeric_limits<int>::max() ? RestartNo : int(no);
    return n;
}

FiscalSettings PhysicalCount::fiscalSettings()
{
    db::Table company(m_db, QStringLiteral("Company"));
    company.setReadOnly(true);
    company.open();
    company.first();
    return FiscalSettings::fromCompany(company);
}

// Records the balances for the check in writeUsage, which compares them with QtyOnHand as stored.
// Call it before deductUnpostedUsage, which overwrites priorQuantity: books of 20 with 5 unposted
// would be recorded as 15 and then reported as changed. A row without a location has no balance
// row and is recorded as unset.
QHash<int, std::optional<double>> PhysicalCount::booksOf(const QList<CountRow>& rows)
{
    QHash<int, std::optional<double>> books;
    for (const CountRow& r : rows)
        books.insert(r.itemID, r.warehouseID ? r.priorQuantity : std::nullopt);
    return books;
}

// Checks first and writes after: both refusals are thrown before the first change. The counter,
// the header and the lines then go into one transaction, so a number is not used up without its
// document.
PhysicalCount::UsageDocument PhysicalCount::writeUsage(int warehouseID, const QDate& countDate,
    const UsagePlan& plan, const QHash<int, double>& accountedUsage,
    const QHash<int, std::optional<double>>& listedBooks)
{
    // Callers have to turn back on an empty plan themselves, since Q_ASSERT is tested in debug
    // builds only.
    Q_ASSERT(!plan.isEmpty());
    m_db.connect();
    // Read before the counter is taken, so as not to lengthen the time other workstations wait for
    // it.
    const FiscalSettings settings = fiscalSettings();
    const Sql s(m_db);

    // The counter table first, then the transaction, in the order every numbering step takes
    // them, so that two workstations never wait on each other the other way round.
    db::Table control(m_db, QStringLiteral("ARInvCtl"));
    control.setExclusive(true);
    control.open();
    db::Transaction tx(m_db);

    // What another workstation stored before this one held the counter is seen only now.
    if (!sameUsage(readUnpostedUsage(m_db, warehouseID), accountedUsage))
        throw base::UserError(
            tr("The usage of this location has changed since the inventory list was filled "
               "(another workstation saved usage or a count for it). Nothing was written.\r\n"
               "Post that usage and choose the location again, or tick or clear \"Include Zero "
               "Count Items\" to fill the list again with it deducted; then enter the counts "
               "again."));
    // An empty map skips this check; the check of the usage above is made in either case.
    if (!listedBooks.isEmpty()) {
        // The books of the counted items, as they are now that the counter is held.
        db::Query books(m_db);
        books.setSql(QStringLiteral("SELECT B.%1, B.%2, I.%3 FROM %4 B LEFT OUTER JOIN %5 I ON "
                                    "I.%1 = B.%1 WHERE B.%6 = :WarehouseID")
                         .arg(s.n("ItemID"), s.n("QtyOnHand"), s.n("ItemNo"), s.n("IBalance"),
                             s.n("Item"), s.n("WarehouseID")));
        books.param(QStringLiteral("WarehouseID")).setAsInteger(warehouseID);
        books.open();
        QHash<int, std::optional<double>> now;
        // Used for the message only; an item without a balance row is named by its key instead.
        QHash<int, QString> itemNos;
        for (books.first(); !books.eof(); books.next()) {
            const int item = books.asInteger(QStringLiteral("ItemID"));
            now.insert(item, books.asFloat(QStringLiteral("QtyOnHand")));
            itemNos.insert(item, books.asString(QStringLiteral("ItemNo")));
        }
        books.close();
        QStringList moved;
        for (auto it = listedBooks.cbegin(); it != listedBooks.cend(); ++it) {
            const std::optional<double> before = it.value();
            const std::optional<double> after = now.value(it.key());
            // Same means both unset, or both set and less than 1e-9 apart. A balance row that has
            // appeared or gone since then counts as a change even if its quantity is 0. Books of
            // 20 that are now 18 are reported.
            const bool same = before.has_value() == after.has_value()
                && (!before || std::abs(*before - *after) < 1e-9);
            // The changed items are collected, not refused at the first, so that one message names
            // them all.
            if (!same)
                moved << tr("%1: %2 when the list was filled, %3 now")
                             .arg(itemNos.value(it.key(), QString::number(it.key())),
                                 QString::number(before.value_or(0), 'g', 12),
                                 QString::number(after.value_or(0), 'g', 12));
        }
        if (!moved.isEmpty()) {
            std::sort(moved.begin(), moved.end());
            throw base::UserError(
                tr("The books of these items have changed since the inventory list was filled "
                   "(a posting at another workstation):\r\n%1\r\nNothing was written. Choose "
                   "the location again to fill the list afresh, then enter the counts again.")
                    .arg(moved.join(QStringLiteral("\r\n"))));
        }
    }

    // Reads the row again now that the transaction has begun, so the numbers taken are the ones
    // stored at this moment.
    control.refresh();
    control.first();
    if (control.isEmpty()) {
        // No row yet: numbering follows the usage documents already stored instead of
        // starting from nothing, as the usage screens make the row.
        control.append();
        UsageRules::firstControlRow(m_db, control);
    } else {
        control.edit();
    }
    // The record is in insert or edit state by now, so the next numbers can be set on it straight
    // after the current ones are read.
    const Numbers numbers = takeNumbers(control.asInteger(QStringLiteral("NextInvoiceID")),
        control.asInteger(QStringLiteral("NextInvoiceNo")));
    control.field(QStringLiteral("NextInvoiceID")).setAsInteger(numbers.nextInvoiceID);
    control.field(QStringLiteral("NextInvoiceNo")).setAsInteger(numbers.nextInvoiceNo);
    control.post();

    UsageDocument doc;
    doc.usageID = numbers.usageID;
    doc.usageNo = numbers.usageNo;
    // The period follows the date of the count, not the day it is entered.
    doc.period = DefaultFiscalPeriod(settings, countDate);

    db::Query header(m_db);
    // The first arg call fills the table and eight columns, the second the last two, because one
    // call takes at most nine strings.
    header.setSql(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7, %8, %9, %10, %11) VALUES "
                                 "(:UsageID, :CustomerID, :UsageNo, :WarehouseID, :Description, "
                                 ":InventoryDate, :GLYear, :GLPeriod, :Posted, :Printed)")
                      .arg(s.n("IUsage"), s.n("UsageID"), s.n("CustomerID"), s.n("UsageNo"),
                          s.n("WarehouseID"), s.n("Description"), s.n("InventoryDate"),
                          s.n("GLYear"), s.n("GLPeriod"))
                      .arg(s.n("Posted"), s.n("Printed")));
    header.param(QStringLiteral("UsageID")).setAsInteger(doc.usageID);
    header.param(QStringLiteral("CustomerID")).setAsInteger(-1);
    header.param(QStringLiteral("UsageNo")).setAsString(doc.usageNo);
    header.param(QStringLiteral("WarehouseID")).setAsInteger(warehouseID);
    header.param(QStringLiteral("Description")).setAsString(tr("Inventory No: ") + doc.usageNo);
    header.param(QStringLiteral("InventoryDate")).setAsDate(countDate);
    header.param(QStringLiteral("GLYear")).setAsInteger(doc.period.year);
    header.param(QStringLiteral("GLPeriod")).setAsInteger(doc.period.period);
    // Stored unposted, so readUnpostedUsage finds its lines from now on. That is what makes a list
    // filled earlier fail the check of the usage above.
    header.param(QStringLiteral("Posted")).setAsBoolean(false);
    header.param(QStringLiteral("Printed")).setAsBoolean(false);
    header.execSQL();

    db::Query line(m_db);
    line.setSql(QStringLiteral("Insert into %1 (%2, %3, %4, %5, %6) Values ( :UsageID, :Seq, "
                               ":Quantity, :ItemID, :UnitCost );")
                    .arg(s.n("IUsageDet"), s.n("UsageID"), s.n("Seq"), s.n("Quantity"),
                        s.n("ItemID"), s.n("UnitCost")));
    // Prepared once and run for each line with new parameter values.
    line.prepare();
    for (const UsageLine& l : plan.lines) {
        line.param(QStringLiteral("UsageID")).setAsInteger(doc.usageID);
        line.param(QStringLiteral("Seq")).setAsInteger(l.seq);
        line.param(QStringLiteral("Quantity")).setAsFloat(l.quantity);
        line.param(QStringLiteral("ItemID")).setAsInteger(l.itemID);
        line.param(QStringLiteral("UnitCost")).setAsCurrency(l.unitCost);
        line.execSQL();
        ++doc.lineCount;
    }
    // The commit comes before the counter is closed: another workstation that gets hold of the
    // counter then finds both the new numbers and this document.
    tx.commit();
    control.close();
    return doc;
}

} // namespace pantrio
