/*
 * Supplies the adjustment side of the shared posting process: its texts, the tables to lock, the
 * fields to read and how a document becomes movements. The header gives the values common to the
 * document through documentMovement, and addLine then puts one line's item and quantity into such
 * a movement. The class holds no state of its own.
 */
#include "pantrio/transactions/core/AdjustmentPostingInv.h"

#include "pantrio/data/TablesInv.h"
#include "pantrio/shell/ComponentsInv.h"
#include "platform/db/Dataset.h"

namespace pantrio {

QString AdjustmentPostingInv::caption() const { return tr("Post Inventory Adjustments"); }

QString AdjustmentPostingInv::countSuffix() const { return tr(" adjustment(s) to be posted"); }

QString AdjustmentPostingInv::entryFormName() const { return Components::InvAdjustment; }

QString AdjustmentPostingInv::entryFormClass() const { return QStringLiteral("TfrmInvAdjustment"); }

QString AdjustmentPostingInv::conflictMessage() const
{
    return tr("A conflicting program is running...\rPlease close 'Inventory Adjustment' form");
}

QList<PostingKindInv::TableLock> AdjustmentPostingInv::tableLocks() const
{
    return {
        { QStringLiteral("IAdjust"), lockMessage(tr("Adjustments")) },
        { QStringLiteral("IBalance"), lockMessage(tr("Item Balance")) },
    };
}

QString AdjustmentPostingInv::headerTable() const { return QStringLiteral("IAdjust"); }

QString AdjustmentPostingInv::keyField() const { return QStringLiteral("AdjustmentID"); }

QString AdjustmentPostingInv::lineTable() const { return QStringLiteral("IAdjDet"); }

QString AdjustmentPostingInv::descriptionOf(db::Dataset& header) const
{
    return header.asString(QStringLiteral("AdjDescription"));
}

Movement AdjustmentPostingInv::documentMovement(db::Dataset& header) const
{
    // The type and the source mark the movement as an adjustment, and its date is read from
    // AdjDate.
    return headerMovement(
        header, TransType::Adjust, QStringLiteral("AdjDate"), Movement::Source::Adjustment);
}

void AdjustmentPostingInv::addLine(Movement& m, db::Dataset&, db::Dataset& line) const
{
    // The quantity keeps its sign, so a line of -3 lowers the stock by 3. The header is not needed
    // here.
    m.itemID = line.asInteger(QStringLiteral("ItemID"));
    m.quantity = line.asFloat(QStringLiteral("Quantity"));
}

} // namespace pantrio
