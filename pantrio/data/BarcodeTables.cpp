#include "pantrio/data/BarcodeTables.h"

namespace pantrio::Tables {

const db::TableDef& PantrioBarcode()
{
    static const db::TableDef def(QStringLiteral("PantrioBarcode"),
        {
            { QStringLiteral("Barcode"), db::FieldType::String, 48 },
            { QStringLiteral("ItemID"), db::FieldType::Integer, 0 },
            { QStringLiteral("Quantity"), db::FieldType::Float, 0 },
        },
        {
            { QStringLiteral("<Primary>"), { QStringLiteral("Barcode") },
                db::IndexOption::Primary | db::IndexOption::Unique },
            { QStringLiteral("ITEMID"), { QStringLiteral("ItemID") }, {} },
        });
    return def;
}

} // namespace pantrio::Tables
