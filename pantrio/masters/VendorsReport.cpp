/*
 * Prints vendors through a read-only cursor that the report creates and owns, laid out in four
 * wrapping columns. PreviewList is the way in: it checks for a printer, builds the report, and
 * passes the list's index and filter on with it.
 */
#include "pantrio/masters/VendorsReport.h"

#include "platform/db/Table.h"

TrptVendors::TrptVendors(db::Database& database, bool quickReportA4, QObject* parent)
    : ListReport(tr("Vendors"), quickReportA4, parent)
{
    tblVendor = new db::Table(database, QStringLiteral("Vendor"), this);
    tblVendor->setObjectName(QStringLiteral("tblVendor"));
    tblVendor->setReadOnly(true);
    setDataset(tblVendor);

    addColumn(QStringLiteral("VendorNo"), tr("Vendor no."), QStringLiteral("VendorNo"), 0, 64)
        .wordWrap
        = true;
    addColumn(QStringLiteral("VendorName"), tr("Name"), QStringLiteral("VendorName"), 70, 180)
        .wordWrap
        = true;
    addColumn(QStringLiteral("Phone"), tr("Phone"), QStringLiteral("Phone"), 256, 100).wordWrap
        = true;
    // Notes takes whatever width remains: Phone ends at 256 + 100 = 356, and after a gap of 6 this
    // column runs from 362 to the right edge.
    addColumn(
        QStringLiteral("Notes"), tr("Notes"), QStringLiteral("Notes"), 362, contentWidth() - 362)
        .wordWrap
        = true;
}

TrptVendors::~TrptVendors() = default;

TfrmPreview* TrptVendors::PreviewList(db::Database& database, bool quickReportA4,
    const QString& indexName, const QString& filter, bool filtered)
{
    if (!CheckPrinterDefined())
        return nullptr;
    auto report = std::make_unique<TrptVendors>(database, quickReportA4);
    // The cursor is fetched before the report is moved, since `report` may already be empty when
    // the call's other arguments are evaluated.
    db::Table& cursor = *report->tblVendor;
    return previewInListOrder(std::move(report), cursor, indexName, filter, filtered);
}
