/*
 * Describes the table that ties a barcode to an item and a quantity.
 */
#include "pantrio/data/BarcodeTables.h"

#include "pantrio/data/TableParts.h"

namespace pantrio::Tables {

using namespace parts;

const db::TableDef& PantrioBarcode()
{
    // Built on the first call and kept, so the returned reference stays valid for later callers.
    static const db::TableDef def(QStringLiteral("PantrioBarcode"),
        {
            string("Barcode", 48),
            integer("ItemID"),
            floating("Quantity"),
        },
        {
            primary({ "Barcode" }),
            index("ITEMID", { "ItemID" }),
        });
    return def;
}

} // namespace pantrio::Tables
