#include "platform/db/postgres/PostgresLockManager.h"

#include "platform/db/EngineError.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QMutexLocker>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <cmath>

namespace db {


qint64 PostgresLockManager::tableKey(const QString& table)
{
    return qint64(lockHash("table", table));
}

qint64 PostgresLockManager::openKey(const QString& table)
{
    return qint64(lockHash("open", table));
}

QPair<qint32, qint32> PostgresLockManager::recordKey(const QString& table, const QVariantList& key)
{
    const auto t = std::uint32_t(lockHash("records", table));
    const auto k = std::uint32_t(lockHash("record", table, key));
    return { qint32(t), qint32(k) };
}

PostgresLockManager::PostgresLockManager(QString connectionName, Opener opener)
    : m_connectionName(std::move(connectionName))
    , m_opener(std::move(opener))
{
}

PostgresLockManager::~PostgresLockManager()
{
    if (!m_open)
        return;
    // Closing the session drops every advisory lock it holds.
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

QSqlDatabase PostgresLockManager::connection()
{
    if (!m_open) {
        m_opener(m_connectionName);
        m_open = true;
    }
    return QSqlDatabase::database(m_connectionName, false);
}

QVariant PostgresLockManager::call(const QString& sql)
{
    QSqlQuery q(connection());
    if (!q.exec(sql) || !q.next()) {
        const QSqlError e = q.lastError();
        throw EngineError(ConnectionFailed,
            QStringLiteral("The lock service of the database server failed: %1")
                .arg(e.databaseText().trimmed().isEmpty() ? e.text() : e.databaseText().trimmed()));
    }
    return q.value(0);
}

namespace {

    QString keyArguments(bool pair, qint64 big, qint32 a, qint32 b)
    {
        if (pair)
            return QStringLiteral("CAST(%1 AS integer), CAST(%2 AS integer)").arg(a).arg(b);
        return QStringLiteral("CAST(%1 AS bigint)").arg(big);
    }

} // namespace

bool PostgresLockManager::serverTry(const Key& key, bool exclusive)
{
    const QString fn = exclusive ? QStringLiteral("pg_try_advisory_lock")
                                 : QStringLiteral("pg_try_advisory_lock_shared");
    return call(
        QStringLiteral("SELECT %1(%2)").arg(fn, keyArguments(key.pair, key.big, key.a, key.b)))
        .toBool();
}

void PostgresLockManager::serverRelease(const Key& key, bool exclusive)
{
    const QString fn = exclusive ? QStringLiteral("pg_advisory_unlock")
                                 : QStringLiteral("pg_advisory_unlock_shared");
    call(QStringLiteral("SELECT %1(%2)").arg(fn, keyArguments(key.pair, key.big, key.a, key.b)));
}

LockManager::HolderId PostgresLockManager::newHolder()
{
    QMutexLocker lock(&m_mutex);
    const HolderId id = m_nextHolder++;
    m_holders.insert(id, true);
    return id;
}

void PostgresLockManager::releaseHolder(HolderId holder)
{
    QMutexLocker lock(&m_mutex);
    if (!m_holders.remove(holder))
        return;
    QList<QPair<Key, Hold>> held;
    for (const auto& [key, holders] : m_holds) {
        const auto it = holders.find(holder);
        if (it != holders.end())
            held << qMakePair(key, it->second);
    }
    for (const auto& [key, hold] : held) {
        for (int i = 0; i < hold.exclusive; ++i)
            release(holder, key, true);
        for (int i = 0; i < hold.shared; ++i)
            release(holder, key, false);
    }
}

std::optional<bool> PostgresLockManager::check(
    HolderId holder, const Key& key, bool exclusive) const
{
    if (!m_holders.contains(holder))
        throw EngineError(GeneralError, QStringLiteral("Unknown lock holder %1.").arg(holder));
    const auto it = m_holds.find(key);
    if (it == m_holds.end())
        return true;
    int shared = 0;
    int excl = 0;
    for (const auto& [other, hold] : it->second) {
        shared += hold.shared;
        excl += hold.exclusive;
        if (other != holder && (hold.exclusive > 0 || (exclusive && hold.shared > 0)))
            return std::nullopt;
    }
    return exclusive ? excl == 0 : shared == 0;
}

void PostgresLockManager::grant(HolderId holder, const Key& key, bool exclusive)
{
    Hold& mine = m_holds[key][holder];
    (exclusive ? mine.exclusive : mine.shared) += 1;
}

bool PostgresLockManager::acquire(HolderId holder, const Key& key, bool exclusive)
{
    const std::optional<bool> needServer = check(holder, key, exclusive);
    if (!needServer || (*needServer && !serverTry(key, exclusive)))
        return false;
    grant(holder, key, exclusive);
    return true;
}

bool PostgresLockManager::drop(HolderId holder, const Key& key, bool exclusive)
{
    auto keyIt = m_holds.find(key);
    if (keyIt == m_holds.end())
        return false;
    Holders& holders = keyIt->second;
    auto it = holders.find(holder);
    if (it == holders.end())
        return false;
    int& count = exclusive ? it->second.exclusive : it->second.shared;
    if (count == 0)
        return false; // nothing of this kind held: an unlock without its lock changes nothing
    --count;
    if (it->second.shared == 0 && it->second.exclusive == 0)
        holders.erase(it);
    int left = 0;
    for (const auto& [other, hold] : holders)
        left += exclusive ? hold.exclusive : hold.shared;
    if (holders.empty())
        m_holds.erase(keyIt);
    return left == 0;
}

void PostgresLockManager::release(HolderId holder, const Key& key, bool exclusive)
{
    if (drop(holder, key, exclusive))
        serverRelease(key, exclusive);
}

bool PostgresLockManager::tryLockRecord(
    HolderId holder, const QString& table, const QVariantList& key)
{
    QMutexLocker lock(&m_mutex);
    const Key tableHold { false, tableKey(table), 0, 0 };
    const auto r = recordKey(table, key);
    const Key recordHold { true, 0, r.first, r.second };
    const std::optional<bool> tableServer = check(holder, tableHold, false);
    if (!tableServer)
        return false;
    const std::optional<bool> recordServer = check(holder, recordHold, true);
    if (!recordServer)
        return false;
    if (*tableServer && *recordServer) {
        // Both in one round trip, the table's hold first: 0 neither, 1 the table's only, 2 both.
        const int got = call(QStringLiteral("SELECT CASE WHEN pg_try_advisory_lock_shared(%1) THEN "
                                            "CASE WHEN pg_try_advisory_lock(%2) THEN 2 ELSE 1 END "
                                            "ELSE 0 END")
                                 .arg(keyArguments(false, tableHold.big, 0, 0),
                                     keyArguments(true, 0, recordHold.a, recordHold.b)))
                            .toInt();
        if (got == 1)
            serverRelease(tableHold, false);
        if (got != 2)
            return false;
    } else if (*tableServer) {
        if (!serverTry(tableHold, false))
            return false;
    } else if (*recordServer) {
        if (!serverTry(recordHold, true))
            return false;
    }
    grant(holder, tableHold, false);
    grant(holder, recordHold, true);
    return true;
}

void PostgresLockManager::unlockRecord(
    HolderId holder, const QString& table, const QVariantList& key)
{
    QMutexLocker lock(&m_mutex);
    const auto r = recordKey(table, key);
    const Key recordHold { true, 0, r.first, r.second };
    const Key tableHold { false, tableKey(table), 0, 0 };
    const auto it = m_holds.find(recordHold);
    if (it == m_holds.end() || !it->second.contains(holder) || it->second.at(holder).exclusive == 0)
        return;
    QStringList calls;
    if (drop(holder, recordHold, true))
        calls << QStringLiteral("pg_advisory_unlock(%1)")
                     .arg(keyArguments(true, 0, recordHold.a, recordHold.b));
    if (drop(holder, tableHold, false))
        calls << QStringLiteral("pg_advisory_unlock_shared(%1)")
                     .arg(keyArguments(false, tableHold.big, 0, 0));
    if (!calls.isEmpty())
        call(QStringLiteral("SELECT ") + calls.join(QLatin1String(", ")));
}

bool PostgresLockManager::tryLockTable(HolderId holder, const QString& table)
{
    QMutexLocker lock(&m_mutex);
    return acquire(holder, Key { false, tableKey(table), 0, 0 }, true);
}

void PostgresLockManager::unlockTable(HolderId holder, const QString& table)
{
    QMutexLocker lock(&m_mutex);
    release(holder, Key { false, tableKey(table), 0, 0 }, true);
}

bool PostgresLockManager::tryOpenTable(HolderId holder, const QString& table, bool exclusive)
{
    QMutexLocker lock(&m_mutex);
    return acquire(holder, Key { false, openKey(table), 0, 0 }, exclusive);
}

void PostgresLockManager::closeTable(HolderId holder, const QString& table)
{
    QMutexLocker lock(&m_mutex);
    const Key openHold { false, openKey(table), 0, 0 };
    const auto it = m_holds.find(openHold);
    if (it == m_holds.end())
        return;
    const auto mine = it->second.find(holder);
    if (mine == it->second.end())
        return;
    // A holder opens a table once at a time; drop whichever hold the open took.
    const bool exclusive = mine->second.exclusive > 0;
    release(holder, openHold, exclusive);
}

} // namespace db
