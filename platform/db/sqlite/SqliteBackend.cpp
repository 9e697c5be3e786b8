/*
 * Runs a Database on a SQLite file: opens it, executes statements through SQLite's own C interface
 * and reads table structures back. open() tests folder and file permissions first, then has the
 * file checked for damage before it sets the journal mode. withQuery() finds or prepares a
 * statement by its SQL text, and runStatement() binds the values, takes the first step and hands
 * the rows to the caller's reader. The native handle, the kept statements and the known table
 * definitions belong to one open connection, so aboutToClose() must drop them before that
 * connection closes.
 */
#include "platform/db/sqlite/SqliteBackend.h"

#include "platform/db/Database.h"
#include "platform/db/FieldValue.h"
#include "platform/db/SchemaBuilder.h"
#include "platform/db/Session.h"
#include "platform/db/sqlite/FileCheck.h"
#include "platform/db/sqlite/SqliteDialect.h"
#include "platform/db/sqlite/SqliteLockManager.h"
#include "platform/db/sqlite/SqliteSchemaBuilder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>
#include <sqlite3.h>

#ifdef Q_OS_LINUX
#include <sys/vfs.h>
#endif
#ifndef Q_OS_WIN
#include <unistd.h>
#endif

#include <map>

namespace db {

namespace {

    // The driver hands its handle out as a QVariant holding a `sqlite3*`, so constData() points at
    // the pointer and is dereferenced once. The type name is compared first because the cast would
    // be meaningless for another type; null is returned then.
    sqlite3* nativeHandle(QSqlDatabase& db)
    {
        const QVariant v = db.driver()->handle();
        if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0)
            return *static_cast<sqlite3* const*>(v.constData());
        return nullptr;
    }

    void pragma(QSqlDatabase& db, const QString& statement)
    {
        QSqlQuery q(db);
        if (!q.exec(statement)) {
            throw EngineError(ConnectionFailed,
                QStringLiteral("The database %1 cannot be prepared (%2): %3")
                    .arg(QDir::toNativeSeparators(db.databaseName()), statement,
                        q.lastError().text()));
        }
        // Some of these statements answer with a row (journal_mode gives the mode now in force);
        // stepping to the end completes the statement.
        while (q.next()) { }
    }

} // namespace

SqliteBackend::SqliteBackend(Database& db)
    : m_db(db)
{
}

SqliteBackend::~SqliteBackend() = default;

// Decides the journal mode in open(). On Linux the file system's type number tells; a folder that
// cannot be queried counts as local, and so does every folder on platforms other than Windows and
// Linux.
bool SqliteBackend::isNetworkFolder(const QString& folder)
{
#ifdef Q_OS_WIN
    const QString native = QDir::toNativeSeparators(QFileInfo(folder).absoluteFilePath());
    if (native.startsWith(QLatin1String("\\\\")))
        return true;
    // A mapped drive letter: ask the system for its kind.
    const std::wstring root = native.left(3).toStdWString();
    // The first three characters are the drive's root: "Z:\data\shop" is asked about as "Z:\".
    return GetDriveTypeW(root.c_str()) == DRIVE_REMOTE;
#elif defined(Q_OS_LINUX)
    struct statfs info;
    const QByteArray path = QFile::encodeName(QFileInfo(folder).absoluteFilePath());
    if (statfs(path.constData(), &info) != 0)
        return false;
    // Where f_type is a signed 32-bit number, a value such as 0xFF534D42 is negative; the cast
    // lets it match the unsigned constants.
    switch (static_cast<unsigned long>(info.f_type)) {
    case 0x6969UL: // NFS
    case 0x517BUL: // SMB
    case 0xFF534D42UL: // CIFS
    case 0xFE534D42UL: // SMB2
        return true;
    default:
        return false;
    }
#else
    Q_UNUSED(folder);
    return false;
#endif
}

bool SqliteBackend::isOnNetworkPath() const { return isNetworkFolder(m_db.folder()); }

namespace {

    /** True when this process may create files in the folder. */
    bool isWritableFolder(const QString& folder)
    {
#ifdef Q_OS_WIN
        return QFileInfo(folder).isWritable();
#else
        // Creating a file in a folder takes both the right to write to it and the right to search
        // it, so W_OK alone would not do.
        return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
#endif
    }

} // namespace

void SqliteBackend::checkTables(const QStringList& tables)
{
    QSqlDatabase db = m_db.sql();
    m_fileCheck.checkTables(db, m_db.filePath(), tables);
}

// The path and permission tests come before addDatabase(), so their exceptions leave no connection
// name registered. From there on each failure path has to remove the name again. A missing file is
// an error only for reading; a writing connection creates it.
QSqlDatabase SqliteBackend::open(const QString& connectionName)
{
    const QString path = m_db.filePath();
    const QString folder = QFileInfo(path).absolutePath();
    if (m_db.folder().isEmpty() || !QFileInfo(folder).isDir()) {
        throw EngineError(ConnectionFailed,
            QStringLiteral("The database folder %1 does not exist.")
                .arg(QDir::toNativeSeparators(m_db.folder())));
    }
    const bool readOnly = m_db.isReadOnly();
    const bool writableFolder = isWritableFolder(folder);
    const bool exists = QFileInfo::exists(path);
    if (readOnly && !exists)
        throw EngineError(ConnectionFailed,
            QStringLiteral("The database %1 does not exist.").arg(QDir::toNativeSeparators(path)));
    // The journal and the lock file are kept beside the database: writing needs the folder.
    if (!readOnly && !writableFolder)
        throw EngineError(ConnectionFailed,
            QStringLiteral("The database folder %1 is read-only. The database can be changed "
                           "only where it may be written to, with the files kept beside it; "
                           "ask for permission to write to the folder.")
                .arg(QDir::toNativeSeparators(folder)));
    if (!readOnly && exists && !QFileInfo(path).isWritable())
        throw EngineError(ConnectionFailed,
            QStringLiteral("The database file %1 is read-only; ask for permission to write to it.")
                .arg(QDir::toNativeSeparators(path)));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(BusyTimeoutMs);
    if (readOnly) {
        // Where nobody may write, SQLite cannot keep a WAL's index beside the file either:
        // the database is then read as one that does not change.
        QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
        // With immutable=1 SQLite takes no locks and looks for no changes, so it is kept for
        // folders this process cannot write to; plain mode=ro still locks as usual.
        url.setQuery(
            writableFolder ? QStringLiteral("mode=ro") : QStringLiteral("mode=ro&immutable=1"));
        // Full encoding keeps a "?", "#" or "%" in the path from being read as part of the URI's
        // syntax.
        db.setDatabaseName(url.toString(QUrl::FullyEncoded));
        options += QStringLiteral(";QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY");
    } else {
        db.setDatabaseName(path);
    }
    db.setConnectOptions(options);
    if (!db.open()) {
        // The text is copied before `db` is emptied, since the error goes with the connection.
        // `db` must be emptied before removeDatabase(), which expects that no QSqlDatabase object
        // still refers to the name.
        const QString text = db.lastError().text();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw EngineError(ConnectionFailed,
            QStringLiteral("The database %1 cannot be opened: %2")
                .arg(QDir::toNativeSeparators(path), text));
    }
    try {
        // With extended codes a duplicate key is reported as SQLITE_CONSTRAINT_UNIQUE or
        // SQLITE_CONSTRAINT_PRIMARYKEY instead of the general SQLITE_CONSTRAINT; mapError() tells
        // key violations by these.
        if (sqlite3* handle = nativeHandle(db))
            sqlite3_extended_result_codes(handle, 1);
        pragma(db, QStringLiteral("PRAGMA busy_timeout = %1").arg(BusyTimeoutMs));
        // A read-only connection can leave no marks in the file, so it cannot tell whether a check
        // is needed and checks the whole file at each open.
        if (readOnly)
            FileCheck::checkIntact(db, path);
        else
            m_fileCheck.start(db, path);
        // Changing the journal mode can rewrite the file's header, so it waits until the check
        // above has passed. As start() runs before it, start() sees the mode the file had until
        // now.
        if (!readOnly) {
            // WAL needs shared memory that network file systems cannot offer.
            pragma(db,
                isNetworkFolder(folder) ? QStringLiteral("PRAGMA journal_mode = DELETE")
                                        : QStringLiteral("PRAGMA journal_mode = WAL"));
            // start() may have lowered this to NORMAL for its marks; FULL has to be set after it,
            // so that the commits of the session are synced.
            pragma(db, QStringLiteral("PRAGMA synchronous = FULL"));
        }
        pragma(db, QStringLiteral("PRAGMA foreign_keys = OFF"));
        // Started last because a change of journal mode needs a lock that the background check's
        // own connection could hold up. A read-only connection never gets here with a check due,
        // as only start() sets it.
        if (m_fileCheck.due())
            m_fileCheck.startInBackground(db, path);
    } catch (...) {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw;
    }
    return db;
}

namespace {

    /** A bound value as SQLite gives it back (whole numbers as 64-bit integers). */
    QVariant storedForm(const QVariant& bound)
    {
        if (bound.isNull())
            return QVariant();
        // insertRow() answers with these values without reading the row, so they must look as
        // NativeRows::value() would give them: a bound true comes back as the 64-bit integer 1.
        if (bound.typeId() == QMetaType::Bool || isWholeNumberTypeId(bound.typeId()))
            return QVariant(bound.toLongLong());
        return bound;
    }

    /** A native statement's result as Rows; the first step has been taken already. */
    class NativeRows : public Rows {
    public:
        // The rows neither own nor reset the statement. `fail` is kept by reference, so the
        // function passed in must outlive this object; runStatement() holds both on its stack.
        NativeRows(sqlite3_stmt* statement, int firstStep, int changes,
            const std::function<EngineError(int)>& fail)
            : m_statement(statement)
            , m_step(firstStep)
            , m_changes(changes)
            , m_fail(fail)
        {
        }
        // The first call only uncovers the row that runStatement() already stepped to. With two
        // rows, call one takes no step, call two steps to the second row, call three steps to
        // SQLITE_DONE and returns false. Later calls take no step, because stepping a finished
        // statement would run it again.
        bool next() override
        {
            if (m_started && m_step == SQLITE_ROW)
                m_step = sqlite3_step(m_statement);
            m_started = true;
            if (m_step == SQLITE_ROW)
                return true;
            // An error in the middle of reading leaves through the caller's reader as an
            // exception; runStatement() still resets the statement.
            if (m_step != SQLITE_DONE)
                throw m_fail(m_step);
            return false;
        }
        QVariant value(int column) const override
        {
            if (m_step != SQLITE_ROW)
                return QVariant();
            switch (sqlite3_column_type(m_statement, column)) {
            case SQLITE_INTEGER:
                return QVariant(qlonglong(sqlite3_column_int64(m_statement, column)));
            case SQLITE_FLOAT:
                return QVariant(sqlite3_column_double(m_statement, column));
            case SQLITE_TEXT: {
                // The text call comes first because it converts to UTF-16, and the byte count then
                // refers to that form: "abc" is 6 bytes, so 3 characters. The QString copies them,
                // since SQLite's buffer lasts only until the next step.
                const void* text = sqlite3_column_text16(m_statement, column);
                const int bytes = sqlite3_column_bytes16(m_statement, column);
                return QVariant(QString(static_cast<const QChar*>(text), bytes / 2));
            }
            case SQLITE_BLOB: {
                const void* blob = sqlite3_column_blob(m_statement, column);
                const int bytes = sqlite3_column_bytes(m_statement, column);
                return QVariant(QByteArray(static_cast<const char*>(blob), bytes));
            }
            default:
                return QVariant();
            }
        }
        int rowsAffected() const override { return m_changes; }
        int columnCount() const override { return sqlite3_column_count(m_statement); }

    private:
        sqlite3_stmt* m_statement;
        int m_step;
        int m_changes;
        bool m_started = false;
        const std::function<EngineError(int)>& m_fail;
    };

} // namespace

// The handle is null when preparing failed or the text held no statement. Finalizing here is what
// lets aboutToClose() release the kept statements by clearing them.
SqliteBackend::Statement::~Statement()
{
    if (handle)
        sqlite3_finalize(handle);
}

// Looked up on first use and kept until aboutToClose() resets it, so that a connection opened
// later gets its own handle.
sqlite3* SqliteBackend::handle()
{
    if (!m_handle) {
        QSqlDatabase db = m_db.sql();
        m_handle = nativeHandle(db);
        if (!m_handle)
            throw EngineError(ConnectionFailed,
                QStringLiteral("The database %1 is not open.")
                    .arg(QDir::toNativeSeparators(m_db.filePath())));
    }
    return m_handle;
}

// Reads the last error of the connection, so it must be called right after the failing call,
// before another one overwrites it. Wrapping it in a QSqlError sends native errors through the
// same mapError() as those of Qt's queries.
EngineError SqliteBackend::nativeError(int code, const QString& what)
{
    sqlite3* h = handle();
    const int extended = sqlite3_extended_errcode(h);
    const QString text = QString::fromUtf8(sqlite3_errmsg(h));
    return mapError(QSqlError(text, text, QSqlError::StatementError,
                        QString::number(extended ? extended : code)),
        what);
}

// `keep` tells SQLite that the statement will live long, which affects how it allocates memory.
// The length is passed in bytes, two for each UTF-16 unit.
std::unique_ptr<SqliteBackend::Statement> SqliteBackend::prepare(
    const QString& sql, const QString& what, bool keep)
{
    auto st = std::make_unique<Statement>();
    const int rc = sqlite3_prepare16_v3(handle(), sql.utf16(), int(sql.size() * 2),
        keep ? SQLITE_PREPARE_PERSISTENT : 0, &st->handle, nullptr);
    if (rc != SQLITE_OK)
        throw nativeError(rc, what);
    // SQLite reports success with a null handle for a text of only blanks or comments, so this
    // case needs its own test.
    if (!st->handle)
        throw EngineError(GeneralError,
            what.isEmpty() ? QStringLiteral("An empty statement was given.")
                           : QStringLiteral("%1: empty statement").arg(what));
    return st;
}

// `busy` is set for the whole run, the reader included: a nested withQuery() with the same text
// then takes a statement of its own instead of resetting this one under its reader.
void SqliteBackend::runStatement(Statement& st, const QString& sql, const QVariantList& params,
    const QString& what, const std::function<void(Rows&)>& read)
{
    sqlite3_stmt* s = st.handle;
    st.busy = true;
    // Texts bound without a copy: they live in `params` or in `texts` until the reset below.
    QList<QString> texts;
    // Declared after `texts`, so it is destroyed first: the bindings are cleared while the texts
    // they point to still exist. It also runs on an exception, which leaves a kept statement ready
    // for its next use.
    struct Release {
        Statement& st;
        ~Release()
        {
            sqlite3_reset(st.handle);
            sqlite3_clear_bindings(st.handle);
            st.busy = false;
        }
    } release { st };
    // SQLite treats a parameter without a value as NULL, so a short list would go unnoticed
    // without this test.
    const int count = sqlite3_bind_parameter_count(s);
    if (count != params.size())
        throw EngineError(GeneralError,
            QStringLiteral("%1: the statement has %2 parameters but %3 values were given (%4)")
                .arg(what.isEmpty() ? QStringLiteral("Statement") : what)
                .arg(count)
                .arg(params.size())
                .arg(sql.left(200)));
    texts.reserve(params.size());
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& v = params.at(i);
        int rc = SQLITE_OK;
        // A null of whatever type is bound as NULL. SQLite numbers parameters from 1, so value 0
        // goes to parameter 1.
        if (v.isNull()) {
            rc = sqlite3_bind_null(s, i + 1);
        } else {
            switch (isWholeNumberTypeId(v.typeId()) ? int(QMetaType::LongLong) : v.typeId()) {
            case QMetaType::Bool:
                rc = sqlite3_bind_int(s, i + 1, v.toBool() ? 1 : 0);
                break;
            case QMetaType::LongLong:
                rc = sqlite3_bind_int64(s, i + 1, v.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(s, i + 1, v.toDouble());
                break;
            case QMetaType::QByteArray: {
                // The bytes are used where they lie in `params`: SQLITE_STATIC makes SQLite keep
                // just the pointer, and a temporary copy could be gone before the step.
                const QByteArray* bytes = static_cast<const QByteArray*>(v.constData());
                rc = sqlite3_bind_blob(
                    s, i + 1, bytes->constData(), int(bytes->size()), SQLITE_STATIC);
                break;
            }
            case QMetaType::QString: {
                const QString* text = static_cast<const QString*>(v.constData());
                rc = sqlite3_bind_text16(
                    s, i + 1, text->utf16(), int(text->size() * 2), SQLITE_STATIC);
                break;
            }
            default: {
                // Other types are bound as their text form, which is a new string and therefore
                // has to be held in `texts` until the reset.
                texts << v.toString();
                const QString& text = texts.last();
                rc = sqlite3_bind_text16(
                    s, i + 1, text.utf16(), int(text.size() * 2), SQLITE_STATIC);
                break;
            }
            }
        }
        if (rc != SQLITE_OK)
            throw nativeError(rc, what);
    }
    // This step carries out a statement that returns no rows, so it takes effect even without a
    // reader. Errors of this step are thrown before the reader is called.
    const int first = sqlite3_step(s);
    if (first != SQLITE_ROW && first != SQLITE_DONE)
        throw nativeError(first, what);
    // Taken before the reader runs, as statements executed in there could change the connection's
    // count.
    const int changes = sqlite3_changes(handle());
    if (read) {
        const std::function<EngineError(int)> fail
            = [this, &what](int code) { return nativeError(code, what); };
        NativeRows rows(s, first, changes, fail);
        read(rows);
    }
}

void SqliteBackend::withQuery(Database&, const QString& sql, const QVariantList& params,
    const QString& what, const std::function<void(Rows&)>& read, StatementUse)
{
    Statement* found = m_statements.find(sql);
    // Example: while a reader goes through the rows of a text, it runs the same text again. The
    // kept statement is busy, so the inner call prepares its own, which is finalized on return.
    // The same happens when the cache cannot make room.
    if (!found || found->busy) {
        // A new text, or the same one being read further up: prepared (and kept) anew.
        if (found || !m_statements.makeRoom()) {
            const std::unique_ptr<Statement> own = prepare(sql, what, false);
            runStatement(*own, sql, params, what, read);
            return;
        }
        found = &m_statements.insert(sql, prepare(sql, what, true));
    }
    // The statement is used by reference until its reader returns, and nested calls may insert
    // others meanwhile; the cache must therefore neither move nor drop a busy one.
    runStatement(*found, sql, params, what, read);
}

void SqliteBackend::aboutToClose()
{
    // The background thread may still switch this connection to query-only through its native
    // handle, so it has to end before anything is torn down.
    m_fileCheck.wait();
    // Every prepared statement goes before the connection closes, or it cannot close.
    m_statements.clear();
    // Removing the mark is a write through this connection, so it must happen while it is still
    // open.
    if (m_fileCheck.marked()) {
        QSqlDatabase db = m_db.sql();
        m_fileCheck.unmark(db);
    }
    m_tables.clear();
    m_handle = nullptr;
}

std::unique_ptr<Dialect> SqliteBackend::makeDialect() const
{
    return std::make_unique<SqliteDialect>();
}

std::unique_ptr<SchemaBuilder> SqliteBackend::makeSchemaBuilder()
{
    return std::make_unique<SqliteSchemaBuilder>(m_db);
}

std::unique_ptr<LockManager> SqliteBackend::makeLockManager()
{
    return std::make_unique<SqliteLockManager>(
        m_db.filePath() + QStringLiteral(".lck"), m_db.isReadOnly());
}

// Takes errors from Qt's queries and from nativeError(). Specific codes are tried first; a code
// that is no number or fits no case ends as a GeneralError, with `what` in front when given.
EngineError SqliteBackend::mapError(const QSqlError& error, const QString& what) const
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    if (ok) {
        // The full code is compared here because the primary one is shared with other constraints,
        // such as NOT NULL.
        if (code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY)
            return EngineError(KeyViolation, QStringLiteral("Key violation: %1").arg(text));
        // The low byte of an extended code is its primary code: SQLITE_BUSY_SNAPSHOT is 517
        // (0x205), which gives 5, SQLITE_BUSY.
        const int primary = code & 0xff;
        if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
            return EngineError(TableLocked,
                QStringLiteral("The database is locked by another user (%1)").arg(text));
        }
        // After the background check finds damage it makes the connection query-only, and later
        // writes fail with SQLITE_READONLY. This is asked before the plain read-only case so that
        // the user learns the real reason.
        const QString found = primary == SQLITE_READONLY ? m_fileCheck.damage() : QString();
        if (!found.isEmpty())
            return EngineError(ConnectionFailed,
                QStringLiteral("The database file %1 was found damaged (%2); nothing more is "
                               "written to it. Restore it from a backup copy.")
                    .arg(QDir::toNativeSeparators(m_db.filePath()), found));
        if (primary == SQLITE_READONLY)
            return EngineError(ReadOnly,
                QStringLiteral("The database %1 is open for reading only (%2)")
                    .arg(QDir::toNativeSeparators(m_db.filePath()), text));
    }
    if (what.isEmpty())
        return EngineError(GeneralError, text);
    return EngineError(GeneralError, QStringLiteral("%1: %2").arg(what, text));
}

// Works out in advance where insertRow() gets each selected value: an index into the given values,
// the row id, or null. With `columns` holding Name and `select` holding the quoted Id and Name, Id
// being the auto-increment key, the sources are RowIdSource and 0.
Backend::InsertStatement SqliteBackend::insertStatement(
    const TableDef& def, const QStringList& columns, const QStringList& select) const
{
    const SqliteDialect dialect;
    const QString table = def.name();
    InsertStatement s;
    s.sql = insertSql(dialect, table, columns);
    s.what = QStringLiteral("Insert into %1").arg(table);
    s.columns = int(select.size());
    // The row as stored is the values given, as SQLite keeps them, and the row id, which is
    // also the number of an auto-increment primary key. A number a trigger gives another
    // auto-increment field is only seen by reading the row back.
    const IndexDef* primary = def.primaryIndex();
    bool readBack = false;
    for (const QString& expr : select) {
        int source = InsertStatement::NullSource;
        if (expr == rowIdColumn())
            source = InsertStatement::RowIdSource;
        // The selected expressions are quoted names, so each column is quoted the same way before
        // comparing. The loop ends at the first match and is skipped for the row id.
        for (int i = 0; i < columns.size() && source == InsertStatement::NullSource; ++i) {
            if (expr == dialect.quoteIdentifier(columns[i]))
                source = i;
        }
        if (source == InsertStatement::NullSource) {
            // A plain field that was given no value keeps NullSource and is reported as null.
            const FieldDef* field = nullptr;
            for (const FieldDef& f : def.fields()) {
                if (expr == dialect.quoteIdentifier(f.name))
                    field = &f;
            }
            if (!field
                || (field->type == FieldType::AutoInc
                    && !SchemaBuilder::isAutoIncKey(*field, primary)))
                readBack = true; // not a plain column, or numbered by a trigger
            else if (field->type == FieldType::AutoInc)
                source = InsertStatement::RowIdSource;
        }
        s.sources << source;
    }
    // One value that cannot be foretold is enough to read the entire row back; insertRow() then
    // ignores the sources.
    if (readBack) {
        s.sources.clear();
        s.readBack = QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?")
                         .arg(select.join(QLatin1String(", ")), dialect.quoteIdentifier(table));
    }
    return s;
}

QVariantList SqliteBackend::insertRow(const InsertStatement& statement, const QVariantList& values)
{
    forQuery(m_db, statement.sql, values, statement.what);
    // Taken before any other statement on this connection can insert a row. Inserts made by a
    // trigger do not disturb it, as SQLite restores the value when the trigger ends.
    const qlonglong rowid = sqlite3_last_insert_rowid(handle());
    QVariantList row;
    if (statement.readBack.isEmpty()) {
        row.reserve(statement.sources.size());
        // RowIdSource is tested before the sign, and NullSource has to be negative, or it would be
        // taken for an index.
        for (int source : statement.sources) {
            if (source == InsertStatement::RowIdSource)
                row << QVariant(rowid);
            else if (source >= 0)
                row << storedForm(values.value(source));
            else
                row << QVariant();
        }
        return row;
    }
    forQuery(m_db, statement.readBack, { rowid }, statement.what, [&](Rows& q) {
        if (q.next())
            row = q.values();
    });
    return row;
}

QVariant SqliteBackend::toStorage(FieldType type, const QVariant& value) const
{
    const QVariant v = Backend::toStorage(type, value);
    if (v.isNull())
        return v;
    if (type == FieldType::Date) {
        // A value that gives no valid date is stored as NULL.
        const QDate d = v.toDate();
        if (!d.isValid())
            return QVariant();
        // "yyyy-MM-dd", as QDate::toString(Qt::ISODate) writes it, without its formatting
        // machinery (a posting stores a date in every history row).
        const int y = d.year();
        // The digits below have room for four places of the year only; other years take Qt's own
        // formatting.
        if (y < 0 || y > 9999)
            return QVariant(d.toString(Qt::ISODate));
        // For 7 March 2024 the year gives 2, 20 % 10 = 0, 202 % 10 = 2 and 4, the month 0 and 3,
        // the day 0 and 7: "2024-03-07".
        const char16_t text[10] = { char16_t(u'0' + y / 1000), char16_t(u'0' + y / 100 % 10),
            char16_t(u'0' + y / 10 % 10), char16_t(u'0' + y % 10), u'-',
            char16_t(u'0' + d.month() / 10), char16_t(u'0' + d.month() % 10), u'-',
            char16_t(u'0' + d.day() / 10), char16_t(u'0' + d.day() % 10) };
        return QVariant(QString(reinterpret_cast<const QChar*>(text), 10));
    }
    if (type == FieldType::Boolean)
        return QVariant(qlonglong(v.toBool() ? 1 : 0));
    return v;
}

TableDef SqliteBackend::readTableDef(const QString& table)
{
    // Any change of structure (by this or another connection) changes the schema version, so
    // a definition read under the current version is still the table as it is.
    int version = -1;
    forQuery(m_db, QStringLiteral("PRAGMA schema_version"), {},
        QStringLiteral("Read the structure of %1").arg(table),
        [&](Rows& q) { version = q.next() ? q.value(0).toInt() : -1; });
    // SQLite compares table names without regard to case, so differently spelled requests share
    // one entry.
    const QString key = table.toLower();
    auto known = m_tables.find(key);
    // A version that could not be read is -1 and never matches, so the definition is then read
    // anew.
    if (known != m_tables.end() && known->second.schemaVersion == version && version >= 0)
        return known->second.def;
    TableDef def = readStoredTableDef(table);
    // The version was read before the definition. If another connection changes the structure in
    // between, the entry carries the old version and the next call reads again.
    m_tables[key] = KnownTable { version, def };
    return def;
}

TableDef SqliteBackend::readStoredTableDef(const QString& table)
{
    SqliteDialect dialect;
    const QString quoted = dialect.quoteIdentifier(table);
    QString storedName;
    QString createSql;
    {
        QSqlQuery q = runQuery(m_db,
            QStringLiteral("SELECT name, sql FROM sqlite_master WHERE "
                           "type = 'table' AND name = ? COLLATE NOCASE"),
            { table }, QStringLiteral("Read the structure of %1").arg(table));
        if (!q.next())
            throw EngineError(TableNotFound, QStringLiteral("Table %1 does not exist").arg(table));
        storedName = q.value(0).toString();
        createSql = q.value(1).toString();
    }
    QSet<QString> autoIncFields;
    {
        // Run directly and not through runQuery(), because a file may lack this table; a failure
        // simply means that no field is listed there.
        QSqlQuery q(m_db.sql());
        if (q.exec(
                QStringLiteral("SELECT field_name FROM _pantrio_sequence WHERE table_name = '%1' "
                               "COLLATE NOCASE")
                    .arg(QString(storedName).replace(QLatin1Char('\''), QLatin1String("''"))))) {
            while (q.next())
                autoIncFields.insert(q.value(0).toString().toLower());
        }
    }
    QList<FieldDef> fields;
    std::map<int, QString> primaryFields;
    {
        QSqlQuery q = runQuery(m_db, QStringLiteral("PRAGMA table_info(%1)").arg(quoted), {},
            QStringLiteral("Read the structure of %1").arg(table));
        while (q.next()) {
            FieldDef f;
            f.name = q.value(1).toString();
            f.type = SqliteDialect::fieldTypeOf(q.value(2).toString(), &f.size);
            // This column is 0 outside the primary key and otherwise the field's place in it, from
            // 1. The map sorts by that place, so a key declared as (B, A) is listed as B, A even
            // when A is the earlier column.
            const int pk = q.value(5).toInt();
            if (pk > 0)
                primaryFields[pk] = f.name;
            if (autoIncFields.contains(f.name.toLower()))
                f.type = FieldType::AutoInc;
            fields << f;
        }
    }
    // An INTEGER PRIMARY KEY AUTOINCREMENT column is an auto-increment field too.
    if (primaryFields.size() == 1
        && createSql.contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive)) {
        // SQLite accepts AUTOINCREMENT only on a single INTEGER PRIMARY KEY column, so the one key
        // field is the column meant.
        for (FieldDef& f : fields) {
            if (f.name.compare(primaryFields.begin()->second, Qt::CaseInsensitive) == 0)
                f.type = FieldType::AutoInc;
        }
    }
    QList<IndexDef> indexes;
    // The primary index is built from the key fields because an INTEGER PRIMARY KEY is the row id
    // itself and has no entry in index_list. Keys that do have one are skipped below, or they
    // would appear twice.
    if (!primaryFields.empty()) {
        IndexDef pk;
        pk.name = QStringLiteral("<Primary>");
        for (const auto& [n, name] : primaryFields)
            pk.fields << name;
        pk.options = IndexOption::Primary | IndexOption::Unique;
        indexes << pk;
    }
    QList<QPair<QString, bool>> stored;
    {
        QSqlQuery q = runQuery(m_db, QStringLiteral("PRAGMA index_list(%1)").arg(quoted), {},
            QStringLiteral("Read the indexes of %1").arg(table));
        while (q.next()) {
            if (q.value(3).toString() == QLatin1String("pk"))
                continue; // the primary key, described above
            stored << qMakePair(q.value(1).toString(), q.value(2).toInt() != 0);
        }
    }
    for (const auto& [indexName, unique] : stored) {
        IndexDef def;
        def.name = indexName;
        // Index names are global in SQLite: they are stored as "<table>$<index name>".
        const QString prefix = storedName + QLatin1Char('$');
        // In table Orders, "Orders$ByDate" becomes "ByDate". A name without the prefix, or with
        // nothing after it, stays as stored.
        if (def.name.startsWith(prefix, Qt::CaseInsensitive) && def.name.size() > prefix.size())
            def.name = indexName.mid(prefix.size());
        if (unique)
            def.options |= IndexOption::Unique;
        bool anyDesc = false, anyNocase = false;
        QSqlQuery q = runQuery(m_db,
            QStringLiteral("PRAGMA index_xinfo(%1)").arg(dialect.quoteIdentifier(indexName)), {},
            QStringLiteral("Read the indexes of %1").arg(table));
        while (q.next()) {
            // index_xinfo also lists the columns SQLite appends to find the row, such as the row
            // id; they are marked 0 here.
            if (q.value(5).toInt() == 0)
                continue; // not a key column
            def.fields << q.value(2).toString();
            // The options describe the index as a whole, so one descending or NOCASE column is
            // enough to set the flag.
            anyDesc = anyDesc || q.value(3).toInt() != 0;
            anyNocase = anyNocase
                || q.value(4).toString().compare(QLatin1String("NOCASE"), Qt::CaseInsensitive) == 0;
        }
        if (anyDesc)
            def.options |= IndexOption::Descending;
        if (anyNocase)
            def.options |= IndexOption::CaseInsensitive;
        indexes << def;
    }
    return TableDef(storedName, fields, indexes);
}

QStringList SqliteBackend::tableNames()
{
    // In LIKE an underscore stands for any one character, so it is escaped: otherwise a table
    // named "sqliteXdata" would be hidden too. Besides SQLite's own tables this leaves out those
    // starting with "_pantrio_", such as the session marks.
    QStringList names;
    QSqlQuery q = runQuery(m_db,
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                       "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                       "AND name NOT LIKE '\\_pantrio\\_%' ESCAPE '\\' ORDER BY name"),
        {}, QStringLiteral("List the tables"));
    while (q.next())
        names << q.value(0).toString();
    return names;
}

} // namespace db
