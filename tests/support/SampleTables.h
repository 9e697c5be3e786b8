/*
 * Builds table definitions in memory; no database is touched until a caller passes one to code
 * that creates the table. The functions are independent and return a new definition by value, made
 * of a table name, its fields as name, type and size, and its indexes as name, field list and
 * options. Between them they cover single, compound, descending and case-insensitive indexes, and
 * a table with none. Being inline, they can be included in several source files without clashing
 * at link time.
 */
#pragma once

#include "platform/db/TableDef.h"

/** Table definitions shaped like the inventory tables, for engine tests and benchmarks. */
namespace sample {

// The widest index mix on one table: the AutoInc key stands alone, and three further indexes order
// the same rows by item or by period.
inline db::TableDef ihist()
{
    using db::FieldType;
    using db::IndexOption;
    // The size is 0 except for String fields, where it gives the length. Field names in the index
    // lists must match names in the field list exactly, since they are plain strings the compiler
    // cannot check. ITEMIDPERIODDATE and ITEMID both begin with ItemID, so a search by item alone
    // has two indexes that fit. Descending is an option of the index as a whole, not of one of its
    // fields.
    return db::TableDef(QStringLiteral("IHist"),
        {
            { QStringLiteral("IHistID"), FieldType::AutoInc, 0 },
            { QStringLiteral("ItemID"), FieldType::Integer, 0 },
            { QStringLiteral("WarehouseID"), FieldType::Integer, 0 },
            { QStringLiteral("GLYear"), FieldType::SmallInt, 0 },
            { QStringLiteral("GLPeriod"), FieldType::SmallInt, 0 },
            { QStringLiteral("TransType"), FieldType::SmallInt, 0 },
            { QStringLiteral("TransDate"), FieldType::Date, 0 },
            { QStringLiteral("Quantity"), FieldType::Float, 0 },
            { QStringLiteral("UnitCost"), FieldType::Currency, 0 },
            { QStringLiteral("TransDescription"), FieldType::String, 50 },
            { QStringLiteral("ReceiptID"), FieldType::Integer, 0 },
            { QStringLiteral("AdjustmentID"), FieldType::Integer, 0 },
            { QStringLiteral("ARInvoiceID"), FieldType::Integer, 0 },
            { QStringLiteral("UsageID"), FieldType::Integer, 0 },
        },
        {
            { QStringLiteral("<Primary>"), { QStringLiteral("IHistID") },
                IndexOption::Primary | IndexOption::Unique },
            { QStringLiteral("ITEMIDPERIODDATE"),
                { QStringLiteral("ItemID"), QStringLiteral("GLYear"), QStringLiteral("GLPeriod"),
                    QStringLiteral("TransDate") },
                {} },
            { QStringLiteral("PERIODDATEDESC"),
                { QStringLiteral("GLYear"), QStringLiteral("GLPeriod"), QStringLiteral("TransDate"),
                    QStringLiteral("IHistID") },
                IndexOption::Descending },
            { QStringLiteral("ITEMID"), { QStringLiteral("ItemID") }, {} },
        });
}

// Unlike the history table, the primary key is a plain Integer, so the definition does not ask for
// a generated number.
inline db::TableDef item()
{
    using db::FieldType;
    using db::IndexOption;
    // Covers the field types the other tables here lack, Boolean and Memo. ITEMDESCRIPTION1
    // ignores case while ITEMNO does not, so the two differ for "abc" and "ABC". TYPEDESC starts
    // with the same field as ITEMTYPEID but runs in descending order.
    return db::TableDef(QStringLiteral("Item"),
        {
            { QStringLiteral("ItemID"), FieldType::Integer, 0 },
            { QStringLiteral("ItemNo"), FieldType::String, 20 },
            { QStringLiteral("ItemDescription"), FieldType::String, 40 },
            { QStringLiteral("UnitPrice"), FieldType::Currency, 0 },
            { QStringLiteral("WgtAvgCost"), FieldType::Currency, 0 },
            { QStringLiteral("Suspended"), FieldType::Boolean, 0 },
            { QStringLiteral("Notes"), FieldType::Memo, 0 },
            { QStringLiteral("ItemTypeID"), FieldType::Integer, 0 },
            { QStringLiteral("Added"), FieldType::Date, 0 },
            { QStringLiteral("Weight"), FieldType::Float, 0 },
        },
        {
            { QStringLiteral("<Primary>"), { QStringLiteral("ItemID") },
                IndexOption::Primary | IndexOption::Unique },
            { QStringLiteral("ITEMDESCRIPTION1"), { QStringLiteral("ItemDescription") },
                IndexOption::CaseInsensitive },
            { QStringLiteral("ITEMTYPEID"), { QStringLiteral("ItemTypeID") }, {} },
            { QStringLiteral("ITEMNO"), { QStringLiteral("ItemNo") }, {} },
            { QStringLiteral("TYPEDESC"),
                { QStringLiteral("ItemTypeID"), QStringLiteral("ItemDescription") },
                IndexOption::Descending },
        });
}

// The compound primary key allows one row for an item in a warehouse: item 7 may have rows for
// warehouses 1 and 2, but not two for warehouse 1.
inline db::TableDef ibalance()
{
    using db::FieldType;
    using db::IndexOption;
    return db::TableDef(QStringLiteral("IBalance"),
        {
            { QStringLiteral("ItemID"), FieldType::Integer, 0 },
            { QStringLiteral("WarehouseID"), FieldType::Integer, 0 },
            { QStringLiteral("QtyOnHand"), FieldType::Float, 0 },
        },
        {
            { QStringLiteral("<Primary>"),
                { QStringLiteral("ItemID"), QStringLiteral("WarehouseID") },
                IndexOption::Primary | IndexOption::Unique },
            { QStringLiteral("WAREHOUSEID"), { QStringLiteral("WarehouseID") }, {} },
        });
}

// Here the AutoInc field is the second part of the primary key, behind the vendor, which is a
// different case from a generated number that is the whole key.
inline db::TableDef vcontact()
{
    using db::FieldType;
    using db::IndexOption;
    // VENDORIDFULLNAME is not unique, so a vendor may have two contacts with the same last and
    // first name; ContactID keeps their rows apart.
    return db::TableDef(QStringLiteral("VContact"),
        {
            { QStringLiteral("VendorID"), FieldType::Integer, 0 },
            { QStringLiteral("ContactID"), FieldType::AutoInc, 0 },
            { QStringLiteral("LastName"), FieldType::String, 30 },
            { QStringLiteral("FirstName"), FieldType::String, 30 },
        },
        {
            { QStringLiteral("<Primary>"),
                { QStringLiteral("VendorID"), QStringLiteral("ContactID") },
                IndexOption::Primary | IndexOption::Unique },
            { QStringLiteral("VENDORIDFULLNAME"),
                { QStringLiteral("VendorID"), QStringLiteral("LastName"),
                    QStringLiteral("FirstName") },
                IndexOption::CaseInsensitive },
        });
}

/** A control table: no index at all. */
inline db::TableDef itemCtl()
{
    using db::FieldType;
    // With the index list empty there is no primary key either, so no field of the definition
    // identifies a row.
    return db::TableDef(QStringLiteral("ItemCtl"),
        {
            { QStringLiteral("NextItemNo"), FieldType::Integer, 0 },
            { QStringLiteral("NextItemID"), FieldType::Integer, 0 },
        },
        {});
}

} // namespace sample
