#pragma once

#include "pantrio/transactions/core/PhysicalCount.h"
#include "platform/db/Currency.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>

class TdmLookUpsInv;

namespace db {
class Database;
class Table;
} // namespace db

namespace pantrio {
class DocumentLines;
class PostingKind;
} // namespace pantrio

namespace sample {

/** A step of making sample data that did not do what it should (a document that was not
 *  posted, a box that told of a failure); the text says what and why. */
class SampleError : public std::runtime_error {
public:
    explicit SampleError(const QString& message);
    QString message() const { return QString::fromUtf8(what()); }
};

/** One line of a document: the item and its quantity; receipts also carry the unit cost in
 *  the vendor's currency (usage lines take the item's own cost, adjustments have none) and may
 *  carry the best-before date read off the packs (none: the receipt's date plus the item's
 *  shelf life, as the entry screen fills it in). */
struct DocumentLine {
    int itemID = 0;
    double quantity = 0;
    db::Currency unitCost;
    QDate bestBefore;
};

/** Enters documents and posts them without screens, step by step as the entry screens and
 *  posting dialogs do: a new document takes its key and number from its control table and the
 *  defaults of a new document on its date (the organisation's default period), each line is
 *  checked and numbered as it is stored, the header is checked before it is stored; the count
 *  goes through the physical count's own list and calculation; posting goes through the
 *  posting runner and the document's posting kind. What the rules refuse reaches the caller as
 *  they throw it (ui::UserError, db::EngineError). */
class SampleDocuments {
public:
    /** `lookups` is the program's lookup data module over `db`; it is read again where a
     *  screen would see rows stored meanwhile. */
    SampleDocuments(db::Database& db, TdmLookUpsInv& lookups);
    ~SampleDocuments();
    SampleDocuments(const SampleDocuments&) = delete;
    SampleDocuments& operator=(const SampleDocuments&) = delete;

    /** A receipt from the vendor at the location; returns its ReceiptID. */
    int enterReceipt(int vendorID, int warehouseID, const QDate& date,
        const QString& purchaseOrderNo, const QList<DocumentLine>& lines);
    /** An adjustment of signed quantities at the location; returns its AdjustmentID. */
    int enterAdjustment(int warehouseID, const QDate& date, const QString& description,
        const QList<DocumentLine>& lines);
    /** A usage document at the location, each line at its item's current cost
     *  (currentUnitCost()) and the header's amount the sum of the lines'; returns its UsageID. */
    int enterUsage(int warehouseID, const QDate& date, const QString& description,
        const QList<DocumentLine>& lines);

    /** The cost a usage line takes when its item is chosen: for an item of a type kept in
     *  stock its weighted average or its standard cost, by the type's costing method; 0 for
     *  any other item. */
    db::Currency currentUnitCost(int itemID);

    /** What a count left: the usage document it wrote (usageID 0 when no count showed
     *  consumption, and then nothing was written) and the warnings about items without a cost. */
    struct Count {
        pantrio::PhysicalCount::UsageDocument usage;
        QStringList warnings;
    };
    /** Counts the location on `date`: the count list as the "Enter Inventory" screen fills it,
     *  each item of `counted` counted at that quantity (the others as the books say), then the
     *  calculation that records the difference as a usage document. Refused (SampleError) when
     *  the location has unposted documents or a count lies outside what the count screen
     *  takes (0 up to the quantity the books hold, or up to 1 when they hold none). */
    Count takeCount(int warehouseID, const QDate& date, const QHash<int, double>& counted);

    /** Posts every unposted document of the kind through the posting runner; returns how many
     *  were posted. SampleError when a selected document was not posted. */
    int post(const pantrio::PostingKind& kind);
    /** Posts receipts, then adjustments, then usage. */
    int postAll();

private:
    /** The lookups a screen reads again when it is shown: rows stored since are seen. */
    void refreshLookups();

    db::Database& m_db;
    TdmLookUpsInv& m_lookups;
};

} // namespace sample
