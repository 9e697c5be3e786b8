// Posting runs that are killed, and posting runs that meet, for each of the three kinds.
//
// The posting process is this test executable started again with "--poster <kind> <backend>
// <database>". It reads commands from its standard input, one a line: "select" (answers
// "selected <n>"), "post" (answers "started", then posts), "result" (answers "posted <p>
// skipped <s>" or "error <code> <message>" once the post is done), "quit". Every lock box is
// answered with Retry.
//
// After every kill the database must show each document either posted with all its history
// rows, balance and cost changes, or unposted with none of them; the history must add up to
// the balances; receipts' averages must be what replaying the history gives.
//
// Rounds per kind: PANTRIO_KILL_ROUNDS (default 4); PANTRIO_KILL_SEED repeats a run.

#include "pantrio/transactions/core/PostingRunner.h"
#include "platform/db/EngineError.h"
#include "tests/pantrio/transactions/core/PostingFixture.h"
#include "tests/support/PeerProcess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QRandomGenerator>
#include <QTest>
#include <iostream>
#include <string>

using pantrio::Ledger;
using pantrio::PostingKind;
using pantrio::PostingRunner;
using postingkinds::Kind;

namespace {

constexpr int Items = 12; // items 1..Items; the last one's type is not kept in stock
constexpr int NotStockedItem = Items;
constexpr int Locations = 3;
constexpr int DocumentsPerBatch = 12;
constexpr int LinesPerDocument = 8;
constexpr int RoundsPerDatabase = 25;

int poster(const QStringList& args)
{
    std::unique_ptr<TestDatabase> tdb = TestDatabase::attach(args.mid(1));
    const auto kind = postingkinds::make(postingkinds::fromName(args.value(0)));
    std::unique_ptr<PostingRunner> runner;
    QString result = QStringLiteral("error 0 nothing posted");
    std::string line;
    std::cout << "ready" << std::endl;
    while (std::getline(std::cin, line)) {
        const QString cmd = QString::fromStdString(line).trimmed();
        if (cmd == QLatin1String("quit")) {
            std::cout << "bye" << std::endl;
            return 0;
        }
        QString answer;
        try {
            if (cmd == QLatin1String("select")) {
                runner = std::make_unique<PostingRunner>(tdb->db(), *kind);
                runner->setRetry([](const QString&) { return true; }); // as a user answering Retry
                runner->select();
                answer = QStringLiteral("selected %1").arg(runner->documentCount());
            } else if (cmd == QLatin1String("post")) {
                std::cout << "started" << std::endl;
                try {
                    const PostingRunner::Result r = runner->post();
                    result = QStringLiteral("posted %1 skipped %2").arg(r.posted).arg(r.skipped);
                } catch (const db::EngineError& e) {
                    result = QStringLiteral("error %1 %2").arg(e.code()).arg(e.message());
                }
                continue;
            } else if (cmd == QLatin1String("result")) {
                answer = result;
            } else {
                answer = QStringLiteral("unknown");
            }
        } catch (const db::EngineError& e) {
            answer = QStringLiteral("error %1 %2").arg(e.code()).arg(e.message());
        }
        std::cout << answer.toStdString() << std::endl;
    }
    return 0;
}

struct DocLine {
    int item;
    int seq;
    double qty;
    double cost; // receipts only
};

/** What the test put into the database, to hold the result against. */
struct World {
    Kind kind = Kind::Receipt;
    QMap<int, QList<DocLine>> documents; // id -> lines in Seq order
    QMap<int, int> locationOf;
    QHash<int, db::Currency> openingAverage;
    int nextDocument = 1;
};

class Poster : public PeerProcess {
public:
    Poster(Kind kind, const TestDatabase& tdb)
        : PeerProcess(
            QStringList { QStringLiteral("--poster"), QLatin1String(postingkinds::name(kind)) }
            + tdb.peerArguments())
    {
    }
};

int rounds()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("PANTRIO_KILL_ROUNDS", &ok);
    return ok && n > 0 ? n : 4;
}

quint32 seed()
{
    bool ok = false;
    const int s = qEnvironmentVariableIntValue("PANTRIO_KILL_SEED", &ok);
    return ok ? quint32(s) : QRandomGenerator::global()->generate();
}

/** Masters and an opening stock that the history explains: each item has an opening history
 *  row (no source document) and the matching balance at each location. */
void setUpWorld(PostingFixture& f, World& w)
{
    f.addItemType({ .id = 1, .stocked = true });
    f.addItemType({ .id = 2, .stocked = false });
    f.addCurrency({ .id = 1, .rate = 1.25 });
    f.addVendor({ .id = 1, .currency = 1 });
    db::Transaction txn(f.db());
    for (int item = 1; item <= Items; ++item) {
        const double average = 1.0 + item * 0.37;
        f.addItem({ .id = item, .type = item == NotStockedItem ? 2 : 1, .average = average });
        w.openingAverage.insert(item, db::Currency::fromDouble(average));
        for (int wh = 1; wh <= Locations; ++wh) {
            const double qty = (item * wh) % 7 - 1; // some negative, some none
            f.insert(QStringLiteral("IHist"),
                { { "ItemID", item }, { "WarehouseID", wh }, { "GLYear", 2024 }, { "GLPeriod", 1 },
                    { "TransType", 1 }, { "TransDate", QDate(2024, 1, 1) }, { "Quantity", qty },
                    { "TransDescription", QStringLiteral("Opening") } });
            f.addBalance(item, wh, qty);
        }
    }
    txn.commit();
}

/** A batch of new unposted documents with random lines. */
void addBatch(PostingFixture& f, World& w, QRandomGenerator& rnd, int count)
{
    db::Transaction txn(f.db());
    for (int d = 0; d < count; ++d) {
        const int id = w.nextDocument++;
        const int wh = 1 + int(rnd.bounded(Locations));
        QList<DocLine> lines;
        for (int seq = 1; seq <= LinesPerDocument; ++seq) {
            DocLine l;
            l.item = 1 + int(rnd.bounded(Items));
            l.seq = seq;
            l.qty = (int(rnd.bounded(21)) - 4) / 2.0; // -2 to 8 in halves
            l.cost = int(rnd.bounded(1000)) / 100.0;
            lines << l;
        }
        switch (w.kind) {
        case Kind::Receipt:
            f.addReceipt({ .id = id, .vendor = 1, .location = wh });
            for (const DocLine& l : lines)
                f.addReceiptLine(id, l.seq, l.item, l.qty, l.cost);
            break;
        case Kind::Adjustment:
            f.addAdjustment({ .id = id, .location = wh });
            for (const DocLine& l : lines)
                f.addAdjustmentLine(id, l.seq, l.item, l.qty);
            break;
        case Kind::Usage:
            f.addUsage({ .id = id, .location = wh });
            for (const DocLine& l : lines)
                f.addUsageLine(id, l.seq, l.item, l.qty, l.cost);
            break;
        }
        w.documents.insert(id, lines);
        w.locationOf.insert(id, wh);
    }
    txn.commit();
}

/** Waits until no other session is connected to the test database, so that nothing a killed
 *  poster had sent is still being done by the server while the result is read. */
void waitForOtherSessions(PostingFixture& f)
{
    if (TestDatabase::backendName() != QLatin1String("postgres"))
        return;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 20000) {
        const int others
            = f.value(
                   QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity "
                                  "WHERE datname = current_database() AND pid <> pg_backend_pid()"))
                  .toInt();
        if (others == 0)
            return;
        QTest::qWait(20);
    }
    QFAIL("a killed poster's session did not end");
}

/** Every document wholly posted or untouched, history adding up to the balances, averages as
 *  replaying the history gives. Returns the number of posted documents. */
int verify(PostingFixture& f, const World& w, const PostingKind& kind)
{
    const QList<HistRow> history = f.history();
    QMap<int, QList<HistRow>> bySource;
    QMap<QPair<int, int>, double> explained;
    for (const HistRow& r : history) {
        const QVariant source = w.kind == Kind::Receipt ? r.receiptID
            : w.kind == Kind::Adjustment                ? r.adjustmentID
                                                        : r.usageID;
        if (!source.isNull())
            bySource[source.toInt()] << r;
        explained[{ r.itemID, r.warehouseID }]
            += pantrio::TransType::takesOut(r.transType) ? -r.quantity : r.quantity;
    }
    int posted = 0;
    for (auto it = w.documents.begin(); it != w.documents.end(); ++it) {
        const int id = it.key();
        const bool isPosted = f.isPosted(kind, id);
        const QList<HistRow> rows = bySource.value(id);
        if (!isPosted) {
            if (!rows.isEmpty()) {
                QTest::qFail(qPrintable(QStringLiteral("unposted document %1 has %2 history rows")
                                            .arg(id)
                                            .arg(rows.size())),
                    __FILE__, __LINE__);
                return -1;
            }
            continue;
        }
        ++posted;
        QList<DocLine> expected;
        for (const DocLine& l : it.value()) {
            if (w.kind != Kind::Usage || l.item != NotStockedItem)
                expected << l;
        }
        bool same = rows.size() == expected.size();
        for (int i = 0; same && i < rows.size(); ++i)
            same = rows[i].itemID == expected[i].item && rows[i].quantity == expected[i].qty
                && rows[i].warehouseID == w.locationOf.value(id);
        if (!same) {
            QTest::qFail(
                qPrintable(QStringLiteral("posted document %1 has %2 history rows for %3 lines")
                               .arg(id)
                               .arg(rows.size())
                               .arg(expected.size())),
                __FILE__, __LINE__);
            return -1;
        }
    }
    const QMap<QPair<int, int>, double> balances = f.balances();
    if (balances != explained) {
        QStringList diff;
        for (auto it = explained.begin(); it != explained.end(); ++it) {
            if (balances.value(it.key(), 1e300) != it.value())
                diff << QStringLiteral("item %1 at %2: history %3, balance %4")
                            .arg(it.key().first)
                            .arg(it.key().second)
                            .arg(it.value())
                            .arg(balances.value(it.key(), qQNaN()));
        }
        QTest::qFail(qPrintable(QStringLiteral(
                         "balances differ from the history: %1 (%2 rows, %3 explained)")
                                    .arg(diff.join(QLatin1String("; ")))
                                    .arg(balances.size())
                                    .arg(explained.size())),
            __FILE__, __LINE__);
        return -1;
    }
    if (w.kind == Kind::Receipt) {
        QHash<int, double> onHand;
        QHash<int, db::Currency> average = w.openingAverage;
        for (const HistRow& r : history) {
            if (r.transType == pantrio::TransType::POReceipt) {
                const std::optional<db::Currency> next
                    = Ledger::weightedAverage(average.value(r.itemID), onHand.value(r.itemID),
                        db::Currency::fromDouble(r.unitCost.toDouble()), r.quantity);
                if (next)
                    average[r.itemID] = *next;
            }
            onHand[r.itemID]
                += pantrio::TransType::takesOut(r.transType) ? -r.quantity : r.quantity;
        }
        for (int item = 1; item <= Items; ++item) {
            if (f.average(item) != average.value(item)) {
                QTest::qFail(
                    qPrintable(
                        QStringLiteral("item %1 has the average %2; its history gives %3")
                            .arg(item)
                            .arg(f.average(item).toString(), average.value(item).toString())),
                    __FILE__, __LINE__);
                return -1;
            }
        }
    }
    return posted;
}

/** A test database with its masters and opening stock, what was put into it, and the random
 *  numbers that chose it. */
struct Site {
    PostingFixture f;
    World w;
    QRandomGenerator rnd;
    std::unique_ptr<PostingKind> kind;

    bool setUp(Kind k)
    {
        if (!f.setUp())
            return false;
        const quint32 s = seed();
        qInfo("PANTRIO_KILL_SEED=%u", s);
        rnd.seed(s);
        w.kind = k;
        setUpWorld(f, w);
        kind = postingkinds::make(k);
        return true;
    }
    void addBatch() { ::addBatch(f, w, rnd, DocumentsPerBatch); }
    int verify() { return ::verify(f, w, *kind); }
};

void addKindColumn()
{
    QTest::addColumn<Kind>("kind");
    for (Kind k : { Kind::Receipt, Kind::Adjustment, Kind::Usage })
        QTest::newRow(postingkinds::name(k)) << k;
}

} // namespace

class tst_PostingReliability : public QObject {
    Q_OBJECT

private slots:
    void killedAtRandomMoments_data() { addKindColumn(); }
    void killedAtRandomMoments();
    void twoPostersPostEachDocumentOnce_data() { addKindColumn(); }
    void twoPostersPostEachDocumentOnce();
};

void tst_PostingReliability::killedAtRandomMoments()
{
    QFETCH(Kind, kind);
    const int n = rounds();
    int done = 0;
    int killedPartWay = 0;
    // A long run goes on a fresh database now and then, so that each check reads a history
    // of bounded size.
    while (done < n) {
        Site site;
        if (!site.setUp(kind))
            QSKIP("backend not available");
        const TestDatabase& tdb = *site.f.tdb;

        // The first batch is posted whole, to learn how long a run takes here.
        site.addBatch();
        qint64 runMs = 0;
        {
            Poster p(kind, tdb);
            QVERIFY(p.started());
            QCOMPARE(p.ask(QStringLiteral("select")),
                QStringLiteral("selected %1").arg(DocumentsPerBatch));
            QElapsedTimer t;
            t.start();
            QCOMPARE(p.ask(QStringLiteral("post")), QStringLiteral("started"));
            QCOMPARE(p.ask(QStringLiteral("result")),
                QStringLiteral("posted %1 skipped 0").arg(DocumentsPerBatch));
            runMs = qMax<qint64>(5, t.elapsed());
        }
        QCOMPARE(site.verify(), DocumentsPerBatch);

        const int here = qMin(RoundsPerDatabase, n - done);
        for (int round = 0; round < here; ++round) {
            site.addBatch();
            const int before = site.verify();
            {
                Poster p(kind, tdb);
                QVERIFY(p.started());
                QVERIFY(p.ask(QStringLiteral("select")).startsWith(QLatin1String("selected ")));
                QCOMPARE(p.ask(QStringLiteral("post")), QStringLiteral("started"));
                QTest::qSleep(int(site.rnd.bounded(int(runMs * 5 / 4) + 1)));
                p.kill();
            }
            waitForOtherSessions(site.f);
            const int after = site.verify();
            QVERIFY2(after >= before, qPrintable(QStringLiteral("round %1").arg(done + round)));
            if (after > before && after < site.w.documents.size())
                ++killedPartWay;
        }
        done += here;

        // A run that is left alone posts what the killed ones left.
        Poster p(kind, tdb);
        QVERIFY(p.started());
        p.ask(QStringLiteral("select"));
        QCOMPARE(p.ask(QStringLiteral("post")), QStringLiteral("started"));
        QVERIFY(p.ask(QStringLiteral("result")).startsWith(QLatin1String("posted ")));
        QCOMPARE(site.verify(), int(site.w.documents.size()));
    }
    qInfo("%d of %d runs were killed part way", killedPartWay, n);
}

void tst_PostingReliability::twoPostersPostEachDocumentOnce()
{
    QFETCH(Kind, kind);
    Site site;
    if (!site.setUp(kind))
        QSKIP("backend not available");
    const TestDatabase& tdb = *site.f.tdb;

    // The first poster's dialog opens on one batch, the second's after another was added: the
    // first batch is in both selections.
    site.addBatch();
    Poster a(kind, tdb);
    QVERIFY(a.started());
    QCOMPARE(a.ask(QStringLiteral("select")), QStringLiteral("selected %1").arg(DocumentsPerBatch));
    site.addBatch();
    Poster b(kind, tdb);
    QVERIFY(b.started());
    QCOMPARE(
        b.ask(QStringLiteral("select")), QStringLiteral("selected %1").arg(2 * DocumentsPerBatch));

    QCOMPARE(a.ask(QStringLiteral("post")), QStringLiteral("started"));
    QCOMPARE(b.ask(QStringLiteral("post")), QStringLiteral("started"));
    const QStringList ra = a.ask(QStringLiteral("result")).split(QLatin1Char(' '));
    const QStringList rb = b.ask(QStringLiteral("result")).split(QLatin1Char(' '));
    QCOMPARE(ra.value(0), QStringLiteral("posted"));
    QCOMPARE(rb.value(0), QStringLiteral("posted"));
    QCOMPARE(ra.value(1).toInt() + rb.value(1).toInt(), 2 * DocumentsPerBatch);
    QCOMPARE(ra.value(3).toInt() + rb.value(3).toInt(), DocumentsPerBatch);
    QCOMPARE(site.verify(), 2 * DocumentsPerBatch);
}

int main(int argc, char** argv)
{
    // A long run takes its time: unless told otherwise, a test function may run two seconds a
    // round (Qt Test's own limit is five minutes).
    if (qEnvironmentVariableIsEmpty("QTEST_FUNCTION_TIMEOUT") && rounds() > 100)
        qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number(qint64(rounds()) * 2000 + 300000));
    QCoreApplication app(argc, argv);
    if (argc >= 5 && qstrcmp(argv[1], "--poster") == 0)
        return poster({ QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
            QString::fromLocal8Bit(argv[4]) });
    tst_PostingReliability test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_PostingReliability.moc"
