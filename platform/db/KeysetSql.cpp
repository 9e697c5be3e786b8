/*
 * Builds and runs the SELECT statements behind a table cursor: pages of rows, single rows, counts
 * and estimates. setBase turns a range and a filter into one condition with its parameters, and
 * where() puts that ahead of what a method adds, so base parameters are bound first. Reading or
 * counting beyond a key goes level by level, with eq() for the equal leading keys and beyond() for
 * the next one. Texts kept in m_texts contain the base, so setBase must drop them whenever it
 * changes.
 */
#include "platform/db/KeysetSql.h"

#include "platform/db/Backend.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/FilterExpression.h"

#include <QSqlQuery>
#include <limits>

namespace db {

namespace {

    // An empty list gives an empty string, which where() takes as "no condition".
    QString joinAnd(const QStringList& parts) { return parts.join(QLatin1String(" AND ")); }

    /** One bit per value: set where the value is empty. The statement texts differ by it. */
    QByteArray nullMask(const QVariantList& values, int from, int to)
    {
        // The mask has one letter per value, so its length also tells apart keys of different
        // lengths: (5, null) gives "vn", (5) gives "v".
        QByteArray mask;
        mask.reserve(to - from);
        for (int i = from; i < to; ++i)
            mask += values.value(i).isNull() ? 'n' : 'v';
        return mask;
    }

} // namespace

// The database, shape and order are held by reference and must outlive this object. m_readWhat can
// use m_table because the class declares m_table first, so it is already filled; tableName has
// been moved from by then. Until setBase is called there is no range or filter.
KeysetSql::KeysetSql(
    Database& db, const TableShape& shape, const KeyOrder& order, QString tableName)
    : m_db(db)
    , m_shape(shape)
    , m_order(order)
    , m_table(std::move(tableName))
    , m_readWhat(QStringLiteral("Read table %1").arg(m_table))
    , m_freshSince(db.readAfresh())
{
}

QVariant KeysetSql::param(const KeyColumn& k, const QVariant& v) const
{
    // rowIdPos is -1 when the primary key identifies rows, so no column of the row matches it
    // then.
    if (k.pos == m_shape.rowIdPos)
        return v; // a row id is bound as the engine gave it
    return m_db.backend().toStorage(k.type, v);
}

QString KeysetSql::mark(const KeyColumn& k) const
{
    // The mark gets the same case folding as the column expression; folding one side alone would
    // make equal texts differ.
    return k.nocase ? m_db.dialect().caseInsensitive(QStringLiteral("?")) : QStringLiteral("?");
}

// Must add exactly what eq() adds, in the same order: the statement text may come from m_texts,
// and its marks are matched to these parameters by position.
void KeysetSql::eqParam(const KeyColumn& k, const QVariant& v, QVariantList& params) const
{
    if (!v.isNull())
        params << param(k, v);
}

void KeysetSql::eq(
    const KeyColumn& k, const QVariant& v, QStringList& sql, QVariantList& params) const
{
    // In SQL "= NULL" is never true, so an empty value needs IS NULL and binds nothing. The text
    // therefore depends on which values are empty, which is why nullMask is part of the text keys.
    if (v.isNull()) {
        sql << k.expr + QLatin1String(" IS NULL");
    } else {
        sql << k.expr + QLatin1String(" = ") + mark(k);
        params << param(k, v);
    }
}

QList<Cond> KeysetSql::beyond(const KeyColumn& k, const QVariant& v, bool forward) const
{
    // Ascending traversal goes to greater values (empty is the smallest); descending to
    // smaller values and then to the empty ones.
    if (k.desc == !forward) {
        // Empty is the smallest value, so everything that is not empty lies beyond it.
        if (v.isNull())
            return { Cond { k.expr + QLatin1String(" IS NOT NULL"), {} } };
        return { Cond { k.expr + QLatin1String(" > ") + mark(k), { param(k, v) } } };
    }
    // Going towards smaller values, nothing comes after the empty ones, so there is no condition
    // at all; callers then simply skip this level.
    if (v.isNull())
        return {};
    // SQL's "<" does not match NULL, so the empty values need a condition of their own. It stands
    // second because they come last in this direction, and afterKey appends its results in this
    // order.
    return { Cond { k.expr + QLatin1String(" < ") + mark(k), { param(k, v) } },
        Cond { k.expr + QLatin1String(" IS NULL"), {} } };
}

// Spells the comparison out as alternatives, one group per key, plus full equality. For an upper
// bound (5, 7) on columns a and b: a < 5, or a IS NULL, or a = 5 AND b < 7, or a = 5 AND b IS
// NULL, or a = 5 AND b = 7. The parameters follow the marks from left to right: 5, 5, 7, 5, 5, 7.
Cond KeysetSql::lexBound(const QVariantList& values, int from, bool lower) const
{
    const QList<KeyColumn>& keys = m_order.keys();
    QStringList alternatives;
    Cond out;
    for (int i = from; i < values.size(); ++i) {
        QStringList parts;
        QVariantList params;
        for (int j = from; j < i; ++j)
            eq(keys[j], values[j], parts, params);
        // Strictly beyond in ascending value order: greater for the lower bound, smaller
        // (empty included) for the upper one.
        KeyColumn ascending = keys[i];
        // Bounds are compared by value, whatever the index's direction; with desc cleared, forward
        // in beyond() means greater and backward means smaller.
        ascending.desc = false;
        for (const Cond& c : beyond(ascending, values[i], lower)) {
            QStringList p = parts;
            p << c.sql;
            alternatives << QLatin1Char('(') + joinAnd(p) + QLatin1Char(')');
            out.params << params << c.params;
        }
    }
    // The last alternative is equality on the remaining keys, which makes the bound inclusive. Its
    // parameters go straight to out.params, after those of the alternatives before it.
    QStringList parts;
    for (int j = from; j < values.size(); ++j)
        eq(keys[j], values[j], parts, out.params);
    alternatives << QLatin1Char('(') + (parts.isEmpty() ? QStringLiteral("1 = 1") : joinAnd(parts))
            + QLatin1Char(')');
    out.sql = QLatin1Char('(') + alternatives.join(QLatin1String(" OR ")) + QLatin1Char(')');
    return out;
}

// Replaces the previous base completely. The range counts only when both ends are given;
// parameters are collected in the order of the conditions, since they are bound by position.
void KeysetSql::setBase(
    const QVariantList* rangeStart, const QVariantList* rangeEnd, const SqlCondition* filter)
{
    m_texts.clear();
    QStringList parts;
    m_baseParams.clear();
    if (rangeStart && rangeEnd) {
        QVariantList lo = m_order.convertSearch(m_shape, *rangeStart);
        QVariantList hi = m_order.convertSearch(m_shape, *rangeEnd);
        const QList<KeyColumn>& keys = m_order.keys();
        const int n = int(qMin(lo.size(), hi.size()));
        int cmp = 0;
        for (int i = 0; i < n && cmp == 0; ++i)
            cmp = KeyOrder::compareValues(lo[i], hi[i], keys[i].nocase);
        // The ends may come in either order, as with a descending index. They are compared over
        // the keys both have, so (1) and (1, 9) count as equal here and are not swapped.
        if (cmp > 0)
            std::swap(lo, hi);
        // Keys equal at the start of both bounds become plain equalities (the index's prefix).
        int common = 0;
        // For (1, 5) to (1, 9) one key is common: the base becomes a = 1, then b at least 5, then
        // b at most 9.
        while (
            common < n && KeyOrder::compareValues(lo[common], hi[common], keys[common].nocase) == 0)
            ++common;
        for (int j = 0; j < common; ++j)
            eq(keys[j], lo[j], parts, m_baseParams);
        // An end with no values left after the common keys adds no bound: (1) to (1, 9) gives a =
        // 1 and just the upper limit on b.
        if (lo.size() > common) {
            const Cond c = lexBound(lo, common, true);
            parts << c.sql;
            m_baseParams << c.params;
        }
        if (hi.size() > common) {
            const Cond c = lexBound(hi, common, false);
            parts << c.sql;
            m_baseParams << c.params;
        }
    }
    if (filter) {
        parts << filter->sql;
        m_baseParams << filter->params;
    }
    m_baseSql = joinAnd(parts);
}

// The key must cover everything the text depends on apart from the base. The reference points into
// the hash, so use it before another text is added or setBase clears them.
const QString& KeysetSql::text(const QByteArray& key, const std::function<QString()>& build) const
{
    auto it = m_texts.find(key);
    if (it == m_texts.end())
        it = m_texts.insert(key, build());
    return *it;
}

QString KeysetSql::where(const QString& extra) const
{
    if (m_baseSql.isEmpty())
        return extra.isEmpty() ? QString() : QLatin1String(" WHERE ") + extra;
    if (extra.isEmpty())
        return QLatin1String(" WHERE ") + m_baseSql;
    return QLatin1String(" WHERE ") + m_baseSql + QLatin1String(" AND ") + extra;
}

QString KeysetSql::orderBy(bool reverse) const
{
    // Reversing flips each column's direction, tie-breaking keys included, so the result is the
    // exact mirror of the order.
    QStringList terms;
    for (const KeyColumn& k : m_order.keys())
        terms << m_db.dialect().orderTerm(k.expr, k.desc != reverse);
    return terms.join(QLatin1String(", "));
}

QVariantList KeysetSql::readRow(const Rows& q) const
{
    QVariantList row;
    row.reserve(m_shape.selectExprs.size());
    const Backend& b = m_db.backend();
    for (int i = 0; i < m_shape.fields.size(); ++i)
        row << b.fromStorage(m_shape.fields[i].type, q.value(i));
    // The row id follows the fields and is kept unconverted; param() and identity() bind it back
    // in the same form.
    if (m_shape.hasRowId())
        row << q.value(int(m_shape.fields.size()));
    return row;
}

QList<QVariantList> KeysetSql::select(const QString& sql, const QVariantList& params) const
{
    QList<QVariantList> out;
    forCursorRead(m_db, sql, params, m_readWhat, [&](Rows& q) {
        while (q.next())
            out << readRow(q);
    });
    return out;
}

QList<QVariantList> KeysetSql::rows(const Cond& extra, bool reverse, int limit, int offset) const
{
    // The extra condition's own text is part of the key, as callers may pass any. The offset's
    // value is bound, so only its presence changes the text.
    QByteArray key = reverse ? "r1" : "r0";
    key += offset > 0 ? 'o' : '-';
    key += extra.sql.toUtf8();
    const QString& sql = text(key, [&] {
        return QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4 LIMIT ?%5")
            .arg(m_shape.selectExprs.join(QLatin1String(", ")), from(), where(extra.sql),
                orderBy(reverse), offset > 0 ? QStringLiteral(" OFFSET ?") : QString());
    });
    // Order of the marks: base, extra condition, limit, offset.
    QVariantList params = m_baseParams;
    params << extra.params << limit;
    if (offset > 0)
        params << offset;
    return select(sql, params);
}

QList<QVariantList> KeysetSql::after(const QVariantList& boundary, bool forward, int limit) const
{
    return afterKey(m_order.keyOf(boundary), forward, limit);
}

QList<QVariantList> KeysetSql::afterKey(const QVariantList& values, bool forward, int limit) const
{
    const QList<KeyColumn>& keys = m_order.keys();
    QList<QVariantList> result;
    // The deepest level holds the rows nearest the boundary, so its rows come first. After (1, 2)
    // with ascending a and b and a limit of 10, the first query reads a = 1 AND b > 2; if it gives
    // 4 rows, the next reads a > 1 with a limit of 6. Once the limit is reached no further query
    // runs.
    for (int level = int(values.size()) - 1; level >= 0 && result.size() < limit; --level) {
        const QList<Cond> steps = beyond(keys[level], values[level], forward);
        for (int s = 0; s < steps.size() && result.size() < limit; ++s) {
            // For two filled values going forward, the deepest level's first step has the key
            // "af2:1:0:vv". Level and step pick the condition, and the mask tells which
            // comparisons are IS NULL.
            QByteArray key = "a";
            key += forward ? 'f' : 'b';
            key += QByteArray::number(values.size()) + ':';
            key += QByteArray::number(level) + ':' + QByteArray::number(s) + ':';
            key += nullMask(values, 0, level + 1);
            QVariantList params = m_baseParams;
            // The parameters are worked out on each call, while the lambda below runs only when
            // the text is not kept yet; the ones it collects are thrown away.
            for (int j = 0; j < level; ++j)
                eqParam(keys[j], values[j], params);
            params << steps[s].params << limit - int(result.size());
            const QString& sql = text(key, [&] {
                QStringList conditions;
                QVariantList unused;
                for (int j = 0; j < level; ++j)
                    eq(keys[j], values[j], conditions, unused);
                conditions << steps[s].sql;
                return QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4 LIMIT ?")
                    .arg(m_shape.selectExprs.join(QLatin1String(", ")), from(),
                        where(joinAnd(conditions)), orderBy(!forward));
            });
            result << select(sql, params);
        }
    }
    return result;
}

// Among several rows with these leading keys, the remaining keys of the order decide which is
// first. With no values it is the first row under the base.
QVariantList KeysetSql::firstWithKey(const QVariantList& values) const
{
    const QList<KeyColumn>& keys = m_order.keys();
    QVariantList params = m_baseParams;
    for (int i = 0; i < values.size(); ++i)
        eqParam(keys[i], values[i], params);
    params << 1;
    const QString& sql = text("k" + nullMask(values, 0, int(values.size())), [&] {
        QStringList parts;
        QVariantList unused;
        for (int i = 0; i < values.size(); ++i)
            eq(keys[i], values[i], parts, unused);
        return QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4 LIMIT ?")
            .arg(m_shape.selectExprs.join(QLatin1String(", ")), from(), where(joinAnd(parts)),
                orderBy(false));
    });
    const QList<QVariantList> found = select(sql, params);
    return found.isEmpty() ? QVariantList() : found.first();
}

int KeysetSql::count() const
{
    const QString& sql = text(
        "n", [&] { return QStringLiteral("SELECT COUNT(*) FROM %1%2").arg(from(), where({})); });
    return counted(sql, m_baseParams);
}

// The inner LIMIT lets the engine stop after that many rows. The result depends on the limit, and
// it is not shared through counted().
int KeysetSql::countUpTo(int limit) const
{
    QVariantList params = m_baseParams;
    params << limit;
    int n = 0;
    forCursorRead(m_db,
        text("u",
            [&] {
                return QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM %1%2 LIMIT ?) AS probe")
                    .arg(from(), where({}));
            }),
        params, QStringLiteral("Count the rows of %1").arg(m_table),
        [&](Rows& q) { n = q.next() ? q.value(0).toInt() : 0; });
    return n;
}

int KeysetSql::estimatedCount() const
{
    // A 0 from here can mean "no estimate" as well as an empty table, so it does not prove that
    // there are no rows.
    if (m_db.backend().name() != QLatin1String("postgres"))
        return rowIdSpan(); // 0 under a range or filter: no estimate
    // The planner's row estimate of the plan's top node: "... (cost=a..b rows=N width=w)".
    qint64 rows = 0;
    forCursorRead(m_db,
        text("e",
            [&] { return QStringLiteral("EXPLAIN SELECT 1 FROM %1%2").arg(from(), where({})); }),
        m_baseParams, QStringLiteral("Estimate the rows of %1").arg(m_table), [&](Rows& q) {
            if (!q.next())
                return;
            const QString plan = q.value(0).toString();
            const int at = plan.indexOf(QLatin1String(" rows="));
            if (at >= 0) {
                // " rows=" has 6 characters, so the digits start there: "(cost=0.00..35.50
                // rows=2550 width=4)" gives 2550. Without that text the estimate stays 0.
                const int from = at + 6;
                int to = from;
                while (to < plan.size() && plan.at(to).isDigit())
                    ++to;
                rows = plan.mid(from, to - from).toLongLong();
            }
            while (q.next()) { }
        });
    // The planner's figure may exceed an int, so it is capped, not wrapped.
    return int(qMin<qint64>(rows, std::numeric_limits<int>::max()));
}

bool KeysetSql::estimateBoundsCount() const
{
    // SQLite: every table this program makes keeps its row ids (none is made WITHOUT ROWID).
    return m_db.backend().name() == QLatin1String("sqlite") && !hasBase();
}

int KeysetSql::rowIdSpan() const
{
    // Without a range or filter: the row ids are distinct whole numbers, so the span from the
    // smallest to the greatest is never less than the rows, whatever was deleted between;
    // each end is one seek in the table's own tree, however big it is.
    if (!estimateBoundsCount())
        return 0;
    // Row ids 3, 4 and 9 give 9 - 3 + 1 = 7 for three rows. On an empty table MAX and MIN are
    // NULL, which reads as 0.
    qint64 span = 0;
    forCursorRead(m_db,
        text("r",
            [&] {
                const QString id = m_db.backend().rowIdColumn();
                return QStringLiteral(
                    "SELECT (SELECT MAX(%1) FROM %2) - (SELECT MIN(%1) FROM %2) + 1")
                    .arg(id, from());
            }),
        {}, QStringLiteral("Estimate the rows of %1").arg(m_table),
        [&](Rows& q) { span = q.next() ? q.value(0).toLongLong() : 0; });
    return int(qBound<qint64>(0, span, qint64(std::numeric_limits<int>::max())));
}

// Moves the mark that counted() passes to sharedCount; the base and the kept texts stay as they
// are.
void KeysetSql::readAfresh() { m_freshSince = m_db.readAfresh(); }

// The lookup key is the statement followed by each parameter's type and value, so the number 1 and
// the text "1" stay apart. Null has its own character to differ from an empty text, and bytes are
// written as hex because turning them into text could lose some.
int KeysetSql::counted(const QString& sql, const QVariantList& params) const
{
    QString key = sql;
    for (const QVariant& v : params) {
        key += QLatin1Char('\x1f') + QString::number(v.typeId()) + QLatin1Char(':');
        if (v.isNull())
            key += QLatin1Char('\x1e');
        else if (v.typeId() == QMetaType::QByteArray)
            key += QString::fromLatin1(v.toByteArray().toHex());
        else
            key += v.toString();
    }
    if (const std::optional<int> known = m_db.sharedCount(key, m_freshSince))
        return *known;
    int n = 0;
    forCursorRead(m_db, sql, params, QStringLiteral("Count the rows of %1").arg(m_table),
        [&](Rows& q) { n = q.next() ? q.value(0).toInt() : 0; });
    m_db.shareCount(key, n);
    return n;
}

// Adds up one subquery per condition; they are disjoint, so no row is counted twice. Before (1, 2)
// with ascending a and b these are a = 1 AND b < 2, a = 1 AND b IS NULL, a < 1, and a IS NULL.
int KeysetSql::countBefore(const QVariantList& values) const
{
    const QList<KeyColumn>& keys = m_order.keys();
    QStringList counts;
    QVariantList params;
    for (int level = int(values.size()) - 1; level >= 0; --level) {
        QStringList prefix;
        QVariantList prefixParams;
        for (int j = 0; j < level; ++j)
            eq(keys[j], values[j], prefix, prefixParams);
        for (const Cond& c : beyond(keys[level], values[level], false)) {
            QStringList conditions = prefix;
            conditions << c.sql;
            counts << QStringLiteral("(SELECT COUNT(*) FROM %1%2)")
                          .arg(from(), where(joinAnd(conditions)));
            // Each subquery repeats the base through where(), so the base parameters are repeated
            // for each one too.
            params << m_baseParams << prefixParams << c.params;
        }
    }
    // Happens when nothing can come before, as when all the values are empty under ascending keys.
    if (counts.isEmpty())
        return 0;
    return counted(QStringLiteral("SELECT ") + counts.join(QLatin1String(" + ")), params);
}

int KeysetSql::countAfter(const QVariantList& row, int limit) const
{
    return countBeyond(row, true, limit);
}

// Splits the rows as afterKey does, but over the full key of the row, so the row itself is left
// out and ties are settled.
int KeysetSql::countBeyond(const QVariantList& row, bool forward, int limit) const
{
    const QList<KeyColumn>& keys = m_order.keys();
    const QVariantList values = m_order.keyOf(row);
    // The rows beyond, one part per key level (the deepest first): the conditions of each.
    QList<std::pair<QString, QVariantList>> parts;
    for (int level = int(keys.size()) - 1; level >= 0; --level) {
        QStringList prefix;
        QVariantList prefixParams;
        for (int j = 0; j < level; ++j)
            eq(keys[j], values[j], prefix, prefixParams);
        for (const Cond& c : beyond(keys[level], values[level], forward)) {
            QStringList conditions = prefix;
            conditions << c.sql;
            parts.append({ where(joinAnd(conditions)), m_baseParams + prefixParams + c.params });
        }
    }
    const QString probe
        = QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM %1%2 LIMIT ?) AS p%3");
    const QString what = QStringLiteral("Count the rows of %1").arg(m_table);
    int total = 0;
    if (m_db.backend().statementsTravel()) {
        // Every part's bounded count in one statement: the sum, bounded, is what counting part
        // by part until the bound gives.
        if (parts.isEmpty())
            return 0;
        QStringList counts;
        QVariantList params;
        for (const auto& [condition, partParams] : parts) {
            // Each derived table gets its own alias, p0, p1 and so on, by its place in the sum.
            counts << QLatin1Char('(') + probe.arg(from(), condition).arg(counts.size())
                    + QLatin1Char(')');
            params << partParams << limit;
        }
        forCursorRead(m_db, QStringLiteral("SELECT ") + counts.join(QLatin1String(" + ")), params,
            what, [&](Rows& q) { total = q.next() ? q.value(0).toInt() : 0; });
        // Each part is bounded by the whole limit, so the sum can pass it: with a limit of 10,
        // parts of 7 and 8 give 15, cut to 10. Counting part by part gives 7, then at most 3 more,
        // also 10.
        return qMin(total, limit);
    }
    for (const auto& [condition, partParams] : parts) {
        if (total >= limit)
            break;
        // Each part may add only what is still missing, so the total cannot pass the limit. These
        // are separate statements, so the alias can be the same.
        forCursorRead(m_db, probe.arg(from(), condition).arg(0),
            partParams + QVariantList { limit - total }, what,
            [&](Rows& q) { total += q.next() ? q.value(0).toInt() : 0; });
    }
    return total;
}

// Builds the text key and the parameters in one pass, so the IS NULL places in the kept text match
// the parameters left out. A row too short to hold an identity value counts as having it empty.
Cond KeysetSql::identity(const QVariantList& row) const
{
    Cond c;
    const Backend& b = m_db.backend();
    QByteArray key = "I";
    for (int i = 0; i < m_shape.identityPos.size(); ++i) {
        const int pos = m_shape.identityPos[i];
        const QVariant v = pos < row.size() ? row.at(pos) : QVariant();
        key += v.isNull() ? 'n' : 'v';
        if (!v.isNull())
            c.params << (pos == m_shape.rowIdPos ? v : b.toStorage(m_shape.fields[pos].type, v));
    }
    c.sql = text(key, [&] {
        QStringList parts;
        // The key starts with "I", so the letter for column i stands at i + 1.
        for (int i = 0; i < m_shape.identityPos.size(); ++i)
            parts << m_shape.identityColumns[i]
                    + (key.at(i + 1) == 'n' ? QLatin1String(" IS NULL") : QLatin1String(" = ?"));
        return joinAnd(parts);
    });
    return c;
}

QVariantList KeysetSql::identityValues(const QVariantList& row) const
{
    QVariantList key;
    for (int pos : m_shape.identityPos)
        key << row.value(pos);
    return key;
}

QVariantList KeysetSql::readByIdentity(const QVariantList& row) const
{
    // Must come before the text() call below: identity() may itself add a text, which could
    // invalidate a reference already taken.
    const Cond id = identity(row);
    const QString& sql
        = text("i" + nullMask(identityValues(row), 0, int(m_shape.identityPos.size())), [&] {
              return QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                  .arg(m_shape.selectExprs.join(QLatin1String(", ")), from(), id.sql);
          });
    const QList<QVariantList> found = select(sql, id.params);
    return found.isEmpty() ? QVariantList() : found.first();
}

// Adds the identity to the base and asks whether a row comes back, so under a base a deleted row
// is not visible.
bool KeysetSql::isVisible(const QVariantList& row) const
{
    // Without a base the answer is true with no read, so it does not tell whether the row still
    // exists; readByIdentity does.
    if (m_baseSql.isEmpty())
        return true;
    const Cond id = identity(row);
    const QString& sql
        = text("v" + nullMask(identityValues(row), 0, int(m_shape.identityPos.size())),
            [&] { return QStringLiteral("SELECT 1 FROM %1%2").arg(from(), where(id.sql)); });
    QVariantList params = m_baseParams;
    params << id.params;
    bool visible = false;
    forCursorRead(m_db, sql, params, QStringLiteral("Read table %1").arg(m_table),
        [&](Rows& q) { visible = q.next(); });
    return visible;
}

} // namespace db
