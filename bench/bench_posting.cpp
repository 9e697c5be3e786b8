// Posting through the real runner against bare prepared SQL doing the same reads and writes
// per document and line (read the document again, set its flag, read its lines; per line the
// history insert, for receipts the on-hand sum, the item's average read and update, the
// balance update-or-insert), one transaction per document, for the three kinds, on a history
// of 100,000 and of 1,000,000 rows.
//
//   build/bench/bench_posting                        SQLite
//   PANTRIO_BENCH_BACKEND=postgres ... bench_posting  PostgreSQL (a server as scripts/test starts)
//
// PANTRIO_BENCH_HISTORY="100000,1000000" sets the history sizes, PANTRIO_BENCH_ROUNDS (5) the
// alternating rounds, PANTRIO_BENCH_KINDS ("receipt,adjustment,usage") the kinds and
// PANTRIO_BENCH_RUNNER_ONLY=1 leaves out the bare rounds (for a profile of the runner alone).
#include "bench/BenchSupport.h"
#include "pantrio/data/Tables.h"
#include "pantrio/transactions/core/AdjustmentPosting.h"
#include "pantrio/transactions/core/Ledger.h"
#include "pantrio/transactions/core/PostingRunner.h"
#include "pantrio/transactions/core/ReceiptPosting.h"
#include "pantrio/transactions/core/UsagePosting.h"
#include "platform/db/Dialect.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

// Measures the time per line to post inventory documents through PostingRunner and, for
// comparison, through hand-written prepared statements, and prints both with their ratio. main
// seeds the master tables, grows the history to each requested size, and then for each kind
// alternates rounds: a new batch of documents is added and posted by the runner, then another is
// added and posted by barePost. The batches share one database, one random sequence and one
// running document number. Each batch has to be posted completely before the next of its kind is
// added, because the runner gets no document numbers and is expected to select exactly one batch.
constexpr int Items = 10000;
// The literal warehouse rows in seedMasters and the "x % 3" in growHistory also assume three
// locations, so a change here has to be carried over to both.
constexpr int Locations = 3;
constexpr int Documents = 100;
// With 100 documents of 20 lines a batch has 2,000 lines, the divisor for the per-line figures.
constexpr int LinesPerDocument = 20;

// Also serves as the second half of the result map's key in main.
enum class Kind { Receipt, Adjustment, Usage };

const char* nameOf(Kind k)
{
    return k == Kind::Receipt ? "receipt" : k == Kind::Adjustment ? "adjustment" : "usage";
}

std::unique_ptr<pantrio::PostingKind> makeKind(Kind k)
{
    if (k == Kind::Receipt)
        return std::make_unique<pantrio::ReceiptPosting>();
    if (k == Kind::Adjustment)
        return std::make_unique<pantrio::AdjustmentPosting>();
    return std::make_unique<pantrio::UsagePosting>();
}

// Quotes an identifier, because PostgreSQL folds unquoted names to lower case and would not find
// mixed-case tables and columns. Nothing is escaped, so the name must not contain a double quote
// itself.
QString q(const char* name) { return QLatin1Char('"') + QLatin1String(name) + QLatin1Char('"'); }

// Executes a statement that is already prepared and bound. A failure ends the process, since a
// figure taken over failed statements would mean nothing. After the execution the next
// addBindValue starts again at the first placeholder, which is what lets callers reuse one query
// in a loop.
void run(QSqlQuery& query, const QString& what)
{
    if (!query.exec())
        qFatal("%s: %s", qPrintable(what), qPrintable(query.lastError().text()));
}

// For one-off SQL text without bound values. The message is cut to the first 200 characters of the
// statement.
void exec(db::Database& db, const QString& sql)
{
    QSqlQuery query(db.sql());
    if (!query.exec(sql))
        qFatal("%s: %s", qPrintable(sql.left(200)), qPrintable(query.lastError().text()));
}

// On SQLite the IMMEDIATE form takes the write lock at the start instead of at the first write, so
// a transaction that reads first does not have to upgrade its lock midway.
QString begin()
{
    return bench::onPostgres() ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE");
}

/** A row numbers source "c(x)" of 1..count, as a common table expression. */
QString numbers(int count)
{
    // The recursion adds x + 1 while x is below the count, so the count itself is the last row: 3
    // gives 1, 2, 3. The starting row is there regardless, so a count of 0 would still give one
    // row; callers pass at least 1.
    return QStringLiteral(
        "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < %1) ")
        .arg(count);
}

// SQLite has no date type and gets the ISO text as it is, while PostgreSQL gets a typed DATE
// literal.
QString dateLiteral(const char* iso)
{
    return bench::onPostgres() ? QStringLiteral("DATE '%1'").arg(QLatin1String(iso))
                               : QStringLiteral("'%1'").arg(QLatin1String(iso));
}

/** Items (every tenth of a type not kept in stock), three locations of stock for each, a
 *  vendor whose currency has the rate 1.25. */
void seedMasters(db::Database& db)
{
    namespace T = pantrio::Tables;
    for (const db::TableDef* def : { &T::IHist(), &T::IBalance(), &T::Item(), &T::ItemType(),
             &T::IReceipt(), &T::IRecDet(), &T::IAdjust(), &T::IAdjDet(), &T::IUsage(),
             &T::IUsageDet(), &T::Vendor(), &T::Currency(), &T::Warehse() })
        def->create(db);
    // The spelling of true and false differs between the databases, so it comes from the dialect.
    // The flag on the type decides later whether barePost posts a usage line.
    const QString t = db.dialect().booleanLiteral(true);
    const QString f = db.dialect().booleanLiteral(false);
    exec(db,
        QStringLiteral(
            "INSERT INTO %1 (%2, %3, %4, %5) VALUES (1, 'Food', %6, 1), (2, 'Service', %7, 1)")
            .arg(q("ItemType"), q("ItemTypeID"), q("TypeName"), q("Inventory"), q("CostingMethod"),
                t, f));
    exec(db,
        QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (1, 'Kitchen'), (2, 'Pantry'), (3, 'Store')")
            .arg(q("Warehse"), q("WarehouseID"), q("WarehouseName")));
    exec(db,
        QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (1, 'Euro', 1.25)")
            .arg(q("Currency"), q("CurrencyID"), q("CurrencyName"), q("ExchangeRate")));
    exec(db,
        QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5) VALUES (1, '1', 'Vendor', 1)")
            .arg(q("Vendor"), q("VendorID"), q("VendorNo"), q("VendorName"), q("CurrencyID")));
    // Item 10 gets type 2 and an average of 1 + 10 / 100.0 = 1.10; the averages run from 1.00 to
    // 4.99. The modulo sign is written doubled to keep it apart from the numbered place markers;
    // arg() leaves it alone, so the replace at the end has to turn it into a single one.
    exec(db,
        QStringLiteral(
            "INSERT INTO %1 (%2, %3, %4, %5, %6) %7 SELECT x, CAST(x AS VARCHAR(20)), "
            "'Item', CASE WHEN x %% 10 = 0 THEN 2 ELSE 1 END, 1 + (x %% 400) / 100.0 FROM c")
            .arg(q("Item"), q("ItemID"), q("ItemNo"), q("ItemDescription"), q("ItemTypeID"),
                q("WgtAvgCost"), numbers(Items))
            .replace(QLatin1String("%%"), QLatin1String("%")));
    // Integer division spreads the running number over items and locations, so each pair occurs
    // exactly once: row 5 becomes item 1 + 4 / 3 = 2 at location 1 + 4 % 3 = 2 with a quantity of
    // 10 + 5 = 15. The separate arg(Locations) fills marker 6 in both places.
    exec(db,
        QStringLiteral("INSERT INTO %1 (%2, %3, %4) %5 SELECT 1 + (x - 1) / %6, 1 + (x - 1) %% %6, "
                       "10 + x %% 50 FROM c")
            .arg(q("IBalance"), q("ItemID"), q("WarehouseID"), q("QtyOnHand"),
                numbers(Items * Locations))
            .arg(Locations)
            .replace(QLatin1String("%%"), QLatin1String("%")));
}

int historyRows(db::Database& db)
{
    QSqlQuery query(db.sql());
    if (!query.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(q("IHist"))) || !query.next())
        qFatal("count IHist: %s", qPrintable(query.lastError().text()));
    return query.value(0).toInt();
}

/** Grows the history to `rows` rows of past movements, in statements of 100,000 rows. */
void growHistory(db::Database& db, int rows)
{
    // Counts what is really there, including the rows posted by earlier rounds, so a later size is
    // topped up to exactly its number. Rows are not removed, so a size below the present count
    // adds nothing and the sizes have to be given in ascending order.
    int have = historyRows(db);
    while (have < rows) {
        // The limit also keeps the arithmetic below in range: x * 7919 reaches 791,900,000 at
        // 100,000 rows, but would pass PostgreSQL's 32-bit integer at about 271,000 rows in one
        // statement.
        const int add = qMin(100000, rows - have);
        // 7919 shares no factor with 10,000, so any 10,000 consecutive rows touch each item once,
        // in scattered order. The movement types 3, 5 and 1 are the codes barePost writes for
        // receipt, usage and adjustment. The receipt numbers start above 1,000,000 and continue
        // from the present row count, which keeps them apart from one another and from the
        // benchmark's documents, numbered from 1.
        exec(db,
            QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7, %8, %9, %10, %11) %12 "
                           "SELECT 1 + (x * 7919) %% %13, 1 + x %% 3, 2023, 1 + x %% 12, "
                           "CASE WHEN x %% 3 = 0 THEN 3 WHEN x %% 3 = 1 THEN 5 ELSE 1 END, %14, "
                           "1 + x %% 9, (x %% 500) / 100.0, 'Opening', %15 + x FROM c")
                .arg(q("IHist"), q("ItemID"), q("WarehouseID"), q("GLYear"), q("GLPeriod"),
                    q("TransType"), q("TransDate"), q("Quantity"), q("UnitCost"))
                .arg(q("TransDescription"), q("ReceiptID"), numbers(add))
                .arg(Items)
                .arg(dateLiteral("2023-06-01"))
                .arg(1000000 + have)
                .replace(QLatin1String("%%"), QLatin1String("%")));
        have += add;
    }
}

// A small generator with its whole state in one number, so the same seed gives the same documents
// on every run. It is passed by reference and continues from batch to batch.
struct Rng {
    quint64 s;
    int next(int n)
    {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        // Uses the upper 31 bits of the state, which are better mixed than the low ones in this
        // type of generator and fit a non-negative int. The result is 0 to n - 1, and n must be
        // positive.
        return int((s >> 33) % quint64(n));
    }
};

/** Documents first..first+Documents-1 of the kind, unposted, with their lines. */
void addDocuments(db::Database& db, Kind kind, int first, Rng& rnd)
{
    QSqlDatabase sql = db.sql();
    // The whole batch is one transaction, so the untimed preparation pays for one commit instead
    // of one per document.
    exec(db, begin());
    QSqlQuery header(sql), line(sql);
    // Both statements are prepared once per batch. The values are bound by position, so the order
    // of the question marks here must match the addBindValue calls in the loop below; year and
    // period are constants in the text, with a different period for each kind.
    switch (kind) {
    case Kind::Receipt:
        header.prepare(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7, %8, %9, %10) VALUES "
                                      "(?, ?, 2024, 3, ?, ?, 1, ?, ?)")
                           .arg(q("IReceipt"), q("ReceiptID"), q("ReceiptNo"), q("GLYear"),
                               q("GLPeriod"), q("ReceiptDate"), q("PurchaseOrderNo"), q("VendorID"),
                               q("WarehouseID"), q("Posted")));
        line.prepare(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6) VALUES (?, ?, ?, ?, ?)")
                         .arg(q("IRecDet"), q("ReceiptID"), q("Seq"), q("ItemID"), q("QtyReceived"),
                             q("UnitCost")));
        break;
    case Kind::Adjustment:
        header.prepare(QStringLiteral(
            "INSERT INTO %1 (%2, %3, %4, %5, %6, %7, %8) VALUES (?, 2024, 4, ?, ?, ?, ?)")
                           .arg(q("IAdjust"), q("AdjustmentID"), q("GLYear"), q("GLPeriod"),
                               q("AdjDate"), q("AdjDescription"), q("WarehouseID"), q("Posted")));
        line.prepare(
            QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5) VALUES (?, ?, ?, ?)")
                .arg(q("IAdjDet"), q("AdjustmentID"), q("Seq"), q("ItemID"), q("Quantity")));
        break;
    case Kind::Usage:
        header.prepare(QStringLiteral(
            "INSERT INTO %1 (%2, %3, %4, %5, %6, %7, %8) VALUES (?, ?, ?, ?, 2024, 5, ?)")
                           .arg(q("IUsage"), q("UsageID"), q("UsageNo"), q("WarehouseID"),
                               q("InventoryDate"), q("GLYear"), q("GLPeriod"), q("Posted")));
        line.prepare(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6) VALUES (?, ?, ?, ?, ?)")
                         .arg(q("IUsageDet"), q("UsageID"), q("Seq"), q("ItemID"), q("Quantity"),
                             q("UnitCost")));
        break;
    }
    for (int id = first; id < first + Documents; ++id) {
        const int wh = 1 + id % Locations;
        // The day stays within 1 to 28 and is therefore valid for each document. Document 100 gets
        // location 1 + 100 % 3 = 2 and 17 March.
        const QDate date(2024, 3, 1 + id % 28);
        switch (kind) {
        case Kind::Receipt:
            header.addBindValue(id);
            header.addBindValue(QString::number(id));
            header.addBindValue(date);
            header.addBindValue(QStringLiteral("PO-%1").arg(id % 1000));
            header.addBindValue(wh);
            header.addBindValue(false);
            break;
        case Kind::Adjustment:
            header.addBindValue(id);
            header.addBindValue(date);
            header.addBindValue(QStringLiteral("Count correction"));
            header.addBindValue(wh);
            header.addBindValue(false);
            break;
        case Kind::Usage:
            header.addBindValue(id);
            header.addBindValue(QString::number(id));
            header.addBindValue(wh);
            header.addBindValue(date);
            header.addBindValue(false);
            break;
        }
        run(header, QStringLiteral("insert document"));
        for (int seq = 1; seq <= LinesPerDocument; ++seq) {
            line.addBindValue(id);
            line.addBindValue(seq);
            // Any item can be drawn, including the tenth that is not kept in stock, and the same
            // item can come up twice in one document.
            line.addBindValue(1 + rnd.next(Items));
            switch (kind) {
            case Kind::Receipt:
                line.addBindValue(double(1 + rnd.next(10)));
                line.addBindValue((100 + rnd.next(900)) / 100.0);
                break;
            case Kind::Adjustment:
                // Gives -3 to 5, so adjustments take stock away as well as add to it.
                line.addBindValue(double(rnd.next(9) - 3));
                break;
            case Kind::Usage:
                line.addBindValue(double(1 + rnd.next(5)));
                line.addBindValue((100 + rnd.next(900)) / 100.0);
                break;
            }
            run(line, QStringLiteral("insert line"));
        }
    }
    exec(db, QStringLiteral("COMMIT"));
}

/** The runner posting documents first..first+Documents-1 (its selection); microseconds. */
double runnerPost(db::Database& db, Kind kind)
{
    // The runner is given a reference to the kind, so the kind is declared first and outlives it.
    const auto k = makeKind(kind);
    pantrio::PostingRunner runner(db, *k);
    runner.select(); // when the dialog opens; not timed
    // A different count means that documents of an earlier batch are still unposted or that the
    // new ones were not found; either would make the time per line wrong.
    if (runner.documentCount() != Documents)
        qFatal("the runner selected %d documents", runner.documentCount());
    // One run only, because posting uses the batch up and a second pass would find nothing to do.
    // The median is taken in main over the rounds, each with new documents.
    return bench::medianMicros(1, [&] {
        const pantrio::PostingRunner::Result r = runner.post();
        if (r.posted != Documents)
            qFatal("the runner posted %d documents", r.posted);
    });
}

/** Bare prepared SQL posting the same documents with the same reads and writes. */
double barePost(db::Database& db, Kind kind, int first)
{
    QSqlDatabase sql = db.sql();
    const db::Dialect& d = db.dialect();
    // Supplies the key field and the table names; its posting code is not used here.
    const auto k = makeKind(kind);
    const QString key = q(qPrintable(k->keyField()));
    QSqlQuery document(sql), mark(sql), lines(sql), hist(sql), sum(sql), item(sql), setItem(sql),
        balance(sql);
    const QString selectFrom = kind == Kind::Receipt
        ? QStringLiteral("SELECT I.*, V.%1, C.%2 FROM %3 I INNER JOIN %4 V ON I.%5 = V.%5 LEFT "
                         "JOIN %6 C ON C.%1 = V.%1")
              .arg(q("CurrencyID"), q("ExchangeRate"), q("IReceipt"), q("Vendor"), q("VendorID"),
                  q("Currency"))
        : kind == Kind::Usage
        // The usage posting reads whether the document's location still exists.
        ? QStringLiteral("SELECT I.*, W.%1 AS %2 FROM %3 I LEFT JOIN %4 W ON W.%1 = I.%1")
              .arg(q("WarehouseID"), q("LocationFound"), q("IUsage"), q("Warehse"))
        : QStringLiteral("SELECT * FROM %1 I").arg(q(qPrintable(k->headerTable())));
    // The three selects all give the header table the alias I, so the same condition can be
    // appended to each of them.
    document.prepare(selectFrom + QStringLiteral(" WHERE I.%1 = ?").arg(key));
    // The condition on the old flag lets the number of changed rows tell whether the document was
    // still unposted: 1 if it was, 0 if it had been posted before. A missing flag counts as
    // unposted.
    mark.prepare(QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %4 = ? AND (%2 = %5 OR %2 IS NULL)")
                     .arg(q(qPrintable(k->headerTable())), q("Posted"), d.booleanLiteral(true), key,
                         d.booleanLiteral(false)));
    // The outer joins keep a line whose item or type does not exist. Its Stocked value is then
    // null, reads as false, and the line is skipped like one of an item not kept in stock.
    if (kind == Kind::Usage)
        lines.prepare(
            QStringLiteral("SELECT D.*, T.%1 AS %2 FROM %3 D LEFT JOIN %4 I ON I.%5 = D.%5 "
                           "LEFT JOIN %6 T ON T.%7 = I.%7 WHERE D.%8 = ? ORDER BY D.%9")
                .arg(q("Inventory"), q("Stocked"), q("IUsageDet"), q("Item"), q("ItemID"),
                    q("ItemType"), q("ItemTypeID"), key, q("Seq")));
    else
        lines.prepare(QStringLiteral("SELECT * FROM %1 WHERE %2 = ? ORDER BY %3")
                          .arg(q(qPrintable(k->lineTable())), key, q("Seq")));
    hist.prepare(
        QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12, %13) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
            .arg(q("IHist"), q("ItemID"), q("WarehouseID"), q("GLYear"), q("GLPeriod"),
                q("TransType"), q("TransDate"), q("Quantity"), q("UnitCost"))
            .arg(q("TransDescription"), q("ReceiptID"), q("AdjustmentID"), q("UsageID")));
    // Sums over all locations, because the average cost is kept per item and not per location.
    sum.prepare(QStringLiteral("SELECT SUM(%1) FROM %2 WHERE %3 = ?")
                    .arg(q("QtyOnHand"), q("IBalance"), q("ItemID")));
    item.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                     .arg(q("WgtAvgCost"), q("Item"), q("ItemID")));
    setItem.prepare(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                        .arg(q("Item"), q("WgtAvgCost"), q("ItemID")));
    // Adds to the balance in one statement, whether or not the row exists yet. The conflict clause
    // needs a unique index on item and location, and COALESCE keeps an empty quantity from turning
    // the result into null.
    balance.prepare(QStringLiteral(
        "INSERT INTO %1 (%2, %3, %4) VALUES (?, ?, ?) ON CONFLICT (%2, %3) DO UPDATE "
        "SET %4 = COALESCE(%1.%4, 0) + excluded.%4")
                        .arg(q("IBalance"), q("ItemID"), q("WarehouseID"), q("QtyOnHand")));
    const int transType = kind == Kind::Receipt ? 3 : kind == Kind::Adjustment ? 1 : 5;
    // Preparing the statements above is outside the measured time. Inside it each document has its
    // own begin and commit, so the cost of a commit is spread over 20 lines.
    return bench::medianMicros(1, [&] {
        for (int id = first; id < first + Documents; ++id) {
            exec(db, begin());
            document.addBindValue(id);
            run(document, QStringLiteral("document"));
            if (!document.next())
                qFatal("document %d missing", id);
            // The values needed later are copied into locals before finish() below discards the
            // row.
            const QSqlRecord h = document.record();
            const int wh = document.value(h.indexOf(QStringLiteral("WarehouseID"))).toInt();
            const int year = document.value(h.indexOf(QStringLiteral("GLYear"))).toInt();
            const int period = document.value(h.indexOf(QStringLiteral("GLPeriod"))).toInt();
            const QString dateField = kind == Kind::Receipt ? QStringLiteral("ReceiptDate")
                : kind == Kind::Adjustment                  ? QStringLiteral("AdjDate")
                                                            : QStringLiteral("InventoryDate");
            const QVariant date = document.value(h.indexOf(dateField));
            // The rate comes through the vendor's currency, 1.25 with the seeded data. A vendor
            // without a currency row would give a null, read as 0.
            const double rate = kind == Kind::Receipt
                ? document.value(h.indexOf(QStringLiteral("ExchangeRate"))).toDouble()
                : 0;
            const QString description = kind == Kind::Receipt ? QStringLiteral("Receipt: ")
                    + document.value(h.indexOf(QStringLiteral("ReceiptNo"))).toString()
                    + QStringLiteral("   PO: ")
                    + document.value(h.indexOf(QStringLiteral("PurchaseOrderNo"))).toString()
                : kind == Kind::Adjustment
                ? document.value(h.indexOf(QStringLiteral("AdjDescription"))).toString()
                : QStringLiteral("Inventory Usage No: ")
                    + document.value(h.indexOf(QStringLiteral("UsageNo"))).toString();
            document.finish();
            mark.addBindValue(id);
            run(mark, QStringLiteral("mark"));
            // Checked before any line is written, so a document cannot reach the history and the
            // balances twice.
            if (mark.numRowsAffected() != 1)
                qFatal("document %d posted already", id);
            lines.addBindValue(id);
            run(lines, QStringLiteral("lines"));
            while (lines.next()) {
                const QSqlRecord r = lines.record();
                // Skips the line before anything is written for it, neither history nor balance.
                if (kind == Kind::Usage
                    && !lines.value(r.indexOf(QStringLiteral("Stocked"))).toBool())
                    continue;
                const int itemID = lines.value(r.indexOf(QStringLiteral("ItemID"))).toInt();
                const double qty
                    = lines
                          .value(r.indexOf(kind == Kind::Receipt ? QStringLiteral("QtyReceived")
                                                                 : QStringLiteral("Quantity")))
                          .toDouble();
                // Stays null for adjustments, whose lines carry no cost, and is written to the
                // history that way.
                QVariant cost;
                if (kind == Kind::Receipt) {
                    // Conversion and averaging are done by the Ledger functions, so this side is
                    // bare in its database access but not in its arithmetic.
                    const db::Currency c = pantrio::Ledger::homeCurrencyCost(
                        db::Currency::fromDouble(
                            lines.value(r.indexOf(QStringLiteral("UnitCost"))).toDouble()),
                        rate);
                    cost = c.toDouble();
                    sum.addBindValue(itemID);
                    run(sum, QStringLiteral("sum"));
                    // Read before this line's balance is written, so it is the stock without the
                    // quantity now received. A second line for the same item sees the first, as
                    // both are in one transaction. An item without balance rows gives a null sum,
                    // which reads as 0.
                    const double onHand = sum.next() ? sum.value(0).toDouble() : 0;
                    sum.finish();
                    item.addBindValue(itemID);
                    run(item, QStringLiteral("item"));
                    if (item.next()) {
                        const db::Currency average
                            = db::Currency::fromDouble(item.value(0).toDouble());
                        item.finish();
                        const std::optional<db::Currency> next
                            = pantrio::Ledger::weightedAverage(average, onHand, c, qty);
                        // The item is written only if there is a new average and it differs from
                        // the old one, which saves an update when the cost has not moved.
                        if (next && *next != average) {
                            setItem.addBindValue(next->toDouble());
                            setItem.addBindValue(itemID);
                            run(setItem, QStringLiteral("set item"));
                        }
                    } else {
                        // Without an item row there is no average to maintain, but the line still
                        // goes on to the history and the balance.
                        item.finish();
                    }
                } else if (kind == Kind::Usage) {
                    cost = lines.value(r.indexOf(QStringLiteral("UnitCost")));
                }
                hist.addBindValue(itemID);
                hist.addBindValue(wh);
                hist.addBindValue(year);
                hist.addBindValue(period);
                hist.addBindValue(transType);
                hist.addBindValue(date);
                hist.addBindValue(qty);
                hist.addBindValue(cost);
                hist.addBindValue(description);
                // Exactly one of the three document columns is filled, according to the kind; the
                // other two are null.
                hist.addBindValue(kind == Kind::Receipt ? QVariant(id) : QVariant());
                hist.addBindValue(kind == Kind::Adjustment ? QVariant(id) : QVariant());
                hist.addBindValue(kind == Kind::Usage ? QVariant(id) : QVariant());
                run(hist, QStringLiteral("history"));
                balance.addBindValue(itemID);
                balance.addBindValue(wh);
                // Usage lines hold positive quantities that leave the stock: a usage of 3 goes
                // into the history as 3 and changes the balance by -3. Adjustments already carry
                // their sign.
                balance.addBindValue(kind == Kind::Usage ? -qty : qty);
                run(balance, QStringLiteral("balance"));
            }
            lines.finish();
            exec(db, QStringLiteral("COMMIT"));
        }
    });
}

QList<int> historySizes()
{
    // The default applies when the variable is not set. Blanks around a number are dropped, and
    // text that is not a number becomes 0, for which growHistory adds nothing.
    QList<int> sizes;
    for (const QString& s :
        qEnvironmentVariable("PANTRIO_BENCH_HISTORY", QStringLiteral("100000,1000000"))
            .split(QLatin1Char(','), Qt::SkipEmptyParts))
        sizes << s.trimmed().toInt();
    return sizes;
}

QList<Kind> kinds()
{
    QList<Kind> out;
    for (const QString& s :
        qEnvironmentVariable("PANTRIO_BENCH_KINDS", QStringLiteral("receipt,adjustment,usage"))
            .split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString k = s.trimmed();
        // A name other than adjustment or usage selects the receipt kind.
        out << (k == QLatin1String("adjustment") ? Kind::Adjustment
                : k == QLatin1String("usage")    ? Kind::Usage
                                                 : Kind::Receipt);
    }
    return out;
}

// Works on its own copy, so sorting leaves the caller's order alone. With an even count it takes
// the upper of the two middle values, the third smallest of four. An empty list gives 0, as
// happens for the bare side when only the runner is measured.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return bench::inEventLoop([&] {
        bool roundsGiven = false;
        const int roundsAsked = qEnvironmentVariableIntValue("PANTRIO_BENCH_ROUNDS", &roundsGiven);
        // An unset, non-numeric or non-positive value falls back to 5 rounds.
        const int rounds = roundsGiven && roundsAsked > 0 ? roundsAsked : 5;
        const bool runnerOnly = qEnvironmentVariableIntValue("PANTRIO_BENCH_RUNNER_ONLY") != 0;
        const int lines = Documents * LinesPerDocument;
        std::printf("bench_posting: %d documents x %d lines over %d items, one transaction per "
                    "document, %s, "
                    "median of %d alternating rounds\n",
            Documents, LinesPerDocument, Items,
            bench::onPostgres() ? "PostgreSQL (test cluster, fsync off)"
                                : "SQLite WAL synchronous=FULL",
            rounds);
        std::printf("  %-9s %-10s %14s %14s %7s\n", "history", "kind", "runner us/line",
            "bare us/line", "ratio");

        bench::FreshDatabase f;
        db::Database& db = *f.db;
        seedMasters(db);
        Rng rnd { 42 };
        // Runs on through all kinds and sizes without a reset, so a document number is not used
        // twice in the database.
        int nextDocument = 1;
        std::map<std::pair<int, Kind>, double> runnerAt;
        for (int size : historySizes()) {
            growHistory(db, size);
            // Refreshes the planner's statistics after the bulk inserts, so that query plans are
            // chosen for the present size of the history.
            exec(db, QStringLiteral("ANALYZE"));
            // The seeding's log is written back now, not during the first measured commits.
            if (!bench::onPostgres())
                exec(db, QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
            for (Kind kind : kinds()) {
                std::vector<double> runner, bare;
                // Alternating the two sides spreads slow changes over both, such as the history
                // growing by the rounds themselves. In the first round the runner posts documents
                // 1 to 100 and the bare statements 101 to 200.
                for (int round = 0; round < rounds; ++round) {
                    addDocuments(db, kind, nextDocument, rnd);
                    runner.push_back(runnerPost(db, kind));
                    nextDocument += Documents;
                    if (!runnerOnly) {
                        addDocuments(db, kind, nextDocument, rnd);
                        bare.push_back(barePost(db, kind, nextDocument));
                        nextDocument += Documents;
                    }
                }
                // Divides by all 2,000 lines of the batch, including usage lines skipped for items
                // not kept in stock. A median of 100,000 microseconds is shown as 50.0 per line.
                const double r = median(runner) / lines;
                const double b = median(bare) / lines;
                runnerAt[{ size, kind }] = r;
                if (runnerOnly)
                    std::printf("  %-9d %-10s %14.1f %14s %7s\n", size, nameOf(kind), r, "-", "-");
                else
                    std::printf(
                        "  %-9d %-10s %14.1f %14.1f %7.2f\n", size, nameOf(kind), r, b, r / b);
                // Shows each row as soon as it is measured, even when the output goes to a pipe or
                // a file.
                std::fflush(stdout);
            }
        }
        const QList<int> sizes = historySizes();
        // Compares the last listed size with the first, which needs at least two. A value near 1
        // means that the runner's time per line does not grow with the history.
        if (sizes.size() >= 2) {
            std::printf("  runner per line at %d rows / at %d rows:", sizes.last(), sizes.first());
            for (Kind kind : kinds())
                std::printf("  %s %.2f", nameOf(kind),
                    runnerAt[{ sizes.last(), kind }] / runnerAt[{ sizes.first(), kind }]);
            std::printf("\n");
        }
        return 0;
    });
}
