#pragma once

#include "platform/db/KeyOrder.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

class QSqlQuery;

namespace db {
class Rows;
}

namespace db {

class Database;
struct SqlCondition;

/** A condition with its `?` parameters. */
struct Cond {
    QString sql;
    QVariantList params;
};

/** The statements a table cursor reads with, in its order, range and filter ("the base").
 *
 *  Rows next to a row are read by key ("the rows after this key"): as a few index range
 *  queries, the boundary's leading keys equal and the next one beyond, from the deepest level
 *  up, so that an empty value (which sorts as the smallest) is handled exactly and every query
 *  is an index range. Statement texts are built once per shape (which values are empty) and
 *  kept, so that the same statement is found prepared again. No statement stays open after a
 *  read. */
class KeysetSql {
public:
    KeysetSql(Database& db, const TableShape& shape, const KeyOrder& order, QString tableName);

    /** The range on the order's leading keys (null: none) and the filter (null: none). */
    void setBase(
        const QVariantList* rangeStart, const QVariantList* rangeEnd, const SqlCondition* filter);
    /** True when a range or filter narrows the rows. */
    bool hasBase() const { return !m_baseSql.isEmpty(); }

    /** Up to `limit` rows from `offset` on, in order (or reversed), under the base and the
     *  extra condition. */
    QList<QVariantList> rows(const Cond& extra, bool reverse, int limit, int offset = 0) const;
    /** Up to `limit` rows strictly after `boundary` (a full row) in traversal order. */
    QList<QVariantList> after(const QVariantList& boundary, bool forward, int limit) const;
    /** Up to `limit` rows whose key is strictly beyond the key prefix `values` (the first
     *  values.size() keys) in traversal order. */
    QList<QVariantList> afterKey(const QVariantList& values, bool forward, int limit) const;
    /** The first row whose leading keys equal `values` (converted); empty when none. */
    QVariantList firstWithKey(const QVariantList& values) const;
    /** The cursor reads afresh from now on: counts shared by other cursors of the connection
     *  are taken only when worked out since (see Database::sharedCount). */
    void readAfresh();

    /** The rows under the base. */
    int count() const;
    /** The rows, counted up to `limit` (then `limit`). */
    int countUpTo(int limit) const;
    /** The engine's own estimate of count() at a cost that does not grow with the rows: the
     *  planner's, where it has one; else, without range or filter, the span of the row ids
     *  (never less than the rows); 0 when there is none. */
    int estimatedCount() const;
    /** True when estimatedCount() is never less than count() (the span of the row ids). */
    bool estimateBoundsCount() const;
    /** Rows strictly before the key prefix `values` (the first values.size() keys). */
    int countBefore(const QVariantList& values) const;
    /** Rows strictly after `row`, counted up to `limit` (then `limit`). */
    int countAfter(const QVariantList& row, int limit) const;
    /** Rows strictly after `row` (forward) or before it, counted up to `limit`. */
    int countBeyond(const QVariantList& row, bool forward, int limit) const;

    /** The row's identity (primary key or row id) as a condition. */
    Cond identity(const QVariantList& row) const;
    QVariantList identityValues(const QVariantList& row) const;
    /** Reads one row by identity, ignoring range and filter; empty when it is gone. */
    QVariantList readByIdentity(const QVariantList& row) const;
    /** True when the row (by identity) is among the rows under the base. */
    bool isVisible(const QVariantList& row) const;

    /** Runs a statement of this cursor and reads its rows (as a cursor's rows). */
    QList<QVariantList> select(const QString& sql, const QVariantList& params) const;
    /** A row of a result: the fields in their own types, then the row id. */
    QVariantList readRow(const Rows& q) const;
    /** The statement text kept under `key`, built by `build` the first time. */
    const QString& text(const QByteArray& key, const std::function<QString()>& build) const;

    QString from() const { return m_shape.from; }
    QString orderBy(bool reverse) const;

private:
    QVariant param(const KeyColumn& k, const QVariant& v) const;
    QString mark(const KeyColumn& k) const;
    /** "k = ?" or "k IS NULL". */
    void eq(const KeyColumn& k, const QVariant& v, QStringList& sql, QVariantList& params) const;
    /** The parameter eq() binds, alone (the statement's text is kept). */
    void eqParam(const KeyColumn& k, const QVariant& v, QVariantList& params) const;
    /** Conditions (disjoint, in traversal order) for "beyond v" at one key going forward or
     *  backward through the order: one, or two (the values, then the empty ones). */
    QList<Cond> beyond(const KeyColumn& k, const QVariant& v, bool forward) const;
    /** Lexicographic "not before lo" (lower) or "not after hi" over the first values.size()
     *  keys, in ascending value order, from key `from` on. */
    Cond lexBound(const QVariantList& values, int from, bool lower) const;
    QString where(const QString& extra) const;
    /** The greatest row id less the smallest plus one, without range or filter (0 otherwise). */
    int rowIdSpan() const;
    /** Runs a counting statement, or takes its count from another cursor of the connection. */
    int counted(const QString& sql, const QVariantList& params) const;

    Database& m_db;
    const TableShape& m_shape;
    const KeyOrder& m_order;
    QString m_table;
    QString m_readWhat;
    QString m_baseSql;
    QVariantList m_baseParams;
    mutable QHash<QByteArray, QString> m_texts;
    quint64 m_freshSince = 0;
};

} // namespace db
