// Record, table and open locks between cursors of one process and of separate processes.
//
// The other process is this test executable started again, with "--peer <lock file>" (locks
// taken straight from the lock manager) or "--db-peer <backend> <database>" (a table cursor
// on the same database). It reads commands from its standard input, one a line, and answers
// each with one line.

#include "platform/db/Database.h"
#include "platform/db/EngineError.h"
#include "platform/db/Table.h"
#include "platform/db/sqlite/SqliteLockManager.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <iostream>
#include <map>
#include <memory>
#include <string>

using db::LockManager;
using db::SqliteLockManager;

namespace {

/** The peer's side: lock commands against the lock file. */
int runLockPeer(const QString& lockFile)
{
    SqliteLockManager locks(lockFile);
    return serveLockCommands(locks);
}

/** The peer's side with a table cursor: "edit <table> <key field> <value>", "post",
 *  "cancel", "close", "lock <table>", "unlock", "exclusive <table>", "open <table>". Answers
 *  "yes", "ok" or "error <code>". The peer does not wait for locks. */
int runDbPeer(const QStringList& arguments)
{
    std::unique_ptr<TestDatabase> tdb = TestDatabase::attach(arguments);
    tdb->session().lockRetryCount = 0;
    std::unique_ptr<db::Table> table;
    auto cursor = [&](const QString& name, bool exclusive) -> db::Table& {
        if (!table || table->tableName().compare(name, Qt::CaseInsensitive) != 0
            || table->exclusive() != exclusive) {
            table.reset();
            table = std::make_unique<db::Table>(tdb->db(), name);
            table->setExclusive(exclusive);
        }
        if (!table->isActive())
            table->open();
        return *table;
    };
    std::string line;
    std::cout << "ready" << std::endl;
    while (std::getline(std::cin, line)) {
        const QStringList w
            = QString::fromStdString(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (w.isEmpty())
            continue;
        const QString& cmd = w[0];
        QString answer = QStringLiteral("ok");
        try {
            if (cmd == QLatin1String("quit")) {
                table.reset();
                std::cout << "bye" << std::endl;
                return 0;
            } else if (cmd == QLatin1String("edit")) {
                db::Table& t = cursor(w.value(1), table && table->exclusive());
                if (!t.locate(w.value(2), w.value(3).toInt()))
                    answer = QStringLiteral("missing");
                else {
                    t.edit();
                    t.field(QStringLiteral("ItemNo")).setAsString(QStringLiteral("peer"));
                    answer = QStringLiteral("yes");
                }
            } else if (cmd == QLatin1String("post")) {
                table->post();
            } else if (cmd == QLatin1String("cancel")) {
                table->cancel();
            } else if (cmd == QLatin1String("close")) {
                table->close();
            } else if (cmd == QLatin1String("lock")) {
                cursor(w.value(1), false).lockTable();
                answer = QStringLiteral("yes");
            } else if (cmd == QLatin1String("unlock")) {
                table->unlockTable();
            } else if (cmd == QLatin1String("exclusive")) {
                cursor(w.value(1), true);
                answer = QStringLiteral("yes");
            } else if (cmd == QLatin1String("open")) {
                cursor(w.value(1), false);
                answer = QStringLiteral("yes");
            } else {
                answer = QStringLiteral("unknown");
            }
        } catch (const db::EngineError& e) {
            answer = QStringLiteral("error %1").arg(e.code());
        }
        std::cout << answer.toStdString() << std::endl;
    }
    return 0;
}

/** The ItemNo of row `id` as stored, read by a cursor of its own. */
QString storedItemNo(db::Database& db, int id)
{
    db::Table t(db, QStringLiteral("Item"));
    t.open();
    return t.locate(QStringLiteral("ItemID"), id) ? t.asString(QStringLiteral("ItemNo"))
                                                  : QString();
}

/** Another process holding locks on the same file or database. */
class Peer : public PeerProcess {
public:
    explicit Peer(const QString& lockFile)
        : PeerProcess(QStringList { QStringLiteral("--peer"), lockFile })
    {
    }
    explicit Peer(const QStringList& arguments)
        : PeerProcess(arguments)
    {
    }
    /** A peer with a cursor on the database of tdb. */
    static QStringList on(const TestDatabase& tdb)
    {
        return QStringList { QStringLiteral("--db-peer") } + tdb.peerArguments();
    }
};

} // namespace

class tst_Locks : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void recordLockBetweenProcesses();
    void tableLockAgainstRecordLock_data();
    void tableLockAgainstRecordLock();
    void exclusiveOpenAgainstOrdinaryOpen_data();
    void exclusiveOpenAgainstOrdinaryOpen();
    void locksVanishWithTheProcess();
    void twoHoldersOfOneProcessConflict();
    void ownTableLockSurvivesOwnRecordUnlock();
    void releaseHolderDropsEverything();
    void childProcessDoesNotKeepReleasedLocks();
    void keysOfEqualValueShareTheirLock();

    // Cursors
    void editOfRowLockedElsewhereFailsAfterTheRetries();
    void lockIsReleased_data();
    void lockIsReleased();
    void tableLockMeetsEditors_data();
    void tableLockMeetsEditors();
    void twoCursorsOfOneProcessConflict();
    void exclusiveOpenMeetsOtherOpens();
    void restructureWaitsForOtherProcessToClose();
    void tableLockHolderEditsWithoutRecordLocks();
    void tableLockHolderSeesStatementsRunMeanwhile();
    void rowStoredInATransactionStaysLockedUntilItEnds();

private:
    /** A table of three items on a fresh database, or null (test skipped) without a backend. */
    std::unique_ptr<TestDatabase> itemDatabase();
    static void expectError(int code, const std::function<void()>& action);

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_lockFile;
    std::unique_ptr<SqliteLockManager> m_locks;
};

void tst_Locks::init()
{
    // The cursor cases run on every backend; the others drive the SQLite lock file directly.
    static const QSet<QByteArray> cursorCases { "editOfRowLockedElsewhereFailsAfterTheRetries",
        "lockIsReleased", "tableLockMeetsEditors", "twoCursorsOfOneProcessConflict",
        "exclusiveOpenMeetsOtherOpens", "restructureWaitsForOtherProcessToClose",
        "tableLockHolderEditsWithoutRecordLocks", "tableLockHolderSeesStatementsRunMeanwhile",
        "rowStoredInATransactionStaysLockedUntilItEnds" };
    if (TestDatabase::backendName() != QLatin1String("sqlite")
        && !cursorCases.contains(QTest::currentTestFunction()))
        QSKIP("The lock file belongs to the SQLite backend.");
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_lockFile = m_dir->filePath(QStringLiteral("Brovane.db.lck"));
    m_locks = std::make_unique<SqliteLockManager>(m_lockFile);
}

void tst_Locks::cleanup()
{
    m_locks.reset();
    m_dir.reset();
}

void tst_Locks::recordLockBetweenProcesses()
{
    Peer peer(m_lockFile);
    QVERIFY(peer.started());
    QCOMPARE(peer.ask(QStringLiteral("record 1 Item 7")), QStringLiteral("yes"));

    const auto me = m_locks->newHolder();
    QVERIFY(!m_locks->tryLockRecord(me, QStringLiteral("Item"), { 7 }));
    // Table names are not case-sensitive; other rows and other tables are free.
    QVERIFY(!m_locks->tryLockRecord(me, QStringLiteral("ITEM"), { 7 }));
    QVERIFY(m_locks->tryLockRecord(me, QStringLiteral("Item"), { 8 }));
    QVERIFY(m_locks->tryLockRecord(me, QStringLiteral("Vendor"), { 7 }));

    // Our own lock is refused to the peer as well.
    QCOMPARE(peer.ask(QStringLiteral("record 1 Item 8")), QStringLiteral("no"));

    QCOMPARE(peer.ask(QStringLiteral("unrecord 1 Item 7")), QStringLiteral("ok"));
    QVERIFY(m_locks->tryLockRecord(me, QStringLiteral("Item"), { 7 }));
}

void tst_Locks::tableLockAgainstRecordLock_data()
{
    QTest::addColumn<QString>("peerTakes");
    QTest::addColumn<bool>("tableFree");
    QTest::addColumn<bool>("otherRecordFree");

    QTest::newRow("record-lock-blocks-table-lock")
        << QStringLiteral("record 1 IHist 5") << false << true;
    QTest::newRow("table-lock-blocks-record-lock")
        << QStringLiteral("table 1 IHist") << false << false;
}

void tst_Locks::tableLockAgainstRecordLock()
{
    QFETCH(QString, peerTakes);
    QFETCH(bool, tableFree);
    QFETCH(bool, otherRecordFree);

    Peer peer(m_lockFile);
    QVERIFY(peer.started());
    QCOMPARE(peer.ask(peerTakes), QStringLiteral("yes"));

    const auto me = m_locks->newHolder();
    QCOMPARE(m_locks->tryLockTable(me, QStringLiteral("IHist")), tableFree);
    QCOMPARE(m_locks->tryLockRecord(me, QStringLiteral("IHist"), { 6 }), otherRecordFree);
    // Another table is not touched.
    QVERIFY(m_locks->tryLockTable(me, QStringLiteral("IBalance")));

    QCOMPARE(peer.ask(QStringLiteral("release 1")), QStringLiteral("ok"));
    QVERIFY(m_locks->tryLockTable(me, QStringLiteral("IHist")));
    // Now ours: the peer meets it both ways.
    QCOMPARE(peer.ask(QStringLiteral("record 2 IHist 5")), QStringLiteral("no"));
    QCOMPARE(peer.ask(QStringLiteral("table 2 IHist")), QStringLiteral("no"));
    m_locks->unlockTable(me, QStringLiteral("IHist"));
    QCOMPARE(peer.ask(QStringLiteral("record 2 IHist 5")), QStringLiteral("yes"));
}

void tst_Locks::exclusiveOpenAgainstOrdinaryOpen_data()
{
    QTest::addColumn<bool>("peerExclusive");
    QTest::addColumn<bool>("mineExclusive");
    QTest::addColumn<bool>("granted");

    QTest::newRow("ordinary-and-ordinary") << false << false << true;
    QTest::newRow("ordinary-then-exclusive") << false << true << false;
    QTest::newRow("exclusive-then-ordinary") << true << false << false;
    QTest::newRow("exclusive-then-exclusive") << true << true << false;
}

void tst_Locks::exclusiveOpenAgainstOrdinaryOpen()
{
    QFETCH(bool, peerExclusive);
    QFETCH(bool, mineExclusive);
    QFETCH(bool, granted);

    Peer peer(m_lockFile);
    QVERIFY(peer.started());
    QCOMPARE(peer.ask(QStringLiteral("open 1 ItemCtl %1").arg(peerExclusive ? 1 : 0)),
        QStringLiteral("yes"));
    const auto me = m_locks->newHolder();
    QCOMPARE(m_locks->tryOpenTable(me, QStringLiteral("ItemCtl"), mineExclusive), granted);
    // Opens do not meet record or table locks.
    QVERIFY(m_locks->tryLockRecord(me, QStringLiteral("ItemCtl"), { 1 }));
    m_locks->unlockRecord(me, QStringLiteral("ItemCtl"), { 1 });

    QCOMPARE(peer.ask(QStringLiteral("close 1 ItemCtl")), QStringLiteral("ok"));
    if (granted)
        m_locks->closeTable(me, QStringLiteral("ItemCtl"));
    QVERIFY(m_locks->tryOpenTable(me, QStringLiteral("ItemCtl"), mineExclusive));
}

void tst_Locks::locksVanishWithTheProcess()
{
    Peer peer(m_lockFile);
    QVERIFY(peer.started());
    QCOMPARE(peer.ask(QStringLiteral("record 1 Vendor 3")), QStringLiteral("yes"));
    QCOMPARE(peer.ask(QStringLiteral("table 2 Item")), QStringLiteral("yes"));
    QCOMPARE(peer.ask(QStringLiteral("open 3 ItemCtl 1")), QStringLiteral("yes"));

    const auto me = m_locks->newHolder();
    QVERIFY(!m_locks->tryLockRecord(me, QStringLiteral("Vendor"), { 3 }));
    QVERIFY(!m_locks->tryLockTable(me, QStringLiteral("Item")));
    QVERIFY(!m_locks->tryOpenTable(me, QStringLiteral("ItemCtl"), false));

    peer.kill();
    QVERIFY(m_locks->tryLockRecord(me, QStringLiteral("Vendor"), { 3 }));
    QVERIFY(m_locks->tryLockTable(me, QStringLiteral("Item")));
    QVERIFY(m_locks->tryOpenTable(me, QStringLiteral("ItemCtl"), false));
}

void tst_Locks::twoHoldersOfOneProcessConflict()
{
    const auto a = m_locks->newHolder();
    const auto b = m_locks->newHolder();
    QVERIFY(m_locks->tryLockRecord(a, QStringLiteral("Item"), { 1 }));
    QVERIFY(!m_locks->tryLockRecord(b, QStringLiteral("Item"), { 1 }));
    QVERIFY(!m_locks->tryLockTable(b, QStringLiteral("Item")));
    QVERIFY(m_locks->tryOpenTable(a, QStringLiteral("Item"), true));
    QVERIFY(!m_locks->tryOpenTable(b, QStringLiteral("Item"), false));

    m_locks->unlockRecord(a, QStringLiteral("Item"), { 1 });
    QVERIFY(m_locks->tryLockRecord(b, QStringLiteral("Item"), { 1 }));
    m_locks->closeTable(a, QStringLiteral("Item"));
    QVERIFY(m_locks->tryOpenTable(b, QStringLiteral("Item"), false));
}

void tst_Locks::ownTableLockSurvivesOwnRecordUnlock()
{
    // A cursor that edits a row and also locks its table holds the table byte both shared
    // and exclusive; letting go of the row must not let go of the table.
    Peer peer(m_lockFile);
    QVERIFY(peer.started());
    const auto me = m_locks->newHolder();
    QVERIFY(m_locks->tryLockRecord(me, QStringLiteral("IBalance"), { 1, 2 }));
    QVERIFY(m_locks->tryLockTable(me, QStringLiteral("IBalance")));
    m_locks->unlockRecord(me, QStringLiteral("IBalance"), { 1, 2 });
    QCOMPARE(peer.ask(QStringLiteral("record 1 IBalance 9,9")), QStringLiteral("no"));
    QCOMPARE(peer.ask(QStringLiteral("table 1 IBalance")), QStringLiteral("no"));

    // And the other way: unlocking the table keeps the row and the shared table hold.
    QVERIFY(m_locks->tryLockRecord(me, QStringLiteral("IBalance"), { 1, 2 }));
    m_locks->unlockTable(me, QStringLiteral("IBalance"));
    QCOMPARE(peer.ask(QStringLiteral("table 1 IBalance")), QStringLiteral("no"));
    QCOMPARE(peer.ask(QStringLiteral("record 1 IBalance 1,2")), QStringLiteral("no"));
    QCOMPARE(peer.ask(QStringLiteral("record 1 IBalance 9,9")), QStringLiteral("yes"));
}

void tst_Locks::releaseHolderDropsEverything()
{
    const auto a = m_locks->newHolder();
    const auto b = m_locks->newHolder();
    QVERIFY(m_locks->tryLockRecord(a, QStringLiteral("Item"), { 1 }));
    QVERIFY(m_locks->tryLockTable(a, QStringLiteral("Vendor")));
    QVERIFY(m_locks->tryOpenTable(a, QStringLiteral("ItemCtl"), true));
    m_locks->releaseHolder(a);
    QVERIFY(m_locks->tryLockRecord(b, QStringLiteral("Item"), { 1 }));
    QVERIFY(m_locks->tryLockTable(b, QStringLiteral("Vendor")));
    QVERIFY(m_locks->tryOpenTable(b, QStringLiteral("ItemCtl"), true));
    // A released holder's calls no longer touch anything; unlocks of it are harmless.
    m_locks->unlockRecord(a, QStringLiteral("Item"), { 1 });
    QVERIFY(!m_locks->tryLockRecord(m_locks->newHolder(), QStringLiteral("Item"), { 1 }));
}

void tst_Locks::childProcessDoesNotKeepReleasedLocks()
{
    // A process started while we hold a lock must not inherit the holder's file handle, or
    // the lock would outlive its release.
    const auto a = m_locks->newHolder();
    QVERIFY(m_locks->tryLockRecord(a, QStringLiteral("Item"), { 1 }));
    Peer peer(m_lockFile);
    QVERIFY(peer.started());
    QCOMPARE(peer.ask(QStringLiteral("record 1 Item 1")), QStringLiteral("no"));
    m_locks->releaseHolder(a);
    QCOMPARE(peer.ask(QStringLiteral("record 1 Item 1")), QStringLiteral("yes"));
}

void tst_Locks::keysOfEqualValueShareTheirLock()
{
    // The same key read as int, as a 64-bit integer or as a whole double is the same row.
    const auto a = m_locks->newHolder();
    const auto b = m_locks->newHolder();
    QVERIFY(m_locks->tryLockRecord(a, QStringLiteral("IRecDet"), { 12, 3 }));
    QVERIFY(!m_locks->tryLockRecord(b, QStringLiteral("IRecDet"), { qlonglong(12), 3.0 }));
    QVERIFY(m_locks->tryLockRecord(b, QStringLiteral("IRecDet"), { 12, 4 }));
    QVERIFY(m_locks->tryLockRecord(b, QStringLiteral("IRecDet"), { QStringLiteral("12"), 3 }));
    QVERIFY(SqliteLockManager::recordByte(QStringLiteral("T"), { 1 })
        != SqliteLockManager::recordByte(QStringLiteral("T"), { 2 }));
    QVERIFY(SqliteLockManager::tableByte(QStringLiteral("T"))
        != SqliteLockManager::openByte(QStringLiteral("T")));
}

std::unique_ptr<TestDatabase> tst_Locks::itemDatabase()
{
    auto tdb = std::make_unique<TestDatabase>();
    QString why;
    if (!tdb->available(&why)) {
        QTest::qSkip(qPrintable(why), __FILE__, __LINE__);
        return nullptr;
    }
    using namespace db;
    tdb->create(TableDef(QStringLiteral("Item"),
        { { QStringLiteral("ItemID"), FieldType::Integer, 0 },
            { QStringLiteral("ItemNo"), FieldType::String, 20 } },
        { { QStringLiteral("<Primary>"), { QStringLiteral("ItemID") },
            IndexOption::Primary | IndexOption::Unique } }));
    Table t(tdb->db(), QStringLiteral("Item"));
    t.open();
    for (int id = 1; id <= 3; ++id) {
        t.append();
        t.field(QStringLiteral("ItemID")).setAsInteger(id);
        t.field(QStringLiteral("ItemNo")).setAsString(QStringLiteral("N%1").arg(id));
        t.post();
    }
    t.close();
    // Most cases need no waiting: a refused lock is refused at once.
    tdb->session().lockRetryCount = 0;
    return tdb;
}

void tst_Locks::expectError(int code, const std::function<void()>& action)
{
    try {
        action();
    } catch (const db::EngineError& e) {
        QCOMPARE(e.code(), code);
        return;
    }
    QFAIL(qPrintable(QStringLiteral("no error %1").arg(code)));
}

void tst_Locks::editOfRowLockedElsewhereFailsAfterTheRetries()
{
    auto tdb = itemDatabase();
    if (!tdb)
        return;
    tdb->session().lockRetryCount = 15;
    tdb->session().lockWaitMs = 5; // the number of tries is the point, not their spacing
    Peer peer(Peer::on(*tdb));
    QVERIFY(peer.started());
    QCOMPARE(peer.ask(QStringLiteral("edit Item ItemID 2")), QStringLiteral("yes"));

    db::Table t(tdb->db(), QStringLiteral("Item"));
    t.open();
    QVERIFY(t.locate(QStringLiteral("ItemID"), 2));
    const quint64 waitsBefore = tdb->db().lockRetries();
    expectError(db::RecordLocked, [&] { t.edit(); });
    // The first try and fifteen more, a wait before each of those.
    QCOMPARE(tdb->db().lockRetries() - waitsBefore, quint64(15));
    QCOMPARE(t.state(), db::Dataset::State::Browse);
    QCOMPARE(t.asString(QStringLiteral("ItemNo")), QStringLiteral("N2"));

    // Other rows are free.
    tdb->session().lockRetryCount = 0;
    QVERIFY(t.locate(QStringLiteral("ItemID"), 3));
    t.edit();
    t.cancel();
}

void tst_Locks::lockIsReleased_data()
{
    QTest::addColumn<QString>("release");
    QTest::addColumn<QString>("itemNo");
    QTest::newRow("post") << QStringLiteral("post") << QStringLiteral("peer");
    QTest::newRow("cancel") << QStringLiteral("cancel") << QStringLiteral("N1");
    QTest::newRow("close") << QStringLiteral("close") << QStringLiteral("N1");
    QTest::newRow("process-killed") << QStringLiteral("kill") << QStringLiteral("N1");
}

void tst_Locks::lockIsReleased()
{
    QFETCH(QString, release);
    QFETCH(QString, itemNo);
    auto tdb = itemDatabase();
    if (!tdb)
        return;
    Peer peer(Peer::on(*tdb));
    QVERIFY(peer.started());
    QCOMPARE(peer.ask(QStringLiteral("edit Item ItemID 1")), QStringLiteral("yes"));

    db::Table t(tdb->db(), QStringLiteral("Item"));
    t.open();
    QVERIFY(t.locate(QStringLiteral("ItemID"), 1));
    expectError(db::RecordLocked, [&] { t.edit(); });

    if (release == QLatin1String("kill")) {
        peer.kill();
        // A killed process's locks go when the system notices: at once for the lock file,
        // and as soon as the server sees the connection closed for PostgreSQL. The retries
        // wait for that, as a user's edit would.
        tdb->session().lockRetryCount = 200;
        tdb->session().lockWaitMs = 25;
    } else {
        QCOMPARE(peer.ask(release), QStringLiteral("ok"));
    }
    t.edit();
    QCOMPARE(t.asString(QStringLiteral("ItemNo")), itemNo); // edit re-reads the row
    if (release != QLatin1String("kill")) // now the peer meets our lock
        QCOMPARE(peer.ask(QStringLiteral("edit Item ItemID 1")),
            QStringLiteral("error %1").arg(int(db::RecordLocked)));
    t.field(QStringLiteral("ItemNo")).setAsString(QStringLiteral("mine"));
    t.post();
}

void tst_Locks::tableLockMeetsEditors_data()
{
    QTest::addColumn<bool>("peerLocksTable");
    QTest::newRow("table-lock-elsewhere-stops-edit") << true;
    QTest::newRow("edit-elsewhere-stops-table-lock") << false;
}

void tst_Locks::tableLockMeetsEditors()
{
    QFETCH(bool, peerLocksTable);
    auto tdb = itemDatabase();
    if (!tdb)
        return;
    Peer peer(Peer::on(*tdb));
    QVERIFY(peer.started());
    db::Table t(tdb->db(), QStringLiteral("Item"));
    t.open();
    QVERIFY(t.locate(QStringLiteral("ItemID"), 3));
    if (peerLocksTable) {
        QCOMPARE(peer.ask(QStringLiteral("lock Item")), QStringLiteral("yes"));
        expectError(db::RecordLocked, [&] { t.edit(); });
        expectError(db::TableLocked, [&] { t.lockTable(); });
        QCOMPARE(peer.ask(QStringLiteral("unlock")), QStringLiteral("ok"));
        t.edit();
        t.cancel();
        t.lockTable();
        QCOMPARE(peer.ask(QStringLiteral("edit Item ItemID 1")),
            QStringLiteral("error %1").arg(int(db::RecordLocked)));
    } else {
        QCOMPARE(peer.ask(QStringLiteral("edit Item ItemID 1")), QStringLiteral("yes"));
        expectError(db::TableLocked, [&] { t.lockTable(); });
        t.edit(); // another row is still free to edit
        t.cancel();
        QCOMPARE(peer.ask(QStringLiteral("cancel")), QStringLiteral("ok"));
        t.lockTable();
        QCOMPARE(peer.ask(QStringLiteral("lock Item")),
            QStringLiteral("error %1").arg(int(db::TableLocked)));
    }
    t.unlockTable();
    QCOMPARE(peer.ask(QStringLiteral("lock Item")), QStringLiteral("yes"));
}

void tst_Locks::twoCursorsOfOneProcessConflict()
{
    auto tdb = itemDatabase();
    if (!tdb)
        return;
    db::Table first(tdb->db(), QStringLiteral("Item"));
    db::Table second(tdb->db(), QStringLiteral("Item"));
    first.open();
    second.open();
    QVERIFY(first.locate(QStringLiteral("ItemID"), 1));
    QVERIFY(second.locate(QStringLiteral("ItemID"), 1));
    first.edit();
    try {
        second.edit();
        QFAIL("the second editor must meet the lock");
    } catch (const db::EngineError& e) {
        QCOMPARE(e.code(), int(db::RecordLocked));
        QCOMPARE(e.message(), QStringLiteral("Record locked by another user"));
    }
    QCOMPARE(second.state(), db::Dataset::State::Browse);
    expectError(db::RecordLocked, [&] { second.remove(); }); // deleting waits for it too
    expectError(db::TableLocked, [&] { second.lockTable(); });
    first.field(QStringLiteral("ItemNo")).setAsString(QStringLiteral("first"));
    first.post();
    second.edit();
    QCOMPARE(second.asString(QStringLiteral("ItemNo")), QStringLiteral("first"));
    expectError(db::RecordLocked, [&] { first.edit(); });
    second.close();
    first.edit();
    first.cancel();
    // A table lock keeps out the other cursor's inserts as well as its edits.
    first.lockTable();
    second.open();
    second.append();
    second.field(QStringLiteral("ItemID")).setAsInteger(50);
    expectError(db::TableLocked, [&] { second.post(); });
    second.cancel();
    first.unlockTable();
    second.append();
    second.field(QStringLiteral("ItemID")).setAsInteger(50);
    second.post();
}

void tst_Locks::exclusiveOpenMeetsOtherOpens()
{
    auto tdb = itemDatabase();
    if (!tdb)
        return;
    Peer peer(Peer::on(*tdb));
    QVERIFY(peer.started());
    QCOMPARE(peer.ask(QStringLiteral("exclusive Item")), QStringLiteral("yes"));
    db::Table t(tdb->db(), QStringLiteral("Item"));
    expectError(db::TableLocked, [&] { t.open(); });
    QVERIFY(!t.isActive());
    QCOMPARE(peer.ask(QStringLiteral("close")), QStringLiteral("ok"));
    t.open();
    QCOMPARE(peer.ask(QStringLiteral("exclusive Item")),
        QStringLiteral("error %1").arg(int(db::TableLocked)));
    QCOMPARE(peer.ask(QStringLiteral("open Item")), QStringLiteral("yes"));
    t.close();
    db::Table mine(tdb->db(), QStringLiteral("Item"));
    mine.setExclusive(true);
    expectError(db::TableLocked, [&] { mine.open(); }); // the peer's ordinary open
    QCOMPARE(peer.ask(QStringLiteral("close")), QStringLiteral("ok"));
    mine.open();
}

void tst_Locks::restructureWaitsForOtherProcessToClose()
{
    using namespace db;
    auto tdb = itemDatabase();
    if (!tdb)
        return;
    Peer peer(Peer::on(*tdb));
    QVERIFY(peer.started());
    QCOMPARE(peer.ask(QStringLiteral("open Item")), QStringLiteral("yes"));
    const TableDef wider(QStringLiteral("Item"),
        { { QStringLiteral("ItemID"), FieldType::Integer, 0 },
            { QStringLiteral("ItemNo"), FieldType::String, 30 } },
        { { QStringLiteral("<Primary>"), { QStringLiteral("ItemID") },
            IndexOption::Primary | IndexOption::Unique } });
    expectError(TableLocked, [&] { wider.restructure(tdb->db()); });
    QVERIFY(TableDef::needsRestructure(wider.compare(tdb->db())));

    QCOMPARE(peer.ask(QStringLiteral("close")), QStringLiteral("ok"));
    wider.restructure(tdb->db());
    QVERIFY(wider.compare(tdb->db()).isEmpty());
    // The peer's cursor works on the new table, its rows intact.
    QCOMPARE(peer.ask(QStringLiteral("edit Item ItemID 3")), QStringLiteral("yes"));
    QCOMPARE(peer.ask(QStringLiteral("post")), QStringLiteral("ok"));
    Table t(tdb->db(), QStringLiteral("Item"));
    t.open();
    QCOMPARE(t.recordCount(), 3);
    QCOMPARE(storedItemNo(tdb->db(), 3), QStringLiteral("peer"));
}

void tst_Locks::tableLockHolderEditsWithoutRecordLocks()
{
    auto tdb = itemDatabase();
    if (!tdb)
        return;
    db::Table t(tdb->db(), QStringLiteral("Item"));
    t.open();
    t.lockTable();
    Peer peer(Peer::on(*tdb));
    QVERIFY(peer.started());
    QVERIFY(t.locate(QStringLiteral("ItemID"), 1));
    t.edit();
    t.field(QStringLiteral("ItemNo")).setAsString(QStringLiteral("locked"));
    QCOMPARE(peer.ask(QStringLiteral("edit Item ItemID 2")),
        QStringLiteral("error %1").arg(int(db::RecordLocked)));
    // The table lock goes while the row is still being edited: the row keeps its own lock.
    t.unlockTable();
    QCOMPARE(peer.ask(QStringLiteral("edit Item ItemID 1")),
        QStringLiteral("error %1").arg(int(db::RecordLocked)));
    QCOMPARE(peer.ask(QStringLiteral("edit Item ItemID 2")), QStringLiteral("yes"));
    QCOMPARE(peer.ask(QStringLiteral("cancel")), QStringLiteral("ok"));
    t.post();
    QCOMPARE(peer.ask(QStringLiteral("edit Item ItemID 1")), QStringLiteral("yes"));
    QCOMPARE(peer.ask(QStringLiteral("cancel")), QStringLiteral("ok"));
    QCOMPARE(storedItemNo(tdb->db(), 1), QStringLiteral("locked"));
}

void tst_Locks::tableLockHolderSeesStatementsRunMeanwhile()
{
    // Under its own table lock a cursor edits and finds rows without reading them again, but a
    // statement run outside the cursors meanwhile may have changed them: it then reads again.
    auto tdb = itemDatabase();
    if (!tdb)
        return;
    db::Table t(tdb->db(), QStringLiteral("Item"));
    t.open();
    QVERIFY(t.findKey({ 2 })); // read before the lock
    tdb->db().exec(
        QStringLiteral("UPDATE \"Item\" SET \"ItemNo\" = 'before' WHERE \"ItemID\" = 2"));
    t.lockTable(); // reads the current row again
    QCOMPARE(t.asString(QStringLiteral("ItemNo")), QStringLiteral("before"));
    QVERIFY(t.findKey({ 3 }));
    QVERIFY(t.findKey({ 2 }));
    tdb->db().exec(
        QStringLiteral("UPDATE \"Item\" SET \"ItemNo\" = 'statement' WHERE \"ItemID\" IN (2, 3)"));
    t.edit();
    QCOMPARE(t.asString(QStringLiteral("ItemNo")), QStringLiteral("statement"));
    t.field(QStringLiteral("ItemNo")).setAsString(QStringLiteral("cursor"));
    t.post();
    QVERIFY(t.findKey({ 3 }));
    QCOMPARE(t.asString(QStringLiteral("ItemNo")), QStringLiteral("statement"));
    QVERIFY(t.findKey({ 2 }));
    QCOMPARE(t.asString(QStringLiteral("ItemNo")), QStringLiteral("cursor"));
    t.unlockTable();
}

void tst_Locks::rowStoredInATransactionStaysLockedUntilItEnds()
{
    // On PostgreSQL a row stored inside a transaction stays locked for other processes until
    // the transaction ends (its release goes to the server with the others at the end); the
    // SQLite lock file lets it go at once, its write lock keeping other writers out anyway.
    auto tdb = itemDatabase();
    if (!tdb)
        return;
    const bool heldOver = TestDatabase::backendName() == QLatin1String("postgres");
    Peer peer(Peer::on(*tdb));
    QVERIFY(peer.started());
    QCOMPARE(peer.ask(QStringLiteral("open Item")), QStringLiteral("yes"));
    db::Table t(tdb->db(), QStringLiteral("Item"));
    t.open();
    {
        db::Transaction txn(tdb->db());
        QVERIFY(t.locate(QStringLiteral("ItemID"), 1));
        t.edit();
        t.field(QStringLiteral("ItemNo")).setAsString(QStringLiteral("in transaction"));
        t.post();
        QCOMPARE(peer.ask(QStringLiteral("edit Item ItemID 1")),
            heldOver ? QStringLiteral("error %1").arg(int(db::RecordLocked))
                     : QStringLiteral("yes"));
        if (!heldOver)
            QCOMPARE(peer.ask(QStringLiteral("cancel")), QStringLiteral("ok"));
        // This process's other cursors find the row free at once.
        db::Table other(tdb->db(), QStringLiteral("Item"));
        other.open();
        QVERIFY(other.locate(QStringLiteral("ItemID"), 1));
        other.edit();
        other.cancel();
        // Edited again in the same transaction: its lock is taken back.
        t.edit();
        t.post();
        txn.commit();
    }
    QCOMPARE(peer.ask(QStringLiteral("edit Item ItemID 1")), QStringLiteral("yes"));
    QCOMPARE(peer.ask(QStringLiteral("cancel")), QStringLiteral("ok"));
}

int main(int argc, char** argv)
{
    if (argc >= 3 && qstrcmp(argv[1], "--peer") == 0) {
        QCoreApplication app(argc, argv);
        return runLockPeer(QString::fromLocal8Bit(argv[2]));
    }
    if (argc >= 4 && qstrcmp(argv[1], "--db-peer") == 0) {
        QCoreApplication app(argc, argv);
        return runDbPeer({ QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]) });
    }
    QCoreApplication app(argc, argv);
    tst_Locks test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_Locks.moc"
