/*
 * Supplies what a posting run needs to know about receipts: texts for the dialog, tables to lock,
 * the header query and the turning of a line into a ledger movement. The header query brings in
 * the exchange rate, which addLine() applies to the line's cost. changeBeyondLedger() then uses
 * the item, quantity and cost that addLine() left in the movement, so it must come after it.
 */
#include "pantrio/transactions/core/ReceiptPosting.h"

#include "pantrio/data/Tables.h"
#include "pantrio/shell/Components.h"
#include "platform/db/Dataset.h"
#include "platform/db/Dialect.h"

namespace pantrio {

QString ReceiptPosting::caption() const { return tr("Post Inventory Receipts"); }

QString ReceiptPosting::countSuffix() const { return tr(" receipt(s) to be posted"); }

QString ReceiptPosting::entryFormName() const { return Components::InvReceipt; }

QString ReceiptPosting::entryFormClass() const { return QStringLiteral("TfrmInvReceipt"); }

QString ReceiptPosting::conflictMessage() const
{
    return tr("A conflicting program is running...\rPlease close 'Inventory Receipt' form");
}

QList<PostingKind::TableLock> ReceiptPosting::tableLocks() const
{
    // The runner takes and releases the locks in this order. Item is included because
    // changeBeyondLedger() affects the item's average cost.
    return {
        { QStringLiteral("IReceipt"), lockMessage(tr("Receipts")) },
        { QStringLiteral("IBalance"), lockMessage(tr("Item Balance")) },
        { QStringLiteral("Item"), lockMessage(tr("Item")) },
    };
}

QString ReceiptPosting::headerTable() const { return QStringLiteral("IReceipt"); }

QString ReceiptPosting::keyField() const { return QStringLiteral("ReceiptID"); }

QString ReceiptPosting::lineTable() const { return QStringLiteral("IRecDet"); }

QString ReceiptPosting::headerAlias() const { return QStringLiteral("I"); }

QString ReceiptPosting::selectFrom(const db::Dialect& d) const
{
    const auto n = [&d](const char* name) { return d.quoteIdentifier(QLatin1String(name)); };
    // The vendor join drops a receipt without a vendor, while the currency join must be a LEFT
    // JOIN, or receipts from vendors without a currency would never be selected.
    return QStringLiteral("SELECT I.*, V.%1, C.%2 FROM %3 I INNER JOIN %4 V ON I.%5 = V.%5 "
                          "LEFT JOIN %6 C ON C.%1 = V.%1")
        .arg(n("CurrencyID"), n("ExchangeRate"), n("IReceipt"), n("Vendor"), n("VendorID"),
            n("Currency"));
}

QString ReceiptPosting::descriptionOf(db::Dataset& header) const
{
    QString text = tr("Receipt: ") + header.asString(QStringLiteral("ReceiptNo"));
    const QString order = header.asString(QStringLiteral("PurchaseOrderNo"));
    if (!order.isEmpty())
        text += tr("   PO: ") + order;
    return text;
}

Movement ReceiptPosting::documentMovement(db::Dataset& header) const
{
    return headerMovement(
        header, TransType::POReceipt, QStringLiteral("ReceiptDate"), Movement::Source::Receipt);
}

void ReceiptPosting::addLine(Movement& m, db::Dataset& header, db::Dataset& line) const
{
    m.itemID = line.asInteger(QStringLiteral("ItemID"));
    m.quantity = line.asFloat(QStringLiteral("QtyReceived"));
    m.unitCost = Ledger::homeCurrencyCost(line.asCurrency(QStringLiteral("UnitCost")),
        header.asFloat(QStringLiteral("ExchangeRate")));
}

void ReceiptPosting::changeBeyondLedger(const Movement& m, Ledger& ledger) const
{
    // The dereference needs a cost to be present; addLine() sets one on every call.
    ledger.receiveAtCost(m.itemID, m.quantity, *m.unitCost);
}

} // namespace pantrio
