#pragma once

#include "platform/db/Backend.h"

#include <QSqlQuery>
#include <memory>
#include <unordered_map>

namespace db {

/** The embedded engine: one SQLite file per database through Qt's QSQLITE driver. WAL journal
 *  on a local disk, the rollback journal on a network share, synchronous=FULL, a busy timeout,
 *  foreign keys off, extended result codes on. Locks live in "<file>.lck" beside the file. */
class SqliteBackend : public Backend {
public:
    explicit SqliteBackend(Database& db);

    QString name() const override { return QStringLiteral("sqlite"); }
    QSqlDatabase open(const QString& connectionName) override;
    std::unique_ptr<Dialect> makeDialect() const override;
    std::unique_ptr<LockManager> makeLockManager() override;
    EngineError mapError(const QSqlError& error, const QString& what) const override;
    QString beginTransactionSql() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
    QString rowIdColumn() const override { return QStringLiteral("rowid"); }
    QVariantList insertReturning(const QString& table, const QStringList& columns,
        const QVariantList& values, const QStringList& select) override;
    QVariant toStorage(FieldType type, const QVariant& value) const override;
    TableDef readTableDef(const QString& table) override;
    QStringList tableNames() override;
    bool isOnNetworkPath() const override;

    void withQuery(Database& db, const QString& sql, const QVariantList& params,
        const QString& what, const std::function<void(QSqlQuery&)>& read) override;
    void aboutToClose() override;

    /** True when the folder lies on a network file system (NFS, SMB/CIFS; UNC on Windows). */
    static bool isNetworkFolder(const QString& folder);
    /** How long a statement waits for another connection's write lock, in milliseconds. */
    static constexpr int BusyTimeoutMs = 10000;

    /** Prepared statements kept per SQL text (the cursors run the same few again and again). */
    static constexpr int StatementCacheSize = 96;

private:
    TableDef readStoredTableDef(const QString& table);
    struct Statement {
        std::unique_ptr<QSqlQuery> query;
        bool busy = false;
        quint64 used = 0;
    };
    struct KnownTable {
        int schemaVersion = -1;
        TableDef def;
    };
    Database& m_db;
    std::unordered_map<QString, std::unique_ptr<Statement>> m_statements;
    std::unordered_map<QString, KnownTable>
        m_tables; // by lower-case name, valid for one schema version
    quint64 m_tick = 0;
};

} // namespace db
