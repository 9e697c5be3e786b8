#pragma once

#include "platform/db/Backend.h"
#include "platform/db/StatementCache.h"
#include "platform/db/sqlite/FileCheck.h"

#include <QString>
#include <memory>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

/** The embedded engine: one SQLite file per database through Qt's QSQLITE driver. WAL journal
 *  on a local disk, the rollback journal on a network share, synchronous=FULL, a busy timeout,
 *  foreign keys off, extended result codes on. Locks live in "<file>.lck" beside the file.
 *
 *  A damaged file is refused before anything is written into it, at a start that does not grow
 *  with the file. Each connection that may write marks itself in the file's own table
 *  _pantrio_session (workstation, process and connection) and takes its mark away when it
 *  closes; a mark left by a process of this workstation that no longer runs tells of an
 *  unclean end. The whole file is checked (PRAGMA quick_check) before anything is written:
 *  on a file that has no marks yet, and after an unclean end. Otherwise the start checks the
 *  pages it writes itself (the schema and the marks; checkTables() checks those a caller is
 *  about to write), and once a day per workstation the whole file is checked in the
 *  background, on a connection of its own: should it find damage, this connection writes
 *  nothing more (every write then fails with the damage named). */
class SqliteBackend : public Backend {
public:
    explicit SqliteBackend(Database& db);
    ~SqliteBackend() override;

    QString name() const override { return QStringLiteral("sqlite"); }
    QSqlDatabase open(const QString& connectionName) override;
    std::unique_ptr<Dialect> makeDialect() const override;
    std::unique_ptr<LockManager> makeLockManager() override;
    std::unique_ptr<SchemaBuilder> makeSchemaBuilder() override;
    EngineError mapError(const QSqlError& error, const QString& what) const override;
    QString beginTransactionSql() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
    QString rowIdColumn() const override { return QStringLiteral("rowid"); }
    InsertStatement insertStatement(
        const TableDef& def, const QStringList& columns, const QStringList& select) const override;
    QVariantList insertRow(const InsertStatement& statement, const QVariantList& values) override;
    QVariant toStorage(FieldType type, const QVariant& value) const override;
    TableDef readTableDef(const QString& table) override;
    QStringList tableNames() override;
    bool isOnNetworkPath() const override;

    /** Runs the statement straight through the connection's SQLite handle, prepared once per
     *  text and kept: Qt's driver describes every result's columns anew on each run, which
     *  costs more than most of the engine's statements themselves. */
    void withQuery(Database& db, const QString& sql, const QVariantList& params,
        const QString& what, const std::function<void(Rows&)>& read, StatementUse use) override;
    void aboutToClose() override;
    /** PRAGMA quick_check of each table (and its indexes): EngineError(ConnectionFailed)
     *  naming the damage. */
    void checkTables(const QStringList& tables) override;

    /** Waits for the day's check of the whole file, when one runs (for tests). */
    void waitForFileCheck() { m_fileCheck.wait(); }
    /** How long the whole-file check of a workstation holds before it is due again. */
    static constexpr int FileCheckEverySeconds = FileCheck::EverySeconds;

    /** True when the folder lies on a network file system (NFS, SMB/CIFS; UNC on Windows). */
    static bool isNetworkFolder(const QString& folder);
    /** How long a statement waits for another connection's write lock, in milliseconds. */
    static constexpr int BusyTimeoutMs = 10000;

    /** Prepared statements kept per SQL text (the cursors run the same few again and again). */
    static constexpr int StatementCacheSize = 256;

private:
    TableDef readStoredTableDef(const QString& table);
    struct Statement {
        sqlite3_stmt* handle = nullptr;
        QString text;
        bool busy = false;
        quint64 used = 0;
        ~Statement();
    };
    sqlite3* handle();
    /** Prepares sql; throws the mapped EngineError. */
    std::unique_ptr<Statement> prepare(const QString& sql, const QString& what, bool keep);
    void runStatement(Statement& st, const QString& sql, const QVariantList& params,
        const QString& what, const std::function<void(Rows&)>& read);
    EngineError nativeError(int code, const QString& what);
    struct KnownTable {
        int schemaVersion = -1;
        TableDef def;
    };

    Database& m_db;
    sqlite3* m_handle = nullptr;
    FileCheck m_fileCheck;
    StatementCache<Statement> m_statements { StatementCacheSize };
    std::unordered_map<QString, KnownTable>
        m_tables; // by lower-case name, valid for one schema version
};

} // namespace db
