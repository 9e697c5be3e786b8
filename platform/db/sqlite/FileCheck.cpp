#include "platform/db/sqlite/FileCheck.h"

#include "platform/db/EngineError.h"
#include "platform/db/sqlite/SqliteBackend.h"
#include "platform/db/sqlite/SqliteDialect.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QSysInfo>
#include <sqlite3.h>

#ifndef Q_OS_WIN
#include <cerrno>
#include <signal.h>
#endif

namespace db {

namespace {

    sqlite3* nativeHandle(QSqlDatabase& db)
    {
        const QVariant v = db.driver()->handle();
        if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0)
            return *static_cast<sqlite3* const*>(v.constData());
        return nullptr;
    }

    /** The lines of a PRAGMA quick_check that are not "ok" (the statement's own error when it
     *  cannot run). */
    QStringList checkProblems(QSqlDatabase& db, const QString& statement)
    {
        QSqlQuery q(db);
        QStringList problems;
        const bool ran = q.exec(statement);
        while (ran && q.next()) {
            const QString line = q.value(0).toString();
            if (line != QLatin1String("ok"))
                problems << line;
        }
        if (!ran)
            problems << q.lastError().databaseText();
        return problems;
    }

    EngineError damaged(const QString& path, const QStringList& problems)
    {
        return EngineError(ConnectionFailed,
            QStringLiteral("The database file %1 is damaged and has not been opened, so that "
                           "nothing is written to it (%2). Restore it from a backup copy.")
                .arg(QDir::toNativeSeparators(path), problems.join(QLatin1String("; "))));
    }

    const QString SessionTable = QStringLiteral("_pantrio_session");

    /** This workstation's name in the marks. */
    QString workstation()
    {
        const QString host = QSysInfo::machineHostName();
        return host.isEmpty() ? QStringLiteral("workstation") : host;
    }

    /** True when no process of this workstation has the id any more. */
    bool processGone(qint64 pid)
    {
#ifdef Q_OS_WIN
        Q_UNUSED(pid);
        return false;
#else
        return pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
#endif
    }

    QString nowText() { return QDateTime::currentDateTimeUtc().toString(Qt::ISODate); }

} // namespace

FileCheck::~FileCheck() { wait(); }

void FileCheck::checkIntact(QSqlDatabase& db, const QString& path)
{
    const QStringList problems = checkProblems(db, QStringLiteral("PRAGMA quick_check(5)"));
    if (!problems.isEmpty())
        throw damaged(path, problems);
}

void FileCheck::start(QSqlDatabase& db, const QString& path)
{
    // A mark is "<workstation>:<process>:<connection>"; the workstation's own row (its name
    // alone) keeps when the whole file was last found whole.
    const QString host = workstation();
    bool whole = true; // the whole file is to be checked now
    QDateTime lastWhole;
    {
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("SELECT workstation, checked FROM %1").arg(SessionTable))) {
            whole = false;
            while (q.next()) {
                const QString key = q.value(0).toString();
                if (key == host) {
                    lastWhole = QDateTime::fromString(q.value(1).toString(), Qt::ISODate);
                    continue;
                }
                const QStringList parts = key.split(QLatin1Char(':'));
                if (parts.size() >= 3 && parts[0] == host && processGone(parts[1].toLongLong()))
                    whole = true; // a session here ended without closing
            }
        }
    }
    if (whole)
        checkIntact(db, path);
    else {
        // The pages this start writes: the schema and the marks.
        QStringList problems
            = checkProblems(db, QStringLiteral("PRAGMA quick_check(sqlite_schema)"));
        problems << checkProblems(db, QStringLiteral("PRAGMA quick_check(%1)").arg(SessionTable));
        if (!problems.isEmpty())
            throw damaged(path, problems);
    }

    m_mark = QStringLiteral("%1:%2:%3")
                 .arg(host)
                 .arg(QCoreApplication::applicationPid())
                 .arg(db.connectionName());
    QSqlQuery q(db);
    const auto exec = [&](const QString& sql, const QVariantList& values) {
        q.prepare(sql);
        for (const QVariant& v : values)
            q.addBindValue(v);
        if (!q.exec())
            throw EngineError(ConnectionFailed,
                QStringLiteral("The database %1 cannot be prepared: %2")
                    .arg(QDir::toNativeSeparators(path), q.lastError().text()));
    };
    // Marks of this workstation's processes that are gone were looked into just now.
    QStringList gone;
    {
        QSqlQuery marks(db);
        marks.exec(QStringLiteral("SELECT workstation FROM %1").arg(SessionTable));
        while (marks.next()) {
            const QStringList parts = marks.value(0).toString().split(QLatin1Char(':'));
            if (parts.size() >= 3 && parts[0] == host && processGone(parts[1].toLongLong()))
                gone << marks.value(0).toString();
        }
    }
    // In a WAL the marks need no sync of their own: a write of the session that is synced
    // syncs the log up to it, mark included, and a session that wrote nothing durable left
    // nothing to damage. (The rollback journal of a network share syncs as ever.)
    {
        QSqlQuery mode(db);
        m_markQuietly = mode.exec(QStringLiteral("PRAGMA journal_mode")) && mode.next()
            && mode.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0;
    }
    if (m_markQuietly)
        exec(QStringLiteral("PRAGMA synchronous = NORMAL"), {});
    if (!q.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        // Another workstation writes for longer than the busy timeout (a restructure, say):
        // this session goes unmarked rather than unconnected; the file was checked as ever.
        m_mark.clear();
        return;
    }
    exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (workstation TEXT PRIMARY KEY, "
                        "checked TEXT)")
             .arg(SessionTable),
        {});
    for (const QString& key : std::as_const(gone))
        exec(QStringLiteral("DELETE FROM %1 WHERE workstation = ?").arg(SessionTable), { key });
    exec(QStringLiteral("INSERT OR REPLACE INTO %1 VALUES (?, NULL)").arg(SessionTable), { m_mark });
    if (whole)
        exec(QStringLiteral("INSERT OR REPLACE INTO %1 VALUES (?, ?)").arg(SessionTable),
            { host, nowText() });
    exec(QStringLiteral("COMMIT"), {});

    m_due = !whole
        && (!lastWhole.isValid()
            || lastWhole.secsTo(QDateTime::currentDateTimeUtc()) >= EverySeconds);
}

void FileCheck::startInBackground(QSqlDatabase& db, const QString& path)
{
    sqlite3* main = nativeHandle(db);
    if (!main)
        return;
    const QByteArray file = QFile::encodeName(path);
    const QByteArray host = workstation().toUtf8();
    m_thread = std::thread([this, main, file, host] {
        sqlite3* own = nullptr;
        if (sqlite3_open_v2(file.constData(), &own, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            sqlite3_close(own);
            return;
        }
        sqlite3_busy_timeout(own, SqliteBackend::BusyTimeoutMs);
        QStringList problems;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(own, "PRAGMA quick_check(5)", -1, &st, nullptr) == SQLITE_OK) {
            int rc;
            while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
                const QString line = QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
                if (line != QLatin1String("ok"))
                    problems << line;
            }
            if (rc != SQLITE_DONE)
                problems << QString::fromUtf8(sqlite3_errmsg(own));
        } else {
            problems << QString::fromUtf8(sqlite3_errmsg(own));
        }
        sqlite3_finalize(st);
        if (problems.isEmpty()) {
            const QByteArray sql = QStringLiteral("INSERT OR REPLACE INTO %1 VALUES ('%2', '%3')")
                                       .arg(SessionTable,
                                           QString::fromUtf8(host).replace(
                                               QLatin1String("'"), QLatin1String("''")),
                                           nowText())
                                       .toUtf8();
            sqlite3_exec(own, sql.constData(), nullptr, nullptr, nullptr);
        } else {
            {
                std::lock_guard<std::mutex> lock(m_damageMutex);
                m_damage = problems.join(QLatin1String("; "));
            }
            // Nothing more is written through this connection.
            sqlite3_exec(main, "PRAGMA query_only = 1", nullptr, nullptr, nullptr);
        }
        sqlite3_close(own);
    });
}

void FileCheck::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

QString FileCheck::damage() const
{
    std::lock_guard<std::mutex> lock(m_damageMutex);
    return m_damage;
}

void FileCheck::checkTables(QSqlDatabase& db, const QString& path, const QStringList& tables)
{
    QStringList problems;
    for (const QString& table : tables)
        problems << checkProblems(db,
            QStringLiteral("PRAGMA quick_check(%1)").arg(SqliteDialect().quoteIdentifier(table)));
    if (!problems.isEmpty())
        throw EngineError(ConnectionFailed,
            QStringLiteral("The database file %1 is damaged, so that nothing is written to it "
                           "(%2). Restore it from a backup copy.")
                .arg(QDir::toNativeSeparators(path), problems.join(QLatin1String("; "))));
}

void FileCheck::unmark(QSqlDatabase& db)
{
    wait();
    if (m_mark.isEmpty())
        return;
    // A clean end takes its mark away.
    QSqlQuery q(db);
    if (m_markQuietly)
        q.exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
    q.prepare(QStringLiteral("DELETE FROM %1 WHERE workstation = ?").arg(SessionTable));
    q.addBindValue(m_mark);
    q.exec();
    m_mark.clear();
}

} // namespace db
