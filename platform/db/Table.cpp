#include "platform/db/Table.h"

#include "platform/db/Backend.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/FieldValue.h"
#include "platform/db/FilterExpression.h"
#include "platform/db/KeyOrder.h"
#include "platform/db/KeysetSql.h"
#include "platform/db/LockManager.h"
#include "platform/db/RowCache.h"
#include "platform/db/Session.h"

#include <QSqlQuery>
#include <optional>

/*  How a table cursor reads.
 *
 *  The order is a list of key columns (KeyOrder) in which every row has one place. Rows are
 *  read in windows and kept in a small cache (RowCache). A window next to a cached one is read
 *  from that window's edge key; a window far from any, with LIMIT/OFFSET from the nearer end.
 *
 *  A row's position is worked out only when it is asked for (a grid asks, a posting never
 *  does): a search, a store or a delete lands on its row without counting the rows before it,
 *  and moving on from there reads the next rows by key. No statement stays open after a
 *  read. */

namespace db {

namespace {

    /** Rows read on from a row whose position is not known; doubled as the reading goes on. */
    constexpr int FirstStepRows = 16;

    Cond matchCondition(Database& db, const TableShape& shape, const QStringList& fields,
        const QVariantList& values, LocateOptions options, const QString& tableName);

} // namespace

struct Table::Private {
    Database& db;
    TableDef def;
    bool haveDef = false;
    TableShape shape;
    KeyOrder order;
    std::unique_ptr<KeysetSql> sql;
    RowCache cache { Table::MaxCachedRows };
    int stepRows = FirstStepRows;

    bool ranged = false;
    QVariantList rangeStart, rangeEnd;
    std::optional<SqlCondition> filterCond;

    // After our own store or delete the row count follows by arithmetic, so that finding the
    // stored row does not count a big table again: the count before, and what was done.
    enum class Change { None, Insert, Update, Delete };
    Change change = Change::None;
    int countBeforeChange = -1;
    bool changeTouchesBase = true; // an update changed a field of the range or filter
    QList<bool> baseFields; // per field: read by the range or the filter
    bool rolledBack = false; // a rollback came while editing: rows read may be gone

    // Statement texts by the columns they give (one letter a field: 'y' given, 'n' not).
    QHash<QByteArray, Backend::InsertStatement> inserts;
    QHash<QByteArray, QString> updates;

    LockManager::HolderId holder = 0;
    bool haveHolder = false;
    // While this cursor holds the table lock no other cursor edits, inserts or deletes here:
    // rows read since it was taken are as stored, as long as no statement outside the
    // cursors ran (Database::writeSerial()).
    bool lockFresh = false;
    quint64 lockSerial = 0;
    // Under such a lock, the rows this cursor found or stored by their whole key in a unique
    // order, so that finding one of them again reads nothing (cleared with the lock).
    bool keysKnowable = false; // the order is unique and compares its keys exactly
    QHash<QByteArray, QVariantList> known;
    QMetaObject::Connection rollbackConnection;
    bool recordLocked = false;
    QVariantList lockedKey;

    explicit Private(Database& database)
        : db(database)
    {
    }
    KeysetSql& keyset() { return *sql; }
};

Table::Table(Database& db, const QString& tableName, QObject* parent)
    : Dataset(parent)
    , m_db(db)
    , m_tableName(tableName)
    , d(std::make_unique<Private>(db))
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

int Table::cachedRowCount() const { return d->cache.size(); }

int Table::peakCachedRowCount() const { return d->cache.peak(); }

QStringList Table::indexFieldNames() const
{
    if (isActive())
        return d->order.index().fields;
    if (const IndexDef* i = KeyOrder::findIndex(d->def, m_indexName))
        return i->fields;
    return {};
}

void Table::rebuildOrder()
{
    d->inserts.clear();
    d->updates.clear();
    d->order = KeyOrder(m_db, d->shape, m_indexName, m_tableName);
    d->keysKnowable = d->order.indexFieldCount() > 0
        && (d->order.index().options & (IndexOption::Unique | IndexOption::Primary));
    for (int i = 0; i < d->order.indexFieldCount(); ++i)
        d->keysKnowable = d->keysKnowable && !d->order.keys()[i].nocase;
    d->sql = std::make_unique<KeysetSql>(m_db, d->shape, d->order, m_tableName);
    rebuildBase();
}

void Table::rebuildBase()
{
    d->known.clear();
    d->sql->setBase(d->ranged ? &d->rangeStart : nullptr, d->ranged ? &d->rangeEnd : nullptr,
        d->filterCond ? &*d->filterCond : nullptr);
    d->baseFields = QList<bool>(d->shape.fields.size(), false);
    if (d->ranged) {
        const int n
            = int(qMin(qMax(d->rangeStart.size(), d->rangeEnd.size()), d->order.keys().size()));
        for (int i = 0; i < n; ++i) {
            const int pos = d->order.keys()[i].pos;
            if (pos < d->baseFields.size())
                d->baseFields[pos] = true;
        }
    }
    if (d->filterCond) {
        for (const QString& name : d->filterCond->fields) {
            const int pos = d->shape.fieldPos(name);
            if (pos >= 0)
                d->baseFields[pos] = true;
        }
    }
}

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
    // Far from every window: LIMIT/OFFSET from the nearer end.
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
        const QList<QVariantList> rows = s.rows({}, false, W, start);
        if (rows.size() < W && (!rows.isEmpty() || start == 0))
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
    if (cache.count >= 0 && cache.count <= 4 * Probe) {
        pos = s.countBefore(d->order.keyOf(row));
    } else {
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
    const Cond c = matchCondition(
        m_db, d->shape, { d->shape.fields.value(index).name }, { value }, {}, m_tableName);
    const QList<QVariantList> rows = d->keyset().rows(c, false, 1);
    return rows.isEmpty() ? QVariantList() : rows.first();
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

// ---------------------------------------------------------------- open and close

QList<FieldDef> Table::doDescribe()
{
    d->haveDef = false;
    storedDefinition();
    d->shape = TableShape::of(m_db, d->def);
    d->cache.setIdentity(d->shape.identityPos);
    d->filterCond.reset();
    if (m_filtered && !m_filter.trimmed().isEmpty())
        d->filterCond
            = FilterExpression::toSql(m_filter, d->shape.fields, m_db.backend(), m_db.dialect());
    rebuildOrder();
    return d->shape.fields;
}

void Table::doOpen()
{
    // Rows read inside a transaction that is rolled back may no longer exist: read again.
    if (!d->rollbackConnection) {
        d->rollbackConnection = QObject::connect(&m_db, &Database::rolledBack, this, [this] {
            if (!isActive())
                return;
            d->known.clear();
            if (isEditing()) {
                // Keep the edit buffer; what was read goes, and a cancel reads its row again.
                d->cache.clear();
                d->rolledBack = true;
                return;
            }
            try {
                refresh();
            } catch (const EngineError&) {
                d->cache.clear(); // read again on the next move
            }
        });
    }
    d->cache.clear();
    d->cache.resetPeak();
    d->change = Private::Change::None;
    LockManager& locks = m_db.locks();
    d->holder = locks.newHolder();
    d->haveHolder = true;
    const QString table = d->def.name();
    const bool exclusive = m_exclusive;
    if (!m_db.withLockRetries([&] { return locks.tryOpenTable(d->holder, table, exclusive); })) {
        locks.releaseHolder(d->holder);
        d->haveHolder = false;
        throw EngineError(TableLocked,
            exclusive ? QStringLiteral("Table %1 is in use by another user").arg(m_tableName)
                      : QStringLiteral("Table %1 is opened exclusively by another user")
                            .arg(m_tableName));
    }
}

void Table::doClose()
{
    d->cache.clear();
    d->known.clear();
    // Dropping the holder releases its record, table and open holds. A connection closed
    // under the cursor took its lock manager, and every hold, with it.
    if (d->haveHolder && m_db.isConnected())
        m_db.locks().releaseHolder(d->holder);
    d->haveHolder = false;
    d->recordLocked = false;
    m_tableLocked = false;
}

// ---------------------------------------------------------------- editing

bool Table::holdsFreshTableLock() const
{
    return m_tableLocked && d->lockFresh && m_db.writeSerial() == d->lockSerial;
}

namespace {

    /** The first n key values as bytes that are equal exactly when the values are. */
    QByteArray keyBytes(const QVariantList& values, int n)
    {
        QByteArray bytes;
        bytes.reserve(n * 10);
        const auto raw = [&bytes](const auto& v) {
            bytes.append(reinterpret_cast<const char*>(&v), sizeof v);
        };
        for (int i = 0; i < n; ++i) {
            const QVariant& v = values.at(i);
            if (v.isNull()) {
                bytes += 'N';
                continue;
            }
            switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::Bool:
                bytes += 'i';
                raw(v.toLongLong());
                break;
            case QMetaType::Double:
                bytes += 'd';
                raw(v.toDouble());
                break;
            case QMetaType::QDate:
                bytes += 't';
                raw(v.toDate().toJulianDay());
                break;
            default: {
                const QString text = v.toString();
                bytes += 's';
                raw(qsizetype(text.size()));
                bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
            }
            }
        }
        return bytes;
    }

} // namespace

void Table::remember(const QVariantList& row)
{
    if (!d->keysKnowable || !holdsFreshTableLock())
        return;
    if (d->known.size() >= MaxCachedRows)
        d->known.clear();
    d->known.insert(keyBytes(d->order.keyOf(row), d->order.indexFieldCount()), row);
}

void Table::forget(const QVariantList& row)
{
    if (!d->known.isEmpty() && !row.isEmpty())
        d->known.remove(keyBytes(d->order.keyOf(row), d->order.indexFieldCount()));
}

QVariantList Table::doBeginEdit(const QVariantList& original)
{
    // Under this cursor's own table lock nobody else edits: no record lock is needed, and a
    // row read since the lock was taken is as stored.
    if (holdsFreshTableLock())
        return original;
    KeysetSql& s = d->keyset();
    if (!m_tableLocked) {
        const QVariantList key = s.identityValues(original);
        LockManager& locks = m_db.locks();
        const QString table = d->def.name();
        if (!m_db.withLockRetries([&] { return locks.tryLockRecord(d->holder, table, key); }))
            throw EngineError(RecordLocked, QStringLiteral("Record locked by another user"));
        d->recordLocked = true;
        d->lockedKey = key;
    }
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
    // The cached copy shows the row as it is now, too.
    if (currentIndex() >= 0)
        d->cache.replaceAt(currentIndex(), fresh);
    else
        d->cache.replaceInRun(fresh);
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
    KeysetSql& s = d->keyset();
    Backend& b = m_db.backend();
    const QList<FieldDef>& fields = d->shape.fields;
    const QString table = d->def.name();
    d->change = Private::Change::None;
    if (inserting) {
        // An insert meets a table lock held by another cursor as an edit does.
        LockManager& locks = m_db.locks();
        const bool share = !m_tableLocked;
        if (share && !m_db.withLockRetries([&] { return locks.tryShareTable(d->holder, table); }))
            throw EngineError(
                TableLocked, QStringLiteral("Table %1 is locked by another user").arg(m_tableName));
        QVariantList stored;
        try {
            QByteArray given(fields.size(), 'n');
            QVariantList params;
            for (int i = 0; i < fields.size(); ++i) {
                if (values.value(i).isNull())
                    continue; // empty fields stay NULL; auto-increment fields get their number
                given[i] = 'y';
                params << b.toStorage(fields[i].type, values[i]);
            }
            auto statement = d->inserts.constFind(given);
            if (statement == d->inserts.constEnd()) {
                QStringList columns;
                for (int i = 0; i < fields.size(); ++i) {
                    if (given[i] == 'y')
                        columns << fields[i].name;
                }
                statement = d->inserts.insert(
                    given, b.insertStatement(d->def, columns, d->shape.selectExprs));
            }
            // One statement is atomic by itself; alone it still runs as a write transaction.
            std::optional<Transaction> txn;
            if (!m_db.inTransaction())
                txn.emplace(m_db);
            const QVariantList raw = b.insertRow(*statement, params);
            if (txn)
                txn->commit();
            stored.reserve(d->shape.selectExprs.size());
            for (int i = 0; i < fields.size(); ++i)
                stored << b.fromStorage(fields[i].type, raw.value(i));
            if (d->shape.hasRowId())
                stored << raw.value(fields.size());
        } catch (...) {
            if (share)
                locks.unshareTable(d->holder, table);
            throw;
        }
        if (share)
            locks.unshareTable(d->holder, table);
        d->change = Private::Change::Insert;
        return stored;
    }
    QByteArray changed(fields.size(), 'n');
    QVariantList params;
    QVariantList after = original;
    bool touchesBase = false;
    for (int i = 0; i < fields.size(); ++i) {
        if (values.value(i) == original.value(i)
            && values.value(i).isNull() == original.value(i).isNull())
            continue;
        changed[i] = 'y';
        params << b.toStorage(fields[i].type, values.value(i));
        after[i] = values.value(i);
        touchesBase = touchesBase || d->baseFields.value(i, true);
    }
    d->changeTouchesBase = touchesBase;
    if (params.isEmpty()) {
        d->change = Private::Change::Update;
        return original;
    }
    const Cond id = s.identity(original);
    params << id.params;
    // The identity's empty values change the statement too.
    for (int pos : d->shape.identityPos)
        changed += original.value(pos).isNull() ? 'n' : 'v';
    // A row id may change with the update (PostgreSQL's ctid does): take the new one back.
    const bool hasRowId = d->shape.hasRowId();
    auto text = d->updates.constFind(changed);
    if (text == d->updates.constEnd()) {
        QStringList sets;
        for (int i = 0; i < fields.size(); ++i) {
            if (changed[i] == 'y')
                sets << m_db.dialect().quoteIdentifier(fields[i].name) + QLatin1String(" = ?");
        }
        text = d->updates.insert(changed,
            QStringLiteral("UPDATE %1 SET %2 WHERE %3%4")
                .arg(s.from(), sets.join(QLatin1String(", ")), id.sql,
                    hasRowId ? QStringLiteral(" RETURNING ") + b.rowIdColumn() : QString()));
    }
    std::optional<Transaction> txn;
    if (!m_db.inTransaction())
        txn.emplace(m_db);
    int affected = 0;
    forQuery(m_db, *text, params, QStringLiteral("Update table %1").arg(m_tableName), [&](Rows& q) {
        if (hasRowId) {
            if (q.next()) {
                affected = 1;
                after[d->shape.rowIdPos] = q.value(0);
            }
        } else {
            affected = q.rowsAffected();
        }
    });
    if (affected == 0)
        throw EngineError(
            RecordNotFound, QStringLiteral("Record has been deleted by another user"));
    if (txn)
        txn->commit();
    d->change = Private::Change::Update;
    return after; // the values are stored as given (converted to the fields' types on entry)
}

void Table::doDelete(const QVariantList& original)
{
    KeysetSql& s = d->keyset();
    LockManager& locks = m_db.locks();
    const QString table = d->def.name();
    const QVariantList key = s.identityValues(original);
    const bool takeLock = !d->recordLocked && !m_tableLocked;
    if (takeLock
        && !m_db.withLockRetries([&] { return locks.tryLockRecord(d->holder, table, key); }))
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
    d->change = Private::Change::Delete;
}

// ---------------------------------------------------------------- order, range, filter

void Table::setIndexName(const QString& indexName)
{
    if (!isActive()) {
        m_indexName = indexName;
        return;
    }
    const IndexDef* idx = KeyOrder::findIndex(d->def, indexName);
    if (!idx && !indexName.isEmpty()
        && indexName.compare(QLatin1String("<Primary>"), Qt::CaseInsensitive) != 0)
        throw EngineError(IndexNotFound,
            QStringLiteral("Index '%1' not found in table %2").arg(indexName, m_tableName));
    if (isEditing())
        post();
    const QVariantList keep
        = currentRow().isEmpty() ? QVariantList() : d->keyset().readByIdentity(currentRow());
    m_indexName = indexName;
    // A range is on the index's fields: it does not carry over to another index.
    d->ranged = false;
    rebuildOrder();
    resetRows(keep.isEmpty() ? nullptr : &keep);
}

void Table::setRange(const QVariantList& startKey, const QVariantList& endKey)
{
    if (startKey.size() > qMax(1, d->order.indexFieldCount()) && isActive())
        throw EngineError(
            GeneralError, QStringLiteral("The range has more values than index fields"));
    if (isActive() && isEditing())
        post();
    d->ranged = true;
    d->rangeStart = startKey;
    d->rangeEnd = endKey;
    if (isActive()) {
        rebuildBase();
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
        rebuildBase();
        resetToFirst();
    }
}

bool Table::hasRange() const { return d->ranged; }

void Table::setFilter(const QString& expression)
{
    const bool active = isActive();
    std::optional<SqlCondition> c;
    // Validated before anything changes.
    if (active && !expression.trimmed().isEmpty())
        c = FilterExpression::toSql(expression, d->shape.fields, m_db.backend(), m_db.dialect());
    if (active && m_filtered && isEditing())
        post();
    m_filter = expression;
    if (active && m_filtered) {
        d->filterCond = c;
        rebuildBase();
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
        c = FilterExpression::toSql(m_filter, d->shape.fields, m_db.backend(), m_db.dialect());
    if (isEditing())
        post();
    m_filtered = filtered;
    d->filterCond = c;
    rebuildBase();
    resetToFirst();
}

// ---------------------------------------------------------------- searching

namespace {

    Cond matchCondition(Database& db, const TableShape& shape, const QStringList& fields,
        const QVariantList& values, LocateOptions options, const QString& tableName)
    {
        if (fields.size() != values.size())
            throw EngineError(GeneralError, QStringLiteral("Locate needs one value per field"));
        Cond c;
        QStringList parts;
        const Backend& b = db.backend();
        const Dialect& dl = db.dialect();
        for (int i = 0; i < fields.size(); ++i) {
            const int pos = shape.fieldPos(fields[i]);
            if (pos < 0)
                throw EngineError(FieldNotFound,
                    QStringLiteral("Field '%1' not found in table %2").arg(fields[i], tableName));
            FieldDef f = shape.fields[pos];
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
            if (text && options.testFlag(LocateOption::PartialKey))
                left = QStringLiteral("substr(%1, 1, %2)").arg(column).arg(v.toString().size());
            QString mark = QStringLiteral("?");
            if (text && options.testFlag(LocateOption::CaseInsensitive)) {
                left = dl.caseInsensitive(left);
                mark = dl.caseInsensitive(mark);
            }
            // An empty field reads as 0, false or '': it matches those values too.
            const bool isEmptyValue = v == emptyValue(f.type) && f.type != FieldType::Date;
            if (isEmptyValue)
                parts << QStringLiteral("(%1 = %2 OR %3 IS NULL)").arg(left, mark, column);
            else
                parts << QStringLiteral("%1 = %2").arg(left, mark);
            c.params << bound;
        }
        c.sql = parts.join(QLatin1String(" AND "));
        return c;
    }

    void checkOpen(const Table& t)
    {
        if (!t.isActive())
            throw EngineError(
                GeneralError, QStringLiteral("Cannot perform this operation on a closed dataset"));
    }

} // namespace

bool Table::landOnFound(const QVariantList& row)
{
    if (row.isEmpty())
        return false;
    // Its position is not counted until someone asks for it.
    remember(row);
    d->cache.startRun({ row }, 0);
    d->stepRows = FirstStepRows;
    return landOn(Landing { row, UnknownPosition });
}

bool Table::locate(const QStringList& fields, const QVariantList& values, LocateOptions options)
{
    checkOpen(*this);
    if (isEditing())
        post();
    const Cond c = matchCondition(m_db, d->shape, fields, values, options, m_tableName);
    const QList<QVariantList> rows = d->keyset().rows(c, false, 1);
    return !rows.isEmpty() && landOnFound(rows.first());
}

bool Table::locate(const QString& field, const QVariant& value, LocateOptions options)
{
    return locate(QStringList { field }, QVariantList { value }, options);
}

QVariant Table::lookup(
    const QStringList& fields, const QVariantList& values, const QString& resultField)
{
    checkOpen(*this);
    const int pos = d->shape.fieldPos(resultField);
    if (pos < 0)
        throw EngineError(FieldNotFound,
            QStringLiteral("Field '%1' not found in table %2").arg(resultField, m_tableName));
    const Cond c = matchCondition(m_db, d->shape, fields, values, {}, m_tableName);
    const QList<QVariantList> rows = d->keyset().rows(c, false, 1);
    return rows.isEmpty() ? QVariant() : rows.first().value(pos);
}

bool Table::findKey(const QVariantList& key)
{
    checkOpen(*this);
    if (isEditing())
        post();
    if (key.isEmpty() || key.size() > d->order.keys().size())
        return false;
    const QVariantList values = d->order.convertSearch(d->shape, key);
    if (key.size() == d->order.indexFieldCount() && !d->known.isEmpty() && holdsFreshTableLock()) {
        const auto it = d->known.constFind(keyBytes(values, int(values.size())));
        if (it != d->known.constEnd())
            return landOnFound(QVariantList(*it));
    }
    return landOnFound(d->keyset().firstWithKey(values));
}

void Table::findNearest(const QVariantList& key)
{
    checkOpen(*this);
    if (isEditing())
        post();
    const QVariantList values
        = d->order.convertSearch(d->shape, key.mid(0, d->order.keys().size()));
    if (values.isEmpty()) {
        first();
        return;
    }
    // The first row with that key, else the first beyond it, else the last row.
    KeysetSql& s = d->keyset();
    QVariantList row = s.firstWithKey(values);
    if (row.isEmpty()) {
        const QList<QVariantList> rows = s.afterKey(values, true, 1);
        if (!rows.isEmpty())
            row = rows.first();
    }
    if (!row.isEmpty())
        landOnFound(row);
    else
        last();
}

void Table::refresh()
{
    if (!isActive())
        return;
    if (isEditing())
        post();
    // Find the row by its stored values, not the ones read before; gone, stay at its place.
    const QVariantList keep
        = currentRow().isEmpty() ? QVariantList() : d->keyset().readByIdentity(currentRow());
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
    if (!m_db.withLockRetries([&] { return locks.tryLockTable(d->holder, table); }))
        throw EngineError(
            TableLocked, QStringLiteral("Table %1 is locked by another user").arg(m_tableName));
    m_tableLocked = true;
    // What was read before the lock may have changed since: read the current row again, so
    // that every row read from now on is as stored.
    d->lockFresh = !isEditing();
    if (d->lockFresh) {
        refresh();
        d->lockSerial = m_db.writeSerial();
    }
}

void Table::unlockTable()
{
    if (!m_tableLocked)
        return;
    const QString table = d->def.name();
    // A row being edited under the table lock took no record lock: it takes one now, before
    // the table lock goes (nobody else can hold it yet).
    if (state() == State::Edit && !d->recordLocked && d->haveHolder) {
        const QVariantList key = d->keyset().identityValues(currentRow());
        if (m_db.locks().tryLockRecord(d->holder, table, key)) {
            d->recordLocked = true;
            d->lockedKey = key;
        }
    }
    if (d->haveHolder)
        m_db.locks().unlockTable(d->holder, table);
    m_tableLocked = false;
    d->lockFresh = false;
    d->known.clear();
}

} // namespace db
