/*
 * Numbers, checks and costs usage documents, describes how one is reversed, and deletes unposted
 * usages by date. Costs pass through a chain: unitCostExpression() is the SQL, unitCostSql() makes
 * it a query for one item, UnitCosts runs that and remembers the answers, and invoiceAmount()
 * turns them into the total that a reversal stores. The deletion by date builds its count and both
 * its DELETE statements on one shared condition, under a table lock and within a transaction, so
 * they concern the same documents. The message functions only build texts; showing them is up to
 * the caller.
 */
#include "pantrio/transactions/core/UsageRules.h"

#include "pantrio/data/Tables.h"
#include "pantrio/shell/UtilsInv.h"
#include "pantrio/transactions/core/DocumentLines.h"
#include "platform/base/FieldError.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

#include <QCoreApplication>

namespace pantrio::UsageRules {

namespace {

    QString tr(const char* text) { return QCoreApplication::translate("UsageRules", text); }
    constexpr int DescriptionSize = 60; // IUsage.Description

    QString name(db::Database& db, const char* identifier)
    {
        return db.dialect().quoteIdentifier(QLatin1String(identifier));
    }

    /** The condition of a usage that is not posted (an empty flag is not posted either) and
     *  of the date :InventoryDate. */
    QString unpostedOnDate(db::Database& db, const QString& alias = QString())
    {
        const QString prefix = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
        const QString posted = prefix + name(db, "Posted");
        // The parentheses matter because AND binds tighter than OR: without them, usages with an
        // empty Posted flag would match whatever their date, and the deletion by date would remove
        // them too. The NULL test is needed because comparing NULL with false is not true in SQL.
        return QStringLiteral("%1 = :InventoryDate AND (%2 = %3 OR %2 IS NULL)")
            .arg(prefix + name(db, "InventoryDate"), posted, db.dialect().booleanLiteral(false));
    }

} // namespace

DocumentRules::Numbering numbering()
{
    DocumentRules::Numbering n;
    n.table = QStringLiteral("ARInvCtl");
    n.idField = QStringLiteral("NextInvoiceID");
    n.numberField = QStringLiteral("NextInvoiceNo");
    n.restartNumber = RestartNo;
    // Gives the shared numbering code a way to seed the counters from the usages already stored,
    // so that numbering can carry on from them.
    n.firstRow = [](db::Database& db, db::Table& control) { firstControlRow(db, control); };
    return n;
}

// Only fills the two counter fields of the record it is given; appending and posting that record
// is left to the caller.
void firstControlRow(db::Database& db, db::Table& control)
{
    control.field(QStringLiteral("NextInvoiceID"))
        .setAsInteger(NextLargestPlusOne(db, QStringLiteral("IUsage"), QStringLiteral("UsageID")));
    control.field(QStringLiteral("NextInvoiceNo"))
        .setAsInteger(NextDocumentNo(db, QStringLiteral("IUsage"), QStringLiteral("UsageNo")));
}

void startNewUsage(db::Database& db, db::Dataset& usage, db::Table& locations, const QDate& today)
{
    // Taken first, so that a failure to get numbers leaves the usage without half of its defaults.
    const DocumentRules::Taken taken = DocumentRules::takeNumbers(db, numbering());
    usage.field(QStringLiteral("UsageID")).setAsInteger(taken.id);
    usage.field(QStringLiteral("UsageNo")).setAsString(taken.number);
    DocumentRules::startDocument(
        usage, QStringLiteral("InventoryDate"), DocumentRules::companySettings(db), today);
    usage.field(QStringLiteral("Printed")).setAsBoolean(false);
    if (!locations.isActive())
        locations.open();
    // Proposes the first location in the table's current order. This moves the cursor of the
    // caller's table, and a table opened here stays open. With no locations the field is not
    // touched, and checkHeader() later asks for one.
    locations.first();
    if (!locations.isEmpty())
        usage.field(QStringLiteral("WarehouseID"))
            .setValue(locations.field(QStringLiteral("WarehouseID")).value());
}

void checkHeader(db::Database& db, db::Dataset& usage, db::Table& locations,
    const DocumentLines& lines, const PeriodAsk& ask)
{
    // A posted usage skips these checks, so a period or location that changed after posting cannot
    // block it. For an unposted one, missing lines are reported before a missing location.
    if (!usage.asBoolean(QStringLiteral("Posted"))) {
        DocumentRules::checkPeriod(DocumentRules::companySettings(db), usage, ask);
        if (lines.storedLineCount() == 0)
            DocumentRules::refuseNoLines(lines.table(), tr("No inventory usage has been entered"));
        const QString location = QStringLiteral("WarehouseID");
        if (!DocumentRules::locationExists(locations, usage.field(location).value()))
            throw base::FieldError(tr("Location no longer exists"), &usage, location);
    }
    DocumentRules::requireFields(usage,
        {
            { QStringLiteral("WarehouseID"), tr("Location") },
            { QStringLiteral("InventoryDate"), tr("Date") },
            { QStringLiteral("GLPeriod"), tr("Period") },
            { QStringLiteral("GLYear"), tr("Year") },
        });
}

void checkLine(db::Dataset& line, db::Table& items)
{
    DocumentRules::checkLineItem(line, items, itemMessages());
}

// The texts are matched to the members of ItemMessages by position, so their order must not
// change.
DocumentRules::ItemMessages itemMessages()
{
    return {
        tr("Item not found...\r\nPress Esc or enter a different item no"),
        tr("Item has been suspended"),
        tr("Item not found...\r\nMake changes or press Esc to undo"),
    };
}

// Builds the cost of an item as an SQL expression; `item` and `type` are the table aliases used in
// the caller's FROM clause. A stocked item costs its weighted average or its standard cost,
// depending on the method of its type. Anything else costs 0: an item not stocked, another costing
// method, an empty cost column, or a type that is gone, since comparisons with its null columns
// are not true.
QString unitCostExpression(db::Database& db, const QString& item, const QString& type)
{
    const db::Dialect& d = db.dialect();
    const QString stocked
        = QStringLiteral("%1.%2 = %3").arg(type, name(db, "Inventory"), d.booleanLiteral(true));
    const QString method = type + QLatin1Char('.') + name(db, "CostingMethod");
    // Each arg() call fills the lowest placeholders still open, so the calls must stay in this
    // order: %1 and %2, then %3 for the first method, %4 and %5 for its column, %6 for the second
    // method and %7 for its column. The methods go in separately because the form of arg() with
    // several arguments takes only strings.
    return QStringLiteral("CASE WHEN %1 AND %2 = %3 THEN COALESCE(%4.%5, 0) "
                          "WHEN %1 AND %2 = %6 THEN COALESCE(%4.%7, 0) ELSE 0 END")
        .arg(stocked, method)
        .arg(CostingMethod::WeightedAverage)
        .arg(item, name(db, "WgtAvgCost"))
        .arg(CostingMethod::Standard)
        .arg(name(db, "StandardCost"));
}

QStringList unitCostSql(db::Database& db)
{
    return {
        QStringLiteral("SELECT I.%1, %2 AS %3")
            .arg(name(db, "ItemID"),
                unitCostExpression(db, QStringLiteral("I"), QStringLiteral("T")),
                name(db, "UnitCost")),
        QStringLiteral("FROM %1 I LEFT JOIN %2 T ON T.%3 = I.%3")
            .arg(name(db, "Item"), name(db, "ItemType"), name(db, "ItemTypeID")),
        QStringLiteral("WHERE I.%1 = :ItemID").arg(name(db, "ItemID")),
    };
}

UnitCosts::UnitCosts(db::Database& db)
    : m_db(db)
{
}

UnitCosts::~UnitCosts() = default;

// Answers from the remembered costs where it can, so a cost changed in the database meanwhile is
// not noticed until reread() is called for that item.
db::Currency UnitCosts::cost(int itemID)
{
    const auto it = m_costs.constFind(itemID);
    if (it != m_costs.constEnd())
        return *it;
    return reread(itemID);
}

// Reads the cost from the database and replaces the remembered one. An item that is not found is
// remembered too, with a default amount, so cost() does not query for it again.
db::Currency UnitCosts::reread(int itemID)
{
    // The query is built on first use and kept, so later items only change the parameter.
    if (!m_query) {
        m_query = std::make_unique<db::Query>(m_db);
        m_query->setSql(unitCostSql(m_db));
    }
    // Needed when an earlier call threw after open() and left the query open.
    m_query->close();
    m_query->param(QStringLiteral("ItemID")).setAsInteger(itemID);
    m_query->open();
    const db::Currency c = m_query->isEmpty()
        ? db::Currency()
        : db::Currency::fromDouble(m_query->asFloat(QStringLiteral("UnitCost")));
    m_query->close();
    m_costs.insert(itemID, c);
    return c;
}

db::Currency extendedAmount(const QVariant& quantity, db::Currency cost)
{
    if (quantity.isNull())
        return db::Currency();
    // quantity × cost × 100 in cents, the cost counted in ten-thousandths.
    const long double cents
        = RoundIt(static_cast<long double>(quantity.toDouble()) * cost.units() / 100.0L);
    // Back from whole cents to ten-thousandths. For example, 3 at 1.2345 is 3 × 12345 / 100 =
    // 370.35 cents, rounded to 370, which gives 37000 units or 3.70.
    return db::Currency::fromUnits(static_cast<std::int64_t>(cents) * 100);
}

QString caption(db::Dataset& usage)
{
    const QString no = usage.asString(QStringLiteral("UsageNo"));
    // Only a record still being inserted can be called new; a stored usage shows its number even
    // when its location is empty.
    if (usage.state() == db::Dataset::State::Insert
        && (no.isEmpty() || usage.isNull(QStringLiteral("WarehouseID"))))
        return tr("New Inventory Usage");
    return tr("Inventory Usage ") + no;
}

QString postedChangeMessage()
{
    return tr("Posted usage records cannot be changed...\r\rTo undo usage after posting, you must "
              "\"reverse\" it (enter it again with the opposite amount).");
}

QString duplicateMessage() { return tr("Inventory Usage no. already exists"); }

QString closeQuestion() { return tr("Do you want to save your changes?"); }

QString deleteConfirmation(const QString& usageNo)
{
    return tr("Delete usage number'%1'?").arg(usageNo);
}

QString postedDeleteWarning()
{
    return tr("A usage record that has been Posted \r\ncan't be deleted!");
}

QString notFoundMessage(const QString& text) { return tr("Usage number '%1' not found").arg(text); }

QString locationGoneMessage(const QString& usageNo)
{
    return tr("The location of usage no. %1 no longer exists...\rChoose another location "
              "before the usage is stored or posted.")
        .arg(usageNo);
}

ReversalKind reversal()
{
    ReversalKind k;
    k.headerTable = QStringLiteral("IUsage");
    k.lineTable = QStringLiteral("IUsageDet");
    k.keyField = QStringLiteral("UsageID");
    k.nameField = QStringLiteral("UsageNo");
    k.documentName = [](const QString& name) { return tr("usage %1").arg(name); };
    k.numberField = QStringLiteral("UsageNo");
    k.dateField = QStringLiteral("InventoryDate");
    k.copiedHeaderFields = { QStringLiteral("WarehouseID"), QStringLiteral("CustomerID") };
    // A reversal starts as not printed, just as startNewUsage() sets it, whatever the original
    // says.
    k.fixedHeaderValues = { { QStringLiteral("Printed"), false } };
    k.descriptionField = QStringLiteral("Description");
    k.descriptionSize = DescriptionSize;
    k.quantityField = QStringLiteral("Quantity");
    k.copiedLineFields = { QStringLiteral("Seq"), QStringLiteral("ItemID"),
        QStringLiteral("UnitCost"), QStringLiteral("TaxCodes"), QStringLiteral("ItemOvDesc") };
    k.numbering = numbering();
    // Reads the reversal's lines back from IUsageDet, so they must be stored before this runs. The
    // values are bound by position: the amount first, then the key.
    k.finish = [](db::Database& db, int usageID) {
        db.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                    .arg(name(db, "IUsage"), name(db, "InvoiceAmount"), name(db, "UsageID")),
            { invoiceAmount(db, usageID), usageID });
    };
    return k;
}

QVariant invoiceAmount(db::Database& db, int usageID)
{
    db::Query q(db);
    q.setSql({ QStringLiteral("SELECT %1, %2 FROM %3")
                   .arg(name(db, "Quantity"), name(db, "ItemID"), name(db, "IUsageDet")),
        QStringLiteral("WHERE %1 = :UsageID").arg(name(db, "UsageID")) });
    q.param(QStringLiteral("UsageID")).setAsInteger(usageID);
    q.open();
    // No lines gives a null amount, which stays distinct from a total of zero.
    if (q.isEmpty())
        return QVariant();
    UnitCosts costs(db);
    db::Currency total;
    for (q.first(); !q.eof(); q.next())
        total += extendedAmount(q.field(QStringLiteral("Quantity")).value(),
            costs.cost(q.asInteger(QStringLiteral("ItemID"))));
    q.close();
    return total.toDouble();
}

// ---------------------------------------------------------------- deleting by date

QString shortDate(const QDate& date) { return date.toString(Date2000Settings().format); }

int unpostedCountOn(db::Database& db, const QDate& date)
{
    db::Query q(db);
    q.setSql({ QStringLiteral("SELECT COUNT(*) AS %1 FROM %2")
                   .arg(name(db, "Documents"), name(db, "IUsage")),
        QStringLiteral("WHERE ") + unpostedOnDate(db) });
    q.param(QStringLiteral("InventoryDate")).setAsDate(date);
    q.open();
    // COUNT without grouping returns one row even when nothing matches, so no test for an empty
    // result is needed.
    const int n = q.asInteger(QStringLiteral("Documents"));
    q.close();
    return n;
}

// Deletes the unposted usages of one date with their lines, records that in History, and returns
// how many usages went. If there are none, it returns 0 and writes no history. Errors reach the
// caller after the lock has been released.
int deleteUnpostedOn(db::Database& db, const QDate& date, const QString& user, const QDateTime& now)
{
    // The table lock waits for no one: it fails while any usage is in edit anywhere, so that no
    // screen goes on storing lines of a document deleted under it.
    db::Table usage(db, QStringLiteral("IUsage"));
    usage.open();
    usage.lockTable();
    int deleted = 0;
    // The lock is taken before the try block, so a failed lock does not lead to unlocking a table
    // that was never locked.
    try {
        db::Transaction transaction(db);
        deleted = unpostedCountOn(db, date);
        if (deleted > 0) {
            // Lines go before headers, because the subquery finds them through the headers; once
            // those were deleted it would match nothing and the lines would stay behind.
            db::Query lines(db);
            lines.setSql({ QStringLiteral("DELETE FROM %1 WHERE %2 IN")
                               .arg(name(db, "IUsageDet"), name(db, "UsageID")),
                QStringLiteral("(SELECT %1 FROM %2 WHERE %3)")
                    .arg(name(db, "UsageID"), name(db, "IUsage"), unpostedOnDate(db)) });
            lines.param(QStringLiteral("InventoryDate")).setAsDate(date);
            lines.execSQL();
            db::Query headers(db);
            headers.setSql({ QStringLiteral("DELETE FROM %1").arg(name(db, "IUsage")),
                QStringLiteral("WHERE ") + unpostedOnDate(db) });
            headers.param(QStringLiteral("InventoryDate")).setAsDate(date);
            headers.execSQL();
            // From here on the result is what the statement really deleted, not the earlier count.
            deleted = headers.rowsAffected();

            db::Table history(db, QStringLiteral("History"));
            history.open();
            history.append();
            db::Field& tranDate = history.field(QStringLiteral("Tran_Date"));
            // The column's type decides the form: a date column takes the day only, any other gets
            // date and time as text.
            if (tranDate.type() == db::FieldType::Date)
                tranDate.setAsDate(now.date());
            else
                tranDate.setAsString(now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
            history.field(QStringLiteral("Event_Date")).setAsDate(date);
            history.field(QStringLiteral("Event")).setAsString(historyEvent(date));
            // A user name longer than the host's column is cut rather than failing the delete.
            db::Field& userField = history.field(QStringLiteral("User"));
            userField.setAsString(userField.size() > 0 ? user.left(userField.size()) : user);
            history.post();
            history.close();
        }
        // Commits deletions and history entry together, so neither is kept without the other.
        transaction.commit();
    } catch (...) {
        // The transaction object belongs to the try block, so it is already destroyed when the
        // lock is released here.
        usage.unlockTable();
        throw;
    }
    usage.unlockTable();
    usage.close();
    db.flush();
    return deleted;
}

QString noUnpostedMessage(const QDate& date)
{
    return tr("There were no unposted usages with an inventory date of %1").arg(shortDate(date));
}

QString deleteByDateQuestion(int count, const QDate& date)
{
    return tr("Delete the %1 usage(s) with an inventory date of %2?\r\nThis action can't be "
              "reversed!")
        .arg(count)
        .arg(shortDate(date));
}

// This text is stored in History, so it stays in the language and date format in use when the
// deletion was made.
QString historyEvent(const QDate& date)
{
    return tr("Unposted usages with date of %1 deleted.").arg(shortDate(date));
}

QString tableLockedMessage()
{
    return tr("Unable to lock Usage Records table... this table is being updated by another job.");
}

} // namespace pantrio::UsageRules
