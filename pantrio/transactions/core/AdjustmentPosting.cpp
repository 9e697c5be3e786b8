/*
 * Supplies what posting an adjustment needs beyond the shared PostingKind steps: the texts, the
 * table and field names, the locks, and the way from rows to a Movement. documentMovement() fills
 * in what the whole document shares from its header, and addLine() then puts one line's item and
 * quantity into such a movement. The class adds no fields of its own, so what it knows of a
 * document comes from the rows passed in.
 */
#include "pantrio/transactions/core/AdjustmentPosting.h"

#include "pantrio/data/Tables.h"
#include "pantrio/shell/Components.h"
#include "platform/db/Dataset.h"

namespace pantrio {

QString AdjustmentPosting::caption() const { return tr("Post Inventory Adjustments"); }

QString AdjustmentPosting::countSuffix() const { return tr(" adjustment(s) to be posted"); }

QString AdjustmentPosting::entryFormName() const { return Components::InvAdjustment; }

QString AdjustmentPosting::entryFormClass() const { return QStringLiteral("TfrmInvAdjustment"); }

QString AdjustmentPosting::conflictMessage() const
{
    return tr("A conflicting program is running...\rPlease close 'Inventory Adjustment' form");
}

QList<PostingKind::TableLock> AdjustmentPosting::tableLocks() const
{
    return {
        { QStringLiteral("IAdjust"), lockMessage(tr("Adjustments")) },
        { QStringLiteral("IBalance"), lockMessage(tr("Item Balance")) },
    };
}

QString AdjustmentPosting::headerTable() const { return QStringLiteral("IAdjust"); }

QString AdjustmentPosting::keyField() const { return QStringLiteral("AdjustmentID"); }

QString AdjustmentPosting::lineTable() const { return QStringLiteral("IAdjDet"); }

QString AdjustmentPosting::descriptionOf(db::Dataset& header) const
{
    return header.asString(QStringLiteral("AdjDescription"));
}

Movement AdjustmentPosting::documentMovement(db::Dataset& header) const
{
    return headerMovement(
        header, TransType::Adjust, QStringLiteral("AdjDate"), Movement::Source::Adjustment);
}

// Writes the item and the quantity and leaves everything else in `m` as it came in.
void AdjustmentPosting::addLine(Movement& m, db::Dataset&, db::Dataset& line) const
{
    m.itemID = line.asInteger(QStringLiteral("ItemID"));
    m.quantity = line.asFloat(QStringLiteral("Quantity"));
}

} // namespace pantrio
