/*
 * Supplies the posting run with what is particular to receipts: names, texts, locks, a header
 * query joined to vendor and currency, and the conversion of a line into a movement. The exchange
 * rate travels in the header row, from selectFrom() to addLine(), which turns the line's cost into
 * home currency. changeBeyondLedger() then uses that converted cost, so it depends on addLine()
 * having run on the same movement.
 */
#include "pantrio/transactions/core/ReceiptPostingInv.h"

#include "pantrio/data/TablesInv.h"
#include "pantrio/shell/ComponentsInv.h"
#include "platform/db/Dataset.h"
#include "platform/db/Dialect.h"

namespace pantrio {

QString ReceiptPostingInv::caption() const { return tr("Post Inventory Receipts"); }

QString ReceiptPostingInv::countSuffix() const { return tr(" receipt(s) to be posted"); }

QString ReceiptPostingInv::entryFormName() const { return Components::InvReceipt; }

QString ReceiptPostingInv::entryFormClass() const { return QStringLiteral("TfrmInvReceipt"); }

QString ReceiptPostingInv::conflictMessage() const
{
    return tr("A conflicting program is running...\rPlease close 'Inventory Receipt' form");
}

QList<PostingKindInv::TableLock> ReceiptPostingInv::tableLocks() const
{
    return {
        { QStringLiteral("IReceipt"), lockMessage(tr("Receipts")) },
        { QStringLiteral("IBalance"), lockMessage(tr("Item Balance")) },
        { QStringLiteral("Item"), lockMessage(tr("Item")) },
    };
}

QString ReceiptPostingInv::headerTable() const { return QStringLiteral("IReceipt"); }

QString ReceiptPostingInv::keyField() const { return QStringLiteral("ReceiptID"); }

QString ReceiptPostingInv::lineTable() const { return QStringLiteral("IRecDet"); }

// Has to match the alias written into selectFrom(), since the conditions and the sort order are
// qualified with it.
QString ReceiptPostingInv::headerAlias() const { return QStringLiteral("I"); }

QString ReceiptPostingInv::selectFrom(const db::Dialect& d) const
{
    const auto n = [&d](const char* name) { return d.quoteIdentifier(QLatin1String(name)); };
    // Placeholders are reused: %1 is CurrencyID in the column list and on both sides of the
    // currency join, %5 is VendorID on both sides of the vendor join. The inner join also acts
    // when one document is read again: if the vendor was deleted after the selection, the row is
    // missing and the run skips the receipt.
    return QStringLiteral("SELECT I.*, V.%1, C.%2 FROM %3 I INNER JOIN %4 V ON I.%5 = V.%5 "
                          "LEFT JOIN %6 C ON C.%1 = V.%1")
        .arg(n("CurrencyID"), n("ExchangeRate"), n("IReceipt"), n("Vendor"), n("VendorID"),
            n("Currency"));
}

QString ReceiptPostingInv::descriptionOf(db::Dataset& header) const
{
    QString text = tr("Receipt: ") + header.asString(QStringLiteral("ReceiptNo"));
    const QString order = header.asString(QStringLiteral("PurchaseOrderNo"));
    if (!order.isEmpty())
        text += tr("   PO: ") + order;
    return text;
}

Movement ReceiptPostingInv::documentMovement(db::Dataset& header) const
{
    return headerMovement(
        header, TransType::POReceipt, QStringLiteral("ReceiptDate"), Movement::Source::Receipt);
}

void ReceiptPostingInv::addLine(Movement& m, db::Dataset& header, db::Dataset& line) const
{
    m.itemID = line.asInteger(QStringLiteral("ItemID"));
    m.quantity = line.asFloat(QStringLiteral("QtyReceived"));
    // ExchangeRate is not a column of the receipt but comes from the join, so the header must be a
    // row read through selectFrom().
    m.unitCost = InventoryLedgerInv::homeCurrencyCost(line.asCurrency(QStringLiteral("UnitCost")),
        header.asFloat(QStringLiteral("ExchangeRate")));
}

void ReceiptPostingInv::changeBeyondLedger(const Movement& m, InventoryLedgerInv& ledger) const
{
    // The cost is dereferenced without a test; addLine() always sets it, and the runner calls
    // addLine() first.
    ledger.receiveAtCost(m.itemID, m.quantity, *m.unitCost);
}

} // namespace pantrio
