#pragma once

#include "pantrio/transactions/DocumentListReport.h"

class TdmLookUpsInv;

/** "Inventory Usage": the usage list as printed, in its order and under its filter, with the
 *  list's columns and each document's description and total. */
class UsagesReport : public DocumentListReport {
    Q_OBJECT
public:
    UsagesReport(db::Database& database, TdmLookUpsInv& lookups, bool quickReportA4,
        QObject* parent = nullptr);
    ~UsagesReport() override;

    /** Builds the report with the list's order and filter and previews it (the printer check
     *  comes first, in the list). */
    static TfrmPreview* PreviewList(db::Database& database, TdmLookUpsInv& lookups,
        bool quickReportA4, const QString& indexName, const QString& filter, bool filtered);
};
