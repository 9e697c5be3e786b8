#pragma once

#include "pantrio/browse/ListReport.h"

namespace db {
class Database;
class Table;
}

class TfrmPreview;

/** "Vendors": the vendors list as the list screen shows it (its order and filter), with phone
 *  numbers and notes. */
class TrptVendors : public ListReport {
    Q_OBJECT
public:
    TrptVendors(db::Database& database, bool quickReportA4, QObject* parent = nullptr);
    ~TrptVendors() override;

    /** The report's own cursor over Vendor; the list hands it its index name, filter and
     *  filtered flag, then opens it. */
    db::Table* tblVendor = nullptr;

    /** Checks the default printer (the message when there is none; returns null), then creates
     *  the report with the list's order and filter, opens its cursor and previews it. */
    static TfrmPreview* PreviewList(db::Database& database, bool quickReportA4,
        const QString& indexName, const QString& filter, bool filtered);
};
