#pragma once

#include "pantrio/transactions/DocumentListReport.h"

class TdmLookUpsInv;

/** "Inventory Adjustments": the adjustment list as printed, in its order and under its filter. */
class TrptInvAdjustments : public DocumentListReport {
    Q_OBJECT
public:
    TrptInvAdjustments(db::Database& database, TdmLookUpsInv& lookups, bool quickReportA4,
        QObject* parent = nullptr);
    ~TrptInvAdjustments() override;

    static TfrmPreview* PreviewList(db::Database& database, TdmLookUpsInv& lookups,
        bool quickReportA4, const QString& indexName, const QString& filter, bool filtered);
};
