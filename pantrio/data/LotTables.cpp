/*
 * Builds the definitions of one table of dates per receipt line and two of day counts, per item
 * and per item type. Each is a function-local static, made on the first call and shared by later
 * ones.
 */
#include "pantrio/data/LotTables.h"

#include "pantrio/data/TableParts.h"

namespace pantrio::Tables {

using namespace parts;

const db::TableDef& PantrioLot()
{
    // The key matches IRecDet's, so a receipt line has at most one date.
    static const db::TableDef def(QStringLiteral("PantrioLot"),
        {
            integer("ReceiptID"),
            integer("Seq"),
            date("BestBefore"),
        },
        {
            primary({ "ReceiptID", "Seq" }),
            index("BESTBEFORE", { "BestBefore" }),
        });
    return def;
}

const db::TableDef& PantrioItemShelfLife()
{
    static const db::TableDef def(QStringLiteral("PantrioItemShelfLife"),
        {
            integer("ItemID"),
            integer("ShelfLifeDays"),
        },
        {
            primary({ "ItemID" }),
        });
    return def;
}

const db::TableDef& PantrioItemTypeShelfLife()
{
    static const db::TableDef def(QStringLiteral("PantrioItemTypeShelfLife"),
        {
            integer("ItemTypeID"),
            integer("ShelfLifeDays"),
        },
        {
            primary({ "ItemTypeID" }),
        });
    return def;
}

} // namespace pantrio::Tables
