/*
 * Enters receipts, adjustments, usage documents and counts through the program's own cursors,
 * rules and posting classes, with no screen involved. Each enter method reads the lookup tables
 * again, appends a header to get a key, stores the lines under that key, and checks and stores the
 * header last. These steps run inside enter(), which gives the document up on an exception and
 * passes the exception on. The header stays in edit state until it is stored, and that state tells
 * the clean-up whether the lines may be deleted. Counts go through PhysicalCount, and stored
 * documents are posted by a separate call to post().
 */
#include "tools/sample/SampleDocuments.h"

#include "pantrio/data/LookUpsDataInv.h"
#include "pantrio/data/Tables.h"
#include "pantrio/shell/PeriodWarning.h"
#include "pantrio/shell/UtilsInv.h"
#include "pantrio/transactions/core/AdjustmentPosting.h"
#include "pantrio/transactions/core/AdjustmentRules.h"
#include "pantrio/transactions/core/DocumentLines.h"
#include "pantrio/transactions/core/DocumentRules.h"
#include "pantrio/transactions/core/LotBook.h"
#include "pantrio/transactions/core/PostingRunner.h"
#include "pantrio/transactions/core/ReceiptPosting.h"
#include "pantrio/transactions/core/ReceiptRules.h"
#include "pantrio/transactions/core/UsagePosting.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/ui/FieldError.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdint>

namespace sample {

namespace {

    // The free functions and the class methods below both look their texts up under this one
    // context. Without a translation Qt gives back the source text itself.
    QString tr(const char* text) { return QCoreApplication::translate("SampleDocuments", text); }

    using pantrio::DocumentRules::ItemChoice;

    /** A document being entered: its header cursor, its line cursor and the lines' numbering,
     *  as an entry screen holds them. */
    struct DocumentEntry {
        // Only the header cursor is opened here; the line cursor is first used through
        // documentLines, when begin() shows the new document's lines.
        DocumentEntry(db::Database& db, const QString& headerTable, const QString& lineTable,
            const QString& keyField, const QStringList& lineFields)
            : header(db, headerTable)
            , lines(db, lineTable)
            , documentLines(lines, keyField, lineFields)
            , m_db(db)
            , m_lineTable(lineTable)
            , m_keyField(keyField)
        {
            header.open();
        }

        /** Begins the header (append, then `start` gives its key and defaults) and shows its
         *  lines. */
        template <class Start> int begin(Start start)
        {
            // The row must be appended before start runs, because start writes into the new row,
            // and the key can be read only after start has set it. The row is not stored here: it
            // stays in edit state while the lines are stored.
            header.append();
            start(header);
            const int key = header.asInteger(m_keyField);
            documentLines.showDocument(key);
            documentLines.resetNextSeq();
            return key;
        }

        /** Stores one line as the line grid does: the new line takes the header's key, the
         *  values are set, `check` refuses what is wrong, and an empty Seq takes the next
         *  line number. */
        template <class Fill, class Check> void storeLine(Fill fill, Check check)
        {
            // The key is set before fill runs, so fill and check both see a line that already
            // belongs to its document. If either throws, the line is still in edit state, and
            // abandon() cancels it.
            lines.append();
            lines.field(m_keyField).setValue(header.field(m_keyField).value());
            fill(lines);
            check(lines);
            // Numbering comes after the check, so a refused line is never numbered, and before the
            // post, so the stored row has its Seq. The cursor's Seq is read again by
            // enterReceipt() once this method returns.
            documentLines.numberLine(lines);
            lines.post();
        }

        /** A document that could not be stored is given up as Cancel gives up a new one: its
         *  header is not stored and the lines stored for it go. Its key and number stay used. */
        void abandon() noexcept
        {
            // This runs while another exception is being handled and is noexcept, so anything
            // thrown in here has to be caught here; if it escaped, the program would end.
            try {
                // A line that was refused halfway is still pending and was never stored, so it is
                // cancelled, not deleted.
                if (lines.isEditing())
                    lines.cancel();
                // The lines are deleted only while the header is still unstored. Once the header
                // has been posted this block is skipped, so a stored document does not lose its
                // lines.
                if (header.isEditing()) {
                    // The key has to be read before the cancel, which discards the row that holds
                    // it; the delete below needs it to find the lines.
                    const QVariant key = header.field(m_keyField).value();
                    header.cancel();
                    const db::Dialect& d = m_db.dialect();
                    m_db.exec(
                        QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                            .arg(d.quoteIdentifier(m_lineTable), d.quoteIdentifier(m_keyField)),
                        { key });
                }
            } catch (...) {
                // the refusal that led here is what the caller is told
            }
        }

        // Members are built in the order they are declared, and documentLines is built on lines,
        // so lines must stay declared above it.
        db::Table header;
        db::Table lines;
        pantrio::DocumentLines documentLines;

    private:
        db::Database& m_db;
        QString m_lineTable;
        QString m_keyField;
    };

    /** Runs the entry of one document; a refusal gives the document up before it goes on. */
    template <class Steps> int enter(DocumentEntry& entry, Steps steps)
    {
        // The catch takes every exception type and rethrows the same object, so callers still see
        // the exact error a rule or the database raised.
        try {
            return steps();
        } catch (...) {
            entry.abandon();
            throw;
        }
    }

    /** The usage document's texts of the item checks. */
    pantrio::DocumentRules::ItemMessages usageItemMessages()
    {
        return {
            tr("Item not found...\r\nPress Esc or enter a different item no"),
            tr("Item has been suspended"),
            tr("Item not found...\r\nMake changes or press Esc to undo"),
        };
    }

    /** The usage keys and numbers come from the receivables control row: the key from
     *  NextInvoiceID, the number from NextInvoiceNo (restarting at 10001). */
    void ensureUsageControlRow(db::Database& db)
    {
        // The table is opened exclusively and read again inside the transaction before the test
        // for emptiness, so that two callers cannot both find it empty and each add a row. An
        // existing row is left as it is.
        db::Table control(db, pantrio::Tables::ARInvCtl().name());
        control.setExclusive(true);
        control.open();
        db::Transaction transaction(db);
        control.refresh();
        if (control.isEmpty()) {
            // No row yet: keys go on after the usage documents already stored, and start where
            // the count's numbering starts them again when there are none.
            control.append();
            // The larger of the two values wins. With RestartNo at 10001, a next free key of 10251
            // is kept, while a next free key of 41 is raised to 10001.
            control.field(QStringLiteral("NextInvoiceID"))
                .setAsInteger(std::max(pantrio::PhysicalCount::RestartNo,
                    pantrio::NextLargestPlusOne(
                        db, QStringLiteral("IUsage"), QStringLiteral("UsageID"))));
            control.field(QStringLiteral("NextInvoiceNo"))
                .setAsInteger(pantrio::PhysicalCount::RestartNo);
            control.post();
        }
        transaction.commit();
        control.close();
    }

    // The control row function is handed over as a callback, so the code that takes the numbers
    // can have the row made without knowing how this table is filled.
    pantrio::DocumentRules::Numbering usageNumbering()
    {
        pantrio::DocumentRules::Numbering n;
        n.table = pantrio::Tables::ARInvCtl().name();
        n.idField = QStringLiteral("NextInvoiceID");
        n.numberField = QStringLiteral("NextInvoiceNo");
        n.restartNumber = pantrio::PhysicalCount::RestartNo;
        n.ensureRow = ensureUsageControlRow;
        return n;
    }

    /** The checks of a usage header before it is stored, in the order the usage screen makes
     *  them. */
    void checkUsageHeader(db::Database& db, db::Dataset& usage, db::Table& locations,
        const pantrio::DocumentLines& lines)
    {
        namespace R = pantrio::DocumentRules;
        // A header marked as posted skips the period, line and location checks; the required
        // fields below are checked in both cases. The first check that fails decides which message
        // the caller gets.
        if (!usage.asBoolean(QStringLiteral("Posted"))) {
            R::checkPeriod(R::companySettings(db), usage, pantrio::PeriodWarningBox(nullptr));
            // This counts stored lines, so the lines have to be posted before the header is
            // checked; a document without lines is refused here.
            if (lines.storedLineCount() == 0)
                R::refuseNoLines(lines.table(), tr("No inventory usage has been entered"));
            const QString location = QStringLiteral("WarehouseID");
            if (!R::locationExists(locations, usage.field(location).value()))
                throw ui::FieldError(tr("Location no longer exists"), &usage, location);
        }
        R::requireFields(usage,
            {
                { QStringLiteral("UsageNo"), tr("Usage no.") },
                { QStringLiteral("InventoryDate"), tr("Date") },
                { QStringLiteral("GLPeriod"), tr("Period") },
                { QStringLiteral("GLYear"), tr("Year") },
                { QStringLiteral("WarehouseID"), tr("Location") },
            });
    }

    /** RoundIt(quantity x cost x 100) / 100, the extended amount of a line. */
    db::Currency extendedAmount(double quantity, db::Currency cost)
    {
        // The product is rounded to whole cents, and a cent is 100 currency units, a unit being a
        // ten-thousandth. For 2.5 at 18.3512 the product is 45.878, which gives 4588 cents, 458800
        // units and so 45.88.
        const long double cents = pantrio::RoundIt((long double)quantity * cost.toDouble() * 100);
        return db::Currency::fromUnits(std::int64_t(cents) * 100);
    }

} // namespace

// The text is kept as UTF-8, which is what message() decodes, so accented letters and translated
// texts survive the trip through what().
SampleError::SampleError(const QString& message)
    : std::runtime_error(message.toStdString())
{
}

// Both arguments are kept as references and must outlive this object.
SampleDocuments::SampleDocuments(db::Database& db, TdmLookUpsInv& lookups)
    : m_db(db)
    , m_lookups(lookups)
{
    TdmLookUpsInv::openIfClosed(*m_lookups.tblVendor);
    TdmLookUpsInv::openIfClosed(*m_lookups.tblWarehse);
}

SampleDocuments::~SampleDocuments() = default;

void SampleDocuments::refreshLookups()
{
    // A table that was closed is opened first; one that was already open would still show its
    // earlier rows, so it is the refresh that brings in rows stored through other cursors.
    for (db::Table* t :
        { m_lookups.tblItem, m_lookups.tblItemType, m_lookups.tblVendor, m_lookups.tblWarehse }) {
        TdmLookUpsInv::openIfClosed(*t);
        t->refresh();
    }
}

// The unit cost is stored as given, with no currency conversion here. Best-before dates are not
// part of the line rows: they are gathered during the loop and written through the lot book after
// the header is stored.
int SampleDocuments::enterReceipt(int vendorID, int warehouseID, const QDate& date,
    const QString& purchaseOrderNo, const QList<DocumentLine>& lines)
{
    namespace R = pantrio::ReceiptRules;
    refreshLookups();
    db::Table& items = *m_lookups.tblItem;
    DocumentEntry e(m_db, QStringLiteral("IReceipt"), QStringLiteral("IRecDet"),
        QStringLiteral("ReceiptID"),
        { QStringLiteral("ReceiptID"), QStringLiteral("Seq"), QStringLiteral("ItemID"),
            QStringLiteral("QtyReceived"), QStringLiteral("UnitCost") });
    return enter(e, [&] {
        const int key = e.begin([&](db::Dataset& h) { R::startNewReceipt(m_db, h, date); });
        // The vendor is checked before the header takes it, so a refused vendor never gets into
        // the row.
        R::checkVendorChoice(*m_lookups.tblVendor, vendorID);
        e.header.field(QStringLiteral("VendorID")).setAsInteger(vendorID);
        e.header.field(QStringLiteral("WarehouseID")).setAsInteger(warehouseID);
        if (!purchaseOrderNo.isEmpty())
            e.header.field(QStringLiteral("PurchaseOrderNo")).setAsString(purchaseOrderNo);
        pantrio::LotBook lots(m_db);
        // Keyed by line number and not by item, so two lines of the same item can carry different
        // dates.
        QHash<int, QDate> bestBefore;
        for (const DocumentLine& l : lines) {
            // The item is checked before a line is appended, so an unknown or suspended item
            // leaves no pending line behind.
            pantrio::DocumentRules::checkItemChoice(
                items, l.itemID, ItemChoice::ByNumber, pantrio::DocumentRules::itemMessages());
            // The date the screen fills in from the shelf life, unless the packs say another.
            const QDate best
                = l.bestBefore.isValid() ? l.bestBefore : lots.defaultBestBefore(l.itemID, date);
            e.storeLine(
                [&](db::Dataset& line) {
                    line.field(QStringLiteral("ItemID")).setAsInteger(l.itemID);
                    line.field(QStringLiteral("QtyReceived")).setAsFloat(l.quantity);
                    line.field(QStringLiteral("UnitCost")).setAsCurrency(l.unitCost);
                },
                [&](db::Dataset& line) {
                    R::checkLine(line, items);
                    // As part of the line's check, a refused date stops the line before it is
                    // numbered or stored.
                    pantrio::LotBook::checkBestBefore(best, date);
                });
            // The line cursor still stands on the line just stored, so this reads the Seq it was
            // given. A line without a valid date gets no entry.
            if (best.isValid())
                bestBefore.insert(e.lines.asInteger(QStringLiteral("Seq")), best);
        }
        R::checkHeader(m_db, e.header, *m_lookups.tblVendor, *m_lookups.tblWarehse, e.documentLines,
            pantrio::PeriodWarningBox(nullptr));
        e.header.post();
        lots.replaceBestBeforeDates(key, bestBefore);
        return key;
    });
}

// Only the item and the signed quantity of each line are used; a unit cost or best-before date in
// the DocumentLine is ignored. The description is set even when it is empty.
int SampleDocuments::enterAdjustment(int warehouseID, const QDate& date, const QString& description,
    const QList<DocumentLine>& lines)
{
    namespace R = pantrio::AdjustmentRules;
    refreshLookups();
    db::Table& items = *m_lookups.tblItem;
    DocumentEntry e(m_db, QStringLiteral("IAdjust"), QStringLiteral("IAdjDet"),
        QStringLiteral("AdjustmentID"),
        { QStringLiteral("AdjustmentID"), QStringLiteral("Seq"), QStringLiteral("ItemID"),
            QStringLiteral("Quantity") });
    return enter(e, [&] {
        const int key = e.begin([&](db::Dataset& h) { R::startNewAdjustment(m_db, h, date); });
        e.header.field(QStringLiteral("WarehouseID")).setAsInteger(warehouseID);
        e.header.field(QStringLiteral("AdjDescription")).setAsString(description);
        for (const DocumentLine& l : lines) {
            pantrio::DocumentRules::checkItemChoice(
                items, l.itemID, ItemChoice::ByNumber, pantrio::DocumentRules::itemMessages());
            e.storeLine(
                [&](db::Dataset& line) {
                    line.field(QStringLiteral("ItemID")).setAsInteger(l.itemID);
                    line.field(QStringLiteral("Quantity")).setAsFloat(l.quantity);
                },
                [&](db::Dataset& line) { R::checkLine(line, items); });
        }
        R::checkHeader(m_db, e.header, *m_lookups.tblWarehse, e.documentLines,
            pantrio::PeriodWarningBox(nullptr));
        e.header.post();
        return key;
    });
}

int SampleDocuments::enterUsage(int warehouseID, const QDate& date, const QString& description,
    const QList<DocumentLine>& lines)
{
    namespace R = pantrio::DocumentRules;
    refreshLookups();
    db::Table& items = *m_lookups.tblItem;
    const R::ItemMessages messages = usageItemMessages();
    DocumentEntry e(m_db, QStringLiteral("IUsage"), QStringLiteral("IUsageDet"),
        QStringLiteral("UsageID"),
        { QStringLiteral("UsageID"), QStringLiteral("Seq"), QStringLiteral("Quantity"),
            QStringLiteral("ItemID"), QStringLiteral("UnitCost"), QStringLiteral("ItemOvDesc") });
    return enter(e, [&] {
        // Key and number come from a single call, so they belong together. The date and the
        // organisation's settings are then applied to the same new row.
        const int key = e.begin([&](db::Dataset& h) {
            const R::Taken taken = R::takeNumbers(m_db, usageNumbering());
            h.field(QStringLiteral("UsageID")).setAsInteger(taken.id);
            h.field(QStringLiteral("UsageNo")).setAsString(taken.number);
            h.field(QStringLiteral("Printed")).setAsBoolean(false);
            R::startDocument(h, QStringLiteral("InventoryDate"), R::companySettings(m_db), date);
        });
        e.header.field(QStringLiteral("WarehouseID")).setAsInteger(warehouseID);
        if (!description.isEmpty())
            e.header.field(QStringLiteral("Description")).setAsString(description);
        db::Currency amount;
        for (const DocumentLine& l : lines) {
            R::checkItemChoice(items, l.itemID, ItemChoice::ByNumber, messages);
            // The cost is read as it stands now and copied into the line; the unitCost of the
            // DocumentLine is not used. Later changes to the item's cost do not reach this line
            // through this code.
            const db::Currency cost = currentUnitCost(l.itemID);
            e.storeLine(
                [&](db::Dataset& line) {
                    line.field(QStringLiteral("ItemID")).setAsInteger(l.itemID);
                    line.field(QStringLiteral("Quantity")).setAsFloat(l.quantity);
                    line.field(QStringLiteral("UnitCost")).setAsCurrency(cost);
                },
                [&](db::Dataset& line) { R::checkLineItem(line, items, messages); });
            // Lines are rounded before they are summed, so the header equals the sum of the line
            // amounts. Three lines of 1 at 0.333 give 0.33 each and 0.99 in all, where rounding
            // only the total would give 1.00.
            amount += extendedAmount(l.quantity, cost);
        }
        if (!lines.isEmpty())
            e.header.field(QStringLiteral("InvoiceAmount")).setAsCurrency(amount);
        checkUsageHeader(m_db, e.header, *m_lookups.tblWarehse, e.documentLines);
        e.header.post();
        return key;
    });
}

db::Currency SampleDocuments::currentUnitCost(int itemID)
{
    const db::Dialect& d = m_db.dialect();
    const auto n = [&d](const char* name) { return d.quoteIdentifier(QLatin1String(name)); };
    db::Query q(m_db);
    // Placeholder 7 stands on both sides of the join, so eight names fill nine places. The item
    // number is bound as a parameter.
    q.setSql(QStringLiteral("SELECT T.%1, T.%2, I.%3, I.%4 FROM %5 I INNER JOIN %6 T ON T.%7 = "
                            "I.%7 WHERE I.%8 = :ItemID")
                 .arg(n("Inventory"), n("CostingMethod"), n("WgtAvgCost"), n("StandardCost"),
                     n("Item"), n("ItemType"), n("ItemTypeID"), n("ItemID")));
    q.param(QStringLiteral("ItemID")).setAsInteger(itemID);
    q.open();
    // The inner join gives no row for an unknown item or for one whose type does not exist, and
    // both cost zero, as does an item whose type is not kept in stock.
    if (q.isEmpty() || !q.asBoolean(QStringLiteral("Inventory")))
        return {};
    // With a weighted average of 18.35 and a standard cost of 18.50, a type costed by Standard
    // gives 18.50. A costing method other than these two gives zero.
    switch (q.asInteger(QStringLiteral("CostingMethod"))) {
    case pantrio::CostingMethod::WeightedAverage:
        return q.asCurrency(QStringLiteral("WgtAvgCost"));
    case pantrio::CostingMethod::Standard:
        return q.asCurrency(QStringLiteral("StandardCost"));
    default:
        return {};
    }
}

SampleDocuments::Count SampleDocuments::takeCount(
    int warehouseID, const QDate& date, const QHash<int, double>& counted)
{
    pantrio::PhysicalCount count(m_db);
    if (count.hasUnpostedTransactions(warehouseID))
        throw SampleError(
            tr("Location %1 has unposted documents and cannot be counted.").arg(warehouseID));
    QList<pantrio::CountRow> rows = count.countList(warehouseID, false);
    // A working copy from which each item is removed once its row is found; whatever remains at
    // the end was not on the count list.
    QHash<int, double> left = counted;
    for (pantrio::CountRow& r : rows) {
        const auto it = left.constFind(r.itemID);
        if (it == left.cend())
            continue;
        // With 12 on the books a count from 0 to 12 is accepted and 12.5 is refused. With nothing
        // or a negative quantity on the books, the range is 0 to 1.
        const double top = r.prior() > 0 ? r.prior() : 1;
        if (*it < 0 || *it > top)
            throw SampleError(tr("Item %1 cannot be counted at %2: the count takes 0 to %3.")
                                  .arg(r.itemID)
                                  .arg(*it)
                                  .arg(top));
        r.quantity = *it;
        left.remove(r.itemID);
    }
    // All counts are matched before anything is written, so an item missing from the list leaves
    // no usage document. Only one such item is named, and which one depends on the hash order.
    if (!left.isEmpty())
        throw SampleError(tr("Item %1 is not on the count list of location %2.")
                              .arg(left.cbegin().key())
                              .arg(warehouseID));
    Count result;
    const pantrio::PhysicalCount::UsagePlan plan = count.planUsage(rows);
    // Warnings are kept even when the plan is empty and no document is written; the usage part of
    // the result then keeps its default values.
    result.warnings = plan.warnings;
    if (!plan.isEmpty())
        result.usage = count.writeUsage(warehouseID, date, plan, {});
    return result;
}

int SampleDocuments::post(const pantrio::PostingKind& kind)
{
    pantrio::PostingRunner runner(m_db, kind);
    runner.select();
    // The number selected is taken before posting, to compare with what the runner reports
    // afterwards. If 5 were selected and 4 posted, the error text names the kind with 4 of 5.
    const int selected = runner.documentCount();
    const pantrio::PostingRunner::Result result = runner.post();
    if (result.posted != selected)
        throw SampleError(tr("%1: %2 of %3 documents were posted.")
                              .arg(kind.caption())
                              .arg(result.posted)
                              .arg(selected));
    return result.posted;
}

int SampleDocuments::postAll()
{
    return post(pantrio::ReceiptPosting()) + post(pantrio::AdjustmentPosting())
        + post(pantrio::UsagePosting());
}

} // namespace sample
