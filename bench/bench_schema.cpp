// The start-up schema check of Pantrio's 23 tables on an up-to-date database, against the
// least any start-up does: connect and open each table.
//
//   bench_schema [rounds]
//
// Each round uses a new connection. Runs on SQLite, and on PostgreSQL as well when
// PANTRIO_TEST_PG_PORT names a server (scripts/pg-cluster.sh). Prints both median timings,
// the inputs and the ratio check / open.

#include "pantrio/data/Tables.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Session.h"
#include "platform/db/Table.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

using pantrio::Tables::all;

/** Where the benchmark's database lives: a temporary SQLite folder or a PostgreSQL database. */
struct Site {
    QString backend;
    db::Session session;
    QString location; // folder or database name

    std::unique_ptr<db::Database> connect()
    {
        auto database = std::make_unique<db::Database>(session, QStringLiteral("Brovane"));
        database->setFolder(location);
        database->setRemoteDatabaseName(location);
        database->connect();
        return database;
    }
};

void fill(db::Database& database, int items)
{
    const db::Dialect& d = database.dialect();
    db::Transaction transaction(database);
    const QString sql = QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (?, ?, ?)")
                            .arg(d.quoteIdentifier(QStringLiteral("Item")),
                                d.quoteIdentifier(QStringLiteral("ItemID")),
                                d.quoteIdentifier(QStringLiteral("ItemNo")),
                                d.quoteIdentifier(QStringLiteral("ItemDescription")));
    for (int i = 1; i <= items; ++i)
        database.exec(sql, { i, QString::number(i), QStringLiteral("Item %1").arg(i) });
    transaction.commit();
}

/** Connect, then for every table: exists and compare, as the data module's start-up does on a
 *  database that needs no change. Returns the tables that would need work (must be 0). */
int schemaCheck(Site& site)
{
    auto database = site.connect();
    int pending = 0;
    for (const db::TableDef* def : all()) {
        if (!def->exists(*database) || db::TableDef::needsRestructure(def->compare(*database)))
            ++pending;
    }
    return pending;
}

/** Connect, then open and close a cursor on every table. */
void openOnly(Site& site)
{
    auto database = site.connect();
    for (const db::TableDef* def : all()) {
        db::Table table(*database, def->name());
        table.open();
        table.close();
    }
}

double elapsedMs(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

bool run(Site& site, int rounds, int items)
{
    {
        auto database = site.connect();
        for (const db::TableDef* def : all())
            def->create(*database);
        fill(*database, items);
    }
    // One untimed round of each, so that both find the database warm.
    if (schemaCheck(site) != 0) {
        std::fprintf(stderr, "bench_schema: the fresh tables differ from their definitions\n");
        return false;
    }
    openOnly(site);

    // Alternate the two so that a machine busy with other work weighs on both alike.
    std::vector<double> checks;
    std::vector<double> opens;
    for (int i = 0; i < rounds; ++i) {
        checks.push_back(elapsedMs([&] { schemaCheck(site); }));
        opens.push_back(elapsedMs([&] { openOnly(site); }));
    }
    const double checkMs = median(checks);
    const double openMs = median(opens);
    std::printf("bench_schema: %s, %lld tables, %d rows in Item, median of %d rounds\n",
        qPrintable(site.backend), static_cast<long long>(all().size()), items, rounds);
    std::printf(
        "  schema check (connect + exists + compare each table): %8.3f ms per start\n", checkMs);
    std::printf(
        "  open only    (connect + open and close each table):   %8.3f ms per start\n", openMs);
    std::printf("  ratio check / open: %.2f\n", openMs > 0 ? checkMs / openMs : 0.0);
    return true;
}

bool adminExec(const QString& host, int port, const QString& user, const QString& sql)
{
    const QString name = QStringLiteral("bench-schema-admin");
    bool ok = false;
    {
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        admin.setHostName(host);
        admin.setPort(port);
        admin.setUserName(user);
        admin.setDatabaseName(QStringLiteral("postgres"));
        if (admin.open()) {
            QSqlQuery q(admin);
            ok = q.exec(sql);
            admin.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? qMax(1, QString::fromLocal8Bit(argv[1]).toInt()) : 51;
    const int items = 2000;

    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "bench_schema: no temporary folder\n");
        return 1;
    }
    Site sqlite;
    sqlite.backend = QStringLiteral("sqlite");
    sqlite.session.privateDir = dir.path();
    sqlite.location = dir.path();
    if (!run(sqlite, rounds, items))
        return 1;

    const int port = qEnvironmentVariableIntValue("PANTRIO_TEST_PG_PORT");
    if (port > 0) {
        const QString host
            = qEnvironmentVariable("PANTRIO_TEST_PG_HOST", QStringLiteral("127.0.0.1"));
        const QString user = qEnvironmentVariable("PANTRIO_TEST_PG_USER");
        const QString name
            = QStringLiteral("bench_schema_%1").arg(QRandomGenerator::global()->generate(), 0, 16);
        if (!adminExec(host, port, user, QStringLiteral("CREATE DATABASE %1").arg(name))) {
            std::fprintf(stderr, "bench_schema: cannot create a PostgreSQL database\n");
            return 1;
        }
        Site pg;
        pg.backend = QStringLiteral("postgres");
        pg.session.privateDir = dir.path();
        pg.session.type = db::Session::Type::Remote;
        pg.session.remoteAddress = host;
        pg.session.remotePort = port;
        pg.session.remoteUser = user;
        pg.location = name;
        const bool ok = run(pg, rounds, items);
        adminExec(
            host, port, user, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
        if (!ok)
            return 1;
    }
    return 0;
}
