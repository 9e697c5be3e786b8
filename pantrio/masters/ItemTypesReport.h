#pragma once

#include "pantrio/browse/ListReport.h"

namespace db {
class Database;
class Query;
}

class TfrmPreview;

/** "Item Types": every item type by name. */
class TrptItemTypes : public ListReport {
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
