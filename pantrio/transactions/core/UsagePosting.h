#pragma once

#include "pantrio/transactions/core/PostingKind.h"

#include <QCoreApplication>

namespace pantrio {

/** Usage posting: each line of an unposted usage document whose item's type is kept in stock
 *  (ItemType.Inventory) becomes a "Usage" movement of its quantity at its own unit cost and
 *  lowers the balance; a line of any other item (its type not stocked, or the item or its type
 *  gone) leaves no trace, and the document is posted all the same. No cost changes. Locks
 *  IUsage and IBalance. A document whose location is gone (deleted while the usage waited) is
 *  left unposted with a message naming it: its stock would go onto a location that no longer
 *  exists. */
class UsagePosting final : public PostingKind {
    Q_DECLARE_TR_FUNCTIONS(UsagePosting)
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
    /** A document whose location is gone. */
    QString holdBack(db::Dataset& header) const override;

    /** The lines with the stock flag of their item's type as "Stocked", read as the run
     *  reaches the document. */
    QStringList linesSql(const db::Dialect& dialect) const override;
    bool postsLine(db::Dataset& line) const override;
    Movement documentMovement(db::Dataset& header) const override;
    void addLine(Movement& movement, db::Dataset& header, db::Dataset& line) const override;
    /** "Inventory Usage No: " and the usage number. */
    QString descriptionOf(db::Dataset& header) const override;

protected:
    /** The usage with its location's key as "LocationFound", null when the location is gone. */
    QString selectFrom(const db::Dialect& dialect) const override;
    QString headerAlias() const override;
};

} // namespace pantrio
