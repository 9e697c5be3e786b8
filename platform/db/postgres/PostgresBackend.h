#pragma once

#include "platform/db/Backend.h"
#include "platform/db/StatementCache.h"

#include <QHash>
#include <QSqlError>

namespace db {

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
 *  Tables: see PostgresSchemaBuilder. */
class PostgresBackend : public Backend {
public:
    explicit PostgresBackend(Database& db);

    QString name() const override { return QStringLiteral("postgres"); }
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
    TableDef readTableDef(const QString& table) override;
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

    /** Statements kept prepared on the server at most. */
    static constexpr int PreparedCacheSize = 200;

private:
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
    void deallocate(Text& text);

    Database& m_db;
    QString m_connectionName;
    StatementCache<Text> m_texts { 4 * PreparedCacheSize };
    QHash<QString, QPair<QString, TableDef>> m_tables; // lower-case name -> (version, def)
    int m_preparedCount = 0;
    quint64 m_prepareSerial = 0;
    QStringList m_toDeallocate; // names to drop with the next statement sent
};

} // namespace db
