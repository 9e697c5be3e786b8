#pragma once

#include "pantrio/transactions/core/DocumentReversal.h"
#include "pantrio/transactions/core/DocumentRules.h"
#include "platform/db/Currency.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariant>
#include <memory>

namespace db {
class Database;
class Dataset;
class Query;
class Table;
} // namespace db

namespace pantrio {
class DocumentLines;
}

/** What usage documents do that is not about widgets: the key and number from ARInvCtl, a new
 *  usage's defaults, the item's current cost by its costing method and the extended amount of
 *  a line, the checks before a header or a line is stored, deleting the unposted usage of a
 *  date with the host's audit row, and the usage's texts. */
namespace pantrio::UsageRules {

/** Where a usage number outside FirstDocumentNo..LastDocumentNo starts again. */
inline constexpr int RestartNo = 10001;

/** ARInvCtl's NextInvoiceID and NextInvoiceNo (the number restarting at 10001); a missing row
 *  is made inside the numbering transaction by firstControlRow(). */
DocumentRules::Numbering numbering();

/** Fills the ARInvCtl row just appended to `control`: NextInvoiceID after the largest UsageID
 *  stored, NextInvoiceNo after the largest usage number stored (FirstDocumentNo when that is
 *  outside FirstDocumentNo..LastDocumentNo or there is none), so that numbering goes on from
 *  the documents instead of starting again at 0. The usage screens and the physical count both
 *  make the row this way. */
void firstControlRow(db::Database& db, db::Table& control);

/** The new-record step of a usage header: UsageID and UsageNo from ARInvCtl, InventoryDate :=
 *  today, Printed and Posted := false, the default period, WarehouseID := the first location
 *  of `locations` (the lookup's, ordered by name). Throws db::EngineError when ARInvCtl cannot
 *  be had (no usage is started). */
void startNewUsage(db::Database& db, db::Dataset& usage, db::Table& locations, const QDate& today);

/** The checks when a header is stored, in order (each a base::FieldError naming its field, or the
 *  lines), made while it is not posted: the period checks (which may put the period to `ask`), no
 * stored lines
 *  ("No inventory usage has been entered"), the location gone from `locations` or not chosen
 *  ("Location no longer exists"); then the required location, date, period and year. */
void checkHeader(db::Database& db, db::Dataset& usage, db::Table& locations,
    const DocumentLines& lines, const PeriodAsk& ask);

/** The checks when a line is stored: no item, an item gone from `items` (a base::FieldError on
 *  ItemID, worded with "\r\n"). The quantity may stay empty; posting counts it as 0. */
void checkLine(db::Dataset& line, db::Table& items);

/** The item checks' texts of usage lines ("\r\n" where receipts have "\r"). */
DocumentRules::ItemMessages itemMessages();

/** The SQL expression of an item's current cost, from the item (alias `item`) and its type
 *  (alias `type`, joined LEFT so that an item whose type is gone costs 0): WgtAvgCost for a
 *  type kept in stock with weighted average costing, StandardCost for one with standard
 *  costing, 0 otherwise. */
QString unitCostExpression(db::Database& db, const QString& item, const QString& type);

/** The SQL of one item's current cost (parameter :ItemID, column "UnitCost"): WgtAvgCost for a
 *  type kept in stock with weighted average costing, StandardCost for one with standard
 *  costing, 0 otherwise, also for an item whose type is gone. No row for an item that is gone. */
QStringList unitCostSql(db::Database& db);

/** The items' current costs as unitCostSql() gives them, each read once and kept until read
 *  again by reread(); an item that is gone costs 0. */
class UnitCosts {
public:
    explicit UnitCosts(db::Database& db);
    ~UnitCosts();
    UnitCosts(const UnitCosts&) = delete;
    UnitCosts& operator=(const UnitCosts&) = delete;

    db::Currency cost(int itemID);
    /** Reads the item's cost again (its cost may have moved since) and keeps it. */
    db::Currency reread(int itemID);
    void clear() { m_costs.clear(); }

private:
    db::Database& m_db;
    std::unique_ptr<db::Query> m_query;
    QHash<int, db::Currency> m_costs;
};

/** A line's extended amount: RoundIt(quantity × cost × 100) / 100; 0 while the quantity is
 *  empty. */
db::Currency extendedAmount(const QVariant& quantity, db::Currency cost);

/** "New Inventory Usage" while a new usage has no number or no location; otherwise
 *  "Inventory Usage " and its number. */
QString caption(db::Dataset& usage);

QString postedChangeMessage();
/** "Inventory Usage no. already exists", the key violation on OK. */
QString duplicateMessage();
QString closeQuestion();
/** "Delete usage number'<no>'?" */
QString deleteConfirmation(const QString& usageNo);
/** The warning of a delete of a posted usage. */
QString postedDeleteWarning();
/** "Usage number '<text>' not found", the find dialog's refusal. */
QString notFoundMessage(const QString& text);
/** What an unposted usage says when it is opened while its location is gone. */
QString locationGoneMessage(const QString& usageNo);

/** A usage's reversal: the location again, the lines' items, unit costs and override
 *  descriptions with the opposite quantities, a new key and number from ARInvCtl, the
 *  description "Reversal of usage <no>" and its running total. */
ReversalKind reversal();
/** The running total of a usage as its lines stand: the sum of their extended amounts at the
 *  items' current costs; null without lines. */
QVariant invoiceAmount(db::Database& db, int usageID);

// ---- deleting the unposted usage of a date

/** The date in the user's short date form, as the delete-by-date texts show it. */
QString shortDate(const QDate& date);
/** The number of usage documents of that InventoryDate that are not posted. */
int unpostedCountOn(db::Database& db, const QDate& date);
/** Deletes, in one transaction under the table lock on IUsage (so that no usage of any date is
 *  being changed meanwhile, here or at another workstation), every line and header of the usage
 *  documents of that InventoryDate that are not posted, and writes the host's audit row into
 *  History (Tran_Date `now`, Event_Date `date`, Event historyEvent(), User `user`). Returns the
 *  documents deleted; with none, nothing is written. Throws db::EngineError(TableLocked) when
 *  the table cannot be locked, and any engine error: then nothing was deleted. */
int deleteUnpostedOn(
    db::Database& db, const QDate& date, const QString& user, const QDateTime& now);
QString noUnpostedMessage(const QDate& date);
QString deleteByDateQuestion(int count, const QDate& date);
QString historyEvent(const QDate& date);
/** The Retry/Cancel box when the usage table is locked by another job. */
QString tableLockedMessage();

} // namespace pantrio::UsageRules
