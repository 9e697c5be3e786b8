/*
 * Checks the database layer against a real engine: when a connection opens, how transactions nest
 * and roll back, which error code a failure maps to, and what happens with a damaged file or a
 * read-only folder. Cases that depend on SQLite's file handling skip themselves under another
 * backend. Several cases build a file with makeItems, change it behind the library's back with
 * bareExec or damageTheMiddle, and compare fileHash before and after to show that a refusal left
 * the file alone. The read-only folder case starts this same executable again with
 * "--readonly-peer"; main sends that run to runReadOnlyPeer, whose output lines the parent reads
 * by position.
 */
#include "platform/db/Backend.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/EngineError.h"
#include "platform/db/Session.h"
#include "platform/db/Table.h"
#include "platform/db/sqlite/SqliteBackend.h"
#include "tests/support/SampleTables.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <iostream>
#ifdef Q_OS_LINUX
#include <unistd.h>
#endif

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
    // Qt Test runs the slot with the `_data` suffix first and then calls the slot of the same name
    // once for each row it added.
    void damagedFileRefusedBeforeAnythingIsWritten_data();
    void damagedFileRefusedBeforeAnythingIsWritten();
    void startLeavesNoMarkBehindAndFindsAnUncleanEnd();
    void readOnlyConnectionOnlyReads();
    void readOnlyFolderSaidSo();
};

namespace {

/** An SQLite database with a table of `rows` rows in `folder`, closed again. */
void makeItems(const QString& folder, int rows)
{
    Session session;
    Database db(session, QStringLiteral("Brovane"));
    db.setFolder(folder);
    sample::item().create(db);
    // One transaction spans the whole loop, so 3000 rows cost one commit instead of 3000. An
    // exception before the commit would leave no rows behind.
    Transaction txn(db);
    for (int i = 1; i <= rows; ++i)
        db.exec(QStringLiteral("INSERT INTO \"Item\" (\"ItemID\", \"ItemNo\", \"ItemDescription\") "
                               "VALUES (?, ?, ?)"),
            { i, QStringLiteral("N%1").arg(i), QStringLiteral("Item number %1 of many").arg(i) });
    txn.commit();
}

// Gives an empty array when the file cannot be opened. Callers take one hash before a step and one
// after it, so a difference means the bytes of the file itself changed.
QByteArray fileHash(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

/** The peer's side of readOnlyFolderSaidSo: as a user who may not write to the folder, it
 *  tries an ordinary connection, then a read-only one, and says what each did. */
int runReadOnlyPeer(const QString& folder)
{
#ifdef Q_OS_LINUX
    // The super-user may write anywhere: the peer gives that up (becomes "nobody").
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
        return 2;
#endif
    // Printed once the rights are given up, so the parent can tell a peer that got this far from
    // one that returned 2. The parent finds its answers by line number: 0 is this line, 1 the
    // ordinary connection, 2 the read, 3 the write.
    std::cout << "ready" << std::endl;
    Session session;
    {
        // The inner block destroys this connection before the read-only one is made, so the second
        // attempt does not run beside the first.
        Database db(session, QStringLiteral("Brovane"));
        db.setFolder(folder);
        try {
            db.connect();
            std::cout << "connected" << std::endl;
        } catch (const EngineError& e) {
            std::cout << "refused " << e.code() << " " << e.message().toStdString() << std::endl;
        }
    }
    Database db(session, QStringLiteral("Brovane"));
    db.setFolder(folder);
    db.setReadOnly(true);
    try {
        // Declared inside the try block so that the cursor is gone before `db`, which it refers
        // to, is destroyed.
        Table t(db, QStringLiteral("Item"));
        t.open();
        // Written before the attempt to append, so the count reaches the parent even though the
        // next step is expected to throw.
        std::cout << "read " << t.recordCount() << std::endl;
        t.append();
        t["ItemID"].setAsInteger(9999);
        t.post();
        std::cout << "wrote" << std::endl;
    } catch (const EngineError& e) {
        std::cout << "error " << e.code() << std::endl;
    }
    // A refusal still ends with 0, because the parent judges the printed lines. The value 2 is
    // kept for failing to give up the super-user's rights.
    return 0;
}

} // namespace

void tst_Database::connectsOnFirstUse()
{
    TestDatabase tdb;
    PANTRIO_REQUIRE_DB(tdb);
    // The spy has to exist before the first use, or the signal of that first connection would be
    // missed and the count below would be 0.
    QSignalSpy spy(&*tdb, &Database::connected);
    QVERIFY(!tdb->isConnected());
    // The question itself opens the connection: the check before it finds none, the check after it
    // finds one, and nothing here has called connect() yet.
    QVERIFY(!tdb->tableExists(QStringLiteral("Item")));
    QVERIFY(tdb->isConnected());
    QCOMPARE(spy.count(), 1);
    tdb.create(sample::item());
    // The lookup ignores case, while tableNames() below still reports the name as it was created.
    QVERIFY(tdb->tableExists(QStringLiteral("item")));
    QVERIFY(tdb->tableNames().contains(QStringLiteral("Item")));
    // Connecting while connected does nothing, so the signal count stays at 1.
    tdb->connect();
    QCOMPARE(spy.count(), 1);
    tdb->disconnect();
    QVERIFY(!tdb->isConnected());
    // Use after disconnect() connects again, and the table created earlier is still there.
    QVERIFY(tdb->tableExists(QStringLiteral("Item")));
}

void tst_Database::sqliteSettings()
{
    if (TestDatabase::backendName() != QLatin1String("sqlite"))
        QSKIP("SQLite only");
    TestDatabase tdb;
    QCOMPARE(
        tdb->filePath(), QFileInfo(tdb.folderForPeer() + QStringLiteral("/Brovane.db")).filePath());
    // Asks over the tested connection itself. The synchronous, foreign_keys and busy_timeout
    // settings belong to a connection and not to the file, so a second connection would report its
    // own values.
    auto pragma = [&](const char* name) {
        QSqlQuery q(tdb->sql());
        q.exec(QStringLiteral("PRAGMA %1").arg(QLatin1String(name)));
        q.next();
        return q.value(0).toString();
    };
    QVERIFY(!tdb->isOnNetworkPath());
    QCOMPARE(pragma("journal_mode"), QStringLiteral("wal"));
    QCOMPARE(pragma("synchronous"), QStringLiteral("2")); // FULL
    // 0 means that SQLite does not enforce foreign keys on this connection.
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
    // The hook captures `calls` and `allow` by reference, so setting `allow` later changes its
    // answer without installing it again. Both variables must outlive the connections made here.
    tdb->setBeforeConnect([&](Database&) {
        ++calls;
        return allow;
    });
    try {
        tdb->connect();
        // Reached when connect() did not throw. QFAIL records the failure and returns from the
        // test, so the catch below does not swallow it.
        QFAIL("the hook abandoned the connection");
    } catch (const EngineError& e) {
        QCOMPARE(e.code(), int(ConnectionAbandoned));
    }
    QVERIFY(!tdb->isConnected());
    allow = true;
    tdb->connect();
    // The refused attempt counts too: one call for it and one for the connection that succeeded.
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
        // The message has to name the folder that was asked for, so that a user can see which
        // setting is wrong.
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
        // An unreachable server gives the same code as a missing folder; the message tells the two
        // apart, here by naming the address.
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
    // Counts over the same connection with a plain query, so no cursor state can influence the
    // result.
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
    // The depth goes from 2 back to 1: row 2 is undone while row 1 stays pending in the outer
    // transaction.
    tdb->rollback(); // the inner part only
    QVERIFY(tdb->inTransaction());
    tdb->beginTransaction();
    tdb->exec(
        QStringLiteral("INSERT INTO \"IBalance\" (\"ItemID\", \"WarehouseID\") VALUES (3, 1)"));
    // Ends the inner level that added row 3. The next commit ends the outer one, which is why
    // inTransaction() is checked after both.
    tdb->commit();
    tdb->commit();
    QVERIFY(!tdb->inTransaction());
    // Rows 1 and 3 remain; row 2 went with the inner rollback.
    QCOMPARE(count(), 2);
    // A commit without an open transaction is an error and is not silently ignored.
    QVERIFY_THROWS_EXCEPTION(EngineError, tdb->commit());
}

void tst_Database::transactionGuardRollsBack()
{
    TestDatabase tdb;
    PANTRIO_REQUIRE_DB(tdb);
    tdb.create(sample::item());
    // Declared outside the try block, so the cursor survives the exception and its state can be
    // examined after the rollback.
    Table t(*tdb, QStringLiteral("Item"));
    t.open();
    try {
        // Declared inside the try block, so unwinding destroys the guard, and thereby rolls back,
        // before the catch body runs.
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
    // Leaves the Insert state first, so that the count below is about stored rows and not the
    // pending one.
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
    // This is the row the first two cases collide with, so it has to be stored before they run.
    tdb->exec(QStringLiteral("INSERT INTO \"Item\" (\"ItemID\", \"ItemNo\") VALUES (?, ?)"),
        { 1, QStringLiteral("A") });
    tdb->exec(QStringLiteral("CREATE UNIQUE INDEX ux_itemno ON \"Item\" (\"ItemNo\")"));
    struct Case {
        QString sql;
        int code;
    };
    // Each case can fail for one reason. The first leaves ItemNo null, which a unique index does
    // not treat as a duplicate, so the primary key must object. The second uses the new id 2, so
    // the index on 'A' must object. The third names a table that does not exist and gets the
    // general code.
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
    // The open transaction with an insert in it keeps the write lock, since SQLite allows one
    // writer per file at a time.
    other.beginTransaction();
    other.exec(
        QStringLiteral("INSERT INTO \"IBalance\" (\"ItemID\", \"WarehouseID\") VALUES (1, 1)"));
    {
        // Shortens the wait to 50 ms so the test stays quick. It must be set on the connection
        // that will wait, not on the one holding the lock.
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
    // Frees the write lock and drops the other connection's row. The same insert that was refused
    // then goes through, which shows that the refusal left our connection usable.
    other.rollback();
    tdb->exec(
        QStringLiteral("INSERT INTO \"IBalance\" (\"ItemID\", \"WarehouseID\") VALUES (2, 1)"));
}

void tst_Database::twoConnectionsSeeEachOther()
{
    TestDatabase tdb;
    PANTRIO_REQUIRE_DB(tdb);
    tdb.create(sample::item());
    // A second connection to the same database with a session of its own, which is why the lock
    // settings below are set on both.
    auto peer = TestDatabase::attach(tdb.peerArguments());
    Table mine(*tdb, QStringLiteral("Item"));
    Table theirs(peer->db(), QStringLiteral("Item"));
    mine.open();
    theirs.open();
    mine.append();
    mine["ItemID"].setAsInteger(1);
    mine.post();
    // The other cursor has to be told to look again before it is asked for the new row; the edit
    // below also needs it to stand on that row.
    theirs.refresh();
    QCOMPARE(theirs.recordCount(), 1);
    // Record locks reach across connections too.
    tdb.session().lockRetryCount = 1;
    // With one retry after 10 ms, a refused lock fails quickly instead of running through the
    // session's usual waits.
    tdb.session().lockWaitMs = 10;
    peer->session().lockRetryCount = 1;
    peer->session().lockWaitMs = 10;
    mine.edit();
    QVERIFY_THROWS_EXCEPTION(EngineError, theirs.edit());
    // Cancelling the edit releases the record lock, so the edit that was just refused now
    // succeeds.
    mine.cancel();
    theirs.edit();
    theirs.cancel();
}

namespace {

/** Runs statements on the file through a bare connection of its own. */
void bareExec(const QString& path, const QStringList& statements)
{
    // Qt keeps connections in a registry by name. The name must differ from those in use, or
    // addDatabase would replace the existing connection.
    const QString name = QStringLiteral("bare-edit");
    {
        // The inner block matters: the connection object and its queries must be gone before
        // removeDatabase() is called, because Qt expects no live copies at that point.
        QSqlDatabase bare = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        bare.setDatabaseName(path);
        // In a helper, QVERIFY marks the test as failed but returns from the helper alone; the
        // calling test carries on.
        QVERIFY(bare.open());
        for (const QString& sql : statements) {
            QSqlQuery q(bare);
            QVERIFY2(q.exec(sql), qPrintable(sql));
        }
        bare.close();
    }
    QSqlDatabase::removeDatabase(name);
}

/** Eight KiB of garbage in the middle of the file (in the items' pages). */
void damageTheMiddle(const QString& path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    // Ensures that the middle lies well away from the start of the file and that 8 KiB fit after
    // it, so the write does not change the file's size.
    QVERIFY(f.size() > 64 * 1024);
    // Integer division rounds the middle down to a multiple of 4096. For a size of 200000, half is
    // 100000, which holds 24 blocks of 4096, so writing starts at 98304 and covers exactly two
    // blocks.
    QVERIFY(f.seek(f.size() / 2 / 4096 * 4096));
    QByteArray garbage(8192, 0);
    // A fixed seed gives the same garbage on every run, so a failure can be repeated.
    QRandomGenerator random(20261218);
    for (char& b : garbage)
        b = char(random.bounded(256));
    QCOMPARE(f.write(garbage), qint64(garbage.size()));
}

/** The id of a process of this workstation that has ended. */
qint64 goneProcess()
{
    QProcess p;
    p.start(QStringLiteral("true"), {});
    p.waitForStarted();
    // The id must be read before the process is waited for, because QProcess reports 0 once it has
    // finished.
    const qint64 pid = p.processId();
    p.waitForFinished();
    return pid;
}

} // namespace

void tst_Database::damagedFileRefusedBeforeAnythingIsWritten_data()
{
    // How the file was left before it was damaged, and where the damage is found: at the
    // connect (the whole file checked first), by the check of the tables the start writes,
    // or by the day's check of the whole file, after which nothing more is written.
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("found");
    QTest::newRow("never-marked") << "no-marks" << "connect";
    QTest::newRow("unclean-end") << "gone-process" << "connect";
    QTest::newRow("clean-end-written-table") << "clean" << "tables";
    QTest::newRow("clean-end-check-due") << "check-due" << "day";
}

void tst_Database::damagedFileRefusedBeforeAnythingIsWritten()
{
    QFETCH(QString, before);
    QFETCH(QString, found);
    if (TestDatabase::backendName() != QLatin1String("sqlite"))
        QSKIP("The file check belongs to the SQLite backend.");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // With 3000 rows the file is larger than the 64 KiB that damageTheMiddle demands, and its
    // middle falls among the rows.
    makeItems(dir.path(), 3000);
    const QString path = dir.filePath(QStringLiteral("Brovane.db"));
    const QString host = QSysInfo::machineHostName();
    // Sets up the state the file was left in. The value "clean" matches no branch: the file stays
    // as makeItems closed it. These edits must come before the damage, while the file can still be
    // opened and changed normally.
    if (before == QLatin1String("no-marks"))
        bareExec(path, { QStringLiteral("DROP TABLE _pantrio_session") });
    else if (before == QLatin1String("gone-process"))
        bareExec(path,
            { QStringLiteral("INSERT INTO _pantrio_session VALUES ('%1:%2:pantrio-Brovane-1', NULL)")
                    .arg(host)
                    .arg(goneProcess()) });
    else if (before == QLatin1String("check-due"))
        bareExec(path,
            { QStringLiteral("UPDATE _pantrio_session SET checked = '2020-01-01T00:00:00Z' "
                             "WHERE workstation = '%1'")
                    .arg(host) });
    damageTheMiddle(path);

    Session session;
    Database db(session, QStringLiteral("Brovane"));
    db.setFolder(dir.path());
    // Runs a step and expects it to fail with ConnectionFailed and a message naming the file and
    // the damage, even when the connection is already open. A QFAIL in here returns from the
    // lambda, not from the test, but the test still counts as failed.
    const auto refused = [&](const std::function<void()>& step) {
        try {
            step();
            QFAIL("a damaged file must be refused");
        } catch (const EngineError& e) {
            QCOMPARE(e.code(), int(ConnectionFailed));
            QVERIFY2(e.message().contains(QDir::toNativeSeparators(path)), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QLatin1String("damaged")), qPrintable(e.message()));
        }
    };
    const auto write = [&] {
        db.exec(QStringLiteral("UPDATE \"Item\" SET \"ItemDescription\" = 'x' WHERE \"ItemID\" = 1"));
    };
    if (found == QLatin1String("connect")) {
        // Taken after the damage was done, so the comparison is about what connect() did and not
        // about the garbage.
        const QByteArray untouched = fileHash(path);
        refused([&] { db.connect(); });
        QVERIFY(!db.isConnected());
        QCOMPARE(fileHash(path), untouched); // nothing was written to it
        return;
    }
    db.connect(); // the start checks the pages it writes itself
    if (found == QLatin1String("tables")) {
        // Taken after connect(), because a successful start writes its own mark to the database.
        const QByteArray untouched = fileHash(path);
        refused([&] { db.checkTables({ QStringLiteral("Item") }); });
        QCOMPARE(fileHash(path), untouched);
        return;
    }
    // Waits for the check of the whole file to end; a write sent earlier could run before the
    // damage is known. The cast holds because other backends were skipped at the top.
    static_cast<SqliteBackend&>(db.backend()).waitForFileCheck();
    const QByteArray untouched = fileHash(path);
    refused(write);
    // The same write inside a transaction must be refused too. The exception leaves the lambda
    // before the commit, and the guard cleans up during unwinding.
    refused([&] {
        Transaction txn(db);
        write();
        txn.commit();
    });
    QCOMPARE(fileHash(path), untouched);
}

void tst_Database::startLeavesNoMarkBehindAndFindsAnUncleanEnd()
{
    if (TestDatabase::backendName() != QLatin1String("sqlite"))
        QSKIP("The file check belongs to the SQLite backend.");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    makeItems(dir.path(), 10);
    const QString path = dir.filePath(QStringLiteral("Brovane.db"));
    // Reads the marks through a bare connection, so that looking at them does not add a mark of
    // its own. The rows are sorted to make the list comparable.
    const auto marks = [&] {
        QStringList keys;
        const QString name = QStringLiteral("bare-read");
        {
            QSqlDatabase bare = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            bare.setDatabaseName(path);
            bare.open();
            QSqlQuery q(bare);
            q.exec(QStringLiteral("SELECT workstation FROM _pantrio_session ORDER BY 1"));
            while (q.next())
                keys << q.value(0).toString();
            bare.close();
        }
        QSqlDatabase::removeDatabase(name);
        return keys;
    };
    const QString host = QSysInfo::machineHostName();
    // A clean end keeps the workstation's row (when the whole file was last found whole) only.
    QCOMPARE(marks(), QStringList { host });
    Session session;
    {
        Database a(session, QStringLiteral("Brovane"));
        a.setFolder(dir.path());
        Database b(session, QStringLiteral("Brovane"));
        b.setFolder(dir.path());
        a.connect();
        b.connect();
        // The workstation's own row plus one mark each for `a` and `b`. Disconnecting `a` takes
        // one away and leaves 2; the end of the block closes `b`, which leaves the workstation's
        // row.
        QCOMPARE(marks().size(), 3); // one mark a connection
        a.disconnect();
        QCOMPARE(marks().size(), 2);
    }
    QCOMPARE(marks(), QStringList { host });
    // The mark of a process gone goes with the next start, which checked the whole file.
    const QString gone = QStringLiteral("%1:%2:pantrio-Brovane-1").arg(host).arg(goneProcess());
    bareExec(path, { QStringLiteral("INSERT INTO _pantrio_session VALUES ('%1', NULL)").arg(gone) });
    {
        Database c(session, QStringLiteral("Brovane"));
        c.setFolder(dir.path());
        c.connect();
        // Checked while `c` is still connected, which shows that the start removed the old mark
        // and not the clean end. The mark of `c` is present as well at this point, so the list is
        // not compared as a whole.
        QVERIFY(!marks().contains(gone));
    }
    QCOMPARE(marks(), QStringList { host });
}

void tst_Database::readOnlyConnectionOnlyReads()
{
    if (TestDatabase::backendName() != QLatin1String("sqlite"))
        QSKIP("Read-only connections are the SQLite backend's.");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    makeItems(dir.path(), 5);
    const QString path = dir.filePath(QStringLiteral("Brovane.db"));
    const QByteArray before = fileHash(path);
    Session session;
    Database db(session, QStringLiteral("Brovane"));
    db.setFolder(dir.path());
    db.setReadOnly(true);
    Table t(db, QStringLiteral("Item"));
    t.open();
    QCOMPARE(t.recordCount(), 5);
    // Puts the cursor on a stored row, so that edit and remove have something to act on and are
    // refused for being writes, not for want of a row.
    QVERIFY(t.findKey({ 3 }));
    QCOMPARE(t["ItemNo"].asString(), QStringLiteral("N3"));
    // Wrapping the lambdas in std::function gives them one common type, which the braced list
    // needs. Between them they try the cursor's three ways of changing rows and a direct
    // statement.
    for (const auto& write : { std::function<void()>([&] { t.edit(); }),
             std::function<void()>([&] { t.append(); }), std::function<void()>([&] { t.remove(); }),
             std::function<void()>(
                 [&] { db.exec(QStringLiteral("UPDATE \"Item\" SET \"ItemNo\" = 'x'")); }) }) {
        try {
            write();
            QFAIL("a read-only connection must refuse to write");
        } catch (const EngineError& e) {
            QCOMPARE(e.code(), int(ReadOnly));
        }
    }
    // A refused append or edit must not leave the cursor half way into editing; it still stands on
    // row 3 with its values unchanged.
    QCOMPARE(t.state(), Dataset::State::Browse);
    QCOMPARE(t["ItemNo"].asString(), QStringLiteral("N3"));
    t.close();
    // Closes the connection before hashing, so that anything written at the end would be noticed
    // as well.
    db.disconnect();
    QCOMPARE(fileHash(path), before);
    // A database that is not there is not made by a read-only connection.
    Database missing(session, QStringLiteral("Nothing"));
    missing.setFolder(dir.path());
    missing.setReadOnly(true);
    QVERIFY_THROWS_EXCEPTION(EngineError, missing.connect());
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("Nothing.db"))));
}

void tst_Database::readOnlyFolderSaidSo()
{
#ifndef Q_OS_LINUX
    QSKIP("The peer gives up its rights the Linux way.");
#endif
    if (TestDatabase::backendName() != QLatin1String("sqlite"))
        QSKIP("Folders belong to the SQLite backend.");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A subfolder is used so that it can be made read-only while the temporary folder around it
    // stays writable for its owner.
    const QString folder = dir.filePath(QStringLiteral("data"));
    QVERIFY(QDir().mkpath(folder));
    // The database must be built while the folder can still be written to.
    makeItems(folder, 4);
    const QString path = QDir(folder).filePath(QStringLiteral("Brovane.db"));
    const QByteArray before = fileHash(path);
    const auto readable = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    const auto enterable = QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    // QTemporaryDir makes its folder accessible to the owner alone. A peer that changed to another
    // user could not pass through it without these rights.
    QVERIFY(QFile::setPermissions(dir.path(), readable | enterable | QFileDevice::WriteOwner));
    // Even the owner loses the right to write. When the tests do not run as super-user, the peer
    // keeps the same user and would otherwise be able to write.
    QVERIFY(QFile::setPermissions(folder, readable | enterable));
    QVERIFY(QFile::setPermissions(path, readable));
    QProcess peer;
    peer.setProgram(QCoreApplication::applicationFilePath());
    peer.setArguments({ QStringLiteral("--readonly-peer"), folder });
    // Error output goes straight through, so Qt's warnings do not mix with the standard output
    // parsed below.
    peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    peer.start();
    QVERIFY(peer.waitForFinished(60000));
    const QStringList lines = QString::fromUtf8(peer.readAllStandardOutput())
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The rights are given back before the first check of the results, because a failing check
    // returns at once and the temporary folder could then not be emptied.
    QFile::setPermissions(folder, readable | enterable | QFileDevice::WriteOwner);
    QFile::setPermissions(path, readable | QFileDevice::WriteOwner);
    QCOMPARE(peer.exitCode(), 0);
    // value() gives an empty string for a line that is not there, so a peer that stopped early
    // fails the comparison instead of reading past the end.
    QCOMPARE(lines.value(0), QStringLiteral("ready"));
    QVERIFY2(lines.value(1).startsWith(QStringLiteral("refused %1 ").arg(int(ConnectionFailed))),
        qPrintable(lines.value(1)));
    QVERIFY2(lines.value(1).contains(QStringLiteral("is read-only"))
            && lines.value(1).contains(QDir::toNativeSeparators(folder)),
        qPrintable(lines.value(1)));
    QCOMPARE(lines.value(2), QStringLiteral("read 4"));
    QCOMPARE(lines.value(3), QStringLiteral("error %1").arg(int(ReadOnly)));
    QCOMPARE(fileHash(path), before);
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Must be decided before qExec(), which would take "--readonly-peer" for an option of its own.
    // The application object already exists because the peer uses Qt's database drivers too.
    if (argc >= 3 && qstrcmp(argv[1], "--readonly-peer") == 0)
        return runReadOnlyPeer(QString::fromLocal8Bit(argv[2]));
    tst_Database test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_Database.moc"
