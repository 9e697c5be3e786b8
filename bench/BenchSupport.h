#pragma once

#include "platform/db/Database.h"
#include "platform/db/Session.h"
#include "tests/support/SampleTables.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace bench {

/** True when the benchmarks run on PostgreSQL: PANTRIO_BENCH_BACKEND=postgres (or
 *  PANTRIO_TEST_BACKEND=postgres) with a server given by PANTRIO_TEST_PG_HOST / _PORT / _USER, as
 *  scripts/pg-cluster.sh starts one; the password comes from PGPASSFILE through libpq. */
inline bool onPostgres()
{
    const QString b = qEnvironmentVariable("PANTRIO_BENCH_BACKEND",
        qEnvironmentVariable("PANTRIO_TEST_BACKEND"));
    return b.trimmed().compare(QLatin1String("postgres"), Qt::CaseInsensitive) == 0;
}

/** Runs one statement on the server's maintenance database (CREATE/DROP DATABASE). */
inline bool postgresAdmin(const QString& statement)
{
    const QString name = QStringLiteral("pantrio-bench-admin");
    bool ok = false;
    {
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        admin.setHostName(qEnvironmentVariable("PANTRIO_TEST_PG_HOST", QStringLiteral("127.0.0.1")));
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
            session.remoteAddress = qEnvironmentVariable("PANTRIO_TEST_PG_HOST", QStringLiteral("127.0.0.1"));
            session.remotePort = qEnvironmentVariable("PANTRIO_TEST_PG_PORT").toInt();
            session.remoteUser = qEnvironmentVariable("PANTRIO_TEST_PG_USER");
            serverDatabase = QStringLiteral("pantrio_bench_%1").arg(QRandomGenerator::global()->generate64(), 0, 36);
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
            postgresAdmin(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(serverDatabase));
    }
};

/** The median of `runs` timings of `work`, in microseconds. */
inline double medianMicros(int runs, const std::function<void()>& work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1000.0);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace bench
