/*
 * Lays out the printed adjustment list and opens its preview, giving up ownership of the report to
 * previewList.
 */
#include "pantrio/transactions/InvAdjustmentsReport.h"

#include "pantrio/data/LookUpsDataInv.h"

TrptInvAdjustments::TrptInvAdjustments(
    db::Database& database, TdmLookUpsInv& lookups, bool quickReportA4, QObject* parent)
    : DocumentListReport(
        tr("Inventory Adjustments"), database, QStringLiteral("IAdjust"), quickReportA4, parent)
{
    // The last two numbers are left edge and width: the date starts at 52 and is 54 wide, ending
    // at 106, six short of the description at 112. The posted column takes whatever remains after
    // 504.
    addPeriodColumn(tr("Period"), 0, 44);
    addDateColumn(QStringLiteral("AdjDate"), tr("Date"), 52, 54);
    addTextColumn(QStringLiteral("AdjDescription"), tr("Description"), 112, 240);
    addNameColumn(QStringLiteral("WarehouseID"), *lookups.tblWarehse, QStringLiteral("WarehouseID"),
        QStringLiteral("WarehouseName"), tr("Location"), 358, 140);
    addPostedColumn(tr("Posted"), 504, contentWidth() - 504);
}

TrptInvAdjustments::~TrptInvAdjustments() = default;

TfrmPreview* TrptInvAdjustments::PreviewList(db::Database& database, TdmLookUpsInv& lookups,
    bool quickReportA4, const QString& indexName, const QString& filter, bool filtered)
{
    return previewList(std::make_unique<TrptInvAdjustments>(database, lookups, quickReportA4),
        indexName, filter, filtered);
}
