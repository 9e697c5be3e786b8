// What only the PostgreSQL backend does: connecting (failures, encryption, no password of
// ours anywhere), statements (parameters as literals, a failed statement inside a transaction,
// a commit after a failure), numbering, the text-to-integer cast, and the advisory locks
// between cursors of one process and of two processes.
//
// The other process is this executable again with "--peer <address> <port> <user> <database>";
// it takes locks through its own Database's lock manager, one command a line.

#include "platform/db/Backend.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/EngineError.h"
#include "platform/db/LockManager.h"
#include "platform/db/Table.h"
#include "platform/db/postgres/PostgresBackend.h"
#include "platform/db/postgres/PostgresLockManager.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <iostream>
#include <map>
#include <memory>
#include <string>

using namespace db;

namespace {

/** The peer: lock commands answered "yes", "no" or "ok". */
int runPeer(const QStringList& a)
{
    Session session;
    session.type = Session::Type::Remote;
    session.remoteAddress = a.value(0);
    session.remotePort = a.value(1).toInt();
    session.remoteUser = a.value(2);
    Database database(session, QStringLiteral("Brovane"));
    database.setRemoteDatabaseName(a.value(3));
    return serveLockCommands(database.locks());
}

/** This executable again as a lock peer on the same server database. */
class Peer : public PeerProcess {
public:
    explicit Peer(const QStringList& arguments)
        : PeerProcess(QStringList { QStringLiteral("--peer") } + arguments)
    {
    }
};

/** The test role's password, as the password file holds it (empty when unknown). */
QString passwordFromPassFile()
{
    QFile f(qEnvironmentVariable("PGPASSFILE"));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    const QString user = qEnvironmentVariable("PANTRIO_TEST_PG_USER");
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QStringList parts = QString::fromUtf8(line).split(QLatin1Char(':'));
        if (parts.size() >= 5 && parts.at(3) == user)
            return parts.mid(4).join(QLatin1Char(':'));
    }
    return QString();
}

/** A refused lock is refused after one short retry. */
void refuseSoon(TestDatabase& tdb)
{
    tdb.session().lockRetryCount = 1;
    tdb.session().lockWaitMs = 10;
}

TableDef itemsDef()
{
    return TableDef(QStringLiteral("Item"),
        { { QStringLiteral("ItemID"), FieldType::Integer, 0 },
            { QStringLiteral("ItemNo"), FieldType::String, 60 } },
        { { QStringLiteral("<Primary>"), { QStringLiteral("ItemID") }, IndexOption::Primary } });
}

} // namespace

class tst_PostgresBackend : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void unreachableServerNamesAddressAndPort();
    void internetConnectionRequiresEncryption();
    void passwordAppearsNowhere();
    void lostConnectionIsReportedAsSuch();
    void sessionGivesUpOnDeadPeers_data();
    void longStatementOnAnAnsweringServerRuns();
    void sessionGivesUpOnDeadPeers();

    void literalsAreBoundOutsideQuotesOnly_data();
    void literalsAreBoundOutsideQuotesOnly();
    void hostileTextIsStoredAsText();
    void failedStatementLeavesTransactionUsable();
    void commitAfterAFailureInsideIsReported();
    void writeTransactionsFollowOneAnother();
    void explicitNumbersMoveTheNumberingOn();
    void safeIntegerCast_data();
    void safeIntegerCast();

    void recordLockBetweenProcesses();
    void tableLockAgainstRecordLocks_data();
    void tableLockAgainstRecordLocks();
    void exclusiveOpenAgainstOrdinaryOpen_data();
    void exclusiveOpenAgainstOrdinaryOpen();
    void holdersOfOneProcessMeetEachOther();
    void locksVanishWithTheProcess();
    void releasesInATransactionGoTogether();
    void heldRowIsWrittenWithTheNextStatement();
    void openHoldGoesWithTheStructure();
    void closedTableLetsGoWithTheNextCommand_data();
    void closedTableLetsGoWithTheNextCommand();
    void reopenUnderAnUnbrokenHoldAsksNothing();
    void insertMeetsAnotherProgramsTableLock();
    void findBeforeEditTakesTheLock();
    void preparedStatementsKeepTheirResults();

private:
    /** A fresh database (skips when there is no server). */
    std::unique_ptr<TestDatabase> fresh();
    QStringList peerArguments(const TestDatabase& tdb) const;
};

void tst_PostgresBackend::initTestCase()
{
    // This test is about the PostgreSQL backend whatever backend the run is for.
    qputenv("PANTRIO_TEST_BACKEND", "postgres");
}

std::unique_ptr<TestDatabase> tst_PostgresBackend::fresh()
{
    auto tdb = std::make_unique<TestDatabase>();
    return tdb;
}

QStringList tst_PostgresBackend::peerArguments(const TestDatabase& tdb) const
{
    return { qEnvironmentVariable("PANTRIO_TEST_PG_HOST", QStringLiteral("127.0.0.1")),
        qEnvironmentVariable("PANTRIO_TEST_PG_PORT"), qEnvironmentVariable("PANTRIO_TEST_PG_USER"),
        tdb.folderForPeer() };
}

void tst_PostgresBackend::unreachableServerNamesAddressAndPort()
{
    // Port 1 on the loopback: nothing listens there, the refusal is immediate.
    Session session;
    session.type = Session::Type::Remote;
    session.remoteAddress = QStringLiteral("127.0.0.1");
    session.remotePort = 1;
    Database database(session, QStringLiteral("Brovane"));
    database.setRemoteDatabaseName(QStringLiteral("Brovane"));
    try {
        database.connect();
        QFAIL("connected to a port where nothing listens");
    } catch (const EngineError& e) {
        QCOMPARE(e.code(), int(ConnectionFailed));
        QVERIFY2(e.message().contains(QLatin1String("127.0.0.1:1")), qPrintable(e.message()));
    }
    QVERIFY(!database.isConnected());
    // A second attempt fails the same way (the failed connection left nothing behind).
    QVERIFY_THROWS_EXCEPTION(EngineError, database.connect());
}

void tst_PostgresBackend::internetConnectionRequiresEncryption()
{
    auto tdb = fresh();
    PANTRIO_REQUIRE_DB(*tdb);
    tdb->session().remoteConnection = Session::RemoteConnection::Internet;
    if (!qEnvironmentVariableIsEmpty("PGSSLROOTCERT") || !qEnvironmentVariableIsEmpty("PGSSLMODE"))
        QSKIP("the environment configures SSL itself");
    PostgresBackend backend(tdb->db());
    QCOMPARE(backend.sslMode(), QStringLiteral("require"));
    QVERIFY(backend.connectOptions().contains(QLatin1String("sslmode=require")));
    // The test server offers no encryption, so the Internet connection must be refused.
    try {
        tdb->db().connect();
        QFAIL("an unencrypted connection was accepted for the Internet connection type");
    } catch (const EngineError& e) {
        QCOMPARE(e.code(), int(ConnectionFailed));
        QVERIFY2(e.message().contains(QLatin1String("SSL"), Qt::CaseInsensitive),
            qPrintable(e.message()));
        QVERIFY2(e.message().contains(tdb->session().remoteAddress + QLatin1Char(':')
                     + QString::number(tdb->session().remotePort)),
            qPrintable(e.message()));
    }
    tdb->session().remoteConnection = Session::RemoteConnection::Lan;
    QCOMPARE(PostgresBackend(tdb->db()).sslMode(), QStringLiteral("prefer"));
    tdb->db().connect();
    QVERIFY(tdb->db().isConnected());
}

void tst_PostgresBackend::passwordAppearsNowhere()
{
    auto tdb = fresh();
    PANTRIO_REQUIRE_DB(*tdb);
    const QString password = passwordFromPassFile();
    if (password.isEmpty())
        QSKIP("the password file of the test server is not readable");
    Database& d = tdb->db();
    d.connect();
    const QSqlDatabase main = d.sql();
    QVERIFY(main.password().isEmpty());
    QVERIFY(!main.connectOptions().contains(password));
    // The lock connection is made the same way.
    LockManager& locks = d.locks();
    const LockManager::HolderId h = locks.newHolder();
    QVERIFY(locks.tryLockTable(h, QStringLiteral("Item")));
    const QString lockConnection = static_cast<PostgresLockManager&>(locks).connectionName();
    QVERIFY(!lockConnection.isEmpty());
    const QSqlDatabase lock = QSqlDatabase::database(lockConnection, false);
    QVERIFY(lock.password().isEmpty());
    QVERIFY(!lock.connectOptions().contains(password));
    locks.releaseHolder(h);

    // Neither do the messages of failures: a database that does not exist, a bad statement.
    Database missing(tdb->session(), QStringLiteral("Brovane"));
    missing.setRemoteDatabaseName(QStringLiteral("pantrio_no_such_database"));
    try {
        missing.connect();
        QFAIL("connected to a database that does not exist");
    } catch (const EngineError& e) {
        QCOMPARE(e.code(), int(ConnectionFailed));
        QVERIFY(!e.message().contains(password));
        QVERIFY2(e.message().contains(QLatin1String("pantrio_no_such_database")),
            qPrintable(e.message()));
    }
    try {
        d.exec(QStringLiteral("SELECT * FROM no_such_table"));
        QFAIL("a bad statement succeeded");
    } catch (const EngineError& e) {
        QVERIFY(!e.message().contains(password));
    }
}

void tst_PostgresBackend::lostConnectionIsReportedAsSuch()
{
    auto tdb = fresh();
    PANTRIO_REQUIRE_DB(*tdb);
    Database& d = tdb->db();
    QSqlQuery pid
        = runQuery(d, QStringLiteral("SELECT pg_backend_pid()"), {}, QStringLiteral("pid"));
    QVERIFY(pid.next());
    const int backend = pid.value(0).toInt();
    Database other(tdb->session(), QStringLiteral("Brovane"));
    other.setRemoteDatabaseName(tdb->folderForPeer());
    other.exec(QStringLiteral("SELECT pg_terminate_backend(?)"), { backend });
    try {
        d.exec(QStringLiteral("SELECT 1"));
        QFAIL("a statement ran on a connection the server has ended");
    } catch (const EngineError& e) {
        QCOMPARE(e.code(), int(ConnectionLost));
        QVERIFY2(e.message().contains(tdb->session().remoteAddress), qPrintable(e.message()));
    }
    // What the same command still tries meets the same loss and reaches no server; the next
    // command (once the event loop has run) connects again.
    QVERIFY(!d.isConnected());
    try {
        d.exec(QStringLiteral("SELECT 1"));
        QFAIL("the command that met the loss connected again");
    } catch (const EngineError& e) {
        QCOMPARE(e.code(), int(ConnectionLost));
    }
    QCoreApplication::processEvents();
    d.exec(QStringLiteral("SELECT 1"));
    QVERIFY(d.isConnected());
    QSqlQuery again
        = runQuery(d, QStringLiteral("SELECT pg_backend_pid()"), {}, QStringLiteral("pid"));
    QVERIFY(again.next());
    QVERIFY(again.value(0).toInt() != backend);
}

void tst_PostgresBackend::sessionGivesUpOnDeadPeers_data()
{
    // What the server is told of our session, so that a workstation that froze or lost its
    // network gives its holds up soon and a statement never runs unbounded.
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("value");
    QTest::newRow("lock-wait") << "lock_timeout" << "10s";
    QTest::newRow("statement") << "statement_timeout" << "2min";
    QTest::newRow("idle-in-transaction") << "idle_in_transaction_session_timeout" << "30s";
    QTest::newRow("keep-alive-idle") << "tcp_keepalives_idle" << "10";
    QTest::newRow("keep-alive-interval") << "tcp_keepalives_interval" << "5";
    QTest::newRow("keep-alive-count") << "tcp_keepalives_count" << "3";
    QTest::newRow("user-timeout") << "tcp_user_timeout" << "25000";
    QTest::newRow("client-check") << "client_connection_check_interval" << "5s";
}

void tst_PostgresBackend::sessionGivesUpOnDeadPeers()
{
    QFETCH(QString, setting);
    QFETCH(QString, value);
    auto tdb = fresh();
    PANTRIO_REQUIRE_DB(*tdb);
    QSqlQuery q = runQuery(tdb->db(), QStringLiteral("SELECT current_setting(?)"), { setting },
        QStringLiteral("setting"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), value);
}

void tst_PostgresBackend::longStatementOnAnAnsweringServerRuns()
{
    // The watch asks the server whether it answers while a round trip is out; a server that
    // answers keeps its long statement (a report over a big history, say).
    auto tdb = fresh();
    PANTRIO_REQUIRE_DB(*tdb);
    const int seconds = ServerWatch::ProbeEveryMs / 1000 + 1;
    QSqlQuery q = runQuery(tdb->db(), QStringLiteral("SELECT pg_sleep(?), 7"), { seconds },
        QStringLiteral("sleep"));
    QVERIFY(q.next());
    QCOMPARE(q.value(1).toInt(), 7);
    QVERIFY(tdb->db().isConnected());
}

void tst_PostgresBackend::literalsAreBoundOutsideQuotesOnly_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("params");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "SELECT ?, ?" << QVariantList { 1, QStringLiteral("a") }
                           << "SELECT '1', 'a'";
    QTest::newRow("in-a-literal") << "SELECT '?', ?" << QVariantList { 2 } << "SELECT '?', '2'";
    QTest::newRow("doubled-quote")
        << "SELECT 'it''s ?', ?" << QVariantList { 3 } << "SELECT 'it''s ?', '3'";
    QTest::newRow("in-an-identifier") << "SELECT \"a?\" FROM t WHERE x = ?" << QVariantList { 4 }
                                      << "SELECT \"a?\" FROM t WHERE x = '4'";
    QTest::newRow("in-comments") << "SELECT ? -- why?\n/* or? */ + 1" << QVariantList { 5 }
                                 << "SELECT '5' -- why?\n/* or? */ + 1";
    QTest::newRow("dollar-quoted")
        << "DO $x$ BEGIN PERFORM '?'; END $x$; SELECT ?" << QVariantList { 6 }
        << "DO $x$ BEGIN PERFORM '?'; END $x$; SELECT '6'";
    QTest::newRow("quote-escaped")
        << "SELECT ?" << QVariantList { QStringLiteral("O'Brien") } << "SELECT 'O''Brien'";
    QTest::newRow("null-bool-date-double")
        << "VALUES (?, ?, ?, ?)" << QVariantList { QVariant(), true, QDate(2024, 2, 29), 0.1 }
        << "VALUES (NULL, 'true', '2024-02-29', '0.1')";
    QTest::newRow("negative-after-minus")
        << "SELECT 1 -?" << QVariantList { -5 } << "SELECT 1 -'-5'";
}

void tst_PostgresBackend::literalsAreBoundOutsideQuotesOnly()
{
    QFETCH(QString, sql);
    QFETCH(QVariantList, params);
    QFETCH(QString, expected);
    QCOMPARE(PostgresBackend::bindLiterals(sql, params), expected);
    QVERIFY_THROWS_EXCEPTION(
        EngineError, PostgresBackend::bindLiterals(sql, params + QVariantList { 9 }));
}

void tst_PostgresBackend::hostileTextIsStoredAsText()
{
    auto tdb = fresh();
    PANTRIO_REQUIRE_DB(*tdb);
    tdb->create(itemsDef());
    const QString hostile = QStringLiteral("x'); DROP TABLE \"Item\"; -- \\' $$ ?");
    tdb->db().exec(QStringLiteral("INSERT INTO \"Item\" (\"ItemID\", \"ItemNo\") VALUES (?, ?)"),
        { 1, hostile });
    QSqlQuery q = runQuery(tdb->db(),
        QStringLiteral("SELECT \"ItemNo\" FROM \"Item\" WHERE \"ItemID\" = ?"), { 1 },
        QStringLiteral("read"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), hostile);
    QVERIFY(tdb->db().tableExists(QStringLiteral("Item")));
}

void tst_PostgresBackend::failedStatementLeavesTransactionUsable()
{
    auto tdb = fresh();
    PANTRIO_REQUIRE_DB(*tdb);
    tdb->create(itemsDef());
    Database& d = tdb->db();
    const QString insert
        = QStringLiteral("INSERT INTO \"Item\" (\"ItemID\", \"ItemNo\") VALUES (?, ?)");
    {
        Transaction tx(d);
        d.exec(insert, { 1, QStringLiteral("one") });
        try {
            d.exec(insert, { 1, QStringLiteral("again") });
            QFAIL("a duplicate key was accepted");
        } catch (const EngineError& e) {
            QCOMPARE(e.code(), int(KeyViolation));
        }
        // As on SQLite, the transaction goes on after the refused statement.
        d.exec(insert, { 2, QStringLiteral("two") });
        tx.commit();
    }
    QSqlQuery q = runQuery(d, QStringLiteral("SELECT \"ItemNo\" FROM \"Item\" ORDER BY \"ItemID\""),
        {}, QStringLiteral("read"));
    QStringList rows;
    while (q.next())
        rows << q.value(0).toString();
    QCOMPARE(rows, QStringList({ QStringLiteral("one"), QStringLiteral("two") }));
}

void tst_PostgresBackend::commitAfterAFailureInsideIsReported()
{
    auto tdb = fresh();
    PANTRIO_REQUIRE_DB(*tdb);
    tdb->create(itemsDef());
    Database& d = tdb->db();
    {
        Transaction tx(d);
        d.exec(QStringLiteral("INSERT INTO \"Item\" (\"ItemID\", \"ItemNo\") VALUES (1, 'one')"));
        // A statement sent past the engine fails and spoils the server's transaction.
        QSqlQuery raw(d.sql());
        QVERIFY(!raw.exec(QStringLiteral("SELECT * FROM no_such_table")));
        // PostgreSQL would answer COMMIT with a silent rollback; it must not pass for a commit.
        QVERIFY_THROWS_EXCEPTION(EngineError, tx.commit());
    }
    QVERIFY(!d.inTransaction());
    QSqlQuery q
        = runQuery(d, QStringLiteral("SELECT count(*) FROM \"Item\""), {}, QStringLiteral("read"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 0);
}

void tst_PostgresBackend::writeTransactionsFollowOneAnother()
{
    auto tdb = fresh();
    PANTRIO_REQUIRE_DB(*tdb);
    tdb->create(itemsDef());
    Database& first = tdb->db();
    Database second(tdb->session(), QStringLiteral("Brovane"));
    second.setRemoteDatabaseName(tdb->folderForPeer());
    second.connect();
    // As with SQLite's BEGIN IMMEDIATE, a second writer cannot begin while one is under way:
    // it waits for the lock timeout and then gets the lock error, with nothing left open.
    first.beginTransaction();
    first.exec(QStringLiteral("INSERT INTO \"Item\" (\"ItemID\", \"ItemNo\") VALUES (1, 'one')"));
    try {
        second.beginTransaction();
        QFAIL("a second write transaction began beside the first");
    } catch (const EngineError& e) {
        QCOMPARE(e.code(), int(TableLocked));
    }
    QVERIFY(!second.inTransaction());
    first.commit();
    second.beginTransaction();
    QSqlQuery q = runQuery(
        second, QStringLiteral("SELECT count(*) FROM \"Item\""), {}, QStringLiteral("read"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 1); // it sees what the first committed
    second.commit();
}

void tst_PostgresBackend::explicitNumbersMoveTheNumberingOn()
{
    auto tdb = fresh();
    PANTRIO_REQUIRE_DB(*tdb);
    // An auto-increment field that is only part of the key, as a vendor's contacts have.
    tdb->create(TableDef(QStringLiteral("VContact"),
        { { QStringLiteral("VendorID"), FieldType::Integer, 0 },
            { QStringLiteral("ContactID"), FieldType::AutoInc, 0 },
            { QStringLiteral("Name"), FieldType::String, 30 } },
        { { QStringLiteral("<Primary>"),
            { QStringLiteral("VendorID"), QStringLiteral("ContactID") }, IndexOption::Primary } }));
    Database& d = tdb->db();
    d.exec(QStringLiteral("INSERT INTO \"VContact\" (\"VendorID\", \"Name\") VALUES (1, 'a')"));
    d.exec(QStringLiteral(
        "INSERT INTO \"VContact\" (\"VendorID\", \"ContactID\", \"Name\") VALUES (1, 10, 'b')"));
    const QVariantList row = d.backend().insertReturning(QStringLiteral("VContact"),
        { QStringLiteral("VendorID"), QStringLiteral("Name") }, { 1, QStringLiteral("c") },
        { QStringLiteral("\"ContactID\"") });
    QCOMPARE(row.value(0).toInt(), 11);
    d.exec(QStringLiteral("DELETE FROM \"VContact\" WHERE \"ContactID\" = 11"));
    const QVariantList next = d.backend().insertReturning(QStringLiteral("VContact"),
        { QStringLiteral("VendorID"), QStringLiteral("Name") }, { 2, QStringLiteral("d") },
        { QStringLiteral("\"ContactID\"") });
    QCOMPARE(next.value(0).toInt(), 12); // never handed out twice
    const TableDef stored = TableDef::stored(d, QStringLiteral("VContact"));
    QCOMPARE(stored.findField(QStringLiteral("ContactID"))->type, FieldType::AutoInc);
    QCOMPARE(stored.findField(QStringLiteral("VendorID"))->type, FieldType::Integer);
    QVERIFY(stored.primaryIndex());
    QCOMPARE(stored.primaryIndex()->name, QStringLiteral("<Primary>"));
}

void tst_PostgresBackend::safeIntegerCast_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("whole") << "12" << QVariant(12);
    QTest::newRow("signed-spaced") << " -3 " << QVariant(-3);
    QTest::newRow("plus") << "+7" << QVariant(7);
    QTest::newRow("word") << "abc" << QVariant();
    QTest::newRow("fraction") << "1.5" << QVariant();
    QTest::newRow("empty") << "" << QVariant();
    QTest::newRow("mixed") << "12abc" << QVariant();
}

void tst_PostgresBackend::safeIntegerCast()
{
    QFETCH(QString, text);
    QFETCH(QVariant, expected);
    auto tdb = fresh();
    PANTRIO_REQUIRE_DB(*tdb);
    Database& d = tdb->db();
    QSqlQuery q = runQuery(d,
        QStringLiteral("SELECT %1 FROM (SELECT CAST(? AS text) AS v) s")
            .arg(d.dialect().safeIntegerCast(QStringLiteral("v"))),
        { text }, QStringLiteral("cast"));
    QVERIFY(q.next());
    if (expected.isNull())
        QVERIFY2(q.value(0).isNull(), qPrintable(q.value(0).toString()));
    else
        QCOMPARE(q.value(0).toInt(), expected.toInt());
}

void tst_PostgresBackend::recordLockBetweenProcesses()
{
    auto tdb = fresh();
    PANTRIO_REQUIRE_DB(*tdb);
    LockManager& locks = tdb->db().locks();
    Peer peer(peerArguments(*tdb));
    QVERIFY(peer.started());
    const auto h = locks.newHolder();
    QVERIFY(locks.tryLockRecord(h, QStringLiteral("Item"), { 5 }));
    QCOMPARE(peer.ask(QStringLiteral("record 1 Item 5")), QStringLiteral("no"));
    QCOMPARE(peer.ask(QStringLiteral("record 1 ITEM 6")), QStringLiteral("yes")); // another row
    QVERIFY(!locks.tryLockRecord(h, QStringLiteral("Item"), { 6.0 })); // the same key as a double
    locks.unlockRecord(h, QStringLiteral("Item"), { 5 });
    QCOMPARE(peer.ask(QStringLiteral("record 1 Item 5")), QStringLiteral("yes"));
    QVERIFY(!locks.tryLockRecord(h, QStringLiteral("Item"), { 5 }));
}

void tst_PostgresBackend::tableLockAgainstRecordLocks_data()
{
    QTest::addColumn<bool>("recordFirst");
    QTest::newRow("record-lock-blocks-table-lock") << true;
    QTest::newRow("table-lock-blocks-record-lock") << false;
}

void tst_PostgresBackend::tableLockAgainstRecordLocks()
{
    QFETCH(bool, recordFirst);
    auto tdb = fresh();
    PANTRIO_REQUIRE_DB(*tdb);
    LockManager& locks = tdb->db().locks();
    Peer peer(peerArguments(*tdb));
    QVERIFY(peer.started());
    const auto h = locks.newHolder();
    if (recordFirst) {
        QVERIFY(locks.tryLockRecord(h, QStringLiteral("Item"), { 1 }));
        QCOMPARE(peer.ask(QStringLiteral("table 1 Item")), QStringLiteral("no"));
        QCOMPARE(
            peer.ask(QStringLiteral("record 1 Item 2")), QStringLiteral("yes")); // editors share
        locks.unlockRecord(h, QStringLiteral("Item"), { 1 });
        // The peer's editor may lock the table over its own edit, another of its cursors not.
        QCOMPARE(peer.ask(QStringLiteral("table 2 Item")), QStringLiteral("no"));
        QCOMPARE(peer.ask(QStringLiteral("table 1 Item")), QStringLiteral("yes"));
        QCOMPARE(peer.ask(QStringLiteral("untable 1 Item")), QStringLiteral("ok"));
        QVERIFY(!locks.tryLockTable(h, QStringLiteral("Item")));
        QCOMPARE(peer.ask(QStringLiteral("unrecord 1 Item 2")), QStringLiteral("ok"));
        QCOMPARE(peer.ask(QStringLiteral("table 2 Item")), QStringLiteral("yes"));
    } else {
        QVERIFY(locks.tryLockTable(h, QStringLiteral("Item")));
        QCOMPARE(peer.ask(QStringLiteral("record 1 Item 1")), QStringLiteral("no"));
        QCOMPARE(peer.ask(QStringLiteral("table 1 Item")), QStringLiteral("no"));
        QCOMPARE(peer.ask(QStringLiteral("record 1 Other 1")), QStringLiteral("yes"));
        // The holder of the table lock may still edit rows itself.
        QVERIFY(locks.tryLockRecord(h, QStringLiteral("Item"), { 1 }));
        locks.unlockRecord(h, QStringLiteral("Item"), { 1 });
        QCOMPARE(
            peer.ask(QStringLiteral("record 1 Item 1")), QStringLiteral("no")); // table lock stays
        locks.unlockTable(h, QStringLiteral("Item"));
        QCOMPARE(peer.ask(QStringLiteral("record 1 Item 1")), QStringLiteral("yes"));
    }
}

void tst_PostgresBackend::exclusiveOpenAgainstOrdinaryOpen_data()
{
    QTest::addColumn<bool>("mineExclusive");
    QTest::addColumn<bool>("peerExclusive");
    QTest::addColumn<bool>("peerGets");
    QTest::newRow("ordinary-and-ordinary") << false << false << true;
    QTest::newRow("ordinary-then-exclusive") << false << true << false;
    QTest::newRow("exclusive-then-ordinary") << true << false << false;
    QTest::newRow("exclusive-then-exclusive") << true << true << false;
}

void tst_PostgresBackend::exclusiveOpenAgainstOrdinaryOpen()
{
    QFETCH(bool, mineExclusive);
    QFETCH(bool, peerExclusive);
    QFETCH(bool, peerGets);
    auto tdb = fresh();
    PANTRIO_REQUIRE_DB(*tdb);
    LockManager& locks = tdb->db().locks();
    Peer peer(peerArguments(*tdb));
    QVERIFY(peer.started());
    const auto h = locks.newHolder();
    QVERIFY(locks.tryOpenTable(h, QStringLiteral("ItemCtl"), mineExclusive));
    const QString ask = QStringLiteral("open 1 ItemCtl %1").arg(peerExclusive ? 1 : 0);
    QCOMPARE(peer.ask(ask), peerGets ? QStringLiteral("yes") : QStringLiteral("no"));
    // Opens are apart from record and table locks.
    QCOMPARE(peer.ask(QStringLiteral("table 2 ItemCtl")), QStringLiteral("yes"));
    locks.closeTable(h, QStringLiteral("ItemCtl"));
    if (!peerGets)
        QCOMPARE(peer.ask(ask), QStringLiteral("yes"));
}

void tst_PostgresBackend::holdersOfOneProcessMeetEachOther()
{
    auto tdb = fresh();
    PANTRIO_REQUIRE_DB(*tdb);
    LockManager& locks = tdb->db().locks();
    Peer peer(peerArguments(*tdb));
    QVERIFY(peer.started());
    const auto a = locks.newHolder();
    const auto b = locks.newHolder();
    // Two cursors of this process share one server session; they still meet each other.
    QVERIFY(locks.tryLockRecord(a, QStringLiteral("Item"), { 1 }));
    QVERIFY(!locks.tryLockRecord(b, QStringLiteral("Item"), { 1 }));
    QVERIFY(!locks.tryLockTable(b, QStringLiteral("Item")));
    QVERIFY(locks.tryLockRecord(b, QStringLiteral("Item"), { 2 }));
    locks.unlockRecord(a, QStringLiteral("Item"), { 1 });
    QVERIFY(!locks.tryLockTable(a, QStringLiteral("Item"))); // b still edits row 2
    QCOMPARE(peer.ask(QStringLiteral("table 1 Item")), QStringLiteral("no"));
    locks.releaseHolder(b); // drops everything b held
    QVERIFY(locks.tryLockTable(a, QStringLiteral("Item")));
    QCOMPARE(peer.ask(QStringLiteral("record 1 Item 3")), QStringLiteral("no"));
    const auto c = locks.newHolder();
    QVERIFY(!locks.tryLockRecord(c, QStringLiteral("Item"), { 3 }));
    QVERIFY(locks.tryOpenTable(c, QStringLiteral("Item"), false)); // opens are apart
    QVERIFY(!locks.tryOpenTable(a, QStringLiteral("Item"), true)); // c has it open
    locks.releaseHolder(a);
    QCOMPARE(peer.ask(QStringLiteral("record 1 Item 3")), QStringLiteral("yes"));
    locks.releaseHolder(c);
}

void tst_PostgresBackend::releasesInATransactionGoTogether()
{
    // Inside a transaction the server keeps what the process lets go of until it ends: taking
    // it again asks nothing, and the end sends every release in one round trip.
    auto tdb = fresh();
    PANTRIO_REQUIRE_DB(*tdb);
    auto& locks = dynamic_cast<PostgresLockManager&>(tdb->db().locks());
    Peer peer(peerArguments(*tdb));
    QVERIFY(peer.started());
    const auto a = locks.newHolder();
    const auto b = locks.newHolder();
    QVERIFY(locks.tryOpenTable(a, QStringLiteral("Item"), false));
    quint64 trips = locks.roundTrips();
    locks.transactionChanged(true);
    QVERIFY(locks.tryLockRecord(a, QStringLiteral("Item"), { 1 }));
    QCOMPARE(locks.roundTrips() - trips, quint64(1)); // table and record in one
    locks.unlockRecord(a, QStringLiteral("Item"), { 1 });
    QCOMPARE(locks.roundTrips() - trips, quint64(1)); // held over
    QCOMPARE(peer.ask(QStringLiteral("record 1 Item 1")), QStringLiteral("no"));
    QVERIFY(locks.tryLockRecord(b, QStringLiteral("Item"), { 1 })); // taken back, no trip
    locks.unlockRecord(b, QStringLiteral("Item"), { 1 });
    QVERIFY(locks.tryLockRecord(a, QStringLiteral("Item"), { 2 })); // table held: record only
    locks.unlockRecord(a, QStringLiteral("Item"), { 2 });
    QVERIFY(locks.tryShareTable(a, QStringLiteral("Item")));
    locks.unshareTable(a, QStringLiteral("Item"));
    QCOMPARE(locks.roundTrips() - trips, quint64(2));
    // A peer's lock meanwhile is still refused, and nothing held over is lost by it.
    QCOMPARE(peer.ask(QStringLiteral("record 1 Item 2")), QStringLiteral("no"));
    QCOMPARE(peer.ask(QStringLiteral("table 1 Item")), QStringLiteral("no"));
    trips = locks.roundTrips();
    locks.transactionChanged(false);
    QCOMPARE(locks.roundTrips() - trips, quint64(1));
    QCOMPARE(peer.ask(QStringLiteral("record 1 Item 1")), QStringLiteral("yes"));
    QCOMPARE(peer.ask(QStringLiteral("record 1 Item 2")), QStringLiteral("yes"));
    QCOMPARE(peer.ask(QStringLiteral("release 1")), QStringLiteral("ok"));
    QCOMPARE(peer.ask(QStringLiteral("table 1 Item")), QStringLiteral("yes"));
    QCOMPARE(peer.ask(QStringLiteral("release 1")), QStringLiteral("ok"));
    // Outside a transaction a release goes at once; the open was never held over.
    QVERIFY(locks.tryLockRecord(a, QStringLiteral("Item"), { 3 }));
    locks.unlockRecord(a, QStringLiteral("Item"), { 3 });
    QCOMPARE(peer.ask(QStringLiteral("record 1 Item 3")), QStringLiteral("yes"));
    locks.releaseHolder(a);
    locks.releaseHolder(b);
}

void tst_PostgresBackend::heldRowIsWrittenWithTheNextStatement()
{
    // Inside a transaction a record lock goes with the fresh reading of its row, and the
    // update of the held row with whatever is sent next; a row deleted meanwhile behind the
    // engine's back still fails the whole transaction, and a peer meets the lock throughout.
    auto tdb = fresh();
    PANTRIO_REQUIRE_DB(*tdb);
    tdb->create(itemsDef());
    Database& d = tdb->db();
    for (int id = 1; id <= 3; ++id)
        d.exec(QStringLiteral("INSERT INTO \"Item\" (\"ItemID\", \"ItemNo\") VALUES (?, ?)"),
            { id, QStringLiteral("n%1").arg(id) });
    auto& backend = dynamic_cast<PostgresBackend&>(d.backend());
    Peer peer(peerArguments(*tdb));
    QVERIFY(peer.started());
    Table t(d, QStringLiteral("Item"));
    t.open();
    const auto itemNo = [&](int id) {
        QSqlQuery q
            = runQuery(d, QStringLiteral("SELECT \"ItemNo\" FROM \"Item\" WHERE \"ItemID\" = ?"),
                { id }, QStringLiteral("read"));
        return q.next() ? q.value(0).toString() : QStringLiteral("(gone)");
    };
    {
        Transaction tx(d);
        QVERIFY(t.findKey({ 1 }));
        quint64 trips = backend.roundTrips();
        t.edit();
        QCOMPARE(backend.roundTrips() - trips, quint64(1)); // lock and reading together
        QCOMPARE(peer.ask(QStringLiteral("record 1 Item 1")), QStringLiteral("no"));
        t[QStringLiteral("ItemNo")].setAsString(QStringLiteral("one"));
        trips = backend.roundTrips();
        t.post();
        QCOMPARE(backend.roundTrips() - trips, quint64(0)); // waits for the next statement
        QCOMPARE(peer.ask(QStringLiteral("record 1 Item 1")), QStringLiteral("no"));
        QCOMPARE(itemNo(1), QStringLiteral("one")); // seen by its own transaction
        QVERIFY(t.findKey({ 2 }));
        t.edit();
        t[QStringLiteral("ItemNo")].setAsString(QStringLiteral("two"));
        t.post();
        tx.commit();
    }
    QCOMPARE(peer.ask(QStringLiteral("record 1 Item 1")), QStringLiteral("yes"));
    QCOMPARE(peer.ask(QStringLiteral("release 1")), QStringLiteral("ok"));
    Database other(tdb->session(), QStringLiteral("Brovane"));
    other.setRemoteDatabaseName(tdb->folderForPeer());
    other.connect();
    QSqlQuery seen(other.sql());
    QVERIFY(seen.exec(QStringLiteral("SELECT \"ItemNo\" FROM \"Item\" ORDER BY \"ItemID\"")));
    QStringList rows;
    while (seen.next())
        rows << seen.value(0).toString();
    QCOMPARE(
        rows, QStringList({ QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("n3") }));

    // The held row is deleted by a program that takes no locks, after the update waits: the
    // commit fails and keeps nothing of the transaction.
    {
        Transaction tx(d);
        QVERIFY(t.findKey({ 1 }));
        t.edit();
        t[QStringLiteral("ItemNo")].setAsString(QStringLiteral("uno"));
        t.post();
        QVERIFY(t.findKey({ 3 }));
        t.edit();
        t[QStringLiteral("ItemNo")].setAsString(QStringLiteral("tres"));
        t.post();
        QSqlQuery gone(other.sql());
        QVERIFY(gone.exec(QStringLiteral("DELETE FROM \"Item\" WHERE \"ItemID\" = 3")));
        QVERIFY_THROWS_EXCEPTION(EngineError, tx.commit());
    }
    QVERIFY(!d.inTransaction());
    QCOMPARE(itemNo(1), QStringLiteral("one"));
    QCOMPARE(itemNo(3), QStringLiteral("(gone)"));
    // Nothing is left held, and the connection goes on.
    QCOMPARE(peer.ask(QStringLiteral("record 1 Item 1")), QStringLiteral("yes"));
    QCOMPARE(peer.ask(QStringLiteral("record 1 Item 3")), QStringLiteral("yes"));
    QCOMPARE(peer.ask(QStringLiteral("release 1")), QStringLiteral("ok"));
    QVERIFY(t.findKey({ 2 }));
    t.edit();
    t[QStringLiteral("ItemNo")].setAsString(QStringLiteral("dos"));
    t.post();
    QCOMPARE(itemNo(2), QStringLiteral("dos"));
}

void tst_PostgresBackend::openHoldGoesWithTheStructure()
{
    // Opening a cursor takes its open hold in the round trip that reads the table's structure,
    // the structure read once the hold is taken; a refused or failed open holds nothing.
    auto tdb = fresh();
    PANTRIO_REQUIRE_DB(*tdb);
    tdb->create(itemsDef());
    refuseSoon(*tdb);
    Database& d = tdb->db();
    auto& backend = dynamic_cast<PostgresBackend&>(d.backend());
    Peer peer(peerArguments(*tdb));
    QVERIFY(peer.started());
    QCOMPARE(peer.ask(QStringLiteral("open 1 Item 1")), QStringLiteral("yes"));
    Table t(d, QStringLiteral("Item"));
    try {
        t.open();
        QFAIL("opened a table another program holds exclusively");
    } catch (const EngineError& e) {
        QCOMPARE(e.code(), int(TableLocked));
    }
    QVERIFY(!t.isActive());
    QCOMPARE(peer.ask(QStringLiteral("release 1")), QStringLiteral("ok"));
    const quint64 trips = backend.roundTrips();
    t.open();
    QCOMPARE(backend.roundTrips() - trips, quint64(2)); // hold and structure, first rows
    QCOMPARE(peer.ask(QStringLiteral("open 1 Item 1")), QStringLiteral("no"));
    Table second(d, QStringLiteral("Item"));
    second.setExclusive(true);
    QVERIFY_THROWS_EXCEPTION(EngineError, second.open()); // refused here too
    t.close();
    QCOMPARE(peer.ask(QStringLiteral("open 1 Item 1")), QStringLiteral("yes"));
    QCOMPARE(peer.ask(QStringLiteral("release 1")), QStringLiteral("ok"));

    // A table that does not exist: the open fails as such and leaves nothing held.
    Table missing(d, QStringLiteral("NoSuchTable"));
    try {
        missing.open();
        QFAIL("opened a table that does not exist");
    } catch (const EngineError& e) {
        QCOMPARE(e.code(), int(TableNotFound));
    }
    QCOMPARE(peer.ask(QStringLiteral("open 1 NoSuchTable 1")), QStringLiteral("yes"));
    QCOMPARE(peer.ask(QStringLiteral("release 1")), QStringLiteral("ok"));
}

void tst_PostgresBackend::closedTableLetsGoWithTheNextCommand_data()
{
    QTest::addColumn<QString>("then");
    QTest::newRow("the event loop turns") << QStringLiteral("loop");
    QTest::newRow("a statement runs") << QStringLiteral("statement");
    QTest::newRow("another connection of this program waits") << QStringLiteral("connection");
}

void tst_PostgresBackend::closedTableLetsGoWithTheNextCommand()
{
    // A cursor closed while the event loop runs lets go of its open with whatever comes
    // next: another program's exclusive open then gets the table, as soon as the command that
    // closed it has ended or runs its next statement.
    QFETCH(QString, then);
    auto tdb = fresh();
    PANTRIO_REQUIRE_DB(*tdb);
    tdb->create(itemsDef());
    refuseSoon(*tdb);
    Database& d = tdb->db();
    Peer peer(peerArguments(*tdb));
    QVERIFY(peer.started());
    std::unique_ptr<TestDatabase> mine = TestDatabase::attach(tdb->peerArguments());
    refuseSoon(*mine);
    QString whileOpen, afterClose;
    bool otherOpened = false;
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
        {
            Table t(d, QStringLiteral("Item"));
            t.open();
            whileOpen = peer.ask(QStringLiteral("open 1 Item 1"));
        }
        if (then == QLatin1String("loop")) {
            QTimer::singleShot(0, &loop, [&] {
                afterClose = peer.ask(QStringLiteral("open 1 Item 1"));
                loop.quit();
            });
            return;
        }
        if (then == QLatin1String("statement")) {
            d.exec(QStringLiteral("SELECT 1"));
            afterClose = peer.ask(QStringLiteral("open 1 Item 1"));
        } else {
            Table other(mine->db(), QStringLiteral("Item"));
            other.setExclusive(true);
            try {
                other.open();
                otherOpened = true;
            } catch (const EngineError&) {
            }
            afterClose = otherOpened ? QStringLiteral("yes") : QStringLiteral("no");
        }
        loop.quit();
    });
    loop.exec();
    QCOMPARE(whileOpen, QStringLiteral("no"));
    QCOMPARE(afterClose, QStringLiteral("yes"));
}

void tst_PostgresBackend::reopenUnderAnUnbrokenHoldAsksNothing()
{
    // Within one command a table closed and opened again keeps the server's hold, and its
    // structure is not read again: the open costs the first rows' round trip only. Once the
    // hold went, a structure changed meanwhile by another program is read as it now is.
    auto tdb = fresh();
    PANTRIO_REQUIRE_DB(*tdb);
    tdb->create(itemsDef());
    refuseSoon(*tdb);
    Database& d = tdb->db();
    d.exec(QStringLiteral("INSERT INTO \"Item\" (\"ItemID\", \"ItemNo\") VALUES (1, 'one')"));
    auto& backend = dynamic_cast<PostgresBackend&>(d.backend());
    std::unique_ptr<TestDatabase> other = TestDatabase::attach(tdb->peerArguments());
    quint64 reopenTrips = 0;
    QString reopenNo;
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
        // The second run of the first rows' statement prepares it on the server.
        for (int i = 0; i < 2; ++i) {
            Table t(d, QStringLiteral("Item"));
            t.open();
            QCOMPARE(t.asString(QStringLiteral("ItemNo")), QStringLiteral("one"));
        }
        const quint64 trips = backend.roundTrips();
        {
            Table t(d, QStringLiteral("Item"));
            t.open();
            reopenNo = t.asString(QStringLiteral("ItemNo"));
        }
        reopenTrips = backend.roundTrips() - trips;
        QTimer::singleShot(0, &loop, [&] { loop.quit(); });
    });
    loop.exec();
    QCOMPARE(reopenNo, QStringLiteral("one"));
    QCOMPARE(reopenTrips, quint64(1));

    TableDef wider = itemsDef();
    wider = TableDef(QStringLiteral("Item"),
        { { QStringLiteral("ItemID"), FieldType::Integer, 0 },
            { QStringLiteral("ItemNo"), FieldType::String, 60 },
            { QStringLiteral("Shelf"), FieldType::String, 10 } },
        wider.indexes());
    wider.restructure(other->db());
    Table t(d, QStringLiteral("Item"));
    t.open();
    QVERIFY(t.findField(QStringLiteral("Shelf")) != nullptr);
    QCOMPARE(t.asString(QStringLiteral("ItemNo")), QStringLiteral("one"));
}

void tst_PostgresBackend::insertMeetsAnotherProgramsTableLock()
{
    // A row appended outside a transaction: one statement that takes the table's hold and
    // the write transactions' turn in itself. Refused by another program's table lock,
    // nothing is stored and nothing is left open or held; once the lock is gone the row is
    // stored in one round trip.
    auto tdb = fresh();
    PANTRIO_REQUIRE_DB(*tdb);
    tdb->create(itemsDef());
    refuseSoon(*tdb);
    Database& d = tdb->db();
    auto& backend = dynamic_cast<PostgresBackend&>(d.backend());
    Peer peer(peerArguments(*tdb));
    QVERIFY(peer.started());
    Table t(d, QStringLiteral("Item"));
    t.open();
    QCOMPARE(peer.ask(QStringLiteral("table 1 Item")), QStringLiteral("yes"));
    t.append();
    t[QStringLiteral("ItemID")].setAsInteger(7);
    try {
        t.post();
        QFAIL("stored a row under another program's table lock");
    } catch (const EngineError& e) {
        QCOMPARE(e.code(), int(TableLocked));
    }
    t.cancel();
    QVERIFY(!d.inTransaction());
    QSqlQuery count
        = runQuery(d, QStringLiteral("SELECT count(*) FROM \"Item\""), {}, QStringLiteral("read"));
    QVERIFY(count.next());
    QCOMPARE(count.value(0).toInt(), 0);
    QCOMPARE(peer.ask(QStringLiteral("release 1")), QStringLiteral("ok"));
    QCOMPARE(peer.ask(QStringLiteral("table 1 Item")), QStringLiteral("yes")); // nothing held
    QCOMPARE(peer.ask(QStringLiteral("release 1")), QStringLiteral("ok"));
    t.append();
    t[QStringLiteral("ItemID")].setAsInteger(7);
    const quint64 trips = backend.roundTrips();
    t.post();
    QCOMPARE(backend.roundTrips() - trips, quint64(1));
    QCOMPARE(peer.ask(QStringLiteral("table 1 Item")), QStringLiteral("yes")); // nothing held
    QCOMPARE(peer.ask(QStringLiteral("release 1")), QStringLiteral("ok"));
    QCOMPARE(t[QStringLiteral("ItemID")].asInteger(), 7);
}

void tst_PostgresBackend::findBeforeEditTakesTheLock()
{
    // Inside a transaction a cursor whose finds are followed by edits of the row found locks
    // the row with the find's reading: the edit then asks nothing. That lock is a soft one: it
    // ends with the transaction whether the row was edited or not, another cursor of this
    // program takes it away instead of waiting for it, and another program's lock is met as
    // an edit meets it.
    auto tdb = fresh();
    PANTRIO_REQUIRE_DB(*tdb);
    tdb->create(itemsDef());
    refuseSoon(*tdb);
    Database& d = tdb->db();
    for (int id = 1; id <= 8; ++id)
        d.exec(QStringLiteral("INSERT INTO \"Item\" (\"ItemID\", \"ItemNo\") VALUES (?, 'n')"),
            { id });
    auto& backend = dynamic_cast<PostgresBackend&>(d.backend());
    Peer peer(peerArguments(*tdb));
    QVERIFY(peer.started());
    Table t(d, QStringLiteral("Item"));
    t.open();
    const auto findAndEdit = [&](int id) {
        QVERIFY(t.findKey({ id }));
        t.edit();
        t[QStringLiteral("ItemNo")].setAsString(QStringLiteral("e%1").arg(id));
        t.post();
    };
    {
        Transaction txn(d);
        findAndEdit(1);
        findAndEdit(2);
        const quint64 trips = backend.roundTrips();
        QVERIFY(t.findKey({ 3 }));
        t.edit();
        QCOMPARE(backend.roundTrips() - trips, quint64(1)); // the find, with the lock
        t[QStringLiteral("ItemNo")].setAsString(QStringLiteral("e3"));
        t.post();
        QCOMPARE(peer.ask(QStringLiteral("record 1 Item 3")), QStringLiteral("no"));

        // Found and not edited: held for now, but gone with the transaction.
        QVERIFY(t.findKey({ 4 }));
        QCOMPARE(peer.ask(QStringLiteral("record 1 Item 4")), QStringLiteral("no"));

        // Another cursor of this program takes it at once.
        Table other(d, QStringLiteral("Item"));
        other.open();
        QVERIFY(other.findKey({ 4 }));
        other.edit();
        other[QStringLiteral("ItemNo")].setAsString(QStringLiteral("other"));
        other.post();
        txn.commit();
    }
    QCOMPARE(peer.ask(QStringLiteral("record 1 Item 4")), QStringLiteral("yes"));
    QCOMPARE(peer.ask(QStringLiteral("record 1 Item 3")), QStringLiteral("yes"));
    QCOMPARE(peer.ask(QStringLiteral("record 1 Item 5")), QStringLiteral("yes"));

    // Another program holds the row: the find still finds it, and the edit meets the lock.
    {
        Transaction txn(d);
        findAndEdit(6);
        findAndEdit(7);
        QVERIFY(t.findKey({ 5 }));
        QCOMPARE(t[QStringLiteral("ItemID")].asInteger(), 5);
        try {
            t.edit();
            QFAIL("edited a row another program holds");
        } catch (const EngineError& e) {
            QCOMPARE(e.code(), int(RecordLocked));
        }
        txn.commit();
    }
    QCOMPARE(peer.ask(QStringLiteral("release 1")), QStringLiteral("ok"));
    Table check(d, QStringLiteral("Item"));
    check.open();
    QVERIFY(check.findKey({ 3 }));
    QCOMPARE(check[QStringLiteral("ItemNo")].asString(), QStringLiteral("e3"));
    QVERIFY(check.findKey({ 4 }));
    QCOMPARE(check[QStringLiteral("ItemNo")].asString(), QStringLiteral("other"));
    QVERIFY(check.findKey({ 7 }));
    QCOMPARE(check[QStringLiteral("ItemNo")].asString(), QStringLiteral("e7"));
}

void tst_PostgresBackend::preparedStatementsKeepTheirResults()
{
    // A text run twice is prepared on the server; its results stay right with every new
    // value, inside and outside transactions, and after the table is restructured.
    auto tdb = fresh();
    PANTRIO_REQUIRE_DB(*tdb);
    Database& d = tdb->db();
    const TableDef narrow(QStringLiteral("Note"),
        { { QStringLiteral("NoteID"), FieldType::Integer, 0 },
            { QStringLiteral("Text"), FieldType::String, 10 } },
        { { QStringLiteral("<Primary>"), { QStringLiteral("NoteID") },
            IndexOption::Primary | IndexOption::Unique } });
    narrow.create(d);
    for (int i = 1; i <= 5; ++i)
        d.exec(QStringLiteral("INSERT INTO \"Note\" VALUES (?, ?)"),
            { i, QStringLiteral("t%1").arg(i) });
    const QString select = QStringLiteral("SELECT \"Text\" FROM \"Note\" WHERE \"NoteID\" = ?");
    auto textOf = [&](int id) {
        QString text;
        forQuery(d, select, { id }, QString(), [&](Rows& r) {
            if (r.next())
                text = r.value(0).toString();
        });
        return text;
    };
    for (int i = 1; i <= 5; ++i)
        QCOMPARE(textOf(i), QStringLiteral("t%1").arg(i));
    {
        Transaction txn(d);
        d.exec(QStringLiteral("UPDATE \"Note\" SET \"Text\" = ? WHERE \"NoteID\" = ?"),
            { QStringLiteral("it's"), 2 });
        QCOMPARE(textOf(2), QStringLiteral("it's"));
        // A failed write under its savepoint leaves the transaction and the statements usable.
        QVERIFY_THROWS_EXCEPTION(EngineError,
            d.exec(QStringLiteral("INSERT INTO \"Note\" VALUES (?, ?)"),
                { 1, QStringLiteral("dup") }));
        QVERIFY_THROWS_EXCEPTION(EngineError,
            d.exec(QStringLiteral("INSERT INTO \"Note\" VALUES (?, ?)"),
                { 1, QStringLiteral("dup") }));
        QCOMPARE(textOf(3), QStringLiteral("t3"));
        txn.commit();
    }
    const TableDef wider(QStringLiteral("Note"),
        { { QStringLiteral("NoteID"), FieldType::Integer, 0 },
            { QStringLiteral("Text"), FieldType::Memo, 0 } },
        { { QStringLiteral("<Primary>"), { QStringLiteral("NoteID") },
            IndexOption::Primary | IndexOption::Unique } });
    wider.restructure(d);
    QCOMPARE(textOf(2), QStringLiteral("it's"));
    d.exec(QStringLiteral("UPDATE \"Note\" SET \"Text\" = ? WHERE \"NoteID\" = ?"),
        { QStringLiteral("longer than ten characters"), 4 });
    QCOMPARE(textOf(4), QStringLiteral("longer than ten characters"));
    d.exec(QStringLiteral("UPDATE \"Note\" SET \"Text\" = ? WHERE \"NoteID\" = ?"),
        { QStringLiteral("t4"), 4 });
    QCOMPARE(textOf(4), QStringLiteral("t4"));
    // Restructured by another connection: the prepared statement's result changes type.
    {
        Session other = tdb->session();
        Database second(other, QStringLiteral("Brovane"));
        second.setRemoteDatabaseName(d.remoteDatabaseName());
        narrow.restructure(second); // every text fits ten characters again
        second.disconnect();
    }
    QCOMPARE(textOf(5), QStringLiteral("t5"));
    QCOMPARE(textOf(1), QStringLiteral("t1"));
}

void tst_PostgresBackend::locksVanishWithTheProcess()
{
    auto tdb = fresh();
    PANTRIO_REQUIRE_DB(*tdb);
    LockManager& locks = tdb->db().locks();
    const auto h = locks.newHolder();
    {
        Peer peer(peerArguments(*tdb));
        QVERIFY(peer.started());
        QCOMPARE(peer.ask(QStringLiteral("record 1 Item 1")), QStringLiteral("yes"));
        QCOMPARE(peer.ask(QStringLiteral("table 2 Vendor")), QStringLiteral("yes"));
        QVERIFY(!locks.tryLockRecord(h, QStringLiteral("Item"), { 1 }));
        QVERIFY(!locks.tryLockRecord(h, QStringLiteral("Vendor"), { 1 }));
        peer.kill();
    }
    // The server ends the dead process's session, and with it its locks.
    bool free = false;
    for (int attempt = 0; attempt < 100 && !free; ++attempt) {
        free = locks.tryLockRecord(h, QStringLiteral("Item"), { 1 });
        if (!free)
            QTest::qWait(100);
    }
    QVERIFY(free);
    QVERIFY(locks.tryLockTable(h, QStringLiteral("Vendor")));
}

int main(int argc, char** argv)
{
    if (argc >= 2 && qstrcmp(argv[1], "--peer") == 0) {
        QCoreApplication app(argc, argv);
        return runPeer(app.arguments().mid(2));
    }
    QCoreApplication app(argc, argv);
    tst_PostgresBackend test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_PostgresBackend.moc"
