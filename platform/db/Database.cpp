/*
 * Opens one database connection when it is first needed and runs transactions, lock retries and
 * shared row counts on top of it. The accessors for the dialect, locks, backend and Qt connection
 * go through connect() first, so callers need not connect beforehand. m_open, m_lost and
 * m_mayReconnect decide whether connect() does nothing, refuses, or connects again after a loss.
 * m_transactionDepth turns nested begins into savepoints, which commit() and rollback() close from
 * the inside out. A mutex-guarded list of databases lets one connection ask its neighbours on the
 * same thread to let go.
 */
#include "platform/db/Database.h"

#include "platform/db/Backend.h"
#include "platform/db/Dialect.h"
#include "platform/db/LockManager.h"
#include "platform/db/Session.h"

#include <QAtomicInteger>
#include <QDir>
#include <QMutex>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QTimer>
#include <vector>

namespace db {

namespace {
    // Makes each Qt connection name unique, because Qt looks connections up by name: two Database
    // objects for "Brovane" could become pantrio-Brovane-1 and pantrio-Brovane-2.
    QAtomicInteger<quint64> s_connectionSerial;
    // Every Database of the process, for the lock retries (see withLockRetries).
    QMutex s_databasesMutex;
    // Non-owning pointers: the constructor adds and the destructor removes, both under
    // s_databasesMutex.
    std::vector<Database*> s_databases;
}

Database::Database(Session& session, QString databaseName, QObject* parent)
    : QObject(parent)
    , m_session(session)
    , m_databaseName(std::move(databaseName))
    , m_connectionName(QStringLiteral("pantrio-%1-%2")
                           .arg(m_databaseName)
                           .arg(s_connectionSerial.fetchAndAddOrdered(1) + 1))
{
    const QMutexLocker lock(&s_databasesMutex);
    s_databases.push_back(this);
}

Database::~Database()
{
    {
        // Leaves the list before disconnecting. withLockRetries() holds the same mutex while it
        // walks the list, so it cannot call into an object that is being destroyed.
        const QMutexLocker lock(&s_databasesMutex);
        std::erase(s_databases, this);
    }
    try {
        disconnect();
    } catch (...) {
        // closing a connection that already failed has nothing left to report
    }
}

QString Database::filePath() const
{
    // With folder "/data" and no file name set, the database Brovane gives "/data/Brovane.db".
    const QString file = m_fileName.isEmpty() ? m_databaseName + QStringLiteral(".db") : m_fileName;
    return QDir(m_folder).filePath(file);
}

void Database::connect()
{
    if (m_open && !m_lost)
        return;
    const bool again = m_lost;
    if (m_lost) {
        if (!m_mayReconnect)
            throw EngineError(ConnectionLost,
                QStringLiteral("The connection to the database %1 was lost.").arg(m_databaseName));
        // Clears away the dead connection first, while m_lost is still set, so that disconnect()
        // sends no ROLLBACK over it.
        disconnect();
        m_lost = false;
    }
    if (m_beforeConnect && !m_beforeConnect(*this)) {
        throw EngineError(ConnectionAbandoned,
            QStringLiteral("The connection to the database %1 was abandoned.").arg(m_databaseName));
    }
    // Opened through a local pointer: if open() throws, m_backend is not replaced and m_open stays
    // false.
    std::unique_ptr<Backend> backend = Backend::create(*this);
    backend->open(m_connectionName);
    m_backend = std::move(backend);
    m_dialect = m_backend->makeDialect();
    m_locks = m_backend->makeLockManager();
    m_transactionDepth = 0;
    rowsChanged();
    // Set before the signals, so that a slot using this database passes straight through connect()
    // instead of connecting a second time.
    m_open = true;
    emit connected();
    if (again)
        emit reconnected();
}

void Database::connectionLost()
{
    if (m_lost || !m_open)
        return;
    m_lost = true;
    m_mayReconnect = false;
    rowsChanged();
    // The command that met the loss ends before the next one may connect again.
    QTimer::singleShot(0, this, [this] { m_mayReconnect = true; });
}

void Database::disconnect()
{
    if (!m_open)
        return;
    // The result is ignored, since the connection is closing either way.
    if (m_transactionDepth > 0 && !m_lost) {
        QSqlQuery q(QSqlDatabase::database(m_connectionName, false));
        q.exec(QStringLiteral("ROLLBACK"));
    }
    m_transactionDepth = 0;
    m_backend->aboutToClose();
    m_locks.reset();
    m_dialect.reset();
    {
        // The handle must go out of scope before removeDatabase(), which expects no QSqlDatabase
        // copy of the connection to be left in use.
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
    m_backend.reset();
    m_open = false;
}

bool Database::isConnected() const { return m_open && !m_lost; }

// Blocks the calling thread while it waits. With lockRetryCount 3 and lockWaitMs 100 there are up
// to four attempts and three sleeps, so about 300 ms of waiting before false.
bool Database::withLockRetries(const std::function<bool()>& attempt)
{
    for (int i = 0; i <= m_session.lockRetryCount; ++i) {
        if (attempt())
            return true;
        if (i == 0) {
            // What this thread's other connections closed may be what is in the way.
            const QMutexLocker lock(&s_databasesMutex);
            for (Database* other : s_databases) {
                // Limited to this thread because a Qt SQL connection may only be used from the
                // thread that owns it.
                if (other != this && other->thread() == thread() && other->m_backend
                    && other->m_open)
                    other->m_backend->letGo();
            }
        }
        if (i < m_session.lockRetryCount) {
            ++m_lockRetries;
            QThread::msleep(qMax(0, m_session.lockWaitMs));
        }
    }
    return false;
}

bool Database::isOnNetworkPath() const
{
    if (m_backend)
        return m_backend->isOnNetworkPath();
    if (m_session.type == Session::Type::Remote || m_folder.isEmpty())
        return false;
    // Not connected yet: a temporary backend answers from the settings and is dropped again
    // without being opened here.
    return Backend::create(const_cast<Database&>(*this))->isOnNetworkPath();
}

Dialect& Database::dialect()
{
    connect();
    return *m_dialect;
}

LockManager& Database::locks()
{
    connect();
    return *m_locks;
}

Backend& Database::backend()
{
    connect();
    return *m_backend;
}

QSqlDatabase Database::sql()
{
    connect();
    return QSqlDatabase::database(m_connectionName, false);
}

QStringList Database::tableNames() { return backend().tableNames(); }

void Database::checkTables(const QStringList& tables) { backend().checkTables(tables); }

bool Database::tableExists(const QString& tableName)
{
    const QStringList names = tableNames();
    for (const QString& n : names) {
        if (n.compare(tableName, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void Database::flush()
{
    // Every commit is written through to disk (synchronous=FULL on SQLite; the server's own
    // durability on PostgreSQL), so there is nothing buffered on our side to write here.
    connect();
}

// The depth rises only after the statement succeeded, so a failed begin leaves nothing to roll
// back. The second begin runs at depth 1 and creates pantrio_sp1; the matching commit or rollback
// sees depth 2 and names the same savepoint.
void Database::beginTransaction()
{
    if (m_transactionDepth == 0) {
        forQuery(*this, backend().beginTransactionSql(), {}, QString());
        m_locks->transactionChanged(true);
    } else {
        forQuery(
            *this, QStringLiteral("SAVEPOINT pantrio_sp%1").arg(m_transactionDepth), {}, QString());
    }
    ++m_transactionDepth;
}

void Database::commit()
{
    if (m_transactionDepth <= 0)
        throw EngineError(GeneralError, QStringLiteral("Commit without a transaction"));
    if (m_transactionDepth == 1) {
        // If COMMIT throws, the depth stays 1, so the Transaction guard can still roll back.
        forQuery(*this, QStringLiteral("COMMIT"), {}, QString());
        m_transactionDepth = 0;
        m_locks->transactionChanged(false);
        return;
    }
    forQuery(*this, QStringLiteral("RELEASE SAVEPOINT pantrio_sp%1").arg(m_transactionDepth - 1),
        {}, QString());
    --m_transactionDepth;
}

void Database::rollback()
{
    if (m_transactionDepth <= 0)
        throw EngineError(GeneralError, QStringLiteral("Rollback without a transaction"));
    rowsChanged(); // what was counted inside may be undone
    if (m_lost) {
        // The server ended the transaction with the connection.
        m_transactionDepth = 0;
        emit rolledBack();
        return;
    }
    const int depth = m_transactionDepth;
    if (depth == 1) {
        m_transactionDepth = 0; // whatever the engine says, the transaction is over
        try {
            forQuery(*this, QStringLiteral("ROLLBACK"), {}, QString());
        } catch (...) {
            // The lock manager has to hear that the transaction ended even when the ROLLBACK
            // itself failed.
            m_locks->transactionChanged(false);
            throw;
        }
        m_locks->transactionChanged(false);
    } else {
        m_transactionDepth = depth - 1;
        // ROLLBACK TO undoes the work but keeps the savepoint, so the RELEASE is needed to remove
        // it as well.
        exec(QStringLiteral("ROLLBACK TO SAVEPOINT pantrio_sp%1").arg(depth - 1));
        exec(QStringLiteral("RELEASE SAVEPOINT pantrio_sp%1").arg(depth - 1));
    }
    emit rolledBack();
}

std::optional<int> Database::sharedCount(const QString& key, quint64 freshSince) const
{
    const auto it = m_sharedCounts.constFind(key);
    // A count worked out at moment 5 serves a cursor that last read afresh at 5 or earlier; one
    // that read afresh at 6 gets nothing and must count again.
    if (it == m_sharedCounts.constEnd() || it->moment < freshSince)
        return std::nullopt;
    return it->count;
}

void Database::shareCount(const QString& key, int count)
{
    // A few orders are counted at a time; an old count is dropped rather than kept for long.
    constexpr int Kept = 32;
    if (m_sharedCounts.size() >= Kept && !m_sharedCounts.contains(key))
        m_sharedCounts.clear();
    m_sharedCounts.insert(key, SharedCount { count, m_readMoment });
}

void Database::exec(const QString& sql, const QVariantList& params)
{
    // Done before the statement runs, so shared counts are dropped even if it fails.
    noteWrite();
    Backend& b = backend();
    QVariantList bound;
    bound.reserve(params.size());
    for (const QVariant& p : params)
        bound << b.toParameter(p);
    forQuery(*this, sql, bound, QString());
}

} // namespace db
