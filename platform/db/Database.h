#pragma once

#include "platform/db/EngineError.h"

#include <QHash>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace db {

class Session;
class Dialect;
class LockManager;
class Backend;
class TableDef;

/** One connection to the shared database, named (for example "Brovane") and bound to a
 *  session. Local sessions open an SQLite file in folder(); remote sessions open the database
 *  remoteDatabaseName() on the session's PostgreSQL server. Connects on first use; the
 *  before-connect hook runs before every connection and may abandon it. */
class Database : public QObject {
    Q_OBJECT
public:
    /** The hook may set the folder, remote database name and so on. Returning false abandons
     *  the connection: connect() then throws EngineError(ConnectionAbandoned) and the hook is
     *  expected to have told the user why. */
    using BeforeConnect = std::function<bool(Database&)>;

    Database(Session& session, QString databaseName, QObject* parent = nullptr);
    ~Database() override;

    Session& session() const { return m_session; }
    const QString& databaseName() const { return m_databaseName; }

    void setFolder(const QString& folder) { m_folder = folder; }
    const QString& folder() const { return m_folder; }
    void setRemoteDatabaseName(const QString& name) { m_remoteDatabaseName = name; }
    const QString& remoteDatabaseName() const { return m_remoteDatabaseName; }
    /** SQLite only: the file name inside folder(); "<databaseName>.db" unless set. */
    void setFileName(const QString& fileName) { m_fileName = fileName; }
    QString filePath() const;

    void setBeforeConnect(BeforeConnect hook) { m_beforeConnect = std::move(hook); }

    /** A connection that only reads (set before connecting): nothing is written, not even
     *  the journal's settings, so a database in a read-only folder can be read. Writes are
     *  refused with EngineError(ReadOnly). */
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly; }

    /** Connects unless connected; EngineError(ConnectionFailed) or (ConnectionAbandoned).
     *  After a lost connection (connectionLost()), the first use once the event loop has run
     *  (the next command) connects again, and every open table takes its holds again
     *  (reconnected()); until then every use fails with EngineError(ConnectionLost). */
    void connect();
    void disconnect();
    /** Connected and not lost. */
    bool isConnected() const;
    /** The backend found the connection gone (the server restarted or stopped answering).
     *  The error it raises says so once; what the failed command still tries (rollbacks,
     *  closing cursors) reaches no server, and the next command connects again. */
    void connectionLost();
    bool isLost() const { return m_lost; }
    /** True when the SQLite file lies on a network share (WAL is then not used). */
    bool isOnNetworkPath() const;

    /** Backend pieces; valid once connected. */
    Dialect& dialect();
    LockManager& locks();
    /** The Qt connection, for the engine's own classes, tests and benchmarks. */
    QSqlDatabase sql();
    /** The engine behind this connection (SQLite or PostgreSQL); valid once connected. For the
     *  engine layer's own classes. */
    Backend& backend();

    /** Checks that the stored tables (and their indexes) hang together, before they are
     *  written into: EngineError(ConnectionFailed) naming the damage. The SQLite file's own
     *  start checks only the pages it writes itself; see SqliteBackend. */
    void checkTables(const QStringList& tables);

    QStringList tableNames();
    /** The stored structures of those of `tables` that exist, by lower-case name, read in
     *  few round trips (a start that compares every table it uses). */
    QHash<QString, TableDef> storedTables(const QStringList& tables);
    bool tableExists(const QString& tableName);

    /** Writes pending work to disk. Outside a transaction every store is already durable. */
    void flush();

    // Transactions nest: the outermost begin starts one (BEGIN IMMEDIATE on SQLite), inner ones
    // take savepoints. Prefer the Transaction guard below.
    void beginTransaction();
    void commit();
    void rollback();
    bool inTransaction() const { return m_transactionDepth > 0; }

    /** Runs a statement with positional parameters; throws EngineError mapped from the backend. */
    void exec(const QString& sql, const QVariantList& params = {});

    /** Counts a statement that may have changed rows other than through a table cursor
     *  (exec(), a query's execSQL()); writeSerial() tells whether one ran since. */
    void noteWrite()
    {
        ++m_writeSerial;
        rowsChanged();
    }
    quint64 writeSerial() const { return m_writeSerial; }

    /** Counts of rows worked out by cursors (a count under a range, the rows before a key),
     *  shared between the cursors of this connection, so that two cursors over the same order
     *  (a list and its Find's lookup) count once. A cursor takes a count only when it was worked
     *  out after the cursor last read afresh (the moment readAfresh() gave it then), and no row
     *  was written through this connection since: what it shows is never older than its last
     *  reading. `key` is the counting statement with its values. */
    quint64 readAfresh() { return ++m_readMoment; }
    std::optional<int> sharedCount(const QString& key, quint64 freshSince) const;
    void shareCount(const QString& key, int count);
    /** Rows may have changed through this connection: no count is shared from before. */
    void rowsChanged() { m_sharedCounts.clear(); }

    /** How many times a cursor of this connection has waited for a lock (lockWaitMs each)
     *  before trying again, since the connection was made. */
    quint64 lockRetries() const { return m_lockRetries; }
    /** Tries `attempt` once and then the session's lockRetryCount more times, lockWaitMs
     *  apart (each wait counted in lockRetries()); true as soon as it succeeds. */
    bool withLockRetries(const std::function<bool()>& attempt);

signals:
    void connected();
    /** Connected again after a lost connection: what was held on the old one (open holds,
     *  record and table locks) is gone and is to be taken again. */
    void reconnected();
    /** A transaction (or an inner savepoint) was rolled back: rows read since may be gone. */
    void rolledBack();

private:
    Session& m_session;
    QString m_databaseName;
    QString m_folder;
    QString m_remoteDatabaseName;
    QString m_fileName;
    QString m_connectionName;
    BeforeConnect m_beforeConnect;
    int m_transactionDepth = 0;
    quint64 m_lockRetries = 0;
    quint64 m_writeSerial = 0;
    quint64 m_readMoment = 0;
    struct SharedCount {
        int count = 0;
        quint64 moment = 0; // the last readAfresh() before it was worked out
    };
    QHash<QString, SharedCount> m_sharedCounts;
    std::unique_ptr<Backend> m_backend;
    std::unique_ptr<Dialect> m_dialect;
    std::unique_ptr<LockManager> m_locks;
    bool m_open = false;
    bool m_readOnly = false;
    bool m_lost = false;
    bool m_mayReconnect = false; // the command that met the loss has ended
};

/** Rolls back unless commit() was called. */
class Transaction {
public:
    explicit Transaction(Database& db)
        : m_db(db)
    {
        m_db.beginTransaction();
    }
    ~Transaction()
    {
        if (!m_done) {
            try {
                m_db.rollback();
            } catch (...) {
                // a failed rollback leaves the connection to report on its next use
            }
        }
    }
    void commit()
    {
        m_db.commit();
        m_done = true;
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    Database& m_db;
    bool m_done = false;
};

} // namespace db
