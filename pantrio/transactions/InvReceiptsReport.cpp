/*
 * Lays out the printed receipt list as fixed columns over IReceipt and passes it to the shared
 * preview. The constructor sets the columns, turning vendor and location numbers into names
 * through the lookup tables. PreviewList builds a new report for each call and hands on the index
 * and filter it was given.
 */
#include "pantrio/transactions/InvReceiptsReport.h"

#include "pantrio/data/LookUpsDataInv.h"

TrptInvReceipts::TrptInvReceipts(
    db::Database& database, TdmLookUpsInv& lookups, bool quickReportA4, QObject* parent)
    : DocumentListReport(
        tr("Inventory Receipts"), database, QStringLiteral("IReceipt"), quickReportA4, parent)
{
    addPeriodColumn(tr("Period"), 0, 44);
    addDateColumn(QStringLiteral("ReceiptDate"), tr("Date"), 52, 54);
    addTextColumn(QStringLiteral("ReceiptNo"), tr("Receipt no."), 112, 60);
    addTextColumn(QStringLiteral("PurchaseOrderNo"), tr("PO"), 178, 60);
    addNameColumn(QStringLiteral("VendorID"), *lookups.tblVendor, QStringLiteral("VendorID"),
        QStringLiteral("VendorName"), tr("Vendor"), 244, 140);
    addNameColumn(QStringLiteral("WarehouseID"), *lookups.tblWarehse, QStringLiteral("WarehouseID"),
        QStringLiteral("WarehouseName"), tr("Location"), 390, 110);
    // The last column takes the width that is left. Location ends at 390 + 110 = 500, so 504 keeps
    // a gap of 4.
    addPostedColumn(tr("Posted"), 504, contentWidth() - 504);
}

TrptInvReceipts::~TrptInvReceipts() = default;

TfrmPreview* TrptInvReceipts::PreviewList(db::Database& database, TdmLookUpsInv& lookups,
    bool quickReportA4, const QString& indexName, const QString& filter, bool filtered)
{
    return previewList(std::make_unique<TrptInvReceipts>(database, lookups, quickReportA4),
        indexName, filter, filtered);
}
