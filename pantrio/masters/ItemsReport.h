#pragma once

#include "pantrio/browse/ListReport.h"

namespace db {
class Database;
class Table;
}

class TfrmPreview;

/** "Items": the items list as the list screen shows it (its order and filter), with prices
 *  and costs. */
class TrptItems : public ListReport {
    Q_OBJECT
public:
    TrptItems(db::Database& database, bool quickReportA4, QObject* parent = nullptr);
    ~TrptItems() override;

    /** The report's own cursor over Item; the list hands it its index name, filter and
     *  filtered flag, then opens it. */
    db::Table* tblItem = nullptr;

    /** Creates the report with the list's order and filter, opens its cursor and previews it.
     *  Errors opening the cursor reach the caller; no preview opens then. */
    static TfrmPreview* PreviewList(db::Database& database, bool quickReportA4,
        const QString& indexName, const QString& filter, bool filtered);
};
