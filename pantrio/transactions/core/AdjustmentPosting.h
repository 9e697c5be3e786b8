#pragma once

#include "pantrio/transactions/core/PostingKind.h"

#include <QCoreApplication>

namespace pantrio {

/** Adjustment posting: each line of an unposted adjustment becomes an "Adjust" movement of
 *  its signed quantity (an empty quantity counts as 0), without a unit cost and with the
 *  adjustment's description; no cost changes. Locks IAdjust and IBalance. */
class AdjustmentPosting final : public PostingKind {
    Q_DECLARE_TR_FUNCTIONS(AdjustmentPosting)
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
    /** The adjustment's own description, unchanged. */
    QString descriptionOf(db::Dataset& header) const override;
};

} // namespace pantrio
