#pragma once

#include "platform/db/EngineError.h"
#include "platform/db/Session.h"
#include "platform/db/TableDef.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>

class QSqlError;
class QSqlQuery;

namespace db {

class Database;
class Dialect;
class LockManager;
class SchemaBuilder;

/** What a statement may do, for a backend that must undo a failed one alone. */
enum class StatementUse {
    Any, // may fail on the data (a key violation): undone alone, the transaction goes on
    CursorRead, // a read of the cursors' own making: it fails only when the connection does
};

/** The result of one statement, read forward once: what forQuery hands its reader. */
class Rows {
public:
    virtual ~Rows() = default;
    /** Moves to the next row; false past the last one. */
    virtual bool next() = 0;
    /** Column i of the current row, as the backend stores it (see Backend::fromStorage). */
    virtual QVariant value(int column) const = 0;
    /** Rows an INSERT, UPDATE or DELETE changed. */
    virtual int rowsAffected() const = 0;
    virtual int columnCount() const = 0;
    /** The current row's columns, all of them. */
    QVariantList values() const
    {
        QVariantList row;
        const int n = columnCount();
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row << value(i);
        return row;
    }
};

/** What one database engine supplies to the engine layer: the connection, the SQL dialect, the
 *  locks, the mapping of its errors to EngineError codes, value conversion to and from storage,
 *  inserts that report the stored row, and the stored structure of a table. Database holds one;
 *  Table, Query and TableDef reach it through Database::backend(). Callers never see which
 *  engine is behind it. */
class Backend {
public:
    virtual ~Backend() = default;

    /** The backend for a session type (Local: SQLite; Remote: PostgreSQL). Ownership passes to
     *  the caller. Throws EngineError(ConnectionFailed) when this build lacks that backend.
     *  (BackendFactory.cpp: the one unit that knows the backends.) */
    static std::unique_ptr<Backend> create(Database& db);

    virtual QString name() const = 0; // "sqlite" or "postgres"

    /** Opens the Qt connection named connectionName and applies the engine's settings. */
    virtual QSqlDatabase open(const QString& connectionName) = 0;
    /** Called by Database just before the Qt connection is closed and removed. */
    virtual void aboutToClose() { }
    /** Checks that the stored tables hang together before a caller writes into them (a file's
     *  engine); EngineError(ConnectionFailed) naming the damage. Nothing for a server. */
    virtual void checkTables(const QStringList& tables) { Q_UNUSED(tables); }

    virtual std::unique_ptr<Dialect> makeDialect() const = 0;
    virtual std::unique_ptr<LockManager> makeLockManager() = 0;
    /** The builder of this backend's tables. Ownership passes to the caller. */
    virtual std::unique_ptr<SchemaBuilder> makeSchemaBuilder() = 0;

    /** The EngineError for a failed statement; `what` says what was being done. */
    virtual EngineError mapError(const QSqlError& error, const QString& what) const = 0;

    /** The statement that starts an outermost write transaction. */
    virtual QString beginTransactionSql() const = 0;

    /** Runs an UPDATE or DELETE of one row inside the open transaction that cannot fail on
     *  the data (no unique key is changed, the values were checked on entry). A backend may
     *  send it together with the next statement instead of waiting for it: true when it was
     *  kept so. Such a write that fails, or finds no row, fails the transaction: its error
     *  comes from the statement that sent it, and the transaction can no longer commit.
     *  False: nothing was done, the caller runs the statement itself. */
    virtual bool deferWrite(
        Database& db, const QString& sql, const QVariantList& params, const QString& what);
    /** Sends whatever waits to go with the next statement (before the connection is used
     *  other than through the backend). */
    virtual void sendWaiting(Database& db) { Q_UNUSED(db); }
    /** Sends the lock releases that wait for the next statement (outside a transaction). */
    virtual void letGo() { }

    /** A column that identifies a row of a table without a primary key ("rowid", "ctid"). */
    virtual QString rowIdColumn() const = 0;

    /** An INSERT of one row giving `columns` (in that order) and how the row is read back as
     *  stored: built once, run by insertRow() as often as wanted. */
    struct InsertStatement {
        QString sql;
        QString readBack; // a SELECT of the row by its row id; empty when not needed
        // Without a read back: where each selected column's stored value comes from (a
        // given value's index, RowIdSource, or NullSource).
        QList<int> sources;
        int columns = 0; // selected
        QString what; // for messages
        // The same insert run outside a transaction as one statement that takes the table's
        // shared hold in itself, and the write transactions' turn: it stores nothing (and
        // gives no row) while another process holds the table locked. Empty when the
        // backend has none; run by insertRowAlone().
        QString alone;
        static constexpr int RowIdSource = -2;
        static constexpr int NullSource = -1;
    };
    /** Runs the statement's `alone` form: the row as stored, or nullopt when another
     *  process holds the table locked (nothing was stored then). */
    virtual std::optional<QVariantList> insertRowAlone(
        const InsertStatement& statement, const QVariantList& values)
    {
        Q_UNUSED(statement);
        Q_UNUSED(values);
        return std::nullopt;
    }
    /** def is the table as stored; select names its columns quoted, or the row id. */
    virtual InsertStatement insertStatement(
        const TableDef& def, const QStringList& columns, const QStringList& select) const = 0;
    /** Inserts one row with the values for the statement's columns (in storage form) and
     *  returns the `select` column expressions as stored, so that values assigned by the
     *  database (auto-increment) are known. Throws the mapped EngineError. */
    virtual QVariantList insertRow(const InsertStatement& statement, const QVariantList& values)
        = 0;
    QVariantList insertReturning(const QString& table, const QStringList& columns,
        const QVariantList& values, const QStringList& select)
    {
        return insertRow(insertStatement(readTableDef(table), columns, select), values);
    }

    /** A value of a field as it is bound in SQL, and a stored value as the field reads it. */
    virtual QVariant toStorage(FieldType type, const QVariant& value) const;
    virtual QVariant fromStorage(FieldType type, const QVariant& stored) const;
    /** A parameter of unknown field type (Query, Database::exec) as it is bound: dates, Booleans
     *  and currency amounts take their storage form. */
    virtual QVariant toParameter(const QVariant& value) const;

    /** The stored structure of a table: fields in order and indexes (names as the definition
     *  gave them). EngineError(TableNotFound) when the table does not exist. */
    /** The stored structures of those of `tables` that exist, by lower-case name, read
     *  together where the backend can (for a start that looks at every table). */
    virtual QHash<QString, TableDef> readTableDefs(const QStringList& tables);
    virtual TableDef readTableDef(const QString& table) = 0;
    virtual QStringList tableNames() = 0;

    /** True when the database lies on a network share. */
    virtual bool isOnNetworkPath() const { return false; }
    /** Whether each statement costs a round trip to a server: reads that may stop early are
     *  then better asked in one statement. */
    virtual bool statementsTravel() const { return false; }

    /** Runs sql with positional `?` parameters (already in storage form) on db's connection
     *  and returns the query on its result; throws the mapped EngineError. runQuery() comes
     *  here. The default prepares, binds and executes; PostgreSQL sends statements its own way
     *  (its prepared statements cannot hold DDL or transaction control). */
    virtual QSqlQuery run(Database& db, const QString& sql, const QVariantList& params,
        const QString& what, bool forwardOnly);

    /** Runs sql like run() and hands its result to `read`, finishing it after. A backend may
     *  keep the prepared statement for the next run of the same text. */
    virtual void withQuery(Database& db, const QString& sql, const QVariantList& params,
        const QString& what, const std::function<void(Rows&)>& read, StatementUse use);

    /** The tables' structure was changed through this connection: what was kept of it (and
     *  statements prepared against it) is forgotten. */
    virtual void schemaChanged() { }

protected:
    /** "INSERT INTO table (columns) VALUES (?, ...)", or DEFAULT VALUES without columns. */
    static QString insertSql(
        const Dialect& dialect, const QString& table, const QStringList& columns);
};

/** Runs a prepared query, throwing the mapped EngineError on failure. */
void execOrThrow(Database& db, QSqlQuery& query, const QString& what);
/** Prepares and runs sql with positional parameters (already in storage form). */
QSqlQuery runQuery(Database& db, const QString& sql, const QVariantList& params,
    const QString& what, bool forwardOnly = true);
/** Runs sql through Backend::withQuery: `read` sees the result, nothing stays open after. */
void forQuery(Database& db, const QString& sql, const QVariantList& params, const QString& what,
    const std::function<void(Rows&)>& read = {});
/** forQuery for the cursors' own reads (StatementUse::CursorRead). */
void forCursorRead(Database& db, const QString& sql, const QVariantList& params,
    const QString& what, const std::function<void(Rows&)>& read);

/** A Qt query's result as Rows (for backends that read through QSqlQuery). */
class QueryRows : public Rows {
public:
    explicit QueryRows(QSqlQuery& query)
        : m_query(query)
    {
    }
    bool next() override;
    QVariant value(int column) const override;
    int rowsAffected() const override;
    int columnCount() const override;

private:
    QSqlQuery& m_query;
    mutable int m_columns = -1;
};

} // namespace db
