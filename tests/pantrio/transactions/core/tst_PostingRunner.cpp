// The posting run for each of the three kinds: the selection made once, documents posted
// meanwhile skipped, progress per document, the table locks with their Retry/Cancel boxes,
// and a failure that rolls back its own document alone.

#include "pantrio/transactions/core/PostingRunner.h"
#include "platform/db/EngineError.h"
#include "platform/db/Table.h"
#include "tests/pantrio/transactions/core/PostingFixture.h"

#include <QTest>
#include <functional>

using pantrio::PostingKind;
using pantrio::PostingRunner;
using postingkinds::Kind;

namespace {

/** The retry callback a dialog would supply: records every question (the held table's
 *  message) and lets the test decide the answer (and act meanwhile, as another user releasing
 *  a lock). */
struct ActingRetry {
    // The default answer is false, which stands for Cancel: a test that expects no question and
    // gets one sees the run end with an error instead of retrying for ever.
    std::function<bool(int n)> answer = [](int) { return false; };
    QStringList asked;

    // The callback captures this object's address, so the ActingRetry must stay in place for as
    // long as the runner may ask. `answer` is read at each question, so a test may assign it
    // before or after handing the callback over.
    PostingRunner::Retry callback()
    {
        // The message is recorded before `answer` runs, so n counts from 1: the first question
        // arrives as 1, the second as 2.
        return [this](const QString& message) {
            asked.append(message);
            return answer(int(asked.size()));
        };
    }
};

/** Items 1 to 3 of a stocked type, 10 on hand of each at location 1, average 2.00; vendor 1
 *  in the home currency. */
void addMasters(PostingFixture& f)
{
    f.addItemType({ .id = 1, .stocked = true });
    // A rate of 1.0 leaves receipt costs as entered, which the average worked out in
    // failureRollsBackThatDocumentAlone relies on.
    f.addCurrency({ .id = 1, .rate = 1.0 });
    f.addVendor({ .id = 1, .currency = 1 });
    for (int item = 1; item <= 3; ++item) {
        f.addItem({ .id = item, .type = 1, .average = 2.00 });
        // This stock comes without a history row, so the tests can read every row in the history
        // as written by a posting run.
        f.addBalance(item, 1, 10);
    }
}

/** True when another cursor can take every table lock of the kind at once. */
bool allTablesFree(PostingFixture& f, const PostingKind& kind, QString* busy)
{
    // Each table is probed and let go before the next is tried, in the order of tableLocks(). The
    // first one refused is named in `busy`, which is left alone when all are free.
    for (const PostingKind::TableLock& lock : kind.tableLocks()) {
        db::Table probe(f.db(), lock.tableName);
        probe.open();
        try {
            // Locks belong to a cursor, not to the connection: the probe is refused even when the
            // holder uses the same f.db(). Any engine error here counts as busy.
            probe.lockTable();
        } catch (const db::EngineError&) {
            *busy = lock.tableName;
            return false;
        }
        // Released at once, so that the probe does not itself get in the way of a later run.
        probe.unlockTable();
    }
    return true;
}

// The IHist column that ties a history row to its source document. The switch has no default, so a
// compiler that checks enum switches can point out a kind added later; the return after it serves
// only values outside the enum.
QString sourceField(Kind k)
{
    switch (k) {
    case Kind::Receipt:
        return QStringLiteral("ReceiptID");
    case Kind::Adjustment:
        return QStringLiteral("AdjustmentID");
    case Kind::Usage:
        return QStringLiteral("UsageID");
    }
    return QString();
}

void addKindColumn()
{
    QTest::addColumn<Kind>("kind");
    for (Kind k : { Kind::Receipt, Kind::Adjustment, Kind::Usage })
        QTest::newRow(postingkinds::name(k)) << k;
}

/** One row per kind and locked table: the table another cursor holds. */
void addLockRows()
{
    // A row carries the lock's index, not the lock itself; BlockedRun looks it up again in the
    // same list. With the tables that dialogTexts expects this makes seven rows: three for
    // receipts, two each for adjustments and usage.
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("blocked");
    for (Kind k : { Kind::Receipt, Kind::Adjustment, Kind::Usage }) {
        const auto kind = postingkinds::make(k);
        const QList<PostingKind::TableLock> locks = kind->tableLocks();
        for (int i = 0; i < locks.size(); ++i)
            QTest::addRow("%s-%s", postingkinds::name(k), qPrintable(locks[i].tableName)) << k << i;
    }
}

/** A one-document run of the kind while another user's cursor holds one of its table locks;
 *  the lock waits are not retried by the engine, only by the boxes. */
struct BlockedRun {
    // The order of the members matters: they are destroyed from last to first, so the blocker's
    // cursor goes before the fixture whose database it uses.
    PostingFixture f;
    std::unique_ptr<PostingKind> kind;
    PostingKind::TableLock lock;
    std::unique_ptr<db::Table> blocker;

    bool setUp(Kind k, int blocked)
    {
        if (!f.setUp())
            return false;
        // Without engine retries each refused attempt leads straight to one question, so the tests
        // can count the questions exactly.
        f.tdb->session().lockRetryCount = 0;
        addMasters(f);
        f.addDocument(k, 1, 1, { { 1, 4 } });
        kind = postingkinds::make(k);
        // The index must come from addLockRows for the same kind; at() does not accept one outside
        // the list.
        lock = kind->tableLocks().at(blocked);
        blocker = std::make_unique<db::Table>(f.db(), lock.tableName);
        blocker->open();
        // The lock is still held when setUp returns; the test decides when to release it through
        // `blocker`.
        blocker->lockTable();
        return true;
    }
};

} // namespace

// Qt Test finds the rows of a function by name, so a slot and its _data partner must be renamed
// together. Each function runs once per row and builds its own fixture, so none depends on what
// another left in the database.
class tst_PostingRunner : public QObject {
    Q_OBJECT

private slots:
    void dialogTexts_data();
    void dialogTexts();
    void selectionIsMadeOnce_data() { addKindColumn(); }
    void selectionIsMadeOnce();
    void documentsPostedOrGoneMeanwhileAreSkipped_data() { addKindColumn(); }
    void documentsPostedOrGoneMeanwhileAreSkipped();
    void emptySelectionLocksNothing_data() { addKindColumn(); }
    void emptySelectionLocksNothing();
    void lockedTableRetriedThenPosted_data() { addLockRows(); }
    void lockedTableRetriedThenPosted();
    void lockCancelledWritesNothing_data() { addLockRows(); }
    void lockCancelledWritesNothing();
    void lockWithoutARetryEndsAtOnce_data() { addLockRows(); }
    void lockWithoutARetryEndsAtOnce();
    void locksTakenFirstAreUsedByThePost_data() { addKindColumn(); }
    void locksTakenFirstAreUsedByThePost();
    void failureRollsBackThatDocumentAlone_data() { addKindColumn(); }
    void failureRollsBackThatDocumentAlone();
};

void tst_PostingRunner::dialogTexts_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("none");
    QTest::addColumn<QString>("entryForm");
    QTest::addColumn<QString>("entryClass");
    QTest::addColumn<QString>("conflict");
    QTest::addColumn<QStringList>("tables");
    QTest::addColumn<QStringList>("lockTexts");
    // The name put in for %1 is the wording shown to the user, not the table's own name: IReceipt
    // appears as "Receipts", IBalance as "Item Balance".
    const QString lock
        = QStringLiteral("Unable to lock %1 table... this table is being updated by another job.");
    QTest::newRow("receipt")
        << Kind::Receipt << "Post Inventory Receipts"
        << "0 receipt(s) to be posted"
        << "frmInvReceipt"
        << "TfrmInvReceipt"
        << "A conflicting program is running...\rPlease close 'Inventory Receipt' form"
        << QStringList { "IReceipt", "IBalance", "Item" }
        << QStringList { lock.arg("Receipts"), lock.arg("Item Balance"), lock.arg("Item") };
    QTest::newRow("adjustment")
        << Kind::Adjustment << "Post Inventory Adjustments"
        << "0 adjustment(s) to be posted"
        << "frmInvAdjustment"
        << "TfrmInvAdjustment"
        << "A conflicting program is running...\rPlease close 'Inventory Adjustment' form"
        << QStringList { "IAdjust", "IBalance" }
        << QStringList { lock.arg("Adjustments"), lock.arg("Item Balance") };
    QTest::newRow("usage")
        << Kind::Usage << "Post Inventory Usage Records"
        << "0 usage record(s) to be posted"
        << "frmUsage"
        << "TfrmUsage"
        << "A conflicting program is running...\rPlease close 'Usage Record' form"
        << QStringList { "IUsage", "IBalance" }
        << QStringList { lock.arg("Usage Records"), lock.arg("Item Balance") };
}

// Needs no database, hence no skip: the texts and locks are read from the kind alone. Strings are
// compared exactly, including the carriage return in the conflict message.
void tst_PostingRunner::dialogTexts()
{
    QFETCH(Kind, kind);
    QFETCH(QString, caption);
    QFETCH(QString, none);
    QFETCH(QString, entryForm);
    QFETCH(QString, entryClass);
    QFETCH(QString, conflict);
    QFETCH(QStringList, tables);
    QFETCH(QStringList, lockTexts);
    const auto k = postingkinds::make(kind);
    QCOMPARE(k->caption(), caption);
    QCOMPARE(k->countText(0), none);
    QCOMPARE(k->entryFormName(), entryForm);
    QCOMPARE(k->entryFormClass(), entryClass);
    QCOMPARE(k->conflictMessage(), conflict);
    // Both lists keep the order of tableLocks(), so a changed locking order fails here as well as
    // a changed name or text.
    QStringList names, texts;
    for (const PostingKind::TableLock& l : k->tableLocks()) {
        names << l.tableName;
        texts << l.message;
    }
    QCOMPARE(names, tables);
    QCOMPARE(texts, lockTexts);
}

void tst_PostingRunner::selectionIsMadeOnce()
{
    QFETCH(Kind, kind);
    PostingFixture f;
    if (!f.setUp())
        QSKIP("backend not available");
    addMasters(f);
    f.addDocument(kind, 1, 1, { { 1, 1 } });
    f.addDocument(kind, 2, 1, { { 2, 1 } });
    const auto k = postingkinds::make(kind);
    PostingRunner runner(f.db(), *k);
    // The keys are fixed here; post() below works through these two and does not look for newer
    // documents.
    runner.select();
    QCOMPARE(runner.documentCount(), 2);
    f.addDocument(kind, 3, 1, { { 3, 1 } }); // entered while the dialog is open
    const PostingRunner::Result result = runner.post();
    QCOMPARE(result.posted, 2);
    QCOMPARE(result.skipped, 0);
    QVERIFY(f.isPosted(*k, 1));
    QVERIFY(f.isPosted(*k, 2));
    QVERIFY(!f.isPosted(*k, 3));
    QVERIFY(f.historyOf(kind, 3).isEmpty());
    // Posting document 3 would have moved this balance by 1.
    QCOMPARE(f.balance(3, 1), std::optional<double>(10));
    // The next run takes it.
    PostingRunner next(f.db(), *k);
    next.select();
    QCOMPARE(next.documentKeys(), QList<int> { 3 });
}

void tst_PostingRunner::documentsPostedOrGoneMeanwhileAreSkipped()
{
    QFETCH(Kind, kind);
    PostingFixture f;
    if (!f.setUp())
        QSKIP("backend not available");
    addMasters(f);
    f.addDocument(kind, 1, 1, { { 1, 1 } });
    f.addDocument(kind, 2, 1, { { 2, 1 } });
    f.addDocument(kind, 3, 1, { { 3, 1 } });
    const auto k = postingkinds::make(kind);
    PostingRunner runner(f.db(), *k);
    runner.select();
    // Meanwhile another workstation posts document 2 and document 3 is deleted.
    f.db().exec(QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %4 = 2")
                    .arg(f.n(k->headerTable()), f.n("Posted"),
                        f.db().dialect().booleanLiteral(true), f.n(k->keyField())));
    // Only the header row goes, and that is enough for the run to count the document as skipped.
    f.db().exec(QStringLiteral("DELETE FROM %1 WHERE %2 = 3")
                    .arg(f.n(k->headerTable()), f.n(k->keyField())));
    QList<QPair<int, int>> progress;
    const PostingRunner::Result result = runner.post([&progress](int done, int total) {
        progress.append({ done, total });
    });
    QCOMPARE(result.posted, 1);
    QCOMPARE(result.skipped, 2);
    // Skipped documents advance the progress too: one posted and two skipped still end at 3 of 3.
    QCOMPARE(progress, (QList<QPair<int, int>> { { 1, 3 }, { 2, 3 }, { 3, 3 } }));
    // Counts the whole history, so a row written for document 2 or 3 would show up here whatever
    // its source.
    QCOMPARE(f.history().size(), 1);
    QCOMPARE(f.historyOf(kind, 1).size(), 1);
    // The update above set only the Posted flag and moved no stock, so 10 shows that the run did
    // not post document 2 a second time.
    QCOMPARE(f.balance(2, 1), std::optional<double>(10));
    QCOMPARE(f.balance(3, 1), std::optional<double>(10));
    QString busy;
    QVERIFY2(allTablesFree(f, *k, &busy), qPrintable(busy));
}

void tst_PostingRunner::emptySelectionLocksNothing()
{
    QFETCH(Kind, kind);
    PostingFixture f;
    if (!f.setUp())
        QSKIP("backend not available");
    f.tdb->session().lockRetryCount = 0;
    const auto k = postingkinds::make(kind);
    // The first table the run would lock is held throughout. Had post() tried to lock it, a
    // question would have been recorded and the default Cancel would have ended the run with an
    // error.
    db::Table blocker(f.db(), k->tableLocks().first().tableName);
    blocker.open();
    blocker.lockTable();
    ActingRetry retry;
    PostingRunner runner(f.db(), *k);
    runner.setRetry(retry.callback());
    runner.select();
    QCOMPARE(runner.documentCount(), 0);
    const PostingRunner::Result result = runner.post();
    QCOMPARE(result.posted + result.skipped, 0);
    QVERIFY(retry.asked.isEmpty());
    QVERIFY(!runner.tablesLocked());
}

void tst_PostingRunner::lockedTableRetriedThenPosted()
{
    QFETCH(Kind, kind);
    QFETCH(int, blocked);
    BlockedRun run;
    if (!run.setUp(kind, blocked))
        QSKIP("backend not available");
    ActingRetry retry;
    // The first retry meets the lock again; the other user lets go while the second question
    // is open.
    retry.answer = [&run](int n) {
        // Question 1 is answered with the lock still held, so the next attempt fails too. Question
        // 2 releases it before answering, and the third attempt succeeds: two questions in all.
        if (n == 2)
            run.blocker->unlockTable();
        return true;
    };
    PostingRunner runner(run.f.db(), *run.kind);
    runner.setRetry(retry.callback());
    runner.select();
    QCOMPARE(runner.post().posted, 1);
    // Both questions carry the message of the table that is held, also when the tables before it
    // in the order were locked without trouble.
    QCOMPARE(retry.asked, QStringList(2, run.lock.message));
    QVERIFY(run.f.isPosted(*run.kind, 1));
    QCOMPARE(run.f.historyOf(kind, 1).size(), 1);
    QString busy;
    QVERIFY2(allTablesFree(run.f, *run.kind, &busy), qPrintable(busy));
}

void tst_PostingRunner::lockCancelledWritesNothing()
{
    QFETCH(Kind, kind);
    QFETCH(int, blocked);
    BlockedRun run;
    if (!run.setUp(kind, blocked))
        QSKIP("backend not available");
    ActingRetry retry;
    // Answers Retry to questions 1 and 2 and Cancel to question 3, hence the three messages
    // expected below.
    retry.answer = [](int n) { return n < 3; };
    PostingRunner runner(run.f.db(), *run.kind);
    runner.setRetry(retry.callback());
    runner.select();
    try {
        runner.post();
        QFAIL("the run went on without its lock");
    } catch (const db::EngineError& e) {
        // A cancelled box reaches the caller as the engine's own lock error, not as a result with
        // nothing posted.
        QCOMPARE(e.code(), int(db::TableLocked));
    }
    QCOMPARE(retry.asked, QStringList(3, run.lock.message));
    QVERIFY(!runner.tablesLocked());
    QVERIFY(!run.f.isPosted(*run.kind, 1));
    QVERIFY(run.f.history().isEmpty());
    QCOMPARE(run.f.balance(1, 1), std::optional<double>(10));
    // The locks taken before the refused one are released: only the other user's remains.
    run.blocker->unlockTable();
    QString busy;
    // With Item blocked for receipts, IReceipt and IBalance had been locked before the refusal; a
    // lock left on either would be reported here.
    QVERIFY2(allTablesFree(run.f, *run.kind, &busy), qPrintable(busy));
}

void tst_PostingRunner::lockWithoutARetryEndsAtOnce()
{
    QFETCH(Kind, kind);
    QFETCH(int, blocked);
    BlockedRun run;
    if (!run.setUp(kind, blocked))
        QSKIP("backend not available");
    // With no callback set, a refused lock is not tried again: the error reaches the caller from
    // the first attempt, and the outcome must be the same as after Cancel.
    PostingRunner runner(run.f.db(), *run.kind); // nobody to ask
    runner.select();
    try {
        runner.post();
        QFAIL("the run went on without its lock");
    } catch (const db::EngineError& e) {
        QCOMPARE(e.code(), int(db::TableLocked));
    }
    QVERIFY(!runner.tablesLocked());
    QVERIFY(!run.f.isPosted(*run.kind, 1));
    QVERIFY(run.f.history().isEmpty());
    run.blocker->unlockTable();
    QString busy;
    QVERIFY2(allTablesFree(run.f, *run.kind, &busy), qPrintable(busy));
}

void tst_PostingRunner::locksTakenFirstAreUsedByThePost()
{
    QFETCH(Kind, kind);
    PostingFixture f;
    if (!f.setUp())
        QSKIP("backend not available");
    f.tdb->session().lockRetryCount = 0;
    addMasters(f);
    f.addDocument(kind, 1, 1, { { 1, 4 }, { 2, 1 } });
    const auto k = postingkinds::make(kind);
    ActingRetry retry;
    PostingRunner runner(f.db(), *k);
    runner.setRetry(retry.callback());
    runner.select();
    runner.lockTables(); // as the dialog does before it sets its result and progress bar
    QVERIFY(runner.tablesLocked());
    QString busy;
    // Shows that the locks are really held in the database, and not just noted in the runner.
    QVERIFY(!allTablesFree(f, *k, &busy));
    QCOMPARE(busy, k->tableLocks().first().tableName);
    QCOMPARE(runner.post().posted, 1);
    // With engine retries off, a second attempt on these tables from other cursors would have been
    // refused and asked about; no question means that post() used the locks already held.
    QVERIFY(retry.asked.isEmpty());
    // post() also releases locks that were taken before it was called.
    QVERIFY(!runner.tablesLocked());
    QVERIFY2(allTablesFree(f, *k, &busy), qPrintable(busy));
}

void tst_PostingRunner::failureRollsBackThatDocumentAlone()
{
    QFETCH(Kind, kind);
    PostingFixture f;
    if (!f.setUp())
        QSKIP("backend not available");
    addMasters(f);
    // A rule of this test's own: one history row per item and document. The second line of
    // document 20 breaks it, so that its write fails inside the run.
    f.db().exec(QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3, %4)")
                    .arg(f.n("test_once"), f.n("IHist"), f.n(sourceField(kind)), f.n("ItemID")));
    f.addDocument(kind, 10, 1, { { 1, 5 }, { 2, 5 } });
    // The third line repeats item 1, so the pair (20, 1) would enter the index twice. Document 10
    // also has item 1, but its pair (10, 1) is a different key.
    f.addDocument(kind, 20, 1, { { 1, 7 }, { 3, 1 }, { 1, 7 } });
    f.addDocument(kind, 30, 1, { { 3, 2 } });
    const auto k = postingkinds::make(kind);
    PostingRunner runner(f.db(), *k);
    runner.select();
    QList<int> progress;
    try {
        runner.post([&progress](int done, int) { progress << done; });
        QFAIL("the failing write went unnoticed");
    } catch (const db::EngineError& e) {
        QCOMPARE(e.code(), int(db::KeyViolation));
    }
    // Progress is reported after a document is finished: document 10 gives 1, the failing one
    // reports nothing.
    QCOMPARE(progress, QList<int> { 1 });
    QVERIFY(f.isPosted(*k, 10));
    QVERIFY(!f.isPosted(*k, 20));
    // The error ends the run, so document 30 is never reached although nothing is wrong with it.
    QVERIFY(!f.isPosted(*k, 30));
    QCOMPARE(f.historyOf(kind, 10).size(), 2);
    // Both rows belong to document 10; whatever document 20 had written before the failure is
    // gone.
    QCOMPARE(f.history().size(), 2);
    // Document 10 alone moved the stock (and, for receipts, the averages).
    const double sign = kind == Kind::Usage ? -1 : 1;
    // Usage takes stock out, leaving 10 - 5 = 5; receipts and adjustments add it, giving 15.
    QCOMPARE(f.balance(1, 1), std::optional<double>(10 + sign * 5));
    QCOMPARE(f.balance(2, 1), std::optional<double>(10 + sign * 5));
    QCOMPARE(f.balance(3, 1), std::optional<double>(10));
    if (kind == Kind::Receipt) {
        // (10 x 2.00 + 5 x 1.01) / 15 = 1.67; item 3 untouched by document 20's lines
        QCOMPARE(f.average(1).toString(), QStringLiteral("1.6700"));
        QCOMPARE(f.average(3).toString(), QStringLiteral("2.0000"));
    }
    // The locks are released when the run ends by an error, just as when it succeeds.
    QVERIFY(!runner.tablesLocked());
    QString busy;
    QVERIFY2(allTablesFree(f, *k, &busy), qPrintable(busy));

    // Mended, the next run posts the rest.
    f.db().exec(QStringLiteral("DROP INDEX %1").arg(f.n("test_once")));
    // A new runner makes a new selection: document 10 is posted and drops out, while the failed
    // document and the one not reached are both picked up.
    PostingRunner again(f.db(), *k);
    again.select();
    QCOMPARE(again.documentKeys(), (QList<int> { 20, 30 }));
    QCOMPARE(again.post().posted, 2);
    // The two rows of document 10, three of document 20, whose repeated item is now allowed, and
    // one of document 30.
    QCOMPARE(f.history().size(), 6);
}

QTEST_GUILESS_MAIN(tst_PostingRunner)
#include "tst_PostingRunner.moc"
