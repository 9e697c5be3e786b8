#pragma once

#include "pantrio/shell/FiscalPeriod.h"
#include "platform/db/Currency.h"

#include <QCoreApplication>
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace db {
class Database;
}

namespace pantrio {

/** One row of the count list: an inventory item with what the books say is on hand at the
 *  location and the quantity the user counted. Empty prior quantity and count (an item without
 *  a balance row at any location) read as 0. */
struct CountRow {
    int itemID = 0;
    QString itemNo;
    QString typeName;
    QString itemDescription;
    db::Currency unitPrice;
    db::Currency standardCost; // may be typed in the list; never stored nor used for costs
    std::optional<double> priorQuantity; // "Prior Quantity": IBalance.QtyOnHand
    std::optional<double> quantity; // "Current Quantity": the count
    std::optional<int> warehouseID; // the balance row's location

    double prior() const { return priorQuantity.value_or(0); }
    double counted() const { return quantity.value_or(0); }
    /** The usage the row stands for: prior quantity − count (negative for a count above the
     *  books). */
    double usage() const { return prior() - counted(); }
    /** True when the count differs from the books, so that the row becomes a usage line. */
    bool differs() const;
};

/** The four orders of the count list; Category also groups the rows by category. */
enum class CountOrder { ItemNo, Category, Item, Cost };

/** The physical count of one location and the consumption it gives: the locations to choose
 *  from, the refusal of a location with unposted documents, the count list, the deduction of
 *  usage that is entered but not posted, and the usage document that records the difference
 *  between the books and the count. No widgets: the "Enter Inventory" screen drives it. */
class PhysicalCount {
    Q_DECLARE_TR_FUNCTIONS(PhysicalCount)
public:
    explicit PhysicalCount(db::Database& db);

    // ---- the location list
    struct Location {
        int warehouseID = 0;
        QString name;
    };
    /** Every location, ordered by name without regard to case. */
    QList<Location> locations();
    /** The list entry of a location: the name, ten spaces, the identifier in square brackets. */
    static QString locationEntry(const Location& location);
    /** The identifier at the end of an entry's text; 0 when it holds none. */
    static int locationIDOf(const QString& entry);

    /** True when an unposted usage, adjustment or receipt belongs to the location. */
    bool hasUnpostedTransactions(int warehouseID);
    /** True when an unposted adjustment or receipt belongs to the location: a count taken then
     *  would be set against books that still lack those documents. */
    bool hasUnpostedStockDocuments(int warehouseID);

    // ---- the count list
    /** The inventory items (not suspended, of a type kept in stock, whose description does not
     *  end in ", Pledge") with their balance at the location, ordered by category and item
     *  without regard to case; with `includeZeroCount` also the items that have no balance row
     *  at any location. Each count starts equal to the prior quantity. */
    QList<CountRow> countList(int warehouseID, bool includeZeroCount);
    /** True for a description that keeps an item out of the count ("..., Pledge"). */
    static bool isPledge(const QString& itemDescription);

    /** Per item, the quantity of the usage lines at the location that are not posted yet. */
    QHash<int, double> unpostedUsage(int warehouseID);
    /** For each row whose item has unposted usage: prior quantity := prior − usage, both
     *  rounded to whole numbers first, and count := the new prior quantity; the list then
     *  starts from what the books will say once that usage is posted. */
    static void deductUnpostedUsage(QList<CountRow>& rows, const QHash<int, double>& usage);

    /** Sorts by the order (stable: rows equal in the order keep their places). */
    static void sort(QList<CountRow>& rows, CountOrder order);

    // ---- the calculation
    struct UsageLine {
        int seq = 0;
        int itemID = 0;
        double quantity = 0;
        db::Currency unitCost;
    };
    /** What the calculation will write: a line per row whose count differs (in the rows'
     *  order), and a warning text per item whose costing method gives it no cost. */
    struct UsagePlan {
        QList<UsageLine> lines;
        QStringList warnings;
        bool isEmpty() const { return lines.isEmpty(); }
    };
    /** The usage lines of the rows, or an empty plan when no row shows consumption (no count
     *  below the books): then nothing is to be written. Costs are the items' costs as stored
     *  now, by the costing method of their type (weighted average or standard; any other
     *  method costs 0 without a warning; a cost of 0 gives the warning and 0). */
    UsagePlan planUsage(const QList<CountRow>& rows);
    /** The warning for an item that has no cost: `phrase` is "has no Weighted Average Cost."
     *  or "has no Standard Cost assigned to it.". */
    static QString zeroCostWarning(
        const QString& itemDescription, int itemID, const QString& phrase);

    /** The numbers of a count from the ARInvCtl counters: the usage key is NextInvoiceID and
     *  the counter goes up by one, restarting at 10001 when it leaves 1001 to 10000000; the
     *  usage number is NextInvoiceNo as text and that counter goes up by one, held to no
     *  range (it restarts at 10001 only where it would no longer fit an integer). */
    struct Numbers {
        int usageID = 0;
        QString usageNo;
        int nextInvoiceID = 0;
        int nextInvoiceNo = 0;
    };
    static Numbers takeNumbers(int nextInvoiceID, int nextInvoiceNo);

    /** The usage document a calculation wrote. */
    struct UsageDocument {
        int usageID = 0;
        QString usageNo;
        FiscalPeriod period;
        int lineCount = 0;
    };
    /** Writes the plan as one unposted usage document of the location dated `countDate`
     *  (header and lines) and takes its numbers from ARInvCtl, all in one transaction: a
     *  failure leaves neither a document nor a used number. The period is the organisation's
     *  default period, else that of the count date. `accountedUsage` is the unposted usage the
     *  list was set against (unpostedUsage() when it was deducted, else none): when the
     *  unposted usage of the location is no longer that, another count or usage was saved
     *  meanwhile and the write is refused (base::UserError) rather than counting it twice.
     *  `listedBooks` holds, for every item of the list, the quantity its balance at the
     *  location had when the list was filled (none: no balance row): when any of them moved
     *  since (a posting at another workstation), the count would record that movement as
     *  consumed or found, and the write is refused the same way, naming the items. Throws
     *  db::EngineError as the engine does. Q_ASSERTs a plan that is not empty. */
    UsageDocument writeUsage(int warehouseID, const QDate& countDate, const UsagePlan& plan,
        const QHash<int, double>& accountedUsage,
        const QHash<int, std::optional<double>>& listedBooks = {});
    /** The balances of the rows as countList() read them, item by item: what writeUsage()
     *  compares the books with. */
    static QHash<int, std::optional<double>> booksOf(const QList<CountRow>& rows);

    /** The organisation's fiscal settings as they are stored now. */
    FiscalSettings fiscalSettings();

    /** The usage key and number restart here when they leave their ranges. */
    static constexpr int RestartNo = 10001;

private:
    db::Database& m_db;
};

} // namespace pantrio
