#include "platform/db/Table.h"

#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/FieldValue.h"
#include "platform/db/TablePrivate.h"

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
    d->identityIsIndex = d->keysKnowable && d->order.indexFieldCount() == d->shape.identityPos.size();
    for (int i = 0; d->identityIsIndex && i < d->order.indexFieldCount(); ++i)
        d->identityIsIndex = d->order.keys()[i].pos == d->shape.identityPos[i];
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

// ---------------------------------------------------------------- open and close

QList<FieldDef> Table::doDescribe()
{
    d->haveDef = false;
    // The open hold is taken first and the structure read once it is held (a restructure
    // holds the table exclusively): PostgreSQL sends both in one round trip.
    LockManager& locks = m_db.locks();
    if (d->haveHolder)
        locks.releaseHolder(d->holder);
    d->holder = locks.newHolder();
    d->haveHolder = true;
    const QString table = m_tableName;
    const bool exclusive = m_exclusive;
    bool held = false;
    try {
        held = m_db.withLockRetries([&] {
            return locks.tryOpenTableAndRead(
                d->holder, table, exclusive, [&] { storedDefinition(); });
        });
    } catch (...) {
        locks.releaseHolder(d->holder);
        d->haveHolder = false;
        throw;
    }
    if (!held) {
        locks.releaseHolder(d->holder);
        d->haveHolder = false;
        throw EngineError(TableLocked,
            exclusive ? QStringLiteral("Table %1 is in use by another user").arg(m_tableName)
                      : QStringLiteral("Table %1 is opened exclusively by another user")
                            .arg(m_tableName));
    }
    try {
        describeStored();
    } catch (...) {
        locks.releaseHolder(d->holder);
        d->haveHolder = false;
        throw;
    }
    return d->shape.fields;
}

void Table::describeStored()
{
    d->shape = TableShape::of(m_db, d->def);
    d->cache.setIdentity(d->shape.identityPos);
    d->keyFields = QList<bool>(d->shape.fields.size(), false);
    for (int i = 0; i < d->shape.fields.size(); ++i)
        d->keyFields[i] = d->shape.fields[i].type == FieldType::AutoInc;
    for (const IndexDef& index : d->def.indexes()) {
        if (!(index.options & (IndexOption::Unique | IndexOption::Primary)))
            continue;
        for (const QString& name : index.fields) {
            const int pos = d->shape.fieldPos(name);
            if (pos >= 0)
                d->keyFields[pos] = true;
        }
    }
    d->filterCond.reset();
    if (m_filtered && !m_filter.trimmed().isEmpty())
        d->filterCond
            = FilterExpression::toSql(m_filter, d->shape.fields, m_db.backend(), m_db.dialect());
    rebuildOrder();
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
    if (!d->reconnectConnection) {
        d->reconnectConnection
            = QObject::connect(&m_db, &Database::reconnected, this, [this] { takeHoldsAgain(); });
    }
    d->cache.clear();
    d->cache.resetPeak();
    if (d->sql)
        d->sql->readAfresh();
    d->change = Private::Change::None;
    // The holder and its open hold were taken with the structure (doDescribe).
}

void Table::takeHoldsAgain()
{
    if (!isActive())
        return;
    // Whatever the old connection held went with it.
    const bool relock = isEditing() && d->recordLocked;
    const QVariantList key = d->lockedKey;
    d->haveHolder = false;
    d->recordLocked = false;
    d->lockedKey.clear();
    m_tableLocked = false;
    d->lockFresh = false;
    d->known.clear();
    if (!isEditing())
        d->cache.clear();
    if (d->sql)
        d->sql->readAfresh();
    LockManager& locks = m_db.locks();
    d->holder = locks.newHolder();
    d->haveHolder = true;
    const QString table = m_tableName;
    const bool exclusive = m_exclusive;
    if (!m_db.withLockRetries([&] { return locks.tryOpenTable(d->holder, table, exclusive); })) {
        locks.releaseHolder(d->holder);
        d->haveHolder = false;
        return;
    }
    if (relock
        && m_db.withLockRetries([&] { return locks.tryLockRecord(d->holder, table, key); })) {
        d->recordLocked = true;
        d->lockedKey = key;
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

Cond locateCondition(Database& db, const TableShape& shape, const QStringList& fields,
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

namespace {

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
    const Cond c = locateCondition(m_db, d->shape, fields, values, options, m_tableName);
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
    const Cond c = locateCondition(m_db, d->shape, fields, values, {}, m_tableName);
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
    if (!d->foundKey.isEmpty() && !d->foundEdited)
        d->findsEdited = qMax(0, d->findsEdited - 1);
    d->foundKey.clear();
    d->foundEdited = false;
    if (key.size() == d->order.indexFieldCount() && !d->known.isEmpty() && holdsFreshTableLock()) {
        const auto it = d->known.constFind(keyBytes(values, int(values.size())));
        if (it != d->known.constEnd())
            return landOnFound(QVariantList(*it));
    }
    QVariantList row;
    if (!findWithLock(values, row))
        row = d->keyset().firstWithKey(values);
    if (!row.isEmpty())
        d->foundKey = d->keyset().identityValues(row);
    return landOnFound(row);
}

bool Table::findWithLock(const QVariantList& values, QVariantList& row)
{
    LockManager& locks = m_db.locks();
    const QString table = d->def.name();
    if (!d->softKey.isEmpty()) {
        if (values == d->softKey)
            return false; // still held (or taken away): a plain reading will do
        locks.unlockRecord(d->holder, table, d->softKey);
        d->softKey.clear();
    }
    if (d->findsEdited < 2 || m_tableLocked || !d->identityIsIndex || !m_db.inTransaction()
        || values.size() != d->order.indexFieldCount() || !locks.takesSoftLocks())
        return false;
    bool ran = false;
    const bool locked = locks.tryLockRecordSoftlyAndRead(
        d->holder, table, values, [&] { row = d->keyset().firstWithKey(values); }, ran);
    if (!locked)
        return ran; // refused: what was read stands, without the lock
    if (row.isEmpty() || d->keyset().identityValues(row) != values) {
        locks.unlockRecord(d->holder, table, values);
        return true;
    }
    d->softKey = values;
    d->softSerial = m_db.writeSerial();
    return true;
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

QVariantList Table::rowNear(const QVariantList& key)
{
    checkOpen(*this);
    const QVariantList values
        = d->order.convertSearch(d->shape, key.mid(0, d->order.keys().size()));
    if (values.isEmpty())
        return QVariantList();
    KeysetSql& s = d->keyset();
    QVariantList row = s.firstWithKey(values);
    if (row.isEmpty()) {
        const QList<QVariantList> rows = s.afterKey(values, true, 1);
        if (!rows.isEmpty())
            row = rows.first();
    }
    return row;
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
