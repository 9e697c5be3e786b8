#pragma once

#include "pantrio/browse/ListReport.h"

#include <QStringList>

namespace db {
class Database;
class Query;
} // namespace db

class TfrmPreview;

/** "Inventory Totals": the balances as the totals screen shows them (its query, so its order,
 *  and its filter): item, location and quantity on hand. */
class TrptInvTotals : public ListReport {
    Q_OBJECT
public:
    TrptInvTotals(db::Database& database, bool quickReportA4, QObject* parent = nullptr);
    ~TrptInvTotals() override;

    /** The report's own query; it is given the screen's query text and filter, then opened. */
    db::Query* qryTotals = nullptr;

    /** Creates the report over the screen's query text and filter, opens it and previews it.
     *  Errors opening the query reach the caller; no preview opens then. */
    static TfrmPreview* PreviewList(db::Database& database, bool quickReportA4,
        const QStringList& sql, const QString& filter, bool filtered);
};
