#include "pantrio/masters/ItemsReport.h"

#include "platform/db/Table.h"
#include "platform/ui/Format.h"

TrptItems::TrptItems(db::Database& database, bool quickReportA4, QObject* parent)
    : ListReport(tr("Items"), quickReportA4, parent)
{
    tblItem = new db::Table(database, QStringLiteral("Item"), this);
    tblItem->setObjectName(QStringLiteral("tblItem"));
    tblItem->setReadOnly(true);
    setDataset(tblItem);

    const QString money = ui::Formats::Money;
    const QString unitCost = ui::Formats::UnitCost;
    addColumn(QStringLiteral("ItemNo"), tr("Item no."), QStringLiteral("ItemNo"), 0, 66).wordWrap
        = true;
    addColumn(QStringLiteral("ItemDescription"), tr("Description"),
        QStringLiteral("ItemDescription"), 70, 196)
        .wordWrap
        = true;
    addColumn(
        QStringLiteral("UnitPrice"), tr("Unit Price"), QStringLiteral("UnitPrice"), 270, 66, money);
    addColumn(QStringLiteral("TaxCodes"), tr("Tax"), QStringLiteral("TaxCodes"), 346, 26);
    addColumn(QStringLiteral("WgtAvgCost"), tr("Wgt Av Cost"), QStringLiteral("WgtAvgCost"), 376,
        70, unitCost);
    addColumn(QStringLiteral("StandardCost"), tr("Stnd Cost"), QStringLiteral("StandardCost"), 452,
        70, unitCost);
}

TrptItems::~TrptItems() = default;

TfrmPreview* TrptItems::PreviewList(db::Database& database, bool quickReportA4,
    const QString& indexName, const QString& filter, bool filtered)
{
    auto report = std::make_unique<TrptItems>(database, quickReportA4);
    db::Table& cursor = *report->tblItem;
    return previewInListOrder(std::move(report), cursor, indexName, filter, filtered);
}
