/*
 * Reads and writes the day counts kept per item and per item type. The readers share one query
 * helper and the setters one replace helper; forItem() asks the item's own table first and turns
 * to the type's only when that gives nothing.
 */
#include "pantrio/data/ShelfLives.h"

#include "platform/db/Backend.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"

#include <QString>

namespace pantrio::ShelfLives {

namespace {

    QString n(db::Database& db, const char* name)
    {
        return db.dialect().quoteIdentifier(QLatin1String(name));
    }

    // A missing row and a null value both give none, while a stored 0 comes back as 0.
    std::optional<int> firstDays(db::Database& db, const QString& sql, int key)
    {
        db.connect();
        std::optional<int> days;
        db::forQuery(db, sql, { key }, QString(), [&](db::Rows& r) {
            if (r.next() && !r.value(0).isNull())
                days = r.value(0).toInt();
        });
        return days;
    }

    // Deleting first makes one path serve a new value, a changed one and a removal. Both
    // statements share a transaction, and commit is not reached when either throws.
    void set(
        db::Database& db, const char* table, const char* keyField, int key, std::optional<int> days)
    {
        db.connect();
        db::Transaction transaction(db);
        db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(n(db, table), n(db, keyField)),
            { key });
        // Tests presence, not the number: 0 is stored as a row.
        if (days)
            db.exec(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)")
                        .arg(n(db, table), n(db, keyField), n(db, "ShelfLifeDays")),
                { key, *days });
        transaction.commit();
    }

} // namespace

std::optional<int> ofItemType(db::Database& db, int itemTypeID)
{
    return firstDays(db,
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
            .arg(n(db, "ShelfLifeDays"), n(db, "PantrioItemTypeShelfLife"), n(db, "ItemTypeID")),
        itemTypeID);
}

std::optional<int> ofItem(db::Database& db, int itemID)
{
    return firstDays(db,
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
            .arg(n(db, "ShelfLifeDays"), n(db, "PantrioItemShelfLife"), n(db, "ItemID")),
        itemID);
}

std::optional<int> forItem(db::Database& db, int itemID)
{
    if (const std::optional<int> own = ofItem(db, itemID))
        return own;
    // With no own value for item 7, whose ItemTypeID is 3, a type row (3, 14) gives 14. No such
    // type row gives none.
    return firstDays(db,
        QStringLiteral("SELECT T.%1 FROM %2 I JOIN %3 T ON (T.%4 = I.%4) WHERE I.%5 = ?")
            .arg(n(db, "ShelfLifeDays"), n(db, "Item"), n(db, "PantrioItemTypeShelfLife"),
                n(db, "ItemTypeID"), n(db, "ItemID")),
        itemID);
}

void setForItemType(db::Database& db, int itemTypeID, std::optional<int> days)
{
    set(db, "PantrioItemTypeShelfLife", "ItemTypeID", itemTypeID, days);
}

void setForItem(db::Database& db, int itemID, std::optional<int> days)
{
    set(db, "PantrioItemShelfLife", "ItemID", itemID, days);
}

} // namespace pantrio::ShelfLives
