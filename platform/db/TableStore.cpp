#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/FieldValue.h"
#include "platform/db/Table.h"
#include "platform/db/TablePrivate.h"

#include <QSqlQuery>
#include <optional>

// A table cursor's changes: the record lock and fresh reading of an edit, the statements that
// store and delete (their texts kept per shape), and the rows known under a table lock.

namespace db {

// ---------------------------------------------------------------- editing

bool Table::holdsFreshTableLock() const
{
    return m_tableLocked && d->lockFresh && m_db.writeSerial() == d->lockSerial;
}

QByteArray keyBytes(const QVariantList& values, int n)
{
    QByteArray bytes;
    bytes.reserve(n * 10);
    const auto raw
        = [&bytes](const auto& v) { bytes.append(reinterpret_cast<const char*>(&v), sizeof v); };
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
    QVariantList fresh;
    const auto read = [&] { fresh = s.readByIdentity(original); };
    const QVariantList key = s.identityValues(original);
    if (!d->foundKey.isEmpty() && key == d->foundKey && !d->foundEdited) {
        d->foundEdited = true;
        d->findsEdited = qMin(d->findsEdited + 1, 4);
    }
    LockManager& locks = m_db.locks();
    const QString table = d->def.name();
    if (!d->softKey.isEmpty()) {
        const QVariantList soft = d->softKey;
        d->softKey.clear();
        if (soft == key && !m_tableLocked && locks.keepRecord(d->holder, table, key)) {
            d->recordLocked = true;
            d->lockedKey = key;
            // Read after the lock was had, and nothing written outside the cursors since.
            if (m_db.writeSerial() == d->softSerial)
                return original;
            read();
            if (fresh.isEmpty()) {
                doEndEdit();
                throw EngineError(
                    RecordNotFound, QStringLiteral("Record has been deleted by another user"));
            }
            return fresh;
        }
        if (soft != key || m_tableLocked)
            locks.unlockRecord(d->holder, table, soft);
    }
    if (!m_tableLocked) {
        // The row is read again once the lock is held (a backend sends both together).
        if (!m_db.withLockRetries(
                [&] { return locks.tryLockRecordAndRead(d->holder, table, key, read); }))
            throw EngineError(RecordLocked, QStringLiteral("Record locked by another user"));
        d->recordLocked = true;
        d->lockedKey = key;
    } else {
        read();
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

QVariantList Table::insertRow(
    const Backend::InsertStatement& statement, const QVariantList& params)
{
    // An insert meets a table lock held by another cursor as an edit does.
    Backend& b = m_db.backend();
    LockManager& locks = m_db.locks();
    const QString table = d->def.name();
    const auto refused = [&] {
        return EngineError(
            TableLocked, QStringLiteral("Table %1 is locked by another user").arg(m_tableName));
    };
    if (!m_tableLocked && !m_db.inTransaction() && !statement.alone.isEmpty()) {
        // Alone, where the backend can: one statement that takes the table's hold in itself.
        std::optional<QVariantList> raw;
        if (!m_db.withLockRetries([&] {
                if (!locks.mayShareTable(d->holder, table))
                    return false;
                raw = b.insertRowAlone(statement, params);
                return raw.has_value();
            }))
            throw refused();
        return *raw;
    }
    // One statement is atomic by itself; alone it still runs as a write transaction, begun
    // once the table's hold is had (PostgreSQL sends both in one round trip).
    bool share = !m_tableLocked;
    std::optional<Transaction> txn;
    const auto begin = [&] {
        if (!m_db.inTransaction())
            txn.emplace(m_db);
    };
    if (share) {
        const bool held = m_db.withLockRetries([&] {
            if (locks.tryShareTableAndRead(d->holder, table, begin))
                return true;
            txn.reset(); // begun meanwhile: ends unused
            return false;
        });
        if (!held)
            throw refused();
    } else {
        begin();
    }
    try {
        const QVariantList raw = b.insertRow(statement, params);
        if (share) {
            // Let go inside the transaction, the hold stays for other processes until it
            // ends (a server may release it together with the end).
            share = false;
            locks.unshareTable(d->holder, table);
        }
        if (txn)
            txn->commit();
        return raw;
    } catch (...) {
        if (share)
            locks.unshareTable(d->holder, table);
        throw;
    }
}

QVariantList Table::doStore(
    bool inserting, const QVariantList& values, const QVariantList& original)
{
    KeysetSql& s = d->keyset();
    Backend& b = m_db.backend();
    m_db.rowsChanged();
    const QList<FieldDef>& fields = d->shape.fields;
    const QString table = d->def.name();
    d->change = Private::Change::None;
    if (inserting) {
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
            statement
                = d->inserts.insert(given, b.insertStatement(d->def, columns, d->shape.selectExprs));
        }
        const QVariantList raw = insertRow(*statement, params);
        QVariantList stored;
        stored.reserve(d->shape.selectExprs.size());
        for (int i = 0; i < fields.size(); ++i)
            stored << b.fromStorage(fields[i].type, raw.value(i));
        if (d->shape.hasRowId())
            stored << raw.value(fields.size());
        d->change = Private::Change::Insert;
        return stored;
    }
    QByteArray changed(fields.size(), 'n');
    QVariantList params;
    QVariantList after = original;
    bool touchesBase = false;
    bool touchesKey = false;
    for (int i = 0; i < fields.size(); ++i) {
        if (values.value(i) == original.value(i)
            && values.value(i).isNull() == original.value(i).isNull())
            continue;
        changed[i] = 'y';
        params << b.toStorage(fields[i].type, values.value(i));
        after[i] = values.value(i);
        touchesBase = touchesBase || d->baseFields.value(i, true);
        touchesKey = touchesKey || d->keyFields.value(i, true);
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
    const QString what = QStringLiteral("Update table %1").arg(m_tableName);
    // Inside a transaction, an update of a row this cursor holds that changes no key cannot
    // fail on the data (its values were checked on entry): it may go with the next statement.
    if (!hasRowId && !touchesKey && (d->recordLocked || m_tableLocked) && m_db.inTransaction()
        && b.deferWrite(m_db, *text, params, what)) {
        d->change = Private::Change::Update;
        return after;
    }
    std::optional<Transaction> txn;
    if (!m_db.inTransaction())
        txn.emplace(m_db);
    int affected = 0;
    forQuery(m_db, *text, params, what, [&](Rows& q) {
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
    m_db.rowsChanged();
    LockManager& locks = m_db.locks();
    const QString table = d->def.name();
    const QVariantList key = s.identityValues(original);
    if (!d->softKey.isEmpty()) {
        // A lock taken with a find goes; the delete takes its own (asking nothing again).
        locks.unlockRecord(d->holder, table, d->softKey);
        d->softKey.clear();
    }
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

} // namespace db
