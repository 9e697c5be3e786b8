#include "pantrio/masters/ItemTypesReport.h"

#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

TrptItemTypes::TrptItemTypes(db::Database& database, bool quickReportA4, QObject* parent)
    : ListReport(tr("Item Types"), quickReportA4, parent)
{
    database.connect();
    const db::Dialect& dialect = database.dialect();
    qryItemType = new db::Query(database, this);
    qryItemType->setObjectName(QStringLiteral("qryItemType"));
    qryItemType->setSql(QStringList {
        QStringLiteral("SELECT * FROM ") + dialect.quoteIdentifier(QStringLiteral("ItemType")),
        QStringLiteral("ORDER BY ")
            + dialect.orderTerm(
                dialect.caseInsensitive(dialect.quoteIdentifier(QStringLiteral("TypeName"))),
                false),
    });
    setDataset(qryItemType);
    addColumn(QStringLiteral("TypeName"), tr("Name"), QStringLiteral("TypeName"), 0, 300).wordWrap
        = true;
}

TrptItemTypes::~TrptItemTypes() = default;

TfrmPreview* TrptItemTypes::PreviewList(db::Database& database, bool quickReportA4)
{
    if (!CheckPrinterDefined())
        return nullptr;
    auto report = std::make_unique<TrptItemTypes>(database, quickReportA4);
    db::Query& query = *report->qryItemType;
    return previewOpened(std::move(report), query);
}
