#pragma once

#include "platform/db/Backend.h"
#include "platform/db/StatementCache.h"
#include "platform/db/postgres/ServerWatch.h"

#include <QHash>
#include <QObject>
#include <QSqlError>
#include <functional>
#include <memory>
#include <vector>

struct pg_conn;

namespace db {

class PostgresLockManager;

/** The client-server engine: a database on a PostgreSQL server through Qt's QPSQL driver.
 *
 *  Connection: the session's remote address and port, the database remoteDatabaseName() (the
 *  database name when that is empty) and the session's remote user. The password is never
 *  handled here: libpq finds it itself (PGPASSFILE or ~/.pgpass, a service file) or the server
 *  authenticates otherwise (peer, certificates). An Internet connection must be encrypted
 *  (sslmode=require, verify-full when a root certificate is configured through
 *  PGSSLROOTCERT or ~/.postgresql/root.crt); a LAN connection prefers encryption.
 *
 *  Statements: parameters are bound on our side as quoted literals (the server resolves their
 *  types from the context, as it does for prepared statements) and every statement is sent in
 *  one round trip; results are read whole, so a statement run while another result is being
 *  read never cuts that result short. Inside a transaction every statement runs under a
 *  savepoint, so that a failed statement (a key violation, say) leaves the transaction usable,
 *  as on SQLite. A write transaction holds a database-wide advisory lock from BEGIN to its end,
 *  so write transactions follow one another as SQLite's BEGIN IMMEDIATE makes them; a
 *  statement waits at most LockTimeoutMs for a lock and then fails with the lock error.
 *
 *  Round trips: what needs no answer of its own goes with the next statement. A record lock
 *  (PostgresLockManager holds its locks on this connection) goes with the read that follows it; an
 * update that cannot fail on the data waits inside its transaction for the next statement
 * (deferWrite); the releases a transaction held over go with its COMMIT or ROLLBACK. Each piece is
 * a statement of its own in the same text, so a read after a lock sees the rows as they are once
 * the lock is held.
 *
 *  Faults: a peer that froze or lost its network must not keep its holds for long, and a
 *  server that stops answering must not freeze the program. The client sends keep-alives and
 *  gives up on unacknowledged data (tcp_user_timeout); the session asks the server to do the
 *  same towards us, to end a transaction left idle (IdleInTransactionTimeoutMs) and to cut a
 *  statement that runs too long (StatementTimeoutMs); a ServerWatch ends a round trip to a
 *  server that no longer answers at all. A connection found gone (the server restarted, the
 *  watch cut it) is reported once as lost (EngineError ConnectionLost) and the Database
 *  connects again on the next command.
 *
 *  Tables: see PostgresSchemaBuilder. */
class PostgresBackend : public Backend {
public:
    explicit PostgresBackend(Database& db);

    QString name() const override { return QStringLiteral("postgres"); }
    bool statementsTravel() const override { return true; }
    QSqlDatabase open(const QString& connectionName) override;
    std::unique_ptr<Dialect> makeDialect() const override;
    std::unique_ptr<LockManager> makeLockManager() override;
    std::unique_ptr<SchemaBuilder> makeSchemaBuilder() override;
    EngineError mapError(const QSqlError& error, const QString& what) const override;
    QString beginTransactionSql() const override;
    QString rowIdColumn() const override { return QStringLiteral("ctid"); }
    InsertStatement insertStatement(
        const TableDef& def, const QStringList& columns, const QStringList& select) const override;
    QVariantList insertRow(const InsertStatement& statement, const QVariantList& values) override;
    std::optional<QVariantList> insertRowAlone(
        const InsertStatement& statement, const QVariantList& values) override;
    TableDef readTableDef(const QString& table) override;
    /** Three round trips for any number of tables. */
    QHash<QString, TableDef> readTableDefs(const QStringList& tables) override;
    QStringList tableNames() override;
    QSqlQuery run(Database& db, const QString& sql, const QVariantList& params, const QString& what,
        bool forwardOnly) override;
    /** One ordinary statement run a second time is prepared on the server (PREPARE), and from
     *  then on only EXECUTEd; a cursor's read inside a transaction runs without the savepoint
     *  (it cannot fail on the data). */
    void withQuery(Database& db, const QString& sql, const QVariantList& params,
        const QString& what, const std::function<void(Rows&)>& read, StatementUse use) override;
    void schemaChanged() override;
    void aboutToClose() override;
    bool deferWrite(
        Database& db, const QString& sql, const QVariantList& params, const QString& what) override;
    void sendWaiting(Database& db) override;

    /** Runs one SELECT of one value at once, with whatever waits to be sent; throws the mapped
     *  EngineError. */
    QVariant callNow(const QString& sql, const QString& what);
    /** Sends one statement ahead of the next one, in its round trip; `done` gets the value of
     *  its first row (null when it has none) once it has run, and is never called when it did
     *  not run. The returned ticket withdraws it while it has not been sent. */
    quint64 sendAhead(const QString& sql, std::function<void(const QVariant&)> done);
    /** Sends one lock release with the next statement, or by itself once the event loop turns
     *  (whichever comes first); `done` is called once it ran. */
    quint64 sendLater(const QString& sql, std::function<void()> done);
    void withdraw(quint64 ticket);
    /** Sends the releases waiting for the next statement now (outside a transaction). */
    void letGo() override;
    /** Round trips to the server on this connection so far (for tests and benchmarks). */
    quint64 roundTrips() const { return m_roundTrips; }

    /** The libpq connect options for the session (sslmode, connect_timeout, application
     *  name); never a password. */
    QString connectOptions() const;
    /** The sslmode the session's connection type asks for. */
    QString sslMode() const;
    /** sql with each `?` outside literals, identifiers and comments replaced by the quoted
     *  literal of the next value. EngineError(GeneralError) when the counts differ. */
    static QString bindLiterals(const QString& sql, const QVariantList& params);
    /** sql split into its statements at the semicolons that end them. */
    static QStringList splitStatements(const QString& sql);

    /** How long a statement waits for a row, table or transaction lock, in milliseconds. */
    static constexpr int LockTimeoutMs = 10000;
    static constexpr int ConnectTimeoutSeconds = 5;
    /** The longest a statement of the program may run on the server. */
    static constexpr int StatementTimeoutMs = 120000;
    /** A session that holds a transaction open without a statement this long is ended by
     *  the server (its holds with it). */
    static constexpr int IdleInTransactionTimeoutMs = 30000;
    /** Keep-alives, both ways: a peer that does not answer them is given up after
     *  KeepAliveIdleSeconds + KeepAliveCount * KeepAliveIntervalSeconds. */
    static constexpr int KeepAliveIdleSeconds = 10;
    static constexpr int KeepAliveIntervalSeconds = 5;
    static constexpr int KeepAliveCount = 3;
    /** Data sent and not acknowledged this long ends the connection. */
    static constexpr int UserTimeoutMs = 25000;

    /** True when the connection is gone (the server closed it, or the watch cut it). */
    bool connectionGone() const;

    /** Statements kept prepared on the server at most. */
    static constexpr int PreparedCacheSize = 200;

private:
    /** A statement that goes ahead of the next one, in the same round trip. */
    struct Ahead {
        QString text; // one statement
        QString what; // for messages
        std::function<void(QSqlQuery&)> done; // reads its result; may throw EngineError
        bool keep = false; // a write: stays waiting when a piece before it fails
        bool release = false; // a lock's release: nothing of the transaction's
        quint64 ticket = 0;
    };
    /** Runs `text` on the connection with every waiting piece before it, in one round trip:
     *  true with `q` on the first result of `text`, false with the error of `text`. A waiting
     *  piece that fails throws its own error (`text` did not run then). */
    bool send(QSqlQuery& q, const QString& text, QSqlError& error);
    /** The statement that ends the transaction (COMMIT or ROLLBACK), with the lock releases
     *  held over for it. */
    QSqlQuery endTransaction(
        Database& db, const QString& statement, bool commit, const QString& what);
    QSqlDatabase connection() const;

    /** What is known of one statement text. */
    struct Text {
        QString text;
        quint64 used = 0;
        bool busy = false;
        QList<qsizetype> marks; // where its parameter marks stand
        bool simple = false; // one SELECT, INSERT, UPDATE, DELETE, WITH or VALUES
        bool read = false; // a SELECT
        int runs = 0;
        QString prepared; // its name on the server once prepared
        bool noPrepare = false;
    };
    /** Opens one more Qt connection to the same server and database, with our settings. */
    QSqlDatabase openConnection(const QString& connectionName) const;
    QString serverName() const; // "address:port" for messages
    QString remoteDatabase() const;
    /** The text's entry; `own` holds it when there is no room to keep it. */
    Text& textOf(const QString& sql, std::unique_ptr<Text>& own);
    QSqlQuery runStatement(Database& db, const QString& sql, const QVariantList& params,
        const QString& what, StatementUse use);
    QSqlQuery runSimple(Database& db, Text& text, const QString& sql, const QVariantList& params,
        const QString& what, StatementUse use);
    /** Runs one statement (under a savepoint when guarded); false with `error` on failure. */
    bool execOne(
        Database& db, const QString& statement, bool guarded, QSqlQuery& result, QSqlError& error);
    void prepare(Database& db, Text& text, const QString& sql);
    TableDef readStoredTableDef(const QString& oid, const QString& storedName);
    /** The structures of tables (oid, stored name), by oid, in two round trips. */
    QHash<QString, TableDef> readStoredTableDefs(const QList<QPair<QString, QString>>& tables);
    void deallocate(Text& text);
    /** The text that runs `text` (prepared or with its values bound). */
    static QString callText(const Text& text, const QString& sql, const QVariantList& params);

    /** The EngineError of a connection found gone; the Database learns of it. */
    EngineError lost() const;
    /** The libpq connection string for the watch's probe (no user, no password). */
    QByteArray pingInfo() const;

    Database& m_db;
    QString m_connectionName;
    pg_conn* m_conn = nullptr; // the Qt connection's own, for its state and socket
    int m_socket = -1;
    std::unique_ptr<ServerWatch> m_watch;
    StatementCache<Text> m_texts { 4 * PreparedCacheSize };
    std::vector<Ahead> m_ahead;
    std::unique_ptr<QObject> m_timers; // the event loop's calls of letGo() end with it
    bool m_letGoArmed = false;
    quint64 m_nextTicket = 0;
    quint64 m_roundTrips = 0;
    bool m_transactionFailed = false; // a deferred write found no row: it must not commit
    PostgresLockManager* m_locks = nullptr; // owned by the Database
    /** A table's structure as read, with what it was read under. */
    struct KnownTable {
        QString version;
        TableDef def;
        quint64 openHold = 0; // the lock manager's openHoldSerial then
    };
    QHash<QString, KnownTable> m_tables; // lower-case name

    int m_preparedCount = 0;
    quint64 m_prepareSerial = 0;
    QStringList m_toDeallocate; // names to drop with the next statement sent
};

} // namespace db
