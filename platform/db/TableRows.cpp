#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/EngineError.h"
#include "platform/db/FieldValue.h"
#include "platform/db/Table.h"
#include "platform/db/TablePrivate.h"

#include <optional>

// A table cursor's reading: rows by position for grids, the first and last rows, steps from
// a row by its key, the position of a row worked out when asked for, and where the cursor
// lands after its rows changed.

namespace db {

// ---------------------------------------------------------------- reading

QVariantList Table::doReadRow(int n)
{
    RowCache& cache = d->cache;
    if (n < 0 || (cache.count >= 0 && n >= cache.count))
        return {};
    if (const QVariantList* row = cache.at(n))
        return *row;
    KeysetSql& s = d->keyset();
    const int W = WindowRows;
    // The nearest window before n and after n.
    const RowCache::Window* before = nullptr;
    const RowCache::Window* after = nullptr;
    const int beforeStart = cache.windowBefore(n, &before);
    const int afterStart = cache.windowAfter(n, &after);
    if (before) {
        const int end = beforeStart + int(before->rows.size());
        const int skip = n - end;
        if (skip >= 0 && skip < 3 * W) {
            const QList<QVariantList> rows = s.after(before->rows.last(), true, skip + W);
            if (rows.size() < skip + W)
                cache.count = end + int(rows.size());
            if (rows.size() > skip) {
                cache.store(n, rows.mid(skip));
                if (const QVariantList* row = cache.at(n))
                    return *row;
            }
            return {};
        }
    }
    if (after) {
        const int need = afterStart - n;
        if (need > 0 && need <= 3 * W) {
            const int take = qMin(afterStart, qMax(need, W));
            QList<QVariantList> rows = s.after(after->rows.first(), false, take);
            if (rows.size() == take) {
                std::reverse(rows.begin(), rows.end());
                cache.store(afterStart - take, rows);
                if (const QVariantList* row = cache.at(n))
                    return *row;
            }
            // The rows changed under us (fewer before the window than its position says):
            // start again from nothing.
            cache.clearWindows();
            cache.count = -1;
        }
    }
    // Far from every window: LIMIT/OFFSET from the nearer end. A grid that shows an estimated
    // count and jumps deep into the rows has them counted first, so that the end is near.
    if (cache.count < 0 && n >= ExactCountRows)
        cache.count = d->keyset().count();
    const int count = cache.count;
    int start = qMax(0, n - W / 4);
    if (count >= 0 && n >= count - W)
        start = qMax(0, count - W);
    if (count >= 0 && start > count / 2) {
        const int endExclusive = qMin(count, start + W);
        QList<QVariantList> rows = s.rows({}, true, endExclusive - start, count - endExclusive);
        std::reverse(rows.begin(), rows.end());
        cache.store(endExclusive - int(rows.size()), rows);
    } else {
        // The first rows of all are read for a screenful (a cursor opened only to search reads
        // no more than that); the windows read on from there are full ones.
        const int take = start == 0 && cache.size() == 0 ? FirstWindowRows : W;
        const QList<QVariantList> rows = s.rows({}, false, take, start);
        if (rows.size() < take && (!rows.isEmpty() || start == 0))
            cache.count = start + int(rows.size());
        cache.store(start, rows);
    }
    if (const QVariantList* row = cache.at(n))
        return *row;
    return {};
}

int Table::doRowCount()
{
    if (d->cache.count < 0)
        d->cache.count = d->keyset().count();
    return d->cache.count;
}

int Table::doEstimateRowCount(bool* exact)
{
    *exact = true;
    if (d->cache.count >= 0)
        return d->cache.count;
    KeysetSql& s = d->keyset();
    // The engine's estimate first (a seek or the planner's figure): a big table is not counted,
    // even up to the bound. An estimate that is more than the rows is put right by the grid
    // (the rows read run out, or the view nears the end and they are counted).
    const int estimate = s.estimatedCount();
    if (estimate >= ExactCountRows) {
        *exact = false;
        return estimate;
    }
    // A span of row ids bounds the rows: fewer than the bound are counted outright (the
    // engine counts a tree's entries without reading its rows). A planner's small estimate
    // may be short (its figures lag behind the rows): counted up to the bound.
    const int probed = s.estimateBoundsCount() ? s.count() : s.countUpTo(ExactCountRows);
    if (probed < ExactCountRows) {
        d->cache.count = probed;
        return probed;
    }
    *exact = false;
    return qMax(probed, estimate);
}

bool Table::doRowCountKnown() { return d->cache.count >= 0; }

int Table::doPositionOf(const QVariantList& row)
{
    if (row.isEmpty())
        return -1;
    RowCache& cache = d->cache;
    const bool inRun = cache.inRun(row);
    // A window may hold the row already (a grid read it, or its position was asked before).
    const int cached = cache.positionOf(row);
    if (cached >= 0) {
        if (inRun)
            cache.anchorRun(cached);
        return cached;
    }
    KeysetSql& s = d->keyset();
    if (!inRun && !s.isVisible(row))
        return -1;
    // Counting the rows before a row walks the index up to it: near the end of a big table
    // (where appended rows go) counting the few that follow is cheaper, so probe those first.
    constexpr int Probe = 1000;
    int pos = -1;
    // A row read again where it stood near the start (a list at its top refreshed) has its few
    // predecessors counted first.
    if (inRun && cache.runNear >= 0 && cache.runNear < Probe
        && (cache.count < 0 || cache.count > 4 * Probe)) {
        const int preceding = s.countBeyond(row, false, Probe);
        if (preceding < Probe)
            pos = preceding;
    }
    if (pos < 0 && cache.count >= 0 && cache.count <= 4 * Probe) {
        pos = s.countBefore(d->order.keyOf(row));
    } else if (pos < 0) {
        const int following = s.countAfter(row, Probe);
        pos = following < Probe ? doRowCount() - 1 - following : s.countBefore(d->order.keyOf(row));
    }
    if (inRun)
        cache.anchorRun(pos);
    else if (pos >= 0)
        cache.store(pos, { row });
    return pos;
}

QVariantList Table::doRowWithValue(int index, const QVariant& value)
{
    const Cond c = locateCondition(
        m_db, d->shape, { d->shape.fields.value(index).name }, { value }, {}, m_tableName);
    const QList<QVariantList> rows = d->keyset().rows(c, false, 1);
    return rows.isEmpty() ? QVariantList() : rows.first();
}

QList<QVariantList> Table::doRowsWithValues(int index, const QVariantList& values)
{
    // Whole-number keys (the ids names are looked up by) are found together: one IN over the
    // distinct keys, in the cursor's order, so that each key's first row comes first. Keys
    // of other types compare by the engine's rules (case, empty values) and go one by one.
    const FieldDef field = d->shape.fields.value(index);
    if (field.type != FieldType::Integer && field.type != FieldType::SmallInt
        && field.type != FieldType::AutoInc)
        return Dataset::doRowsWithValues(index, values);
    QList<QVariantList> found(values.size());
    // Per value: its key; 0 (which an empty field matches too) is looked up alone; none for
    // a value the field cannot hold, which names no row.
    QList<std::optional<qint64>> keys;
    QList<qint64> distinct;
    for (const QVariant& v : values) {
        std::optional<qint64> key;
        try {
            key = toFieldValue(field, v).toLongLong();
        } catch (const EngineError&) {
        }
        keys << key;
        if (key && *key != 0 && !distinct.contains(*key))
            distinct << *key;
    }
    QHash<qint64, QVariantList> first;
    bool complete = true;
    if (!distinct.isEmpty()) {
        // The statement's text depends only on the number of keys, rounded up to a power of
        // two (the last key repeated), so that few texts are prepared.
        qsizetype marks = 1;
        while (marks < distinct.size())
            marks *= 2;
        Cond c;
        c.sql = QStringLiteral("%1 IN (%2)")
                    .arg(m_db.dialect().quoteIdentifier(field.name),
                        QStringList(marks, QStringLiteral("?")).join(QLatin1String(", ")));
        for (qsizetype i = 0; i < marks; ++i)
            c.params << m_db.backend().toStorage(
                field.type, QVariant(distinct.at(qMin(i, distinct.size() - 1))));
        // One row more than keys: fewer rows than that are every row with any of the keys.
        const int limit = int(distinct.size()) + 1;
        const QList<QVariantList> rows = d->keyset().rows(c, false, limit);
        complete = rows.size() < limit;
        for (const QVariantList& row : rows) {
            const QVariant v = row.value(index);
            if (!v.isNull() && !first.contains(v.toLongLong()))
                first.insert(v.toLongLong(), row);
        }
    }
    for (int i = 0; i < values.size(); ++i) {
        if (!keys[i])
            continue;
        if (const auto it = first.constFind(*keys[i]); it != first.constEnd())
            found[i] = *it;
        else if (*keys[i] == 0 || !complete)
            found[i] = doRowWithValue(index, values[i]);
    }
    return found;
}

int Table::doPositionOfValue(int index, const QVariant& value)
{
    const QVariantList row = doRowWithValue(index, value);
    return row.isEmpty() ? -1 : doPositionOf(row);
}

Dataset::Landing Table::doFirst() { return Landing { doReadRow(0), 0 }; }

Dataset::Landing Table::doLast()
{
    RowCache& cache = d->cache;
    if (cache.count >= 0)
        return cache.count > 0 ? Landing { doReadRow(cache.count - 1), cache.count - 1 }
                               : Landing {};
    // The last rows read backwards: their positions are known once they are fewer than asked.
    QList<QVariantList> rows = d->keyset().rows({}, true, WindowRows);
    if (rows.isEmpty()) {
        cache.count = 0;
        return {};
    }
    std::reverse(rows.begin(), rows.end());
    if (rows.size() < WindowRows) {
        cache.count = int(rows.size());
        cache.store(0, rows);
        return Landing { rows.last(), cache.count - 1 };
    }
    const QVariantList last = rows.last();
    cache.startRun(std::move(rows), WindowRows - 1);
    d->stepRows = FirstStepRows;
    return Landing { last, UnknownPosition };
}

Dataset::Landing Table::doStep(const QVariantList& current, int position, bool forward)
{
    if (position >= 0) {
        const int n = position + (forward ? 1 : -1);
        return n < 0 ? Landing {} : Landing { doReadRow(n), n };
    }
    RowCache& cache = d->cache;
    if (const QVariantList* next = cache.stepRun(current, forward))
        return Landing { *next, UnknownPosition };
    // Read on from the current row by its key, more rows each time the reading goes on.
    const bool extending = cache.inRun(current);
    d->stepRows = extending ? qMin(WindowRows, d->stepRows * 2) : FirstStepRows;
    const QList<QVariantList> rows = d->keyset().after(current, forward, d->stepRows);
    if (rows.isEmpty())
        return {};
    if (extending) {
        cache.extendRun(forward, rows);
    } else {
        QList<QVariantList> run;
        if (forward) {
            run << current << rows;
        } else {
            for (auto it = rows.crbegin(); it != rows.crend(); ++it)
                run << *it;
            run << current;
        }
        cache.startRun(std::move(run), forward ? 1 : int(rows.size()) - 1);
    }
    return Landing { rows.first(), UnknownPosition };
}

bool Table::doCanModify() const { return !m_db.isReadOnly(); }

QVariantList Table::doRowAfterCancel(const QVariantList& row)
{
    if (!d->rolledBack)
        return row;
    d->rolledBack = false;
    const QVariantList fresh = d->keyset().readByIdentity(row);
    return fresh.isEmpty() || !d->keyset().isVisible(fresh) ? QVariantList() : fresh;
}

void Table::doInvalidate()
{
    d->rolledBack = false;
    // Every count from here on is worked out after this reading (or taken from one that was).
    if (d->sql)
        d->sql->readAfresh();
    RowCache& cache = d->cache;
    d->countBeforeChange = cache.count;
    // After our own update the cached rows stay until doLandNear knows whether the row moved.
    if (d->change == Private::Change::Update)
        return;
    cache.clear();
}

Dataset::Landing Table::doLandNear(const QVariantList* keep, const QVariantList& was, int position)
{
    const Private::Change change = d->change;
    d->change = Private::Change::None;
    RowCache& cache = d->cache;
    KeysetSql& s = d->keyset();
    const int before = d->countBeforeChange;
    if (change == Private::Change::None)
        d->known.clear();
    else if (change == Private::Change::Delete
        || (change == Private::Change::Update && !(keep && d->order.sameKey(*keep, was))))
        forget(was);
    if (keep && !keep->isEmpty()) {
        // An update that changed no field of the range or filter leaves the row among them.
        const bool visible
            = (change == Private::Change::Update && !d->changeTouchesBase) || s.isVisible(*keep);
        switch (change) {
        case Private::Change::Insert:
            cache.count = before >= 0 ? before + (visible ? 1 : 0) : -1;
            break;
        case Private::Change::Update:
            cache.count = before >= 0 && !visible ? before - 1 : before;
            break;
        case Private::Change::Delete:
        case Private::Change::None:
            break;
        }
        if (visible) {
            if (change != Private::Change::None)
                remember(*keep);
            // An update that left the order's key alone leaves the row, and every other, where
            // it was; otherwise the positions no longer hold.
            if (change == Private::Change::Update && d->order.sameKey(*keep, was)) {
                if (position >= 0 && cache.replaceAt(position, *keep))
                    return Landing { *keep, position };
                if (cache.inRun(was)) {
                    cache.replaceInRun(*keep);
                    return Landing { *keep, UnknownPosition };
                }
            }
            cache.clearWindows();
            cache.startRun({ *keep }, 0);
            if (change == Private::Change::None)
                cache.runNear = position; // read again: most likely where it was
            d->stepRows = FirstStepRows;
            return Landing { *keep, UnknownPosition };
        }
        cache.clearWindows();
        if (change == Private::Change::Insert && !was.isEmpty()) {
            // A row stored outside the range or filter: back to the row the insert began on.
            const QVariantList again = s.readByIdentity(was);
            if (!again.isEmpty() && s.isVisible(again)) {
                cache.startRun({ again }, 0);
                return Landing { again, UnknownPosition };
            }
        }
    } else if (change == Private::Change::Delete) {
        cache.count = before > 0 ? before - 1 : -1;
    }
    if (was.isEmpty())
        return doFirst();
    // The row that now stands where `was` stood: the next one by key, else the last one.
    cache.clearWindows();
    QList<QVariantList> rows = s.after(was, true, FirstStepRows);
    if (!rows.isEmpty()) {
        const QVariantList next = rows.first();
        cache.startRun(std::move(rows), 0);
        d->stepRows = FirstStepRows;
        return Landing { next, UnknownPosition };
    }
    rows = s.after(was, false, 1);
    if (rows.isEmpty())
        return doFirst();
    cache.startRun(rows, 0);
    return Landing { rows.first(), UnknownPosition };
}

} // namespace db
