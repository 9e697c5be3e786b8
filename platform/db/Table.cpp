#include "platform/db/Table.h"

#include "platform/db/Backend.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/FieldValue.h"
#include "platform/db/FilterExpression.h"
#include "platform/db/LockManager.h"
#include "platform/db/Session.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QThread>
#include <map>
#include <optional>

/*  How a table cursor reads.
 *
 *  The order is a list of key columns: the index's fields, then the primary-key fields the
 *  index lacks (the row id when there is no primary key), all in the index's direction, so the
 *  order is total and every row has one position. Rows are read in windows of WindowRows rows
 *  and kept in a small cache of windows (MaxCachedRows at most). A window next to a cached one
 *  is read from that window's edge key ("key after this one", as a few index range queries:
 *  the boundary's leading fields equal and the next one beyond, from the deepest level up, so
 *  that an empty value, which sorts as the smallest, is handled exactly and every query is an
 *  index range). A window far from any is read with LIMIT/OFFSET from the nearer end. A row's
 *  position is found by counting the rows before its key the same way. No statement stays
 *  open after a read. */

namespace db {

namespace {

    struct Cond {
        QString sql;
        QVariantList params;
    };

    QString joinAnd(const QStringList& parts) { return parts.join(QLatin1String(" AND ")); }

} // namespace

struct Table::Private {
    struct KeyCol {
        QString expr; // column expression as ordered and compared
        int pos = 0; // in the row
        bool desc = false;
        bool nocase = false;
        FieldType type = FieldType::Integer;
    };
    struct Window {
        QList<QVariantList> rows;
        quint64 used = 0;
    };

    TableDef def;
    bool haveDef = false;
    QList<FieldDef> fields;
    QStringList selectExprs;
    bool hasRowId = false;
    int rowIdPos = -1;
    QList<int> identityPos; // primary key positions, or the row id
    IndexDef index; // the chosen index (the primary key when none is named)
    int indexFieldCount = 0;
    QList<KeyCol> keys;

    bool ranged = false;
    QVariantList rangeStart, rangeEnd;
    std::optional<SqlCondition> filterCond;

    QStringList baseParts;
    QVariantList baseParams;

    std::map<int, Window> windows;
    int cachedRows = 0;
    int peakCachedRows = 0;
    quint64 tick = 0;
    int count = -1;
    // After our own store or delete the row count follows by arithmetic, so that finding the
    // stored row does not count a big table again: the count before, and what was done.
    enum class Change { None, Insert, Update, Delete };
    Change change = Change::None;
    int countBeforeChange = -1;
    QList<QVariantList> afterDelete; // the rows that follow a deleted one, from its position
    int afterDeletePos = -1;

    LockManager::HolderId holder = 0;
    bool haveHolder = false;
    QMetaObject::Connection rollbackConnection;
    bool tableOpened = false;
    bool recordLocked = false;
    QVariantList lockedKey;
};

Table::Table(Database& db, const QString& tableName, QObject* parent)
    : Dataset(parent)
    , m_db(db)
    , m_tableName(tableName)
    , d(std::make_unique<Private>())
{
}

Table::~Table()
{
    if (isActive()) {
        try {
            EventBlocker block(*this);
            close();
        } catch (...) {
            // the connection is going away with the cursor; nothing left to tell
        }
    }
}

void Table::setTableName(const QString& name)
{
    if (isActive())
        throw EngineError(
            GeneralError, QStringLiteral("Cannot change the table of an open cursor"));
    m_tableName = name;
    d->haveDef = false;
}

bool Table::exists() { return m_db.tableExists(m_tableName); }

const TableDef& Table::storedDefinition()
{
    if (!d->haveDef) {
        d->def = m_db.backend().readTableDef(m_tableName);
        d->haveDef = true;
    }
    return d->def;
}

int Table::cachedRowCount() const { return d->cachedRows; }

int Table::peakCachedRowCount() const { return d->peakCachedRows; }

// ---------------------------------------------------------------- order, range and filter

namespace {

    QString quoteId(Database& db, const QString& name)
    {
        return db.dialect().quoteIdentifier(name);
    }

} // namespace

static const IndexDef* findIndexIn(const TableDef& def, const QString& name)
{
    if (name.isEmpty() || name.compare(QLatin1String("<Primary>"), Qt::CaseInsensitive) == 0)
        return def.primaryIndex();
    for (const IndexDef& i : def.indexes()) {
        if (i.name.compare(name, Qt::CaseInsensitive) == 0)
            return &i;
    }
    return nullptr;
}

QStringList Table::indexFieldNames() const
{
    if (isActive())
        return d->index.fields;
    const TableDef& def = d->def;
    if (const IndexDef* i = findIndexIn(def, m_indexName))
        return i->fields;
    return {};
}

namespace {

    struct OrderBuilder {
        Database& db;
        const QList<FieldDef>& fields;

        int fieldPos(const QString& name) const
        {
            for (int i = 0; i < fields.size(); ++i) {
                if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
                    return i;
            }
            return -1;
        }
    };

} // namespace

void buildOrder(
    Database& db, Table::Private& d, const QString& indexName, const QString& tableName);

void buildOrder(Database& db, Table::Private& d, const QString& indexName, const QString& tableName)
{
    const IndexDef* idx = findIndexIn(d.def, indexName);
    if (!idx && !indexName.isEmpty()
        && indexName.compare(QLatin1String("<Primary>"), Qt::CaseInsensitive) != 0)
        throw EngineError(IndexNotFound,
            QStringLiteral("Index '%1' not found in table %2").arg(indexName, tableName));
    OrderBuilder ob { db, d.fields };
    d.index = idx ? *idx : IndexDef {};
    d.keys.clear();
    const bool desc = d.index.options.testFlag(IndexOption::Descending);
    const bool ci = d.index.options.testFlag(IndexOption::CaseInsensitive);
    auto addKey = [&](const QString& name, bool caseInsensitive) {
        const int pos = ob.fieldPos(name);
        if (pos < 0)
            throw EngineError(FieldNotFound,
                QStringLiteral("Index field '%1' not found in table %2").arg(name, tableName));
        for (const auto& k : d.keys) {
            if (k.pos == pos)
                return false;
        }
        Table::Private::KeyCol k;
        k.pos = pos;
        k.type = d.fields[pos].type;
        k.desc = desc;
        k.nocase = caseInsensitive && (k.type == FieldType::String || k.type == FieldType::Memo);
        k.expr = quoteId(db, d.fields[pos].name);
        if (k.nocase)
            k.expr = db.dialect().caseInsensitive(k.expr);
        d.keys << k;
        return true;
    };
    for (const QString& f : d.index.fields)
        addKey(f, ci);
    d.indexFieldCount = d.keys.size();
    // The tie-break: the primary key (plain), else the row id.
    if (const IndexDef* pk = d.def.primaryIndex()) {
        for (const QString& f : pk->fields)
            addKey(f, false);
    } else {
        Table::Private::KeyCol k;
        k.pos = d.rowIdPos;
        k.type = FieldType::Integer;
        k.desc = desc;
        k.expr = db.backend().rowIdColumn();
        d.keys << k;
    }
}

namespace {

    /** Three-way comparison in ascending value order, an empty value being the smallest. */
    int compareValues(const QVariant& a, const QVariant& b, bool nocase)
    {
        if (a.isNull() || b.isNull())
            return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
        if (a.metaType().id() == QMetaType::QString || b.metaType().id() == QMetaType::QString)
            return a.toString().compare(
                b.toString(), nocase ? Qt::CaseInsensitive : Qt::CaseSensitive);
        const QPartialOrdering o = QVariant::compare(a, b);
        if (o == QPartialOrdering::Less)
            return -1;
        if (o == QPartialOrdering::Greater)
            return 1;
        return 0;
    }

} // namespace

struct TableSql {
    Database& db;
    Table::Private& d;
    QString table;

    QVariant param(const Table::Private::KeyCol& k, const QVariant& v) const
    {
        if (k.pos == d.rowIdPos)
            return v; // a row id is bound as the engine gave it
        return db.backend().toStorage(k.type, v);
    }
    QString mark(const Table::Private::KeyCol& k) const
    {
        return k.nocase ? db.dialect().caseInsensitive(QStringLiteral("?")) : QStringLiteral("?");
    }
    void eq(const Table::Private::KeyCol& k, const QVariant& v, Cond& c) const
    {
        if (v.isNull()) {
            c.sql = k.expr + QLatin1String(" IS NULL");
        } else {
            c.sql = k.expr + QLatin1String(" = ") + mark(k);
            c.params << param(k, v);
        }
    }
    /** Greater than v in ascending order (empty smallest); false when nothing can be. */
    bool greater(const Table::Private::KeyCol& k, const QVariant& v, Cond& c) const
    {
        if (v.isNull()) {
            c.sql = k.expr + QLatin1String(" IS NOT NULL");
        } else {
            c.sql = k.expr + QLatin1String(" > ") + mark(k);
            c.params << param(k, v);
        }
        return true;
    }
    /** Less than v, as one or two disjoint conditions (values, then the empty ones). */
    QList<Cond> less(const Table::Private::KeyCol& k, const QVariant& v) const
    {
        if (v.isNull())
            return {};
        Cond lt;
        lt.sql = k.expr + QLatin1String(" < ") + mark(k);
        lt.params << param(k, v);
        Cond nul;
        nul.sql = k.expr + QLatin1String(" IS NULL");
        return { lt, nul };
    }
    /** The conditions (disjoint, in traversal order) for "after v at key `level`" going
     *  forward or backward through the order. */
    QList<Cond> after(const Table::Private::KeyCol& k, const QVariant& v, bool forward) const
    {
        const bool descending = k.desc != !forward;
        if (!descending) {
            Cond c;
            greater(k, v, c);
            return { c };
        }
        return less(k, v);
    }
    QString orderBy(bool reverse) const
    {
        QStringList terms;
        for (const auto& k : d.keys)
            terms << db.dialect().orderTerm(k.expr, k.desc != reverse);
        return terms.join(QLatin1String(", "));
    }
    /** The table as stored (its name's case as created: PostgreSQL names are case-sensitive). */
    QString from() const
    {
        return db.dialect().quoteIdentifier(d.def.name().isEmpty() ? table : d.def.name());
    }

    QList<QVariantList> select(const QStringList& extra, const QVariantList& extraParams,
        bool reverse, int limit, int offset = 0) const
    {
        QStringList where = d.baseParts;
        where << extra;
        QString sql = QStringLiteral("SELECT %1 FROM %2")
                          .arg(d.selectExprs.join(QLatin1String(", ")), from());
        if (!where.isEmpty())
            sql += QLatin1String(" WHERE ") + joinAnd(where);
        sql += QLatin1String(" ORDER BY ") + orderBy(reverse);
        sql += QStringLiteral(" LIMIT %1").arg(limit);
        if (offset > 0)
            sql += QStringLiteral(" OFFSET %1").arg(offset);
        QVariantList params = d.baseParams;
        params << extraParams;
        QList<QVariantList> rows;
        forQuery(db, sql, params, QStringLiteral("Read table %1").arg(table), [&](QSqlQuery& q) {
            while (q.next())
                rows << readRow(q);
        });
        return rows;
    }
    QVariantList readRow(const QSqlQuery& q) const
    {
        QVariantList row;
        row.reserve(d.selectExprs.size());
        const Backend& b = db.backend();
        for (int i = 0; i < d.fields.size(); ++i)
            row << b.fromStorage(d.fields[i].type, q.value(i));
        if (d.hasRowId)
            row << q.value(d.fields.size());
        return row;
    }
    int count(const QStringList& extra, const QVariantList& extraParams, bool withBase = true) const
    {
        QStringList where = withBase ? d.baseParts : QStringList();
        where << extra;
        QString sql = QStringLiteral("SELECT COUNT(*) FROM %1").arg(from());
        if (!where.isEmpty())
            sql += QLatin1String(" WHERE ") + joinAnd(where);
        QVariantList params = withBase ? d.baseParams : QVariantList();
        params << extraParams;
        int n = 0;
        forQuery(db, sql, params, QStringLiteral("Count the rows of %1").arg(table),
            [&](QSqlQuery& q) { n = q.next() ? q.value(0).toInt() : 0; });
        return n;
    }

    /** Up to `limit` rows strictly after `boundary` (a full row) in traversal order. */
    QList<QVariantList> keysetAfter(const QVariantList& boundary, bool forward, int limit) const
    {
        QList<QVariantList> result;
        for (int level = d.keys.size() - 1; level >= 0 && result.size() < limit; --level) {
            QStringList prefix;
            QVariantList prefixParams;
            for (int j = 0; j < level; ++j) {
                Cond c;
                eq(d.keys[j], boundary.value(d.keys[j].pos), c);
                prefix << c.sql;
                prefixParams << c.params;
            }
            const auto& k = d.keys[level];
            for (const Cond& c : after(k, boundary.value(k.pos), forward)) {
                if (result.size() >= limit)
                    break;
                QStringList where = prefix;
                where << c.sql;
                QVariantList params = prefixParams;
                params << c.params;
                result << select(where, params, !forward, limit - result.size());
            }
        }
        return result;
    }

    /** Rows strictly after `row` in the order, counted up to `limit` (then `limit`). */
    int countAfterBounded(const QVariantList& row, int limit) const
    {
        int total = 0;
        for (int level = d.keys.size() - 1; level >= 0 && total < limit; --level) {
            QStringList where = d.baseParts;
            QVariantList params = d.baseParams;
            for (int j = 0; j < level; ++j) {
                Cond c;
                eq(d.keys[j], row.value(d.keys[j].pos), c);
                where << c.sql;
                params << c.params;
            }
            const auto& k = d.keys[level];
            for (const Cond& c : after(k, row.value(k.pos), true)) {
                if (total >= limit)
                    break;
                QStringList w = where;
                w << c.sql;
                QVariantList p = params;
                p << c.params;
                forQuery(db,
                    QStringLiteral(
                        "SELECT COUNT(*) FROM (SELECT 1 FROM %1 WHERE %2 LIMIT %3) AS probe")
                        .arg(from(), joinAnd(w))
                        .arg(limit - total),
                    p, QStringLiteral("Count the rows of %1").arg(table),
                    [&](QSqlQuery& q) { total += q.next() ? q.value(0).toInt() : 0; });
            }
        }
        return total;
    }

    /** Rows strictly before the key prefix `values` (the first values.size() keys): the sum
     *  of one index range count per level, in one statement. */
    int countBefore(const QVariantList& values) const
    {
        QStringList counts;
        QVariantList params;
        for (int level = values.size() - 1; level >= 0; --level) {
            QStringList prefix;
            QVariantList prefixParams;
            for (int j = 0; j < level; ++j) {
                Cond c;
                eq(d.keys[j], values[j], c);
                prefix << c.sql;
                prefixParams << c.params;
            }
            const auto& k = d.keys[level];
            for (const Cond& c : after(k, values[level], false)) {
                QStringList where = d.baseParts;
                where << prefix << c.sql;
                counts << QStringLiteral("(SELECT COUNT(*) FROM %1 WHERE %2)")
                              .arg(from(), joinAnd(where));
                params << d.baseParams << prefixParams << c.params;
            }
        }
        if (counts.isEmpty())
            return 0;
        int n = 0;
        forQuery(db, QStringLiteral("SELECT ") + counts.join(QLatin1String(" + ")), params,
            QStringLiteral("Count the rows of %1").arg(table),
            [&](QSqlQuery& q) { n = q.next() ? q.value(0).toInt() : 0; });
        return n;
    }

    /** The row's identity (primary key or row id) as a condition. */
    Cond identity(const QVariantList& row) const
    {
        Cond c;
        QStringList parts;
        for (int pos : d.identityPos) {
            const QVariant v = row.value(pos);
            const QString column = pos == d.rowIdPos
                ? db.backend().rowIdColumn()
                : db.dialect().quoteIdentifier(d.fields[pos].name);
            if (v.isNull()) {
                parts << column + QLatin1String(" IS NULL");
            } else {
                parts << column + QLatin1String(" = ?");
                c.params << (pos == d.rowIdPos ? v : db.backend().toStorage(d.fields[pos].type, v));
            }
        }
        c.sql = joinAnd(parts);
        return c;
    }
    QVariantList identityValues(const QVariantList& row) const
    {
        QVariantList key;
        for (int pos : d.identityPos)
            key << row.value(pos);
        return key;
    }
    /** Reads one row by identity, ignoring range and filter; empty when it is gone. */
    QVariantList readByIdentity(const QVariantList& row) const
    {
        const Cond id = identity(row);
        QVariantList out;
        forQuery(db,
            QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                .arg(d.selectExprs.join(QLatin1String(", ")), from(), id.sql),
            id.params, QStringLiteral("Read table %1").arg(table), [&](QSqlQuery& q) {
                if (q.next())
                    out = readRow(q);
            });
        return out;
    }

    /** Lexicographic "not before lo" (greaterOrEqual) or "not after hi" over the first
     *  values.size() index keys, in ascending value order, from key `from` on. */
    Cond lexBound(const QVariantList& values, int from, bool lower) const
    {
        QStringList alternatives;
        Cond out;
        for (int i = from; i < values.size(); ++i) {
            QStringList parts;
            QVariantList params;
            for (int j = from; j < i; ++j) {
                Cond c;
                eq(d.keys[j], values[j], c);
                parts << c.sql;
                params << c.params;
            }
            QList<Cond> beyond;
            if (lower) {
                Cond c;
                greater(d.keys[i], values[i], c);
                beyond << c;
            } else {
                beyond = less(d.keys[i], values[i]);
            }
            for (const Cond& c : beyond) {
                QStringList p = parts;
                p << c.sql;
                alternatives << QLatin1Char('(') + joinAnd(p) + QLatin1Char(')');
                out.params << params << c.params;
            }
        }
        // Equal on every given key.
        QStringList parts;
        for (int j = from; j < values.size(); ++j) {
            Cond c;
            eq(d.keys[j], values[j], c);
            parts << c.sql;
            out.params << c.params;
        }
        alternatives << QLatin1Char('(')
                + (parts.isEmpty() ? QStringLiteral("1 = 1") : joinAnd(parts)) + QLatin1Char(')');
        out.sql = QLatin1Char('(') + alternatives.join(QLatin1String(" OR ")) + QLatin1Char(')');
        return out;
    }
};

namespace {

    TableSql sqlOf(Database& db, Table::Private& d, const QString& table)
    {
        return TableSql { db, d, table };
    }

    QVariantList convertKey(const Table::Private& d, const QVariantList& key)
    {
        QVariantList out;
        for (int i = 0; i < key.size() && i < d.keys.size(); ++i) {
            const auto& k = d.keys[i];
            FieldDef f = k.pos < d.fields.size() ? d.fields[k.pos]
                                                 : FieldDef { QString(), FieldType::Integer, 0 };
            f.size
                = 0; // a search value may be longer than the field: it then simply matches nothing
            out << toFieldValue(f, key[i]);
        }
        return out;
    }

} // namespace

static void rebuildBase(Database& db, Table::Private& d, const QString& table)
{
    d.baseParts.clear();
    d.baseParams.clear();
    TableSql s = sqlOf(db, d, table);
    if (d.ranged) {
        QVariantList lo = convertKey(d, d.rangeStart);
        QVariantList hi = convertKey(d, d.rangeEnd);
        const int n = qMin(lo.size(), hi.size());
        int cmp = 0;
        for (int i = 0; i < n && cmp == 0; ++i)
            cmp = compareValues(lo[i], hi[i], d.keys[i].nocase);
        if (cmp > 0)
            std::swap(lo, hi);
        // Keys equal at the start of both bounds become plain equalities (the index's prefix).
        int common = 0;
        while (common < n && compareValues(lo[common], hi[common], d.keys[common].nocase) == 0
            && (!d.keys[common].nocase || lo[common] == hi[common] || true))
            ++common;
        for (int j = 0; j < common; ++j) {
            Cond c;
            s.eq(d.keys[j], lo[j], c);
            d.baseParts << c.sql;
            d.baseParams << c.params;
        }
        if (lo.size() > common) {
            const Cond c = s.lexBound(lo, common, true);
            d.baseParts << c.sql;
            d.baseParams << c.params;
        }
        if (hi.size() > common) {
            const Cond c = s.lexBound(hi, common, false);
            d.baseParts << c.sql;
            d.baseParams << c.params;
        }
    }
    if (d.filterCond) {
        d.baseParts << d.filterCond->sql;
        d.baseParams << d.filterCond->params;
    }
}

// ---------------------------------------------------------------- cache

static void dropWindows(Table::Private& d)
{
    d.windows.clear();
    d.cachedRows = 0;
}

static void storeWindow(Table::Private& d, int start, QList<QVariantList> rows)
{
    if (rows.isEmpty())
        return;
    const int end = start + rows.size();
    // Drop windows that overlap the new one.
    for (auto it = d.windows.begin(); it != d.windows.end();) {
        const int s = it->first;
        const int e = s + it->second.rows.size();
        if (s < end && e > start) {
            d.cachedRows -= it->second.rows.size();
            it = d.windows.erase(it);
        } else {
            ++it;
        }
    }
    Table::Private::Window w;
    w.rows = std::move(rows);
    w.used = ++d.tick;
    d.cachedRows += w.rows.size();
    d.windows.emplace(start, std::move(w));
    // Evict the least recently used windows beyond the limit.
    while (d.cachedRows > Table::MaxCachedRows && d.windows.size() > 1) {
        auto oldest = d.windows.end();
        for (auto it = d.windows.begin(); it != d.windows.end(); ++it) {
            if (it->first == start)
                continue;
            if (oldest == d.windows.end() || it->second.used < oldest->second.used)
                oldest = it;
        }
        if (oldest == d.windows.end())
            break;
        d.cachedRows -= oldest->second.rows.size();
        d.windows.erase(oldest);
    }
    d.peakCachedRows = qMax(d.peakCachedRows, d.cachedRows);
}

static const QVariantList* cachedRow(Table::Private& d, int n)
{
    auto it = d.windows.upper_bound(n);
    if (it == d.windows.begin())
        return nullptr;
    --it;
    const int offset = n - it->first;
    if (offset < it->second.rows.size()) {
        it->second.used = ++d.tick;
        return &it->second.rows[offset];
    }
    return nullptr;
}

QVariantList Table::doReadRow(int n)
{
    if (n < 0 || (d->count >= 0 && n >= d->count))
        return {};
    if (const QVariantList* row = cachedRow(*d, n))
        return *row;
    TableSql s = sqlOf(m_db, *d, m_tableName);
    const int W = WindowRows;
    // The nearest window before n and after n.
    auto after = d->windows.upper_bound(n);
    auto before = after == d->windows.begin() ? d->windows.end() : std::prev(after);
    if (before != d->windows.end()) {
        const int end = before->first + before->second.rows.size();
        const int skip = n - end;
        if (skip >= 0 && skip < 3 * W) {
            const QVariantList boundary = before->second.rows.last();
            QList<QVariantList> rows = s.keysetAfter(boundary, true, skip + W);
            if (rows.size() < skip + W)
                d->count = end + rows.size();
            if (rows.size() > skip) {
                storeWindow(*d, n, rows.mid(skip));
                if (const QVariantList* row = cachedRow(*d, n))
                    return *row;
            }
            return {};
        }
    }
    if (after != d->windows.end()) {
        const int start = after->first;
        const int need = start - n;
        if (need > 0 && need <= 3 * W) {
            const int take = qMin(start, qMax(need, W));
            const QVariantList boundary = after->second.rows.first();
            QList<QVariantList> rows = s.keysetAfter(boundary, false, take);
            if (rows.size() == take) {
                std::reverse(rows.begin(), rows.end());
                storeWindow(*d, start - take, rows);
                if (const QVariantList* row = cachedRow(*d, n))
                    return *row;
            }
            // The rows changed under us (fewer before the window than its position says):
            // start again from nothing.
            dropWindows(*d);
            d->count = -1;
        }
    }
    // Far from every window: LIMIT/OFFSET from the nearer end.
    int start = qMax(0, n - W / 4);
    if (d->count >= 0 && n >= d->count - W)
        start = qMax(0, d->count - W);
    if (d->count >= 0 && start > d->count / 2) {
        const int endExclusive = qMin(d->count, start + W);
        QList<QVariantList> rows
            = s.select({}, {}, true, endExclusive - start, d->count - endExclusive);
        std::reverse(rows.begin(), rows.end());
        storeWindow(*d, endExclusive - rows.size(), rows);
    } else {
        QList<QVariantList> rows = s.select({}, {}, false, W, start);
        if (rows.size() < W && (!rows.isEmpty() || start == 0))
            d->count = start + rows.size();
        storeWindow(*d, start, rows);
    }
    if (const QVariantList* row = cachedRow(*d, n))
        return *row;
    return {};
}

int Table::doRowCount()
{
    if (d->count < 0)
        d->count = sqlOf(m_db, *d, m_tableName).count({}, {});
    return d->count;
}

void Table::doInvalidate()
{
    // After our own update the cached rows stay until doFindRow knows whether the row moved.
    if (d->change == Private::Change::Update)
        return;
    dropWindows(*d);
    if (d->change == Private::Change::Delete) {
        d->count = d->countBeforeChange > 0 ? d->countBeforeChange - 1 : -1;
        if (!d->afterDelete.isEmpty()) {
            if (d->afterDelete.size() < WindowRows)
                d->count = d->afterDeletePos + d->afterDelete.size();
            storeWindow(*d, d->afterDeletePos, d->afterDelete);
        } else if (d->afterDeletePos >= 0) {
            d->count = d->afterDeletePos; // nothing followed it
        }
        d->afterDelete.clear();
        d->afterDeletePos = -1;
        d->change = Private::Change::None;
    } else if (d->change == Private::Change::None) {
        d->count = -1;
    }
}

int Table::doFindRow(const QVariantList& row)
{
    if (row.isEmpty())
        return -1;
    TableSql s = sqlOf(m_db, *d, m_tableName);
    const Cond id = s.identity(row);
    // Without a range or filter every stored row is visible.
    const bool visible = d->baseParts.isEmpty() || s.count({ id.sql }, id.params) > 0;
    const Private::Change change = d->change;
    d->change = Private::Change::None;
    if (change != Private::Change::None && d->countBeforeChange >= 0) {
        // The row was visible before an update (it was current); an insert adds one.
        int count = d->countBeforeChange;
        if (change == Private::Change::Insert && visible)
            ++count;
        else if (change == Private::Change::Update && !visible)
            --count;
        d->count = count;
    } else if (change != Private::Change::None) {
        d->count = -1;
    }
    if (change == Private::Change::Update) {
        // An update that left the order's key alone leaves the row, and every other, where
        // it was; otherwise the cached positions no longer hold.
        bool sameKey = visible && currentIndex() >= 0;
        for (const auto& k : d->keys)
            sameKey = sameKey && row.value(k.pos) == currentRow().value(k.pos)
                && row.value(k.pos).isNull() == currentRow().value(k.pos).isNull();
        if (sameKey) {
            if (QVariantList* cached = const_cast<QVariantList*>(cachedRow(*d, currentIndex())))
                *cached = row;
            else
                storeWindow(*d, currentIndex(), { row });
            return currentIndex();
        }
        dropWindows(*d);
    }
    if (!visible)
        return -1; // outside the range or filter, or gone
    if (change == Private::Change::None) {
        // A row found by a search may already be cached: its position is then known.
        // Compared field by field: building a key list per cached row cost more than the
        // search it saves.
        const auto sameIdentity = [&](const QVariantList& cached) {
            for (int pos : d->identityPos) {
                if (cached.value(pos) != row.value(pos))
                    return false;
            }
            return true;
        };
        for (auto& [start, window] : d->windows) {
            for (int i = 0; i < window.rows.size(); ++i) {
                if (sameIdentity(window.rows[i])) {
                    window.rows[i] = row;
                    return start + i;
                }
            }
        }
    }
    QVariantList keyValues;
    for (const auto& k : d->keys)
        keyValues << row.value(k.pos);
    // Counting the rows before a row walks the index up to it: near the end of a big table
    // (where appended rows go) counting the few that follow is cheaper, so probe those first.
    constexpr int Probe = 1000;
    int pos = -1;
    if (d->count >= 0 && d->count <= 4 * Probe) {
        pos = s.countBefore(keyValues);
    } else {
        const int following = s.countAfterBounded(row, Probe);
        pos = following < Probe ? doRowCount() - 1 - following : s.countBefore(keyValues);
    }
    // The row is at hand: keep it, so that making it current reads nothing more.
    if (pos >= 0 && !cachedRow(*d, pos))
        storeWindow(*d, pos, { row });
    return pos;
}

// ---------------------------------------------------------------- open and close

QList<FieldDef> Table::doDescribe()
{
    d->haveDef = false;
    storedDefinition();
    d->fields = d->def.fields();
    d->selectExprs.clear();
    for (const FieldDef& f : d->fields)
        d->selectExprs << m_db.dialect().quoteIdentifier(f.name);
    const IndexDef* pk = d->def.primaryIndex();
    d->hasRowId = pk == nullptr;
    d->rowIdPos = -1;
    d->identityPos.clear();
    if (d->hasRowId) {
        d->rowIdPos = d->fields.size();
        d->selectExprs << m_db.backend().rowIdColumn();
        d->identityPos << d->rowIdPos;
    } else {
        for (const QString& f : pk->fields) {
            for (int i = 0; i < d->fields.size(); ++i) {
                if (d->fields[i].name.compare(f, Qt::CaseInsensitive) == 0)
                    d->identityPos << i;
            }
        }
    }
    buildOrder(m_db, *d, m_indexName, m_tableName);
    d->filterCond.reset();
    if (m_filtered && !m_filter.trimmed().isEmpty())
        d->filterCond
            = FilterExpression::toSql(m_filter, d->fields, m_db.backend(), m_db.dialect());
    rebuildBase(m_db, *d, m_tableName);
    return d->fields;
}

namespace {

    /** Tries `attempt` once and then lockRetryCount more times, lockWaitMs apart. */
    template <typename F> bool withRetries(Database& db, F attempt)
    {
        const Session& s = db.session();
        for (int i = 0; i <= s.lockRetryCount; ++i) {
            if (attempt())
                return true;
            if (i < s.lockRetryCount)
                QThread::msleep(qMax(0, s.lockWaitMs));
        }
        return false;
    }

} // namespace

void Table::doOpen()
{
    // Rows read inside a transaction that is rolled back may no longer exist: read again.
    if (!d->rollbackConnection) {
        d->rollbackConnection = QObject::connect(&m_db, &Database::rolledBack, this, [this] {
            if (!isActive())
                return;
            if (isEditing()) {
                doInvalidate(); // keep the edit buffer; only what was cached goes
                return;
            }
            try {
                refresh();
            } catch (const EngineError&) {
                doInvalidate(); // read again on the next move
            }
        });
    }
    dropWindows(*d);
    d->count = -1;
    d->peakCachedRows = 0;
    LockManager& locks = m_db.locks();
    d->holder = locks.newHolder();
    d->haveHolder = true;
    const QString table = d->def.name();
    const bool exclusive = m_exclusive;
    if (!withRetries(m_db, [&] { return locks.tryOpenTable(d->holder, table, exclusive); })) {
        locks.releaseHolder(d->holder);
        d->haveHolder = false;
        throw EngineError(TableLocked,
            exclusive ? QStringLiteral("Table %1 is in use by another user").arg(m_tableName)
                      : QStringLiteral("Table %1 is opened exclusively by another user")
                            .arg(m_tableName));
    }
    d->tableOpened = true;
}

void Table::doClose()
{
    dropWindows(*d);
    d->count = -1;
    // Dropping the holder releases its record, table and open holds. A connection closed
    // under the cursor took its lock manager, and every hold, with it.
    if (d->haveHolder && m_db.isConnected())
        m_db.locks().releaseHolder(d->holder);
    d->haveHolder = false;
    d->tableOpened = false;
    d->recordLocked = false;
    m_tableLocked = false;
}

// ---------------------------------------------------------------- editing

QVariantList Table::doBeginEdit(const QVariantList& original)
{
    TableSql s = sqlOf(m_db, *d, m_tableName);
    const QVariantList key = s.identityValues(original);
    LockManager& locks = m_db.locks();
    const QString table = d->def.name();
    if (!withRetries(m_db, [&] { return locks.tryLockRecord(d->holder, table, key); }))
        throw EngineError(RecordLocked, QStringLiteral("Record locked by another user"));
    d->recordLocked = true;
    d->lockedKey = key;
    QVariantList fresh;
    try {
        fresh = s.readByIdentity(original);
    } catch (...) {
        doEndEdit();
        throw;
    }
    if (fresh.isEmpty()) {
        doEndEdit();
        throw EngineError(
            RecordNotFound, QStringLiteral("Record has been deleted by another user"));
    }
    return fresh;
}

void Table::doEndEdit()
{
    if (d->recordLocked && d->haveHolder && m_db.isConnected())
        m_db.locks().unlockRecord(d->holder, d->def.name(), d->lockedKey);
    d->recordLocked = false;
    d->lockedKey.clear();
}

QVariantList Table::doStore(
    bool inserting, const QVariantList& values, const QVariantList& original)
{
    TableSql s = sqlOf(m_db, *d, m_tableName);
    Backend& b = m_db.backend();
    const QString table = d->def.name();
    QVariantList stored;
    d->change = Private::Change::None;
    if (inserting) {
        // An insert meets a table lock held by another cursor as an edit does.
        LockManager& locks = m_db.locks();
        const QVariantList insertKey { QStringLiteral("\x01insert"),
            QVariant::fromValue(d->holder) };
        if (!withRetries(m_db, [&] { return locks.tryLockRecord(d->holder, table, insertKey); }))
            throw EngineError(
                TableLocked, QStringLiteral("Table %1 is locked by another user").arg(m_tableName));
        try {
            QStringList columns;
            QVariantList params;
            for (int i = 0; i < d->fields.size(); ++i) {
                if (values.value(i).isNull())
                    continue; // empty fields stay NULL; auto-increment fields get their number
                columns << d->fields[i].name;
                params << b.toStorage(d->fields[i].type, values[i]);
            }
            // One statement is atomic by itself; alone it still runs as a write transaction.
            std::optional<Transaction> txn;
            if (!m_db.inTransaction())
                txn.emplace(m_db);
            const QVariantList raw = b.insertReturning(table, columns, params, d->selectExprs);
            if (txn)
                txn->commit();
            for (int i = 0; i < d->fields.size(); ++i)
                stored << b.fromStorage(d->fields[i].type, raw.value(i));
            if (d->hasRowId)
                stored << raw.value(d->fields.size());
        } catch (...) {
            locks.unlockRecord(d->holder, table, insertKey);
            throw;
        }
        locks.unlockRecord(d->holder, table, insertKey);
        d->countBeforeChange = d->count;
        d->change = Private::Change::Insert;
        return stored;
    }
    QStringList sets;
    QVariantList params;
    QVariantList after = original;
    for (int i = 0; i < d->fields.size(); ++i) {
        if (values.value(i) == original.value(i)
            && values.value(i).isNull() == original.value(i).isNull())
            continue;
        sets << m_db.dialect().quoteIdentifier(d->fields[i].name) + QLatin1String(" = ?");
        params << b.toStorage(d->fields[i].type, values.value(i));
        after[i] = values.value(i);
    }
    if (sets.isEmpty()) {
        d->countBeforeChange = d->count;
        d->change = Private::Change::Update;
        return original;
    }
    const Cond id = s.identity(original);
    params << id.params;
    std::optional<Transaction> txn;
    if (!m_db.inTransaction())
        txn.emplace(m_db);
    int affected = 0;
    // A row id may change with the update (PostgreSQL's ctid does): take the new one back.
    const QString returning
        = d->hasRowId ? QStringLiteral(" RETURNING ") + b.rowIdColumn() : QString();
    forQuery(m_db,
        QStringLiteral("UPDATE %1 SET %2 WHERE %3%4")
            .arg(s.from(), sets.join(QLatin1String(", ")), id.sql, returning),
        params, QStringLiteral("Update table %1").arg(m_tableName), [&](QSqlQuery& q) {
            if (d->hasRowId) {
                if (q.next()) {
                    affected = 1;
                    after[d->rowIdPos] = q.value(0);
                }
            } else {
                affected = q.numRowsAffected();
            }
        });
    if (affected == 0)
        throw EngineError(
            RecordNotFound, QStringLiteral("Record has been deleted by another user"));
    if (txn)
        txn->commit();
    d->countBeforeChange = d->count;
    d->change = Private::Change::Update;
    return after; // the values are stored as given (converted to the fields' types on entry)
}

void Table::doDelete(const QVariantList& original)
{
    TableSql s = sqlOf(m_db, *d, m_tableName);
    LockManager& locks = m_db.locks();
    const QString table = d->def.name();
    const QVariantList key = s.identityValues(original);
    const bool takeLock = !d->recordLocked;
    if (takeLock && !withRetries(m_db, [&] { return locks.tryLockRecord(d->holder, table, key); }))
        throw EngineError(RecordLocked, QStringLiteral("Record locked by another user"));
    try {
        const Cond id = s.identity(original);
        std::optional<Transaction> txn;
        if (!m_db.inTransaction())
            txn.emplace(m_db);
        forQuery(m_db, QStringLiteral("DELETE FROM %1 WHERE %2").arg(s.from(), id.sql), id.params,
            QStringLiteral("Delete from table %1").arg(m_tableName));
        if (txn)
            txn->commit();
    } catch (...) {
        if (takeLock)
            locks.unlockRecord(d->holder, table, key);
        throw;
    }
    if (takeLock)
        locks.unlockRecord(d->holder, table, key);
    d->countBeforeChange = d->count;
    d->change = Private::Change::Delete;
    // The row that takes the deleted one's place is the next one by key: read it from there
    // rather than by position.
    d->afterDeletePos = currentIndex();
    d->afterDelete = d->afterDeletePos >= 0 ? s.keysetAfter(original, true, WindowRows)
                                            : QList<QVariantList>();
}

// ---------------------------------------------------------------- order, range, filter

void Table::setIndexName(const QString& indexName)
{
    if (!isActive()) {
        m_indexName = indexName;
        return;
    }
    const IndexDef* idx = findIndexIn(d->def, indexName);
    if (!idx && !indexName.isEmpty())
        throw EngineError(IndexNotFound,
            QStringLiteral("Index '%1' not found in table %2").arg(indexName, m_tableName));
    if (isEditing())
        post();
    const QVariantList keep = currentRow().isEmpty()
        ? QVariantList()
        : sqlOf(m_db, *d, m_tableName).readByIdentity(currentRow());
    m_indexName = indexName;
    // A range is on the index's fields: it does not carry over to another index.
    d->ranged = false;
    buildOrder(m_db, *d, m_indexName, m_tableName);
    rebuildBase(m_db, *d, m_tableName);
    resetRows(keep.isEmpty() ? nullptr : &keep);
}

void Table::setRange(const QVariantList& startKey, const QVariantList& endKey)
{
    if (startKey.size() > qMax(1, d->indexFieldCount) && isActive())
        throw EngineError(
            GeneralError, QStringLiteral("The range has more values than index fields"));
    if (isActive() && isEditing())
        post();
    d->ranged = true;
    d->rangeStart = startKey;
    d->rangeEnd = endKey;
    if (isActive()) {
        rebuildBase(m_db, *d, m_tableName);
        resetToFirst();
    }
}

void Table::cancelRange()
{
    if (!d->ranged)
        return;
    if (isActive() && isEditing())
        post();
    d->ranged = false;
    d->rangeStart.clear();
    d->rangeEnd.clear();
    if (isActive()) {
        rebuildBase(m_db, *d, m_tableName);
        resetToFirst();
    }
}

bool Table::hasRange() const { return d->ranged; }

void Table::setFilter(const QString& expression)
{
    if (isActive() && m_filtered && !expression.trimmed().isEmpty()) {
        // Validate before anything changes.
        SqlCondition c
            = FilterExpression::toSql(expression, d->fields, m_db.backend(), m_db.dialect());
        if (isEditing())
            post();
        m_filter = expression;
        d->filterCond = c;
        rebuildBase(m_db, *d, m_tableName);
        resetToFirst();
        return;
    }
    if (isActive() && !expression.trimmed().isEmpty())
        FilterExpression::toSql(expression, d->fields, m_db.backend(), m_db.dialect());
    m_filter = expression;
    if (isActive() && m_filtered) {
        d->filterCond.reset();
        rebuildBase(m_db, *d, m_tableName);
        resetToFirst();
    }
}

void Table::setFiltered(bool filtered)
{
    if (filtered == m_filtered)
        return;
    if (!isActive()) {
        m_filtered = filtered;
        return;
    }
    std::optional<SqlCondition> c;
    if (filtered && !m_filter.trimmed().isEmpty())
        c = FilterExpression::toSql(m_filter, d->fields, m_db.backend(), m_db.dialect());
    if (isEditing())
        post();
    m_filtered = filtered;
    d->filterCond = c;
    rebuildBase(m_db, *d, m_tableName);
    resetToFirst();
}

// ---------------------------------------------------------------- searching

namespace {

    Cond matchCondition(Database& db, const Table::Private& d, const QStringList& fields,
        const QVariantList& values, LocateOptions options, const QString& tableName)
    {
        if (fields.size() != values.size())
            throw EngineError(GeneralError, QStringLiteral("Locate needs one value per field"));
        Cond c;
        QStringList parts;
        const Backend& b = db.backend();
        const Dialect& dl = db.dialect();
        for (int i = 0; i < fields.size(); ++i) {
            int pos = -1;
            for (int j = 0; j < d.fields.size(); ++j) {
                if (d.fields[j].name.compare(fields[i], Qt::CaseInsensitive) == 0)
                    pos = j;
            }
            if (pos < 0)
                throw EngineError(FieldNotFound,
                    QStringLiteral("Field '%1' not found in table %2").arg(fields[i], tableName));
            FieldDef f = d.fields[pos];
            f.size = 0;
            const QVariant v = toFieldValue(f, values[i]);
            const QString column = dl.quoteIdentifier(f.name);
            const bool text = f.type == FieldType::String || f.type == FieldType::Memo;
            if (v.isNull()) {
                parts << column + QLatin1String(" IS NULL");
                continue;
            }
            QString left = column;
            QVariant bound = b.toStorage(f.type, v);
            if (text && options.testFlag(LocateOption::PartialKey)) {
                left = QStringLiteral("substr(%1, 1, %2)").arg(column).arg(v.toString().size());
            }
            QString mark = QStringLiteral("?");
            if (text && options.testFlag(LocateOption::CaseInsensitive)) {
                left = dl.caseInsensitive(left);
                mark = dl.caseInsensitive(mark);
            }
            // An empty field reads as 0, false or '': it matches those values too.
            const bool isEmptyValue = v == emptyValue(f.type) && f.type != FieldType::Date;
            if (isEmptyValue) {
                parts << QStringLiteral("(%1 = %2 OR %3 IS NULL)").arg(left, mark, column);
            } else {
                parts << QStringLiteral("%1 = %2").arg(left, mark);
            }
            c.params << bound;
        }
        c.sql = joinAnd(parts);
        return c;
    }

} // namespace

bool Table::locate(const QStringList& fields, const QVariantList& values, LocateOptions options)
{
    if (!isActive())
        throw EngineError(
            GeneralError, QStringLiteral("Cannot perform this operation on a closed dataset"));
    if (isEditing())
        post();
    const Cond c = matchCondition(m_db, *d, fields, values, options, m_tableName);
    TableSql s = sqlOf(m_db, *d, m_tableName);
    const QList<QVariantList> rows = s.select({ c.sql }, c.params, false, 1);
    if (rows.isEmpty())
        return false;
    const int pos = doFindRow(rows.first());
    return pos >= 0 && setCurrent(pos);
}

bool Table::locate(const QString& field, const QVariant& value, LocateOptions options)
{
    return locate(QStringList { field }, QVariantList { value }, options);
}

QVariant Table::lookup(
    const QStringList& fields, const QVariantList& values, const QString& resultField)
{
    if (!isActive())
        throw EngineError(
            GeneralError, QStringLiteral("Cannot perform this operation on a closed dataset"));
    int pos = -1;
    for (int j = 0; j < d->fields.size(); ++j) {
        if (d->fields[j].name.compare(resultField, Qt::CaseInsensitive) == 0)
            pos = j;
    }
    if (pos < 0)
        throw EngineError(FieldNotFound,
            QStringLiteral("Field '%1' not found in table %2").arg(resultField, m_tableName));
    const Cond c = matchCondition(m_db, *d, fields, values, {}, m_tableName);
    TableSql s = sqlOf(m_db, *d, m_tableName);
    const QList<QVariantList> rows = s.select({ c.sql }, c.params, false, 1);
    return rows.isEmpty() ? QVariant() : rows.first().value(pos);
}

bool Table::findKey(const QVariantList& key)
{
    if (!isActive())
        throw EngineError(
            GeneralError, QStringLiteral("Cannot perform this operation on a closed dataset"));
    if (isEditing())
        post();
    if (key.isEmpty() || key.size() > d->keys.size())
        return false;
    const QVariantList values = convertKey(*d, key);
    TableSql s = sqlOf(m_db, *d, m_tableName);
    QStringList parts;
    QVariantList params;
    for (int i = 0; i < values.size(); ++i) {
        Cond c;
        s.eq(d->keys[i], values[i], c);
        parts << c.sql;
        params << c.params;
    }
    const QList<QVariantList> rows = s.select(parts, params, false, 1);
    if (rows.isEmpty())
        return false;
    const int pos = doFindRow(rows.first());
    return pos >= 0 && setCurrent(pos);
}

void Table::findNearest(const QVariantList& key)
{
    if (!isActive())
        throw EngineError(
            GeneralError, QStringLiteral("Cannot perform this operation on a closed dataset"));
    if (isEditing())
        post();
    const QVariantList values = convertKey(*d, key.mid(0, d->keys.size()));
    TableSql s = sqlOf(m_db, *d, m_tableName);
    int pos = values.isEmpty() ? 0 : s.countBefore(values);
    const int count = recordCount();
    if (count == 0)
        return;
    if (pos >= count)
        pos = count - 1;
    setCurrent(pos);
}

void Table::refresh()
{
    if (!isActive())
        return;
    if (isEditing())
        post();
    // Find the row by its stored values, not the ones read before; gone, stay at its place.
    const QVariantList keep = currentRow().isEmpty()
        ? QVariantList()
        : sqlOf(m_db, *d, m_tableName).readByIdentity(currentRow());
    resetRows(keep.isEmpty() ? nullptr : &keep);
}

void Table::flushBuffers() { m_db.flush(); }

void Table::lockTable()
{
    if (!isActive())
        throw EngineError(
            GeneralError, QStringLiteral("Cannot lock table %1: it is not open").arg(m_tableName));
    if (m_tableLocked)
        return;
    LockManager& locks = m_db.locks();
    const QString table = d->def.name();
    if (!withRetries(m_db, [&] { return locks.tryLockTable(d->holder, table); }))
        throw EngineError(
            TableLocked, QStringLiteral("Table %1 is locked by another user").arg(m_tableName));
    m_tableLocked = true;
}

void Table::unlockTable()
{
    if (!m_tableLocked)
        return;
    if (d->haveHolder)
        m_db.locks().unlockTable(d->holder, d->def.name());
    m_tableLocked = false;
}

} // namespace db
