#include "platform/db/sqlite/SqliteBackend.h"

#include "platform/db/Database.h"
#include "platform/db/Session.h"
#include "platform/db/sqlite/SqliteDialect.h"
#include "platform/db/sqlite/SqliteLockManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <sqlite3.h>

#ifdef Q_OS_LINUX
#include <sys/vfs.h>
#endif

#include <map>

namespace db {

namespace {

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
        while (q.next()) { }
    }

} // namespace

SqliteBackend::SqliteBackend(Database& db)
    : m_db(db)
{
}

bool SqliteBackend::isNetworkFolder(const QString& folder)
{
#ifdef Q_OS_WIN
    const QString native = QDir::toNativeSeparators(QFileInfo(folder).absoluteFilePath());
    if (native.startsWith(QLatin1String("\\\\")))
        return true;
    // A mapped drive letter: ask the system for its kind.
    const std::wstring root = native.left(3).toStdWString();
    return GetDriveTypeW(root.c_str()) == DRIVE_REMOTE;
#elif defined(Q_OS_LINUX)
    struct statfs info;
    const QByteArray path = QFile::encodeName(QFileInfo(folder).absoluteFilePath());
    if (statfs(path.constData(), &info) != 0)
        return false;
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

QSqlDatabase SqliteBackend::open(const QString& connectionName)
{
    const QString path = m_db.filePath();
    const QString folder = QFileInfo(path).absolutePath();
    if (m_db.folder().isEmpty() || !QFileInfo(folder).isDir()) {
        throw EngineError(ConnectionFailed,
            QStringLiteral("The database folder %1 does not exist.")
                .arg(QDir::toNativeSeparators(m_db.folder())));
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(BusyTimeoutMs));
    if (!db.open()) {
        const QString text = db.lastError().text();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw EngineError(ConnectionFailed,
            QStringLiteral("The database %1 cannot be opened: %2")
                .arg(QDir::toNativeSeparators(path), text));
    }
    try {
        if (sqlite3* handle = nativeHandle(db))
            sqlite3_extended_result_codes(handle, 1);
        pragma(db, QStringLiteral("PRAGMA busy_timeout = %1").arg(BusyTimeoutMs));
        // WAL needs shared memory that network file systems cannot offer.
        pragma(db,
            isNetworkFolder(folder) ? QStringLiteral("PRAGMA journal_mode = DELETE")
                                    : QStringLiteral("PRAGMA journal_mode = WAL"));
        pragma(db, QStringLiteral("PRAGMA synchronous = FULL"));
        pragma(db, QStringLiteral("PRAGMA foreign_keys = OFF"));
    } catch (...) {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw;
    }
    return db;
}

void SqliteBackend::withQuery(Database& db, const QString& sql, const QVariantList& params,
    const QString& what, const std::function<void(QSqlQuery&)>& read)
{
    auto it = m_statements.find(sql);
    if (it != m_statements.end() && it->second->busy) {
        // The same text is being read further up: run this one on its own.
        Backend::withQuery(db, sql, params, what, read);
        return;
    }
    if (it == m_statements.end()) {
        if (int(m_statements.size()) >= StatementCacheSize) {
            // Forget the least recently used statement that is not in use.
            auto oldest = m_statements.end();
            for (auto s = m_statements.begin(); s != m_statements.end(); ++s) {
                if (!s->second->busy
                    && (oldest == m_statements.end() || s->second->used < oldest->second->used))
                    oldest = s;
            }
            if (oldest == m_statements.end()) {
                Backend::withQuery(db, sql, params, what, read);
                return;
            }
            m_statements.erase(oldest);
        }
        auto st = std::make_unique<Statement>();
        st->query = std::make_unique<QSqlQuery>(db.sql());
        st->query->setForwardOnly(true);
        if (!st->query->prepare(sql))
            throw mapError(st->query->lastError(), what);
        it = m_statements.emplace(sql, std::move(st)).first;
    }
    Statement& st = *it->second; // stays put while other statements come and go
    QSqlQuery& q = *st.query;
    st.busy = true;
    st.used = ++m_tick;
    struct Release {
        Statement& st;
        ~Release()
        {
            st.query->finish();
            st.busy = false;
        }
    } release { st };
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, params[i]);
    if (!q.exec())
        throw mapError(q.lastError(), what);
    if (read)
        read(q);
}

void SqliteBackend::aboutToClose()
{
    m_statements.clear();
    m_tables.clear();
}

std::unique_ptr<Dialect> SqliteBackend::makeDialect() const
{
    return std::make_unique<SqliteDialect>();
}

std::unique_ptr<LockManager> SqliteBackend::makeLockManager()
{
    return std::make_unique<SqliteLockManager>(m_db.filePath() + QStringLiteral(".lck"));
}

EngineError SqliteBackend::mapError(const QSqlError& error, const QString& what) const
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    if (ok) {
        if (code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY)
            return EngineError(KeyViolation, QStringLiteral("Key violation: %1").arg(text));
        const int primary = code & 0xff;
        if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
            return EngineError(TableLocked,
                QStringLiteral("The database is locked by another user (%1)").arg(text));
        }
    }
    if (what.isEmpty())
        return EngineError(GeneralError, text);
    return EngineError(GeneralError, QStringLiteral("%1: %2").arg(what, text));
}

QVariantList SqliteBackend::insertReturning(const QString& table, const QStringList& columns,
    const QVariantList& values, const QStringList& select)
{
    SqliteDialect dialect;
    QString sql = QStringLiteral("INSERT INTO %1").arg(dialect.quoteIdentifier(table));
    if (columns.isEmpty()) {
        sql += QStringLiteral(" DEFAULT VALUES");
    } else {
        QStringList quoted, marks;
        for (const QString& c : columns) {
            quoted << dialect.quoteIdentifier(c);
            marks << QStringLiteral("?");
        }
        sql += QStringLiteral(" (%1) VALUES (%2)")
                   .arg(quoted.join(QLatin1String(", ")), marks.join(QLatin1String(", ")));
    }
    const QString what = QStringLiteral("Insert into %1").arg(table);
    QVariant rowid;
    forQuery(m_db, sql, values, what, [&](QSqlQuery& q) { rowid = q.lastInsertId(); });
    QVariantList row;
    forQuery(m_db,
        QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?")
            .arg(select.join(QLatin1String(", ")), dialect.quoteIdentifier(table)),
        { rowid }, what, [&](QSqlQuery& q) {
            if (q.next()) {
                for (int i = 0; i < select.size(); ++i)
                    row << q.value(i);
            }
        });
    return row;
}

QVariant SqliteBackend::toStorage(FieldType type, const QVariant& value) const
{
    const QVariant v = Backend::toStorage(type, value);
    if (v.isNull())
        return v;
    if (type == FieldType::Date) {
        const QDate d = v.toDate();
        return d.isValid() ? QVariant(d.toString(Qt::ISODate)) : QVariant();
    }
    if (type == FieldType::Boolean)
        return v.toBool() ? 1 : 0;
    return v;
}

TableDef SqliteBackend::readTableDef(const QString& table)
{
    // Any change of structure (by this or another connection) changes the schema version, so
    // a definition read under the current version is still the table as it is.
    int version = -1;
    forQuery(m_db, QStringLiteral("PRAGMA schema_version"), {},
        QStringLiteral("Read the structure of %1").arg(table),
        [&](QSqlQuery& q) { version = q.next() ? q.value(0).toInt() : -1; });
    const QString key = table.toLower();
    auto known = m_tables.find(key);
    if (known != m_tables.end() && known->second.schemaVersion == version && version >= 0)
        return known->second.def;
    TableDef def = readStoredTableDef(table);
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
        for (FieldDef& f : fields) {
            if (f.name.compare(primaryFields.begin()->second, Qt::CaseInsensitive) == 0)
                f.type = FieldType::AutoInc;
        }
    }
    QList<IndexDef> indexes;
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
        if (def.name.startsWith(prefix, Qt::CaseInsensitive) && def.name.size() > prefix.size())
            def.name = indexName.mid(prefix.size());
        if (unique)
            def.options |= IndexOption::Unique;
        bool anyDesc = false, anyNocase = false;
        QSqlQuery q = runQuery(m_db,
            QStringLiteral("PRAGMA index_xinfo(%1)").arg(dialect.quoteIdentifier(indexName)), {},
            QStringLiteral("Read the indexes of %1").arg(table));
        while (q.next()) {
            if (q.value(5).toInt() == 0)
                continue; // not a key column
            def.fields << q.value(2).toString();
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
