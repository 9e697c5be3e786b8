/*
 * Builds the small database the grid tests run on. createTables() must come before addItem(),
 * which opens the Item table and posts one row through a db::Table of its own. A test that wants
 * to read the rows opens another table on the same database.
 */
#pragma once

#include "platform/db/Table.h"
#include "tests/support/SampleTables.h"
#include "tests/support/TestDatabase.h"

#include <memory>

/** A test database with an item table (sample::item) and an item-type table, filled with a
 *  few rows: items 1..n and types 1 "Meals", 2 "Supplies". */
struct UiFixture {
    TestDatabase tdb;

    static db::TableDef itemTypeDef()
    {
        using db::FieldType;
        using db::IndexOption;
        return db::TableDef(QStringLiteral("ItemType"),
            { { QStringLiteral("ItemTypeID"), FieldType::Integer, 0 },
                { QStringLiteral("TypeName"), FieldType::String, 40 } },
            { { QStringLiteral("<Primary>"), { QStringLiteral("ItemTypeID") },
                IndexOption::Primary | IndexOption::Unique } });
    }

    void createTables()
    {
        tdb.create(sample::item());
        tdb.create(itemTypeDef());
        db::Table types(*tdb, QStringLiteral("ItemType"));
        types.open();
        /* These IDs are what addItem() takes as typeID, so 1 files an item under Meals. */
        for (auto [id, name] : { std::pair { 1, "Meals" }, std::pair { 2, "Supplies" } }) {
            types.append();
            types["ItemTypeID"].setAsInteger(id);
            types["TypeName"].setAsString(QLatin1String(name));
            types.post();
        }
    }

    void addItem(
        int id, const QString& no, const QString& description, int typeID, double price = 0)
    {
        db::Table items(*tdb, QStringLiteral("Item"));
        items.open();
        items.append();
        items["ItemID"].setAsInteger(id);
        items["ItemNo"].setAsString(no);
        items["ItemDescription"].setAsString(description);
        items["ItemTypeID"].setAsInteger(typeID);
        items["UnitPrice"].setAsCurrency(db::Currency::fromDouble(price));
        /* The ID doubles as the day of March, so it must stay within 1 to 31; QDate is invalid
           beyond that. */
        items["Added"].setAsDate(QDate(2026, 3, id));
        items["Weight"].setAsFloat(id * 1.5);
        /* Even IDs are suspended and odd ones are not, which gives both values as soon as two
           items follow each other. */
        items["Suspended"].setAsBoolean(id % 2 == 0);
        items.post();
    }
};
