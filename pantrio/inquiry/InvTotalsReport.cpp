/*
 * Builds the columns of the printed balance list and opens its preview. PreviewList gives the
 * report's own query the caller's SQL and filter, then hands both to previewOpened.
 */
#include "pantrio/inquiry/InvTotalsReport.h"

#include "platform/db/Query.h"

TrptInvTotals::TrptInvTotals(db::Database& database, bool quickReportA4, QObject* parent)
    : ListReport(tr("Inventory Totals"), quickReportA4, parent)
{
    qryTotals = new db::Query(database, this);
    qryTotals->setObjectName(QStringLiteral("qryTotals"));
    setDataset(qryTotals);
    addColumn(QStringLiteral("ItemNo"), tr("Item no."), QStringLiteral("ItemNo"), 0, 80).wordWrap
        = true;
    addColumn(QStringLiteral("ItemDescription"), tr("Description"),
        QStringLiteral("ItemDescription"), 84, 210)
        .wordWrap
        = true;
    addColumn(
        QStringLiteral("WarehouseName"), tr("Location"), QStringLiteral("WarehouseName"), 298, 140)
        .wordWrap
        = true;
    // The last column takes the width left over from 442. The others leave gaps of 4: Description
    // starts at 84 and is 210 wide, ending at 294, and Location starts at 298.
    addColumn(QStringLiteral("QtyOnHand"), tr("Quantity On Hand"), QStringLiteral("QtyOnHand"), 442,
        contentWidth() - 442)
        .alignment
        = Qt::AlignRight | Qt::AlignVCenter;
    if (print::Element* heading = columnHeaderBand().element(QStringLiteral("lblQtyOnHand")))
        heading->alignment = Qt::AlignRight | Qt::AlignVCenter;
}

TrptInvTotals::~TrptInvTotals() = default;

TfrmPreview* TrptInvTotals::PreviewList(db::Database& database, bool quickReportA4,
    const QStringList& sql, const QString& filter, bool filtered)
{
    auto report = std::make_unique<TrptInvTotals>(database, quickReportA4);
    // Moving the unique_ptr below transfers ownership but leaves the report where it is, so this
    // reference stays valid in the call.
    db::Query& query = *report->qryTotals;
    query.setSql(sql);
    query.setFilter(filter);
    query.setFiltered(filtered);
    return previewOpened(std::move(report), query);
}
