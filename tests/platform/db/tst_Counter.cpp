// Numbers taken from one-row control tables, also by two processes at once.
//
// The second process is this executable started again with
// "--peer <backend> <database> <table> <field> <count>": it takes <count> numbers one by one
// and prints each on its own line.

#include "platform/db/Counter.h"
#include "platform/db/Database.h"
#include "platform/db/EngineError.h"
#include "platform/db/Table.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSet>
#include <QTest>
#include <QThread>
#include <iostream>
#include <memory>
#include <string>

using namespace db;

namespace {

// The table starts with no rows; the single control row comes either from storeRow or from the
// first takeCounter call.
TableDef itemCtlDef()
{
    return TableDef(QStringLiteral("ItemCtl"),
        { { QStringLiteral("NextItemNo"), FieldType::Integer, 0 },
            { QStringLiteral("NextItemID"), FieldType::Integer, 0 },
            { QStringLiteral("NextInvAdjustmentID"), FieldType::Integer, 0 },
            { QStringLiteral("NextInvReceiptID"), FieldType::Integer, 0 },
            { QStringLiteral("NextInvReceiptNo"), FieldType::Integer, 0 } },
        {});
}

/** Takes `count` numbers; a take refused because the other process held the table for too
 *  long is tried again (and counted on standard error), as a user would press Retry. */
int runPeer(const QStringList& arguments)
{
    // main has already dropped the program name and "--peer", so positions 0 and 1 are the backend
    // and database that peerArguments() supplied, followed by table, field and count.
    std::unique_ptr<TestDatabase> tdb = TestDatabase::attach(arguments.mid(0, 2));
    const QString table = arguments.value(2);
    const QString field = arguments.value(3);
    // A missing or non-numeric count reads as 0: the loop then takes nothing, and the parent
    // notices because the number of printed lines is wrong.
    const int count = arguments.value(4).toInt();
    // Wait briefly and often, so that the two processes really take turns.
    tdb->session().lockWaitMs = 1;
    tdb->session().lockRetryCount = 5000;
    tdb->db().connect();
    // Handshake with the parent: this line says the connection is open, and the getline below
    // blocks until the parent answers. std::endl matters here, because standard output is a pipe
    // and an unflushed line would leave the parent waiting.
    std::cout << "ready" << std::endl;
    std::string go;
    std::getline(std::cin, go);
    int refused = 0;
    // The header has no increment. Only a printed number advances i, so a refused take is repeated
    // and a successful peer prints exactly count numbers.
    for (int i = 0; i < count;) {
        try {
            // takeCounter runs before anything is written, so a take that throws leaves no partial
            // line for the parent to misread.
            std::cout << takeCounter(tdb->db(), table, field) << std::endl;
            ++i;
        } catch (const EngineError& e) {
            // The short circuit means only TableLocked refusals are counted; any other error ends
            // the peer at once. The tally covers the whole run, not one take, and the 1001st
            // refusal gives up with exit code 1.
            if (e.code() != TableLocked || ++refused > 1000) {
                std::cerr << e.what() << std::endl;
                return 1;
            }
        }
        QThread::usleep(500); // leave the other process a moment between takes
    }
    return 0;
}

/** Stores the control row with the given counters (the others empty); false after reporting
 *  the engine's error as the test's failure. */
bool storeRow(Database& db, const QList<QPair<QString, int>>& counters)
{
    try {
        Table t(db, QStringLiteral("ItemCtl"));
        t.open();
        t.append();
        for (const auto& [field, value] : counters)
            t.field(field).setAsInteger(value);
        // Fields not named in counters are never assigned, which is how a test gets a row with an
        // empty counter.
        t.post();
        return true;
    } catch (const EngineError& e) {
        // Reports the failure without leaving the function, since QFAIL by default contains a
        // plain return that a bool function cannot use. Callers wrap storeRow in QVERIFY so that
        // the false result ends the test.
        QTest::qFail(qPrintable(e.message()), __FILE__, __LINE__);
        return false;
    }
}

// Returns every row rather than just the first, so a second control row created by mistake makes
// the comparison fail. An empty field becomes an invalid QVariant and is thus told apart from a
// stored 0.
QList<QVariantList> readRows(Database& db, const QString& table, const QStringList& fields)
{
    Table t(db, table);
    t.open();
    QList<QVariantList> out;
    for (t.first(); !t.eof(); t.next()) {
        QVariantList row;
        for (const QString& f : fields)
            row << (t.isNull(f) ? QVariant() : QVariant(t.asInteger(f)));
        out << row;
    }
    return out;
}

} // namespace

class tst_Counter : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs init and cleanup around each test and each of its data rows, so every case
    // begins with a fresh database and an empty ItemCtl table.
    void init();
    void cleanup();

    void missingRowStartsAtFirstValue_data();
    void missingRowStartsAtFirstValue();
    void takesFromTheExistingRow();
    void emptyCounterInExistingRowReadsAsFirstValue();
    void refusedWhileTheTableIsOpenExclusivelyElsewhere();
    void twoProcessesNeverGetTheSameNumber_data();
    void twoProcessesNeverGetTheSameNumber();

private:
    std::unique_ptr<TestDatabase> m_tdb;
};

void tst_Counter::init()
{
    m_tdb = std::make_unique<TestDatabase>();
    PANTRIO_REQUIRE_DB(*m_tdb);
    m_tdb->create(itemCtlDef());
}

// Also runs after a test that returned early on a failed check, so the database is let go before
// the next init.
void tst_Counter::cleanup() { m_tdb.reset(); }

void tst_Counter::missingRowStartsAtFirstValue_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("firstValue");
    QTest::newRow("one-from-1") << 1 << 1;
    QTest::newRow("block-of-five-from-100") << 5 << 100;
}

void tst_Counter::missingRowStartsAtFirstValue()
{
    QFETCH(int, count);
    QFETCH(int, firstValue);
    Database& db = m_tdb->db();
    // There is no row yet, so this take has to create it. With count 5 and first value 100 it
    // returns 100, stores 105 in NextInvReceiptID and 100 in the other four counters.
    QCOMPARE(takeCounter(db, QStringLiteral("ItemCtl"), QStringLiteral("NextInvReceiptID"), count,
                 firstValue),
        firstValue);
    // One row, every counter at the first value, the one taken moved on by count.
    const QStringList fields { QStringLiteral("NextItemNo"), QStringLiteral("NextItemID"),
        QStringLiteral("NextInvAdjustmentID"), QStringLiteral("NextInvReceiptID"),
        QStringLiteral("NextInvReceiptNo") };
    QCOMPARE(readRows(db, QStringLiteral("ItemCtl"), fields),
        (QList<QVariantList> {
            { firstValue, firstValue, firstValue, firstValue + count, firstValue } }));
    // NextItemID was filled when the row was created, so these takes use the existing row: 100 and
    // then 101 in the second data row.
    QCOMPARE(
        takeCounter(db, QStringLiteral("ItemCtl"), QStringLiteral("NextItemID"), 1, firstValue),
        firstValue);
    QCOMPARE(
        takeCounter(db, QStringLiteral("ItemCtl"), QStringLiteral("NextItemID"), 1, firstValue),
        firstValue + 1);
    // takeCounter must not leave a transaction open on the caller's connection.
    QVERIFY(!db.inTransaction());
}

void tst_Counter::takesFromTheExistingRow()
{
    Database& db = m_tdb->db();
    QVERIFY(storeRow(
        db, { { QStringLiteral("NextItemNo"), 1000 }, { QStringLiteral("NextItemID"), 57 } }));
    // Taking a block of 3 returns its first number, 1000, and stores 1003. The next call returns
    // that 1003 with the default count of 1 and leaves 1004; its lower-case names must reach the
    // same table and field.
    QCOMPARE(takeCounter(db, QStringLiteral("ItemCtl"), QStringLiteral("NextItemNo"), 3), 1000);
    QCOMPARE(takeCounter(db, QStringLiteral("itemctl"), QStringLiteral("nextitemno")), 1003);
    QCOMPARE(takeCounter(db, QStringLiteral("ItemCtl"), QStringLiteral("NextItemID")), 57);
    QCOMPARE(readRows(db, QStringLiteral("ItemCtl"),
                 { QStringLiteral("NextItemNo"), QStringLiteral("NextItemID") }),
        (QList<QVariantList> { { 1004, 58 } }));
}

void tst_Counter::emptyCounterInExistingRowReadsAsFirstValue()
{
    Database& db = m_tdb->db();
    QVERIFY(storeRow(db, { { QStringLiteral("NextItemNo"), 9 } }));
    // The row exists but this field is empty, so the first value has to be applied to the field
    // alone. The second take returning 2 shows that the advanced value was stored.
    QCOMPARE(
        takeCounter(db, QStringLiteral("ItemCtl"), QStringLiteral("NextInvReceiptNo"), 1, 1), 1);
    QCOMPARE(
        takeCounter(db, QStringLiteral("ItemCtl"), QStringLiteral("NextInvReceiptNo"), 1, 1), 2);
}

void tst_Counter::refusedWhileTheTableIsOpenExclusivelyElsewhere()
{
    Database& db = m_tdb->db();
    // Small limits keep the expected refusal quick.
    m_tdb->session().lockRetryCount = 2;
    m_tdb->session().lockWaitMs = 10;
    // Creates the row and leaves 2 as the next number, the value the last check of this test
    // relies on.
    QCOMPARE(takeCounter(db, QStringLiteral("ItemCtl"), QStringLiteral("NextItemID")), 1);
    Table holder(db, QStringLiteral("ItemCtl"));
    // The holder is on the same Database object, so takeCounter needs the table to itself even
    // within one connection.
    holder.open(); // an ordinary open elsewhere is enough to keep the counter out
    try {
        takeCounter(db, QStringLiteral("ItemCtl"), QStringLiteral("NextItemID"));
        QFAIL("a counter was taken while the table was open elsewhere");
    } catch (const EngineError& e) {
        QCOMPARE(e.code(), int(TableLocked));
    }
    QVERIFY(!db.inTransaction());
    holder.close();
    // The answer is 2, not 3: the refused take used up no number.
    QCOMPARE(takeCounter(db, QStringLiteral("ItemCtl"), QStringLiteral("NextItemID")), 2);
}

void tst_Counter::twoProcessesNeverGetTheSameNumber_data()
{
    QTest::addColumn<bool>("rowExists");
    QTest::newRow("existing-row") << true;
    // With no row, both peers may find the table empty at the same moment, yet only one of them
    // may create the row.
    QTest::newRow("missing-row-created-once") << false;
}

void tst_Counter::twoProcessesNeverGetTheSameNumber()
{
    QFETCH(bool, rowExists);
    constexpr int PerProcess = 200;
    // In the existing-row case the take below uses up number 1, so the peers share 2 to 401;
    // otherwise they share 1 to 400.
    const int first = rowExists ? 2 : 1;
    if (rowExists)
        QCOMPARE(
            takeCounter(m_tdb->db(), QStringLiteral("ItemCtl"), QStringLiteral("NextItemID")), 1);
    // This process stays off the database while the peers run. readRows at the end connects again
    // on first use.
    m_tdb->db().disconnect();

    QProcess peers[2];
    for (QProcess& p : peers) {
        p.setProgram(QCoreApplication::applicationFilePath());
        p.setArguments(QStringList { QStringLiteral("--peer") } + m_tdb->peerArguments()
            + QStringList { QStringLiteral("ItemCtl"), QStringLiteral("NextItemID"),
                QString::number(PerProcess) });
        // Peer errors go straight to the test's own error output, which keeps standard output down
        // to "ready" and the numbers.
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start();
    }
    // Both connected before either takes a number, so that their takes overlap.
    for (QProcess& p : peers) {
        QVERIFY(p.waitForStarted(10000));
        // waitForReadyRead may return with only part of a line, hence the loop until a whole one
        // is there.
        while (!p.canReadLine())
            QVERIFY(p.waitForReadyRead(10000));
        QCOMPARE(p.readLine().trimmed(), QByteArray("ready"));
    }
    for (QProcess& p : peers) {
        p.write("go\n");
        QVERIFY(p.waitForBytesWritten(10000));
    }
    QSet<int> seen;
    for (QProcess& p : peers) {
        // Waiting for one peer at a time is enough: the other keeps running, and its 200 short
        // lines fit in the pipe without blocking it.
        QVERIFY(p.waitForFinished(120000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        const QList<QByteArray> lines = p.readAllStandardOutput().split('\n');
        int taken = 0;
        for (const QByteArray& line : lines) {
            if (line.trimmed().isEmpty())
                continue;
            // A line that is not a number reads as 0. It would fill one of the 400 places, so the
            // range check further down would find a number missing.
            const int n = line.trimmed().toInt();
            QVERIFY2(!seen.contains(n), qPrintable(QStringLiteral("%1 was given twice").arg(n)));
            seen.insert(n);
            ++taken;
        }
        QCOMPARE(taken, PerProcess);
    }
    // Every number from the first on was given once, none skipped, and the one row holds the
    // next one.
    for (int n = first; n < first + 2 * PerProcess; ++n)
        QVERIFY2(seen.contains(n), qPrintable(QString::number(n)));
    // The stored next number is 402 with an existing row and 401 without one.
    QCOMPARE(readRows(m_tdb->db(), QStringLiteral("ItemCtl"), { QStringLiteral("NextItemID") }),
        (QList<QVariantList> { { first + 2 * PerProcess } }));
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Must come before qExec, which would try to read "--peer" as an option of its own. The
    // application object is needed in both roles, here for its argument list.
    if (argc >= 2 && qstrcmp(argv[1], "--peer") == 0)
        return runPeer(app.arguments().mid(2));
    tst_Counter test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_Counter.moc"
