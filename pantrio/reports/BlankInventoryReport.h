#pragma once

#include "pantrio/browse/ListReport.h"

namespace db {
class Database;
class Query;
}

/** The blank count sheet: the inventory items (of an item type that is kept in inventory, not
 *  suspended) that have a balance at a location, or at any location, and on request also the
 *  items that have no balance row anywhere yet (so the first count can be prepared), grouped by
 *  item type,
 *  each with an empty ruled "Count" box to write the counted quantity in. The quantity on the
 *  books is deliberately not printed, so the count is not led by it. */
class BlankInventoryReport : public ListReport {
    Q_OBJECT
public:
    /** `warehouseID` 0 lists the items of every location; `locationName` is shown in the
     *  heading (empty for all locations); `includeNoBalance` adds the items that have no
     *  balance row at any location. */
    BlankInventoryReport(db::Database& database, bool quickReportA4, int warehouseID,
        const QString& locationName, bool includeNoBalance = false, QObject* parent = nullptr);
    ~BlankInventoryReport() override;

    /** The items to count, by type name and description; parameter :WarehouseID when a
     *  location is chosen. */
    db::Query* qryItems = nullptr;

    int warehouseID() const { return m_warehouseID; }
    /** The sheet's title and its location, the lines a saved copy begins with. */
    QStringList coverage() const override;

private:
    int m_warehouseID = 0;
    QString m_locationCaption;
};
