#pragma once

#include "platform/db/TableDef.h"

#include <QList>
#include <QString>
#include <QVariantList>

namespace db {

class Database;

/** One column of a cursor's order. */
struct KeyColumn {
    QString expr; // the column as it is ordered and compared (quoted; lower-cased for nocase)
    int pos = 0; // its place in the row
    bool desc = false;
    bool nocase = false;
    FieldType type = FieldType::Integer;
};

/** The rows of a table as a cursor reads them: the columns selected (the data fields, then
 *  the row id when the table has no primary key) and what identifies one row (its primary
 *  key, else its row id). */
struct TableShape {
    TableDef def; // as stored
    QList<FieldDef> fields;
    QStringList selectExprs;
    int rowIdPos = -1; // where the row id stands in a row; -1: the primary key identifies rows
    QList<int> identityPos;
    QStringList identityColumns; // quoted, or the row id column
    QString from; // the table's name as stored, quoted

    /** The shape of `def` (as stored) on db's backend. */
    static TableShape of(Database& db, const TableDef& def);
    bool hasRowId() const { return rowIdPos >= 0; }
    int fieldPos(const QString& name) const; // case-insensitive; -1 when absent
    /** True when both rows carry the same identity values. */
    bool sameRow(const QVariantList& a, const QVariantList& b) const;
};

/** The total order of a table cursor: the index's fields with its options (case-insensitive,
 *  descending), then the primary-key fields the index lacks (the row id when there is no
 *  primary key), all in the index's direction, so that every row has exactly one place. */
class KeyOrder {
public:
    KeyOrder() = default;
    /** The order of the index `indexName` ("" or "<Primary>": the primary key). Throws
     *  EngineError(IndexNotFound) for an unknown index, (FieldNotFound) for an index over a
     *  field the table lacks. */
    KeyOrder(
        Database& db, const TableShape& shape, const QString& indexName, const QString& tableName);

    /** The index named so in `def` (without regard to case); null when there is none. */
    static const IndexDef* findIndex(const TableDef& def, const QString& indexName);

    const IndexDef& index() const { return m_index; }
    const QList<KeyColumn>& keys() const { return m_keys; }
    /** How many of keys() are the index's own fields (the rest break ties). */
    int indexFieldCount() const { return m_indexFieldCount; }
    /** The key values of a row, in key order. */
    QVariantList keyOf(const QVariantList& row) const;
    /** True when the two rows have the same key values (and so the same place in the order,
     *  with the same rows before them). */
    bool sameKey(const QVariantList& a, const QVariantList& b) const;
    /** Search values in the key fields' own types; a text longer than its field is kept (it
     *  simply matches nothing). */
    QVariantList convertSearch(const TableShape& shape, const QVariantList& key) const;

    /** Three-way comparison in ascending value order, an empty value being the smallest. */
    static int compareValues(const QVariant& a, const QVariant& b, bool nocase);

private:
    IndexDef m_index;
    QList<KeyColumn> m_keys;
    int m_indexFieldCount = 0;
};

} // namespace db
