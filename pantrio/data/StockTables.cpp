#include "pantrio/data/StockTables.h"

namespace pantrio::Tables {

namespace {

    using db::FieldDef;
    using db::FieldType;
    using db::IndexDef;
    using db::IndexOption;

    FieldDef integer(const char* name) { return { QLatin1String(name), FieldType::Integer, 0 }; }
    FieldDef floating(const char* name) { return { QLatin1String(name), FieldType::Float, 0 }; }
    IndexDef primary(const QStringList& fields)
    {
        return { QStringLiteral("<Primary>"), fields, IndexOption::Primary | IndexOption::Unique };
    }
    IndexDef index(const char* name, const QStringList& fields)
    {
        return { QLatin1String(name), fields, {} };
    }

} // namespace

const db::TableDef& PantrioStockLevel()
{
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
