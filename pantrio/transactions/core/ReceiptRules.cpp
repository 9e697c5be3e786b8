/*
 * Holds the rules for entering a receipt: numbering it, filling in its defaults, accepting a
 * vendor, checking header and lines before they are stored, and describing how a receipt is
 * reversed. Checks report by throwing and return nothing when the record may be stored, so the
 * first failing check decides which message the user sees. New receipts and reversals draw on the
 * same numbering(), which keeps both in one number series. Vendor tests go through one lookup
 * helper that yields a null value when the vendor is not found.
 */
#include "pantrio/transactions/core/ReceiptRules.h"

#include "pantrio/shell/UtilsInv.h"
#include "pantrio/transactions/core/DocumentLines.h"
#include "pantrio/transactions/core/LotBook.h"
#include "platform/base/Errors.h"
#include "platform/base/FieldError.h"
#include "platform/db/Dataset.h"
#include "platform/db/Table.h"

#include <QCoreApplication>

namespace pantrio::ReceiptRules {

namespace {

    // These are free functions without a class context, so the translation context is named here;
    // changing the string would detach the existing translations.
    QString tr(const char* text) { return QCoreApplication::translate("ReceiptRules", text); }

    QVariant vendorValue(db::Table& vendors, const QVariant& vendorID, const char* field)
    {
        return vendors.lookup({ QStringLiteral("VendorID") }, { vendorID }, QLatin1String(field));
    }

} // namespace

DocumentRules::Numbering numbering()
{
    DocumentRules::Numbering n;
    n.table = QStringLiteral("ItemCtl");
    n.idField = QStringLiteral("NextInvReceiptID");
    n.numberField = QStringLiteral("NextInvReceiptNo");
    n.restartNumber = FirstDocumentNo;
    // Makes sure the control row exists, since there would otherwise be no counters to take
    // numbers from.
    n.ensureRow = [](db::Database& db) { EnsureItemCtlRow(db); };
    return n;
}

void startNewReceipt(db::Database& db, db::Dataset& receipt, const QDate& today)
{
    // The numbers are taken before any field is set, so a failure here leaves the receipt
    // untouched.
    const DocumentRules::Taken taken = DocumentRules::takeNumbers(db, numbering());
    receipt.field(QStringLiteral("ReceiptID")).setAsInteger(taken.id);
    receipt.field(QStringLiteral("ReceiptNo")).setAsString(taken.number);
    DocumentRules::startDocument(
        receipt, QStringLiteral("ReceiptDate"), DocumentRules::companySettings(db), today);
}

int vendorByNumber(db::Table& vendors, const QString& number)
{
    const QVariant id
        = vendors.lookup({ QStringLiteral("VendorNo") }, { number }, QStringLiteral("VendorID"));
    // The null test must come before the suspension test, which needs a found key to look up.
    if (id.isNull())
        throw base::UserError(tr("Vendor no. '%1' not found").arg(number));
    if (vendorValue(vendors, id, "Suspended").toBool())
        throw base::UserError(tr("Vendor no. '%1' has been suspended").arg(number));
    return id.toInt();
}

QString vendorNumber(db::Table& vendors, const QVariant& vendorID)
{
    if (vendorID.isNull())
        return QString();
    return vendorValue(vendors, vendorID, "VendorNo").toString();
}

// An empty choice passes, because a missing vendor is only refused by checkHeader() when the
// receipt is stored. A vendor that is no longer in the lookup is not reported here either;
// checkHeader() has its own message for that.
void checkVendorChoice(db::Table& vendors, const QVariant& vendorID)
{
    if (vendorID.isNull() || !vendorValue(vendors, vendorID, "Suspended").toBool())
        return;
    const QString vendor = vendorValue(vendors, vendorID, "VendorNo").toString()
        + QStringLiteral(": ") + vendorValue(vendors, vendorID, "VendorName").toString();
    throw base::UserError(tr("Vendor '%1' has been suspended").arg(vendor));
}

void checkHeader(db::Database& db, db::Dataset& receipt, db::Table& vendors, db::Table& locations,
    const DocumentLines& lines, const PeriodAsk& ask)
{
    const QString vendorField = QStringLiteral("VendorID");
    if (receipt.isNull(vendorField))
        throw base::FieldError(tr("Field 'Vendor' must have a value"), &receipt, vendorField);
    // These checks apply only before posting. A posted receipt may outlive its vendor or
    // warehouse, and must not be refused because one of them was deleted later.
    if (!receipt.asBoolean(QStringLiteral("Posted"))) {
        DocumentRules::checkPeriod(DocumentRules::companySettings(db), receipt, ask);
        // Looks up the key by itself: a null answer means the vendor's row is gone, which an
        // optional column such as a name could not tell apart from an empty value.
        if (vendorValue(vendors, receipt.field(vendorField).value(), "VendorID").isNull())
            throw base::FieldError(tr("Vendor no longer exists"), &receipt, vendorField);
        const QVariant location = receipt.field(QStringLiteral("WarehouseID")).value();
        if (!DocumentRules::locationExists(locations, location))
            throw base::FieldError(
                tr("Warehouse no longer exists"), &receipt, QStringLiteral("WarehouseID"));
        if (lines.storedLineCount() == 0)
            DocumentRules::refuseNoLines(lines.table(), tr("Quantities have not been entered"));
    }
    DocumentRules::requireFields(receipt,
        {
            { QStringLiteral("ReceiptNo"), tr("Receipt no.") },
            { QStringLiteral("GLYear"), tr("Year") },
            { QStringLiteral("GLPeriod"), tr("Period") },
            { QStringLiteral("ReceiptDate"), tr("Date") },
            { QStringLiteral("WarehouseID"), tr("Location") },
        });
}

void checkLine(db::Dataset& line, db::Table& items)
{
    const QString qty = QStringLiteral("QtyReceived");
    const QString cost = QStringLiteral("UnitCost");
    // Only a missing quantity is refused at this point, not a negative one: undoing a posted
    // receipt means entering it again with the opposite amount.
    if (line.isNull(qty))
        throw base::FieldError(DocumentRules::lineFieldRequired(tr("Quantity")), &line, qty);
    DocumentRules::checkLineItem(line, items, DocumentRules::itemMessages());
    if (line.isNull(cost))
        throw base::FieldError(DocumentRules::lineFieldRequired(tr("Unit Cost")), &line, cost);
    // Zero is accepted, so goods received free of charge can be entered. The null test above comes
    // first, so that an empty cost gets its own message.
    if (line.asCurrency(cost).units() < 0)
        throw base::FieldError(
            tr("Field 'Unit Cost' must not be less than zero...\rMake changes or press Esc to "
               "undo"),
            &line, cost);
}

QString caption(db::Dataset& receipt)
{
    const QString no = receipt.asString(QStringLiteral("ReceiptNo"));
    // Both conditions are needed: a stored receipt shows its number even if its vendor is empty,
    // and a new one switches to its number as soon as number and vendor are filled.
    if (receipt.state() == db::Dataset::State::Insert
        && (no.isEmpty() || receipt.isNull(QStringLiteral("VendorID"))))
        return tr("New Inventory Receipt");
    return tr("Receipt ") + no;
}

QString postedChangeMessage()
{
    return tr("Posted receipts cannot be changed...\r\rTo undo a receipt after posting, you must "
              "\"reverse\" it (enter it again with the opposite amount).");
}

QString duplicateMessage() { return tr("Receipt no. already exists"); }

QString deleteConfirmation(const QString& receiptNo)
{
    return tr("Delete receipt '%1'?").arg(receiptNo);
}

QString deleteRefusal(const QString& receiptNo)
{
    return tr("Unable to delete receipt '%1'...\rIt has already been posted").arg(receiptNo);
}

QString notFoundMessage(const QString& text) { return tr("Receipt '%1' not found").arg(text); }

// Describes a receipt to the shared reversal code by field names. Date, year and period are not
// among the copied fields, because the reversal is a new document. The unit cost is copied as it
// stands and only the quantity changes sign: 5 at 2.00 is taken back as -5 at 2.00.
ReversalKind reversal()
{
    ReversalKind k;
    k.headerTable = QStringLiteral("IReceipt");
    k.lineTable = QStringLiteral("IRecDet");
    k.keyField = QStringLiteral("ReceiptID");
    k.nameField = QStringLiteral("ReceiptNo");
    k.documentName = [](const QString& name) { return tr("receipt %1").arg(name); };
    k.numberField = QStringLiteral("ReceiptNo");
    k.dateField = QStringLiteral("ReceiptDate");
    k.copiedHeaderFields = { QStringLiteral("VendorID"), QStringLiteral("WarehouseID"),
        QStringLiteral("PurchaseOrderNo") };
    k.quantityField = QStringLiteral("QtyReceived");
    k.copiedLineFields
        = { QStringLiteral("Seq"), QStringLiteral("ItemID"), QStringLiteral("UnitCost") };
    k.numbering = numbering();
    // The reversal's lines keep the best-before dates of the lines they take back.
    k.finish
        = [](db::Database& db, int reversalKey) { LotBook(db).copyDatesToReversal(reversalKey); };
    return k;
}

} // namespace pantrio::ReceiptRules
