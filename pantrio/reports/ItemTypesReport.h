#pragma once

#include "pantrio/reports/ListReportInv.h"

namespace db {
class Database;
class Query;
}

class TfrmPreview;

/** "Item Types": every item type by name. */
class TrptItemTypes : public TInvListReport {
    Q_OBJECT
public:
    TrptItemTypes(db::Database& database, bool quickReportA4, QObject* parent = nullptr);
    ~TrptItemTypes() override;

    /** SELECT * FROM ItemType, ORDER BY TypeName (two lines). */
    db::Query* qryItemType = nullptr;

    /** Checks the default printer (the message when there is none; returns null), then creates,
     *  opens and previews the report. */
    static TfrmPreview* PreviewList(db::Database& database, bool quickReportA4);
};
