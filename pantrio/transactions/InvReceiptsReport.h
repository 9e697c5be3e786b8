#pragma once

#include "pantrio/transactions/DocumentListReport.h"

class TdmLookUpsInv;

/** "Inventory Receipts": the receipt list as printed, in its order and under its filter. */
class TrptInvReceipts : public DocumentListReport {
    Q_OBJECT
public:
    TrptInvReceipts(db::Database& database, TdmLookUpsInv& lookups, bool quickReportA4,
        QObject* parent = nullptr);
    ~TrptInvReceipts() override;

    /** Builds the report with the list's order and filter and previews it (the printer check
     *  comes first, in the list). */
    static TfrmPreview* PreviewList(db::Database& database, TdmLookUpsInv& lookups,
        bool quickReportA4, const QString& indexName, const QString& filter, bool filtered);
};
