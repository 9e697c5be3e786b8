#include "pantrio/data/LotTables.h"

namespace pantrio::Tables {

namespace {

    db::FieldDef integer(const char* name)
    {
        return { QLatin1String(name), db::FieldType::Integer, 0 };
    }

    db::IndexDef primary(const QStringList& fields)
    {
        return { QStringLiteral("<Primary>"), fields,
            db::IndexOption::Primary | db::IndexOption::Unique };
    }

} // namespace

const db::TableDef& PantrioLot()
{
    static const db::TableDef def(QStringLiteral("PantrioLot"),
        {
            integer("ReceiptID"),
            integer("Seq"),
            { QStringLiteral("BestBefore"), db::FieldType::Date, 0 },
        },
        {
            primary({ "ReceiptID", "Seq" }),
            { QStringLiteral("BESTBEFORE"), { QStringLiteral("BestBefore") }, {} },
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
