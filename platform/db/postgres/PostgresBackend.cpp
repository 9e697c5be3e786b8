/*
 * Serves the database layer on PostgreSQL: it opens and configures the connection through Qt's
 * QPSQL driver, turns server errors into EngineError, builds and runs inserts, and reads table
 * structures from the system catalogs. open() has to come before makeLockManager(), which copies
 * the connection name that open() stores. The lock manager works through callbacks into this
 * object, so locks and statements go over the same connection. Structures read are kept in
 * m_tables under the lower-case table name, with a version text and the serial of the hold they
 * were read under; readTableDef() reuses an entry when either still matches.
 */
#include "platform/db/postgres/PostgresBackend.h"

#include "platform/db/Database.h"
#include "platform/db/Session.h"
#include "platform/db/postgres/PostgresDialect.h"
#include "platform/db/postgres/PostgresLockManager.h"
#include "platform/db/postgres/PostgresSchemaBuilder.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <cmath>
#include <libpq-fe.h>
#include <map>

namespace db {

namespace {
    /** The database-wide key a write transaction holds (transaction-level advisory lock). */
    constexpr qint64 WriteTransactionKey = 0x50414e5452494f57LL; // "PANTRIOW"

    /** The identity of the tables of this schema that `condition` picks (on c, the table):
     *  oid, stored name, and what versionOf() makes of its columns and indexes. */
    QString identitySql(const QString& condition)
    {
        // Callers read the result by position: 0 oid, 1 stored name, 2 column number, 3 index
        // count. The condition is appended as it is and ends the statement, so it may bring its
        // own ORDER BY and LIMIT; values belong in it as ? marks.
        return QStringLiteral("SELECT CAST(c.oid AS bigint), c.relname, c.relnatts, "
                              "(SELECT count(*) FROM pg_catalog.pg_index i WHERE i.indrelid = c.oid) "
                              "FROM pg_catalog.pg_class c "
                              "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                              "WHERE c.relkind IN ('r', 'p') AND n.nspname = current_schema() AND ")
            + condition;
    }

    /** A structure read under the same identity, columns and indexes is still the table as it
     *  is (a restructure makes a new table). */
    QString versionOf(const QSqlQuery& identity)
    {
        // A table with oid 16402, 5 columns and 2 indexes gives "16402/5/2"; one more index makes
        // it "16402/5/3", and the structure is read anew. The name (position 1) takes no part.
        return QStringLiteral("%1/%2/%3")
            .arg(identity.value(0).toString(), identity.value(2).toString(),
                identity.value(3).toString());
    }

    /** The server's message without Qt's and libpq's decorations, on one line. */
    QString cleanText(const QSqlError& error)
    {
        // For example "ERROR:  duplicate key", "DETAIL:  Key (id)=(7) already exists." and
        // "(23505)" on three lines come out as "duplicate key Key (id)=(7) already exists."
        QString text = error.databaseText().trimmed();
        if (text.isEmpty())
            text = error.driverText().trimmed();
        // The driver puts the SQLSTATE in parentheses at the very end; the anchor spares a similar
        // group inside the message.
        static const QRegularExpression state(QStringLiteral("\\(([0-9A-Z]{5})\\)$"));
        text.remove(state);
        // Labels go only where a line starts. The captured line break is put back, since the split
        // below still needs it.
        static const QRegularExpression severity(
            QStringLiteral("(^|\\n)(ERROR|FATAL|PANIC|DETAIL|HINT|CONTEXT):\\s+"));
        text.replace(severity, QStringLiteral("\\1"));
        QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (QString& l : lines)
            l = l.trimmed();
        return lines.join(QLatin1Char(' ')).trimmed();
    }

    // Looks where libpq itself looks for a root certificate. A set PGSSLROOTCERT decides alone,
    // even when the file in the user's own directory exists. Only the file's existence is checked,
    // not its contents.
    bool rootCertificateConfigured()
    {
        const QString env = qEnvironmentVariable("PGSSLROOTCERT");
        if (!env.isEmpty())
            return QFileInfo::exists(env);
#ifdef Q_OS_WIN
        return QFileInfo::exists(
            qEnvironmentVariable("APPDATA") + QStringLiteral("/postgresql/root.crt"));
#else
        return QFileInfo::exists(QDir::homePath() + QStringLiteral("/.postgresql/root.crt"));
#endif
    }

} // namespace

PostgresBackend::PostgresBackend(Database& db)
    : m_db(db)
    , m_timers(std::make_unique<QObject>())
{
}

QString PostgresBackend::serverName() const
{
    return QStringLiteral("%1:%2").arg(m_db.session().remoteAddress).arg(m_db.session().remotePort);
}

// With no remote name set, the database is taken to have the same name on the server as here.
QString PostgresBackend::remoteDatabase() const
{
    return m_db.remoteDatabaseName().isEmpty() ? m_db.databaseName() : m_db.remoteDatabaseName();
}

// verify-full checks the server's certificate and host name, and libpq refuses to connect in that
// mode without a root certificate; hence the look for one first. require insists on encryption,
// while prefer tries it and goes on without it if the server has none.
QString PostgresBackend::sslMode() const
{
    if (m_db.session().remoteConnection == Session::RemoteConnection::Internet)
        return rootCertificateConfigured() ? QStringLiteral("verify-full")
                                           : QStringLiteral("require");
    return QStringLiteral("prefer");
}

// The driver takes its options separated by semicolons and passes them to libpq. The keepalive
// times are in seconds, the user timeout in milliseconds. openConnection() sets the same limits
// for the server's end of the connection.
QString PostgresBackend::connectOptions() const
{
    return QStringLiteral("sslmode=%1;connect_timeout=%2;application_name=Pantrio;keepalives=1;"
                          "keepalives_idle=%3;keepalives_interval=%4;keepalives_count=%5;"
                          "tcp_user_timeout=%6")
        .arg(sslMode())
        .arg(ConnectTimeoutSeconds)
        .arg(KeepAliveIdleSeconds)
        .arg(KeepAliveIntervalSeconds)
        .arg(KeepAliveCount)
        .arg(UserTimeoutMs);
}

// A libpq connection string for the ServerWatch that open() makes: same host, port, database and
// SSL mode as the real connection, but no user.
QByteArray PostgresBackend::pingInfo() const
{
    // Backslashes are doubled before quotes are escaped: it's becomes 'it\'s'. The other way
    // round, the backslash added for the quote would be doubled too, and the quote would end the
    // value early.
    const auto value = [](const QString& text) {
        QString v = text;
        v.replace(QLatin1String("\\"), QLatin1String("\\\\"));
        v.replace(QLatin1String("'"), QLatin1String("\\'"));
        return QLatin1Char('\'') + v + QLatin1Char('\'');
    };
    const Session& s = m_db.session();
    return QStringLiteral("host=%1 port=%2 dbname=%3 sslmode=%4 connect_timeout=%5")
        .arg(value(s.remoteAddress.trimmed()))
        .arg(s.remotePort)
        .arg(value(remoteDatabase()), sslMode())
        .arg(ConnectTimeoutSeconds)
        .toUtf8();
}

// Asks the server nothing: PQstatus() reports only what libpq has noticed so far, and the watch
// adds its own verdict. Both pointers may still be null before open().
bool PostgresBackend::connectionGone() const
{
    return (m_watch && m_watch->cut()) || (m_conn && PQstatus(m_conn) == CONNECTION_BAD);
}

// Tells the Database of the loss before the error is made, so calling this has an effect beyond
// the text. The error is returned, and throwing it is up to the caller.
EngineError PostgresBackend::lost() const
{
    m_db.connectionLost();
    if (m_watch && m_watch->cut())
        return EngineError(ConnectionLost,
            QStringLiteral("The database server %1 does not answer, and the connection to it was "
                           "given up. It is made again with the next command.")
                .arg(serverName()));
    return EngineError(ConnectionLost,
        QStringLiteral("The connection to the database server %1 was lost. It is made again "
                       "with the next command.")
            .arg(serverName()));
}

// The settings are checked before anything is registered with Qt, so these first errors leave
// nothing to clean up.
QSqlDatabase PostgresBackend::openConnection(const QString& connectionName) const
{
    const Session& s = m_db.session();
    if (s.remoteAddress.trimmed().isEmpty())
        throw EngineError(
            ConnectionFailed, QStringLiteral("No database server address has been set."));
    if (s.remotePort <= 0 || s.remotePort > 65535)
        throw EngineError(ConnectionFailed,
            QStringLiteral("The database server port %1 is not valid.").arg(s.remotePort));
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        throw EngineError(ConnectionFailed,
            QStringLiteral(
                "The database server %1 cannot be reached: the PostgreSQL driver (QPSQL) "
                "is not installed.")
                .arg(serverName()));
    // From here the name is registered in Qt's list of connections, and every failure has to go
    // through fail() to take it out again.
    QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    c.setHostName(s.remoteAddress.trimmed());
    c.setPort(s.remotePort);
    c.setDatabaseName(remoteDatabase());
    // Without a user, libpq chooses its own default: PGUSER or else the name of the system
    // account.
    if (!s.remoteUser.isEmpty())
        c.setUserName(s.remoteUser);
    c.setConnectOptions(connectOptions());
    // The handle is emptied before removeDatabase(), because Qt warns when a removed connection is
    // still held. The reason comes in as finished text, taken from the error before the connection
    // closes.
    auto fail = [&](const QString& why) {
        c.close();
        c = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        return EngineError(ConnectionFailed,
            QStringLiteral("Unable to connect to the database %1 on the server %2: %3")
                .arg(remoteDatabase(), serverName(), why));
    };
    if (!c.open())
        throw fail(cleanText(c.lastError()));
    {
        QSqlQuery q(c);
        // One text with all settings costs one round trip, and an error in any of them fails the
        // whole. A wait ended by lock_timeout comes back as 55P03, which mapError() reports as
        // TableLocked; statement_timeout gives 57014, which ends as a GeneralError.
        if (!q.exec(QStringLiteral("SET lock_timeout = %1; SET standard_conforming_strings = on; "
                                   "SET client_min_messages = error; SET statement_timeout = %2; "
                                   "SET idle_in_transaction_session_timeout = %3; "
                                   "SET tcp_keepalives_idle = %4; SET tcp_keepalives_interval = %5; "
                                   "SET tcp_keepalives_count = %6")
                        .arg(LockTimeoutMs)
                        .arg(StatementTimeoutMs)
                        .arg(IdleInTransactionTimeoutMs)
                        .arg(KeepAliveIdleSeconds)
                        .arg(KeepAliveIntervalSeconds)
                        .arg(KeepAliveCount)))
            throw fail(cleanText(q.lastError()));
        // Literals are written for standard strings (a backslash is an ordinary character).
        if (!q.exec(QStringLiteral("SELECT current_setting('standard_conforming_strings'), "
                                   "CAST(current_setting('server_version_num') AS integer)"))
            || !q.next())
            throw fail(cleanText(q.lastError()));
        if (q.value(0).toString() != QLatin1String("on"))
            throw fail(QStringLiteral("the server does not accept standard string literals"));
        // The number is the major version times 10000 plus the minor one: 10.3 is 100003 and 14.5
        // is 140005, so 120000 below stands for 12.0.
        const int version = q.value(1).toInt();
        if (version < 100000)
            throw fail(QStringLiteral("PostgreSQL 10 or later is needed"));
        // The server gives up on us as we give up on it (from version 12), and notices a
        // client gone while its statement runs (from 14).
        if (version >= 120000
            && !q.exec(QStringLiteral("SET tcp_user_timeout = %1").arg(UserTimeoutMs)))
            throw fail(cleanText(q.lastError()));
        // This setting is in milliseconds, the constant in seconds: 10 would be sent as 10000. An
        // older server does not know the setting and would answer with an error, hence the version
        // test.
        if (version >= 140000
            && !q.exec(QStringLiteral("SET client_connection_check_interval = %1")
                           .arg(KeepAliveIntervalSeconds * 1000)))
            throw fail(cleanText(q.lastError()));
    }
    return c;
}

// The members change only once the connection is open and set up; when openConnection() throws,
// they stay as they were.
QSqlDatabase PostgresBackend::open(const QString& connectionName)
{
    QSqlDatabase c = openConnection(connectionName);
    m_connectionName = connectionName;
    // The driver hands out its libpq connection in a QVariant whose type name may be spelt either
    // way. constData() points at the stored pointer, hence the extra dereference. The driver goes
    // on owning the connection, so it must not be finished here.
    const QVariant handle = c.driver()->handle();
    if (handle.isValid()
        && (qstrcmp(handle.typeName(), "PGconn*") == 0
            || qstrcmp(handle.typeName(), "pg_conn*") == 0))
        m_conn = *static_cast<pg_conn* const*>(handle.constData());
    // -1 stands for no socket, when the driver gave no usable handle.
    m_socket = m_conn ? PQsocket(m_conn) : -1;
    m_watch = std::make_unique<ServerWatch>(pingInfo());
    return c;
}

std::unique_ptr<Dialect> PostgresBackend::makeDialect() const
{
    return std::make_unique<PostgresDialect>();
}

std::unique_ptr<LockManager> PostgresBackend::makeLockManager()
{
    // The callbacks capture this object, so it has to outlive the lock manager. The connection
    // name is copied as it is now, which is why open() must have run.
    PostgresLockManager::Channel channel;
    channel.connectionName = m_connectionName;
    channel.call = [this](const QString& sql) {
        return callNow(sql, QStringLiteral("The lock service of the database server"));
    };
    channel.ahead = [this](const QString& sql, std::function<void(const QVariant&)> done) {
        return sendAhead(sql, std::move(done));
    };
    channel.withdraw = [this](quint64 ticket) { withdraw(ticket); };
    channel.later = [this](const QString& sql, std::function<void()> done) {
        return sendLater(sql, std::move(done));
    };
    auto locks = std::make_unique<PostgresLockManager>(std::move(channel));
    // Only a borrowed pointer, for readTableDef() to ask about open holds; the caller owns the
    // lock manager.
    m_locks = locks.get();
    return locks;
}

std::unique_ptr<SchemaBuilder> PostgresBackend::makeSchemaBuilder()
{
    return std::make_unique<PostgresSchemaBuilder>(m_db);
}

// A lost connection is checked first, because the error it leaves behind may carry any code or
// text. After that the SQLSTATE decides, and the message text only where there is no state.
EngineError PostgresBackend::mapError(const QSqlError& error, const QString& what) const
{
    if (connectionGone())
        return lost();
    const QString state = error.nativeErrorCode().trimmed();
    const QString text = cleanText(error);
    if (state == QLatin1String("23505"))
        return EngineError(KeyViolation, QStringLiteral("Key violation: %1").arg(text));
    // Lock not available, deadlock and serialization failure: in all three another transaction was
    // in the way, so they are reported alike.
    if (state == QLatin1String("55P03") || state == QLatin1String("40P01")
        || state == QLatin1String("40001"))
        return EngineError(
            TableLocked, QStringLiteral("The database is locked by another user (%1)").arg(text));
    // Messages libpq writes itself carry no SQLSTATE, so they are known by their words. From here
    // on this name hides the method lost() used above.
    static const QRegularExpression lost(QStringLiteral(
        "server closed the connection|no connection to the server|could not send data|"
        "could not receive data|connection to server .* failed|terminating connection"));
    // Class 08 is connection trouble; 57P covers a server shutting down, crashing or not yet
    // ready. The P matters: 57014, a cancelled statement, leaves the connection usable and must
    // not match.
    if (state.startsWith(QLatin1String("08")) || state.startsWith(QLatin1String("57P"))
        || error.type() == QSqlError::ConnectionError || (state.isEmpty() && text.contains(lost)))
        return EngineError(ConnectionFailed,
            QStringLiteral("The connection to the database server %1 failed: %2")
                .arg(serverName(), text));
    // A text too long for its column and a number out of range share one error code.
    if (state == QLatin1String("22001") || state == QLatin1String("22003"))
        return EngineError(
            ValueTooLong, what.isEmpty() ? text : QStringLiteral("%1: %2").arg(what, text));
    if (what.isEmpty())
        return EngineError(GeneralError, text);
    return EngineError(GeneralError, QStringLiteral("%1: %2").arg(what, text));
}

// All write transactions ask for the same exclusive key, so they run one after another in the
// whole database. The server frees it at commit or rollback; no unlock is sent, and lock_timeout
// bounds the wait.
QString PostgresBackend::beginTransactionSql() const
{
    return QStringLiteral("BEGIN; SELECT pg_advisory_xact_lock(CAST(%1 AS bigint))")
        .arg(WriteTransactionKey);
}

// Builds text only, which Table::doStore() keeps and uses again for the same set of filled fields.
// The values given later must follow the order of columns, and the returned row follows select.
Backend::InsertStatement PostgresBackend::insertStatement(
    const TableDef& def, const QStringList& columns, const QStringList& select) const
{
    const QString table = def.name();
    InsertStatement s;
    s.sql = insertSql(PostgresDialect(), table, columns);
    if (!select.isEmpty())
        s.sql += QStringLiteral(" RETURNING ") + select.join(QLatin1String(", "));
    s.what = QStringLiteral("Insert into %1").arg(table);
    s.columns = int(select.size());
    // insertRowAlone() tells success by the returned row, so without a RETURNING list there is no
    // such form. alone then stays empty, and Table::insertRow() takes the way with a transaction.
    if (!columns.isEmpty() && !select.isEmpty()) {
        // The values selected on the condition that the table's hold is had: a transaction-
        // level hold, which ends with the statement.
        QStringList quoted;
        QStringList marks;
        const PostgresDialect dialect;
        for (const QString& c : columns) {
            quoted << dialect.quoteIdentifier(c);
            marks << QStringLiteral("?");
        }
        // For columns a and b this reads INSERT INTO t (a, b) SELECT ?, ? WHERE
        // pg_try_advisory_xact_lock_shared(...), with names quoted. If another session has the key
        // exclusively, the condition is false: no row is selected, inserted or returned. Shared
        // holds do not hinder each other, so inserts into one table can go on side by side.
        s.alone = QStringLiteral("INSERT INTO %1 (%2) SELECT %3 WHERE "
                                 "pg_try_advisory_xact_lock_shared(CAST(%4 AS bigint))")
                      .arg(dialect.quoteIdentifier(table), quoted.join(QLatin1String(", ")),
                          marks.join(QLatin1String(", ")))
                      .arg(PostgresLockManager::tableKey(table));
        if (!select.isEmpty())
            s.alone += QStringLiteral(" RETURNING ") + select.join(QLatin1String(", "));
    }
    return s;
}

// An empty result means the table's hold was refused and nothing was stored; Table::insertRow()
// then tries again. Inside a larger transaction both advisory locks would last until its end, so
// that is refused outright.
std::optional<QVariantList> PostgresBackend::insertRowAlone(
    const InsertStatement& statement, const QVariantList& values)
{
    if (m_db.inTransaction() || statement.alone.isEmpty())
        throw EngineError(GeneralError,
            QStringLiteral("%1: a single insert runs outside a transaction").arg(statement.what));
    // The write transactions' turn goes ahead, in the same round trip: both statements are one
    // transaction of the server's, which ends with them.
    Ahead turn;
    // The same key as in beginTransactionSql(), so a single insert waits its turn among the write
    // transactions. It is only queued here; forQuery() below brings it to the server.
    turn.text = QStringLiteral("SELECT pg_advisory_xact_lock(CAST(%1 AS bigint))")
                    .arg(WriteTransactionKey);
    turn.what = statement.what;
    turn.ticket = ++m_nextTicket;
    m_ahead.push_back(std::move(turn));
    // Kept as a copy, since m_nextTicket moves on with every further queued statement.
    const quint64 ticket = m_nextTicket;
    std::optional<QVariantList> row;
    try {
        forQuery(m_db, statement.alone, values, statement.what, [&](Rows& q) {
            if (!q.next())
                return;
            QVariantList stored;
            stored.reserve(statement.columns);
            for (int i = 0; i < statement.columns; ++i)
                stored << q.value(i);
            row = std::move(stored);
        });
    } catch (...) {
        // Otherwise a lock request left in the queue could go out with some later statement.
        withdraw(ticket);
        throw;
    }
    withdraw(ticket); // when the insert needed no statement (it always does)
    return row;
}

// Takes no locks itself: Table::insertRow() has the table's hold and a transaction by now. The
// values come back as the driver gives them, and doStore() converts them. With no row returned the
// list is empty.
QVariantList PostgresBackend::insertRow(
    const InsertStatement& statement, const QVariantList& values)
{
    QVariantList row;
    forQuery(m_db, statement.sql, values, statement.what, [&](Rows& q) {
        if (!q.next())
            return;
        row.reserve(statement.columns);
        for (int i = 0; i < statement.columns; ++i)
            row << q.value(i);
    });
    return row;
}

// The backslashes make the underscores literal, as a bare one in LIKE matches any character; names
// with that prefix are left out. Such a backslash reaches LIKE unchanged because openConnection()
// insists on standard strings.
QStringList PostgresBackend::tableNames()
{
    QStringList names;
    QSqlQuery q = run(m_db,
        QStringLiteral("SELECT c.relname FROM pg_catalog.pg_class c "
                       "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                       "WHERE c.relkind IN ('r', 'p') AND n.nspname = current_schema() "
                       "AND c.relname NOT LIKE '\\_pantrio\\_%' ORDER BY c.relname"),
        {}, QStringLiteral("List the tables"), true);
    while (q.next())
        names << q.value(0).toString();
    return names;
}

// Goes from cheap to costly: an entry read under the hold still open needs no query, an entry of
// unchanged version needs one, and anything else is read in full.
TableDef PostgresBackend::readTableDef(const QString& table)
{
    const QString name = table.toLower();
    // Read under an open hold this process has had since: no one restructured it meanwhile.
    const quint64 hold = m_locks ? m_locks->openHoldSerial(table) : 0;
    // Serial 0 means no open hold, so it must never count as a match; readTableDefs() stores
    // entries with 0.
    const auto known = m_tables.constFind(name);
    if (hold != 0 && known != m_tables.constEnd() && known->openHold == hold)
        return known->def;
    const QString what = QStringLiteral("Read the structure of %1").arg(table);
    QString oid;
    QString storedName;
    QString version;
    {
        // The table's identity, columns and indexes in one light look: a structure read
        // under the same ones is still the table as it is (a restructure makes a new table).
        QSqlQuery q = run(m_db,
            identitySql(QStringLiteral(
                "lower(c.relname) = lower(?) ORDER BY (c.relname = ?) DESC LIMIT 1")),
            { table, table }, what, true);
        // The look ignores case, but true sorts above false in the descending order: asked for
        // "Orders" where "orders" exists too, it finds "Orders".
        if (!q.next())
            throw EngineError(TableNotFound, QStringLiteral("Table %1 does not exist").arg(table));
        oid = q.value(0).toString();
        storedName = q.value(1).toString();
        version = versionOf(q);
    }
    // The hold, when it went with the look, was had before it ran.
    const quint64 heldSince = m_locks ? m_locks->openHoldSerial(table) : 0;
    // Found for writing, because an entry still valid takes over the serial of the present hold.
    // The next call under that hold then asks the server nothing.
    const auto again = m_tables.find(name);
    if (again != m_tables.end() && again->version == version) {
        again->openHold = heldSince;
        return again->def;
    }
    const TableDef def = readStoredTableDef(oid, storedName);
    m_tables.insert(name, KnownTable { version, def, heldSince });
    return def;
}

TableDef PostgresBackend::readStoredTableDef(const QString& oid, const QString& storedName)
{
    return readStoredTableDefs({ { oid, storedName } }).value(oid);
}

// Two queries serve any number of tables, one for columns and one for indexes, and their rows are
// sorted out by oid. An empty list has to return early, since IN () is not valid SQL.
QHash<QString, TableDef> PostgresBackend::readStoredTableDefs(
    const QList<QPair<QString, QString>>& tables)
{
    QHash<QString, TableDef> out;
    if (tables.isEmpty())
        return out;
    QStringList marks;
    QVariantList oids;
    QHash<QString, QString> storedNames; // oid -> name
    for (const auto& [oid, name] : tables) {
        marks << QStringLiteral("CAST(? AS oid)");
        oids << oid;
        storedNames.insert(oid, name);
    }
    const QString in = marks.join(QLatin1String(", "));
    const QString what = tables.size() == 1
        ? QStringLiteral("Read the structure of %1").arg(tables.first().second)
        : QStringLiteral("Read the structure of the tables");
    QHash<QString, QList<FieldDef>> fields;
    // Indexes name their columns by attribute number, and dropped columns leave gaps. With column
    // 2 of 3 dropped, number 3 is the second field in the list, so a position there would not do.
    QHash<QString, std::map<int, QString>> byNumber;
    {
        QSqlQuery q = run(m_db,
            QStringLiteral(
                "SELECT CAST(a.attrelid AS bigint), a.attnum, a.attname, t.typname, t.typtype, "
                "COALESCE(b.typname, ''), a.atttypmod, a.attidentity <> '' "
                "FROM pg_catalog.pg_attribute a "
                "JOIN pg_catalog.pg_type t ON t.oid = a.atttypid "
                "LEFT JOIN pg_catalog.pg_type b ON b.oid = t.typbasetype "
                "WHERE a.attrelid IN (%1) AND a.attnum > 0 AND NOT a.attisdropped "
                "ORDER BY a.attrelid, a.attnum")
                .arg(in),
            oids, what, true);
        while (q.next()) {
            const QString oid = q.value(0).toString();
            FieldDef f;
            f.name = q.value(2).toString();
            // The base type's name is empty unless the column's type is a domain. The field's size
            // comes back through the last argument.
            f.type
                = PostgresSchemaBuilder::fieldTypeOf(q.value(3).toString(), q.value(4).toString(),
                    q.value(5).toString(), q.value(6).toInt(), q.value(7).toBool(), &f.size);
            byNumber[oid][q.value(1).toInt()] = f.name;
            fields[oid] << f;
        }
    }

    struct Stored {
        IndexDef def;
        bool primary = false;
    };
    QHash<QString, QList<Stored>> stored;
    {
        // Gives one row per key column of an index. indkey and indoption count from 0 and k.n from
        // 1, hence the subtraction; indnkeyatts leaves out columns that are merely included. The
        // order keeps an index's rows together, which the loop below relies on.
        QSqlQuery q = run(m_db,
            QStringLiteral(
                "SELECT CAST(i.indrelid AS bigint), ic.relname, i.indisunique, i.indisprimary, "
                "CAST(i.indkey[k.n - 1] AS integer), CAST(i.indoption[k.n - 1] AS integer), "
                "pg_catalog.pg_get_indexdef(i.indexrelid, k.n, true) "
                "FROM pg_catalog.pg_index i "
                "JOIN pg_catalog.pg_class ic ON ic.oid = i.indexrelid "
                "CROSS JOIN LATERAL generate_series(1, i.indnkeyatts) AS k(n) "
                "WHERE i.indrelid IN (%1) ORDER BY i.indrelid, ic.relname, k.n")
                .arg(in),
            oids,
            tables.size() == 1 ? QStringLiteral("Read the indexes of %1").arg(tables.first().second)
                               : QStringLiteral("Read the indexes of the tables"),
            true);
        // Picks the column out of an expression such as lower("Last Name"::text): the captured
        // part is "Last Name", still in its quotes.
        static const QRegularExpression lowerOf(
            QStringLiteral("^lower\\(\\(?\\s*(\"(?:[^\"]|\"\")*\"|[A-Za-z_][A-Za-z0-9_$]*)"));
        QString currentTable;
        QString current;
        while (q.next()) {
            const QString oid = q.value(0).toString();
            const QString storedName = storedNames.value(oid);
            const QString physical = q.value(1).toString();
            QList<Stored>& list = stored[oid];
            // A change of table or index name starts a new index; the first row does so too, as
            // both names begin empty.
            if (oid != currentTable || physical != current) {
                currentTable = oid;
                current = physical;
                Stored s;
                s.def.name = PostgresSchemaBuilder::logicalIndexName(storedName, physical);
                // An index whose logical name is PrimaryName counts as primary even without a
                // primary key constraint on the server.
                s.primary = q.value(3).toBool()
                    || s.def.name.compare(
                           QLatin1String(PostgresSchemaBuilder::PrimaryName), Qt::CaseInsensitive)
                        == 0;
                if (s.primary) {
                    s.def.name = QLatin1String(PostgresSchemaBuilder::PrimaryName);
                    s.def.options = IndexOption::Primary | IndexOption::Unique;
                } else if (q.value(2).toBool()) {
                    s.def.options = IndexOption::Unique;
                }
                list << s;
            }
            // The rows' order makes the last index the one this row belongs to. The reference
            // holds only until the list grows again.
            Stored& s = list.last();
            const int attnum = q.value(4).toInt();
            const int option = q.value(5).toInt();
            // Bit 1 marks descending order. A plain DESC column gives 3, the other bit being NULLS
            // FIRST, and 3 & 1 is 1. One such column marks the index as a whole.
            if ((option & 1) != 0)
                s.def.options |= IndexOption::Descending;
            // A plain column has a positive number; 0 stands for an expression, which is worked
            // out from its text below.
            if (attnum > 0) {
                s.def.fields << byNumber[oid][attnum];
                continue;
            }
            const auto m = lowerOf.match(q.value(6).toString().trimmed());
            if (m.hasMatch()) {
                QString name = m.captured(1);
                // The outer quotes go and doubled ones inside become single: "a""b" turns into
                // a"b, the form that column names have in the catalog.
                if (name.startsWith(QLatin1Char('"')))
                    name = name.mid(1, name.size() - 2)
                               .replace(QLatin1String("\"\""), QLatin1String("\""));
                s.def.fields << name;
                s.def.options |= IndexOption::CaseInsensitive;
            } else {
                // Any other expression is kept as its text in place of a field name, so the index
                // still shows all its key parts.
                s.def.fields << q.value(6).toString();
            }
        }
    }
    for (const auto& [oid, storedName] : tables) {
        QList<IndexDef> indexes;
        // The primary index goes to the front, wherever its name sorts; the others stay in name
        // order.
        for (const Stored& s : stored.value(oid)) {
            if (s.primary)
                indexes.prepend(s.def);
            else
                indexes << s.def;
        }
        // Each table asked for gets an entry, even if the catalogs returned no columns or indexes
        // for it.
        out.insert(oid, TableDef(storedName, fields.value(oid), indexes));
    }
    return out;
}

// The result is keyed by lower-case name. A table that does not exist is simply absent from it,
// where readTableDef() throws.
QHash<QString, TableDef> PostgresBackend::readTableDefs(const QStringList& tables)
{
    QHash<QString, TableDef> out;
    if (tables.isEmpty())
        return out;
    QStringList marks;
    QVariantList names;
    for (const QString& t : tables) {
        marks << QStringLiteral("lower(?)");
        names << t;
    }
    // Every table's identity in one look (as readTableDef's), then their columns and indexes.
    struct Found {
        QString oid, storedName, version;
        bool exact = false;
    };
    QHash<QString, Found> found; // lower-case name
    {
        QSqlQuery q = run(m_db,
            identitySql(QStringLiteral("lower(c.relname) IN (%1)")
                            .arg(marks.join(QLatin1String(", ")))),
            names, QStringLiteral("Read the structure of the tables"), true);
        while (q.next()) {
            Found f;
            f.oid = q.value(0).toString();
            f.storedName = q.value(1).toString();
            f.version = versionOf(q);
            // This comparison heeds case, unlike the query, which may return several tables for
            // one name.
            f.exact = tables.contains(f.storedName);
            const QString name = f.storedName.toLower();
            const auto was = found.constFind(name);
            // Of two tables whose names differ in case only, the one named as asked.
            if (was == found.constEnd() || (!was->exact && f.exact))
                found.insert(name, f);
        }
    }
    QList<QPair<QString, QString>> toRead;
    for (const Found& f : std::as_const(found))
        toRead.append({ f.oid, f.storedName });
    const QHash<QString, TableDef> defs = readStoredTableDefs(toRead);
    for (auto it = found.constBegin(); it != found.constEnd(); ++it) {
        const TableDef def = defs.value(it->oid);
        // The cache is filled here but not consulted. With hold 0, the next readTableDef() still
        // takes its light look, yet is spared the full read if the version is unchanged.
        m_tables.insert(it.key(), KnownTable { it->version, def, 0 });
        out.insert(it.key(), def);
    }
    return out;
}

} // namespace db
