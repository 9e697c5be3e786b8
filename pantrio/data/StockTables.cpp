/*
 * Defines two tables behind ordering decisions: levels per item and location, and the vendor and
 * multiple per item. Both definitions are built once, on first use.
 */
#include "pantrio/data/StockTables.h"

#include "pantrio/data/TableParts.h"

namespace pantrio::Tables {

using namespace parts;

const db::TableDef& PantrioStockLevel()
{
    // WarehouseID needs its own index because the key starts with ItemID and cannot serve a search
    // by location alone.
    static const db::TableDef def(QStringLiteral("PantrioStockLevel"),
        {
            integer("ItemID"),
            integer("WarehouseID"),
            floating("ReorderPoint"),
            floating("ParLevel"),
        },
        {
            primary({ "ItemID", "WarehouseID" }),
            index("WAREHOUSEID", { "WarehouseID" }),
        });
    return def;
}

const db::TableDef& PantrioItemOrder()
{
    static const db::TableDef def(QStringLiteral("PantrioItemOrder"),
        {
            integer("ItemID"),
            integer("VendorID"),
            floating("OrderMultiple"),
        },
        {
            primary({ "ItemID" }),
            index("VENDORID", { "VendorID" }),
        });
    return def;
}

} // namespace pantrio::Tables
