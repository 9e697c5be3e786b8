// The access check that every command asks before it runs, answered from the rights tables
// (the user's role, then an administrator's setting of the key for that role), against the
// bare indexed SELECT that reads both in one statement. Each timing is a batch of checks of
// users with and without a role and of keys with and without a setting.
//
//   bench_rights [--users N] [--checks N] [--runs N]
#include "bench/BenchSupport.h"
#include "host/HostSchema.h"
#include "pantrio/data/RightsTables.h"
#include "pantrio/rights/AccessKeys.h"
#include "pantrio/rights/UserRights.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const bench::Args args(app.arguments());
    const int users = args.intValue(QStringLiteral("--users"), 200);
    const int checks = args.intValue(QStringLiteral("--checks"), 2000);
    const int runs = args.intValue(QStringLiteral("--runs"), 7);
    std::printf("bench_rights: the access check of a command, %d users, %d checks a run (median of "
                "%d runs, %s)\n",
        users, checks, runs, bench::onPostgres() ? "PostgreSQL" : "SQLite");
    bench::FreshDatabase f;
    for (const db::TableDef* def : pantrio::Tables::rightsTables())
        def->create(*f.db);
    host::hostTableDef(QStringLiteral("History")).create(*f.db);
    using pantrio::Rights::Role;
    {
        // The rows go in directly: the server's side of an assignment is not measured here.
        db::Transaction txn(*f.db);
        for (int i = 0; i < users; ++i)
            f.db->exec(QStringLiteral("INSERT INTO \"PantrioUserRole\" (\"UserName\", \"RoleName\") "
                                      "VALUES (?, ?)"),
                { QStringLiteral("user%1").arg(i),
                    pantrio::Rights::roleName(pantrio::Rights::roles().at(i % 4)) });
        for (const char* key : { "PostUsage", "InvHistory", "ItemCosts" })
            f.db->exec(QStringLiteral("INSERT INTO \"PantrioRoleKey\" (\"RoleName\", "
                                      "\"AccessKey\", \"Allowed\") VALUES ('Clerk', ?, ?)"),
                { QLatin1String(key), true });
        txn.commit();
    }
    QList<QPair<QString, QString>> asked;
    const QList<pantrio::Rights::AccessKey>& keys = pantrio::Rights::accessKeys();
    for (int i = 0; i < checks; ++i)
        asked.append({ QStringLiteral("user%1").arg(i % (users + users / 10)), // some have none
            QLatin1String(keys.at(i % keys.size()).key) });

    pantrio::Rights::UserRights rights(*f.db);
    QSqlQuery bare(f.db->sql());
    bare.prepare(QStringLiteral(
        "SELECT r.\"RoleName\", k.\"Allowed\" FROM \"PantrioUserRole\" r LEFT JOIN "
        "\"PantrioRoleKey\" k ON k.\"RoleName\" = r.\"RoleName\" AND k.\"AccessKey\" = ? "
        "WHERE r.\"UserName\" = ?"));
    int allowedEngine = 0;
    int rowsBare = 0;
    bench::Profile profile;
    const double engine = bench::medianMicros(runs, [&] {
        allowedEngine = 0;
        for (const auto& [user, key] : asked)
            allowedEngine += rights.allows(user, key) ? 1 : 0;
    });
    const double sql = bench::medianMicros(runs, [&] {
        rowsBare = 0;
        for (const auto& [user, key] : asked) {
            bare.addBindValue(key);
            bare.addBindValue(user);
            bare.exec();
            if (bare.next()) {
                (void)bare.value(0).toString();
                (void)bare.value(1).toBool();
                ++rowsBare;
            }
        }
    });
    std::printf("  check=%7.2f us  bare SELECT=%7.2f us  ratio=%5.2f  (%d of %d allowed)\n",
        engine / checks, sql / checks, engine / sql, allowedEngine, checks);
    return 0;
}
