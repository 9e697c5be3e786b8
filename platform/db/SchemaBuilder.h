#pragma once

#include "platform/db/TableDef.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>

namespace db {

class Database;

/** The statements that create and convert tables, where backends differ: column and key
 *  declarations, auto-increment, index columns and value conversions. TableDef drives it;
 *  reading a stored structure is Backend::readTableDef(). The defaults are portable SQL
 *  through the database's Dialect; a backend overrides what it does its own way. */
class SchemaBuilder {
public:
    explicit SchemaBuilder(Database& db);
    virtual ~SchemaBuilder();

    /** The builder for db's backend. Ownership passes to the caller. */
    static std::unique_ptr<SchemaBuilder> create(Database& db);

    Database& database() const { return m_db; }

    /** The name an index has in the database; the definition's name is its last part. */
    virtual QString physicalIndexName(const QString& table, const IndexDef& index) const;

    /** The statement that creates `table` with `fields` in their order and the primary key
     *  (null: none). */
    virtual QString createTableSql(
        const QString& table, const QList<FieldDef>& fields, const IndexDef* primary) const;
    /** The statement that creates a secondary index. Case-insensitive indexes compare their
     *  text fields without case; descending ones order every field descending. */
    virtual QString createIndexSql(
        const QString& table, const IndexDef& index, const QList<FieldDef>& fields) const;

    /** An expression that turns `quotedColumn`, stored as `from`, into a value of `to`. Only
     *  asked for values TableDef has checked to fit. Written once, from conversions(). */
    QString convertSql(const QString& quotedColumn, const FieldDef& from, const FieldDef& to) const;

    /** The pieces of a backend's SQL that conversions are made of; each pattern has the
     *  column as %1. */
    struct Conversions {
        QString textType; // CAST(... AS textType)
        QString wholeType;
        QString realType;
        QString trueValue, falseValue; // as stored in a Boolean column
        QString isTrue; // a stored Boolean as a condition
        QString textToWhole; // a trimmed, non-empty text to a whole number
        QString textToDate; // a trimmed, non-empty text to a date
        QString toDate; // any other value to a date
    };
    virtual Conversions conversions() const = 0;

    /** The last number handed out so far for each auto-increment field of `stored` (keys in
     *  lower case); deleted rows included, so that no number is handed out twice. */
    virtual QHash<QString, qint64> autoIncrementState(const QString& table, const TableDef& stored)
        = 0;
    /** Makes the auto-increment fields of the (new) table assign numbers after
     *  `lastValues`, and numbers the rows that have none yet. Runs after the rows are in place
     *  and the table has its final name. */
    virtual void installAutoIncrement(const QString& table, const QList<FieldDef>& fields,
        const IndexDef* primary, const QHash<QString, qint64>& lastValues)
        = 0;
    /** Forgets the auto-increment bookkeeping of a table that is dropped. */
    virtual void dropAutoIncrement(const QString& table) = 0;

    /** True when `field` is the table's whole primary key and an auto-increment field. */
    static bool isAutoIncKey(const FieldDef& field, const IndexDef* primary);

protected:
    QString quote(const QString& name) const;
    /** A text as a quoted SQL literal (for the schema's own statements: names, not input). */
    static QString textLiteral(const QString& text);
    QString columnList(const QStringList& names) const;

private:
    Database& m_db;
};

} // namespace db
