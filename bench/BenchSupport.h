#pragma once

#include "platform/db/Database.h"
#include "platform/db/Session.h"
#include "platform/db/postgres/PostgresBackend.h"
#include "tests/support/SampleTables.h"

#include <QDate>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define PANTRIO_BENCH_CALLGRIND 1
#endif

namespace bench {

/** Command-line options: "--name value". */
class Args {
public:
    explicit Args(QStringList arguments)
        : m_args(std::move(arguments))
    {
    }
    QString value(const QString& name, const QString& fallback = QString()) const
    {
        const qsizetype i = m_args.indexOf(name);
        return i >= 0 && i + 1 < m_args.size() ? m_args.at(i + 1) : fallback;
    }
    int intValue(const QString& name, int fallback) const
    {
        bool ok = false;
        const int v = value(name).toInt(&ok);
        return ok && v > 0 ? v : fallback;
    }
    /** "1000,20000" as numbers. */
    QList<int> intList(const QString& name, const QList<int>& fallback) const
    {
        QList<int> out;
        for (const QString& part : value(name).split(QLatin1Char(','), Qt::SkipEmptyParts))
            out << part.trimmed().toInt();
        out.removeAll(0);
        return out.isEmpty() ? fallback : out;
    }

private:
    QStringList m_args;
};

/** While it lives, callgrind counts instructions (when the benchmark runs under
 *  valgrind --tool=callgrind --collect-atstart=no); elsewhere it does nothing. */
class Profile {
public:
    Profile()
    {
#ifdef PANTRIO_BENCH_CALLGRIND
        CALLGRIND_TOGGLE_COLLECT;
#endif
    }
    ~Profile()
    {
#ifdef PANTRIO_BENCH_CALLGRIND
        CALLGRIND_TOGGLE_COLLECT;
#endif
    }
    Profile(const Profile&) = delete;
    Profile& operator=(const Profile&) = delete;
};

/** Runs `work` as the program runs a command: from its event loop (which runs as long as the
 *  program does, and which the engine counts on to send what waits, such as the release of a
 *  table a command closed); returns what `work` returns. */
inline int inEventLoop(const std::function<int()>& work)
{
    int result = 0;
    QTimer::singleShot(0, QCoreApplication::instance(), [&] {
        result = work();
        QCoreApplication::quit();
    });
    QCoreApplication::exec();
    return result;
}

/** True when the benchmarks run on PostgreSQL: PANTRIO_BENCH_BACKEND=postgres (or
 *  PANTRIO_TEST_BACKEND=postgres) with a server given by PANTRIO_TEST_PG_HOST / _PORT / _USER, as
 *  scripts/pg-cluster.sh starts one; the password comes from PGPASSFILE through libpq. */
inline bool onPostgres()
{
    const QString b = qEnvironmentVariable(
        "PANTRIO_BENCH_BACKEND", qEnvironmentVariable("PANTRIO_TEST_BACKEND"));
    return b.trimmed().compare(QLatin1String("postgres"), Qt::CaseInsensitive) == 0;
}

/** Round trips to the server so far on PostgreSQL (0 on SQLite). */
inline quint64 roundTrips(db::Database& db)
{
    auto* pg = dynamic_cast<db::PostgresBackend*>(&db.backend());
    return pg ? pg->roundTrips() : 0;
}

/** Runs one statement on the server's maintenance database (CREATE/DROP DATABASE). */
inline bool postgresAdmin(const QString& statement)
{
    const QString name = QStringLiteral("pantrio-bench-admin");
    bool ok = false;
    {
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        admin.setHostName(
            qEnvironmentVariable("PANTRIO_TEST_PG_HOST", QStringLiteral("127.0.0.1")));
        admin.setPort(qEnvironmentVariable("PANTRIO_TEST_PG_PORT").toInt());
        admin.setUserName(qEnvironmentVariable("PANTRIO_TEST_PG_USER"));
        admin.setDatabaseName(QStringLiteral("postgres"));
        ok = admin.open() && QSqlQuery(admin).exec(statement);
        admin.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

/** A fresh database: SQLite in a temporary folder, or a new database on the PostgreSQL server
 *  (dropped again afterwards) when onPostgres(). */
struct FreshDatabase {
    QTemporaryDir dir;
    db::Session session;
    std::unique_ptr<db::Database> db;
    QString serverDatabase;
    FreshDatabase()
    {
        db = std::make_unique<db::Database>(session, QStringLiteral("Brovane"));
        if (onPostgres()) {
            session.type = db::Session::Type::Remote;
            session.remoteAddress
                = qEnvironmentVariable("PANTRIO_TEST_PG_HOST", QStringLiteral("127.0.0.1"));
            session.remotePort = qEnvironmentVariable("PANTRIO_TEST_PG_PORT").toInt();
            session.remoteUser = qEnvironmentVariable("PANTRIO_TEST_PG_USER");
            serverDatabase = QStringLiteral("pantrio_bench_%1")
                                 .arg(QRandomGenerator::global()->generate64(), 0, 36);
            if (!postgresAdmin(QStringLiteral("CREATE DATABASE %1").arg(serverDatabase)))
                qFatal("Cannot create the benchmark database on the PostgreSQL server");
            db->setRemoteDatabaseName(serverDatabase);
        } else {
            db->setFolder(dir.path());
        }
        db->connect();
    }
    ~FreshDatabase()
    {
        db.reset();
        if (!serverDatabase.isEmpty())
            postgresAdmin(
                QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(serverDatabase));
    }
};

/** Fills IHist with `rows` history rows of ten years and 500 items in one statement. A server
 *  analyses a table by itself once it has grown (autovacuum): that is done at once here, so
 *  that the figures show a table as it stands in use, not one just bulk-loaded. */
inline void fillHistory(db::Database& db, int rows)
{
    if (rows <= 0)
        return;
    // Identifiers quoted: PostgreSQL folds unquoted names to lower case.
    const QString date = onPostgres()
        ? QStringLiteral("DATE '2000-01-01' + (x % 3650)")
        : QStringLiteral("date('2000-01-01', '+' || (x % 3650) || ' days')");
    db::Transaction txn(db);
    db.exec(QStringLiteral(
        "INSERT INTO \"IHist\" (\"ItemID\", \"WarehouseID\", \"GLYear\", \"GLPeriod\", "
        "\"TransType\", \"TransDate\", \"Quantity\", \"UnitCost\", \"TransDescription\") "
        "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < %1) "
        "SELECT x % 500, 1, 2000 + (x % 10), 1 + (x % 12), 3, "
        "%2, x * 0.5, 1.25, 'Receipt ' || x FROM c")
                .arg(rows)
                .arg(date));
    txn.commit();
    if (onPostgres())
        db.exec(QStringLiteral("VACUUM ANALYZE \"IHist\""));
}

/** The median of `runs` timings of `work`, in microseconds; `prepare` (untimed) runs before
 *  each. */
inline double medianMicros(
    int runs, const std::function<void()>& work, const std::function<void()>& prepare = {})
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        if (prepare)
            prepare();
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1000.0);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

/** The process's resident memory in KiB (Linux; 0 elsewhere). */
inline long residentKiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

/** `items` items numbered 100001 on, their descriptions in another order than their numbers,
 *  as real item lists have them. */
inline void fillItems(db::Database& db, int items)
{
    db::Transaction txn(db);
    db.exec(QStringLiteral(
        "INSERT INTO \"Item\" (\"ItemID\", \"ItemNo\", \"ItemDescription\", \"ItemTypeID\") "
        "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < %1) "
        "SELECT x, CAST(100000 + x AS VARCHAR(20)), 'Item ' || CAST((x * 7919) %% %1 AS "
        "VARCHAR(20)), 1 + x %% 9 FROM c")
                .arg(items)
                .replace(QLatin1String("%%"), QLatin1String("%")));
    txn.commit();
    if (bench::onPostgres())
        db.exec(QStringLiteral("VACUUM ANALYZE \"Item\""));
}

} // namespace bench
