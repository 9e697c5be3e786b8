#pragma once

#include "pantrio/transactions/core/PostingKind.h"

#include <QCoreApplication>

namespace pantrio {

/** Receipt posting: each line of an unposted receipt whose vendor still exists becomes a
 *  "PO Receipt" movement at the line's cost in the home currency (the vendor currency's rate
 *  as it stands when the receipt is posted), and first moves the item's weighted average cost.
 *  Locks IReceipt, IBalance and Item. */
class ReceiptPosting final : public PostingKind {
    Q_DECLARE_TR_FUNCTIONS(ReceiptPosting)
public:
    QString caption() const override;
    QString countSuffix() const override;
    QString entryFormName() const override;
    QString entryFormClass() const override;
    QString conflictMessage() const override;
    QList<TableLock> tableLocks() const override;

    QString headerTable() const override;
    QString keyField() const override;
    QString lineTable() const override;

    Movement documentMovement(db::Dataset& header) const override;
    void addLine(Movement& movement, db::Dataset& header, db::Dataset& line) const override;
    void changeBeyondLedger(const Movement& movement, Ledger& ledger) const override;
    /** "Receipt: " and the receipt number, then "   PO: " and the purchase order number when
     *  there is one. */
    QString descriptionOf(db::Dataset& header) const override;

protected:
    /** The receipt with its vendor's CurrencyID and that currency's ExchangeRate (empty when
     *  the vendor has no currency or it is gone); only receipts whose vendor exists. */
    QString selectFrom(const db::Dialect& dialect) const override;
    QString headerAlias() const override;
};

} // namespace pantrio
