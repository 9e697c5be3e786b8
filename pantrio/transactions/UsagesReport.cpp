/*
 * Lays out the printed usage list over IUsage. PreviewList creates the report and hands it to the
 * base together with the list's index and filter.
 */
#include "pantrio/transactions/UsagesReport.h"

#include "pantrio/data/LookUpsDataInv.h"
#include "platform/ui/Format.h"

UsagesReport::UsagesReport(
    db::Database& database, TdmLookUpsInv& lookups, bool quickReportA4, QObject* parent)
    : DocumentListReport(
        tr("Inventory Usage"), database, QStringLiteral("IUsage"), quickReportA4, parent)
{
    // The last two numbers are left edge and width: Location starts at 54, is 106 wide and so ends
    // at 160, just before Usage no. at 164.
    addDateColumn(QStringLiteral("InventoryDate"), tr("Date"), 0, 50);
    addNameColumn(QStringLiteral("WarehouseID"), *lookups.tblWarehse, QStringLiteral("WarehouseID"),
        QStringLiteral("WarehouseName"), tr("Location"), 54, 106);
    addTextColumn(QStringLiteral("UsageNo"), tr("Usage no."), 164, 54);
    addTextColumn(QStringLiteral("Description"), tr("Description"), 222, 138);
    addColumn(QStringLiteral("InvoiceAmount"), tr("Amount"), QStringLiteral("InvoiceAmount"), 362,
        66, ui::Formats::Money)
        .elide
        = false;
    addPostedColumn(tr("Posted"), 434, 42);
    // Period takes what is left of the page: a content width of 540 would give it 60.
    addPeriodColumn(tr("Period"), 480, contentWidth() - 480);
}

UsagesReport::~UsagesReport() = default;

TfrmPreview* UsagesReport::PreviewList(db::Database& database, TdmLookUpsInv& lookups,
    bool quickReportA4, const QString& indexName, const QString& filter, bool filtered)
{
    return previewList(std::make_unique<UsagesReport>(database, lookups, quickReportA4), indexName,
        filter, filtered);
}
