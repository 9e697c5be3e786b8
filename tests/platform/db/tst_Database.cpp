#include "platform/db/Backend.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/EngineError.h"
#include "platform/db/Session.h"
#include "platform/db/Table.h"
#include "tests/support/SampleTables.h"
#include "tests/support/TestDatabase.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace db;

class tst_Database : public QObject {
    Q_OBJECT
private slots:
    void connectsOnFirstUse();
    void sqliteSettings();
    void beforeConnectAbandons();
    void missingFolder();
    void remoteWithoutServer();
    void transactionsNest();
    void transactionGuardRollsBack();
    void errorMapping();
    void writerMeetsBusyDatabase();
    void twoConnectionsSeeEachOther();
};

void tst_Database::connectsOnFirstUse()
{
    TestDatabase tdb;
    PANTRIO_REQUIRE_DB(tdb);
    QSignalSpy spy(&*tdb, &Database::connected);
    QVERIFY(!tdb->isConnected());
    QVERIFY(!tdb->tableExists(QStringLiteral("Item")));
    QVERIFY(tdb->isConnected());
    QCOMPARE(spy.count(), 1);
    tdb.create(sample::item());
    QVERIFY(tdb->tableExists(QStringLiteral("item")));
    QVERIFY(tdb->tableNames().contains(QStringLiteral("Item")));
    tdb->connect();
    QCOMPARE(spy.count(), 1);
    tdb->disconnect();
    QVERIFY(!tdb->isConnected());
    QVERIFY(tdb->tableExists(QStringLiteral("Item")));
}

void tst_Database::sqliteSettings()
{
    if (TestDatabase::backendName() != QLatin1String("sqlite"))
        QSKIP("SQLite only");
    TestDatabase tdb;
    QCOMPARE(
        tdb->filePath(), QFileInfo(tdb.folderForPeer() + QStringLiteral("/Brovane.db")).filePath());
    auto pragma = [&](const char* name) {
        QSqlQuery q(tdb->sql());
        q.exec(QStringLiteral("PRAGMA %1").arg(QLatin1String(name)));
        q.next();
        return q.value(0).toString();
    };
    QVERIFY(!tdb->isOnNetworkPath());
    QCOMPARE(pragma("journal_mode"), QStringLiteral("wal"));
    QCOMPARE(pragma("synchronous"), QStringLiteral("2")); // FULL
    QCOMPARE(pragma("foreign_keys"), QStringLiteral("0"));
    QVERIFY(pragma("busy_timeout").toInt() > 0);
    QVERIFY(QFileInfo::exists(tdb->filePath()));
    QCOMPARE(tdb->dialect().name(), QStringLiteral("sqlite"));
    // The file name can be chosen.
    QTemporaryDir dir;
    Session s;
    Database other(s, QStringLiteral("Brovane"));
    other.setFolder(dir.path());
    other.setFileName(QStringLiteral("Other.sqlite"));
    other.connect();
    QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("Other.sqlite"))));
}

void tst_Database::beforeConnectAbandons()
{
    TestDatabase tdb;
    PANTRIO_REQUIRE_DB(tdb);
    int calls = 0;
    bool allow = false;
    tdb->setBeforeConnect([&](Database&) {
        ++calls;
        return allow;
    });
    try {
        tdb->connect();
        QFAIL("the hook abandoned the connection");
    } catch (const EngineError& e) {
        QCOMPARE(e.code(), int(ConnectionAbandoned));
    }
    QVERIFY(!tdb->isConnected());
    allow = true;
    tdb->connect();
    QCOMPARE(calls, 2);
    tdb->disconnect();
    tdb->connect();
    QCOMPARE(calls, 3); // before every connection
}

void tst_Database::missingFolder()
{
    Session s;
    Database d(s, QStringLiteral("Brovane"));
    d.setFolder(QStringLiteral("/nonexistent/pantrio/folder"));
    try {
        d.connect();
        QFAIL("no folder, no database");
    } catch (const EngineError& e) {
        QCOMPARE(e.code(), int(ConnectionFailed));
        QVERIFY2(e.message().contains(QLatin1String("/nonexistent/pantrio/folder")),
            qPrintable(e.message()));
    }
    QVERIFY(!d.isConnected());
}

void tst_Database::remoteWithoutServer()
{
    // Nothing listens on this port: the connection fails with a clear message.
    Session s;
    s.type = Session::Type::Remote;
    s.remoteAddress = QStringLiteral("127.0.0.1");
    s.remotePort = 1;
    Database d(s, QStringLiteral("Brovane"));
    d.setRemoteDatabaseName(QStringLiteral("Brovane"));
    try {
        d.connect();
        QFAIL("no server");
    } catch (const EngineError& e) {
        QCOMPARE(e.code(), int(ConnectionFailed));
        QVERIFY2(e.message().contains(QLatin1String("127.0.0.1")), qPrintable(e.message()));
    }
    QVERIFY(!d.isConnected());
}

void tst_Database::transactionsNest()
{
    TestDatabase tdb;
    PANTRIO_REQUIRE_DB(tdb);
    tdb.create(sample::ibalance());
    auto count = [&] {
        QSqlQuery q(tdb->sql());
        q.exec(QStringLiteral("SELECT COUNT(*) FROM \"IBalance\""));
        q.next();
        return q.value(0).toInt();
    };
    tdb->beginTransaction();
    QVERIFY(tdb->inTransaction());
    tdb->exec(
        QStringLiteral("INSERT INTO \"IBalance\" (\"ItemID\", \"WarehouseID\") VALUES (1, 1)"));
    tdb->beginTransaction();
    tdb->exec(
        QStringLiteral("INSERT INTO \"IBalance\" (\"ItemID\", \"WarehouseID\") VALUES (2, 1)"));
    tdb->rollback(); // the inner part only
    QVERIFY(tdb->inTransaction());
    tdb->beginTransaction();
    tdb->exec(
        QStringLiteral("INSERT INTO \"IBalance\" (\"ItemID\", \"WarehouseID\") VALUES (3, 1)"));
    tdb->commit();
    tdb->commit();
    QVERIFY(!tdb->inTransaction());
    QCOMPARE(count(), 2);
    QVERIFY_THROWS_EXCEPTION(EngineError, tdb->commit());
}

void tst_Database::transactionGuardRollsBack()
{
    TestDatabase tdb;
    PANTRIO_REQUIRE_DB(tdb);
    tdb.create(sample::item());
    Table t(*tdb, QStringLiteral("Item"));
    t.open();
    try {
        Transaction txn(*tdb);
        t.append();
        t["ItemID"].setAsInteger(1);
        t.post();
        t.append();
        t["ItemID"].setAsInteger(1);
        t.post(); // key violation: the guard rolls the first row back too
        txn.commit();
        QFAIL("duplicate");
    } catch (const EngineError& e) {
        QCOMPARE(e.code(), int(KeyViolation));
    }
    QVERIFY(!tdb->inTransaction());
    QCOMPARE(t.state(), Dataset::State::Insert); // the failed row stays for the user to mend
    t.cancel();
    // The cursor forgot the row the rollback took away, without being told to refresh.
    QCOMPARE(t.recordCount(), 0);
    QVERIFY(t.isEmpty());
}

void tst_Database::errorMapping()
{
    TestDatabase tdb;
    PANTRIO_REQUIRE_DB(tdb);
    tdb.create(sample::item());
    tdb->exec(QStringLiteral("INSERT INTO \"Item\" (\"ItemID\", \"ItemNo\") VALUES (?, ?)"),
        { 1, QStringLiteral("A") });
    tdb->exec(QStringLiteral("CREATE UNIQUE INDEX ux_itemno ON \"Item\" (\"ItemNo\")"));
    struct Case {
        QString sql;
        int code;
    };
    const QList<Case> cases {
        { QStringLiteral("INSERT INTO \"Item\" (\"ItemID\") VALUES (1)"),
            KeyViolation }, // primary key
        { QStringLiteral("INSERT INTO \"Item\" (\"ItemID\", \"ItemNo\") VALUES (2, 'A')"),
            KeyViolation }, // unique index
        { QStringLiteral("INSERT INTO Nowhere VALUES (1)"), GeneralError },
    };
    for (const Case& c : cases) {
        try {
            tdb->exec(c.sql);
            QFAIL(qPrintable(c.sql));
        } catch (const EngineError& e) {
            QCOMPARE(e.code(), c.code);
            QVERIFY(!e.message().isEmpty());
        }
    }
}

void tst_Database::writerMeetsBusyDatabase()
{
    if (TestDatabase::backendName() != QLatin1String("sqlite"))
        QSKIP("SQLite only: the busy timeout of the file engine");
    TestDatabase tdb;
    tdb.create(sample::ibalance());
    // A second connection holds the write lock; ours waits the busy timeout, then gets the
    // engine's lock error (not a general one).
    Database other(tdb.session(), QStringLiteral("Brovane"));
    other.setFolder(tdb.folderForPeer());
    other.beginTransaction();
    other.exec(
        QStringLiteral("INSERT INTO \"IBalance\" (\"ItemID\", \"WarehouseID\") VALUES (1, 1)"));
    {
        QSqlQuery q(tdb->sql());
        q.exec(QStringLiteral("PRAGMA busy_timeout = 50"));
    }
    try {
        tdb->exec(
            QStringLiteral("INSERT INTO \"IBalance\" (\"ItemID\", \"WarehouseID\") VALUES (2, 1)"));
        QFAIL("the database is locked by the other connection");
    } catch (const EngineError& e) {
        QCOMPARE(e.code(), int(TableLocked));
    }
    other.rollback();
    tdb->exec(
        QStringLiteral("INSERT INTO \"IBalance\" (\"ItemID\", \"WarehouseID\") VALUES (2, 1)"));
}

void tst_Database::twoConnectionsSeeEachOther()
{
    TestDatabase tdb;
    PANTRIO_REQUIRE_DB(tdb);
    tdb.create(sample::item());
    auto peer = TestDatabase::attach(tdb.peerArguments());
    Table mine(*tdb, QStringLiteral("Item"));
    Table theirs(peer->db(), QStringLiteral("Item"));
    mine.open();
    theirs.open();
    mine.append();
    mine["ItemID"].setAsInteger(1);
    mine.post();
    theirs.refresh();
    QCOMPARE(theirs.recordCount(), 1);
    // Record locks reach across connections too.
    tdb.session().lockRetryCount = 1;
    tdb.session().lockWaitMs = 10;
    peer->session().lockRetryCount = 1;
    peer->session().lockWaitMs = 10;
    mine.edit();
    QVERIFY_THROWS_EXCEPTION(EngineError, theirs.edit());
    mine.cancel();
    theirs.edit();
    theirs.cancel();
}

QTEST_GUILESS_MAIN(tst_Database)
#include "tst_Database.moc"
