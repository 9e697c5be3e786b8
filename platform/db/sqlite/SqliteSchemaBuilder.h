#pragma once

#include "platform/db/SchemaBuilder.h"

namespace db {

/** SQLite's table statements.
 *
 *  Auto-increment: a field that is the whole primary key is declared
 *  `INTEGER PRIMARY KEY AUTOINCREMENT` (SQLite's own sqlite_sequence then never hands a
 *  number out twice). Any other auto-increment field (VContact.ContactID beside VendorID) takes
 *  its numbers from the row (table_name, field_name) of `_pantrio_sequence`, whose next_value
 *  is the next number to give: an AFTER INSERT trigger sets the field of a row inserted without
 *  one and advances next_value; a row stored with a value of its own (or updated to one) moves
 *  next_value past it. Readers of the inserted row must read it back by rowid after the
 *  INSERT (RETURNING does not see what triggers changed). */
class SqliteSchemaBuilder : public SchemaBuilder {
public:
    using SchemaBuilder::SchemaBuilder;

    QString createTableSql(const QString& table, const QList<FieldDef>& fields,
        const IndexDef* primary) const override;
    Conversions conversions() const override;
    QHash<QString, qint64> autoIncrementState(
        const QString& table, const TableDef& stored) override;
    void installAutoIncrement(const QString& table, const QList<FieldDef>& fields,
        const IndexDef* primary, const QHash<QString, qint64>& lastValues) override;
    void dropAutoIncrement(const QString& table) override;

    static constexpr const char* SequenceTable = "_pantrio_sequence";

private:
    void ensureSequenceTable();
    bool hasTable(const QString& name);
};

} // namespace db
