// The period reports against the bare SQL that yields the same figures, and the preview of a
// very long report against laying out all of its pages.
//
//   bench_reports perpetual [history rows] [items]   default 1000000 10000
//   bench_reports range [history rows] [items]       the same over the twelve periods of 2005
//   bench_reports value [items]                      default 300000
//   bench_reports preview [items]                    default 230000 (about 5,000 pages)
//   bench_reports all                                all of them
//
// SQLite by default; PostgreSQL with PANTRIO_BENCH_BACKEND=postgres and a server given as
// scripts/pg-cluster.sh starts one (PANTRIO_TEST_PG_HOST / _PORT / _USER, PGPASSFILE).
// Each timing is the median of a few alternating rounds on the same data. The preview's peak
// memory is measured in a child process per way (VmHWM).

#include "bench/BenchSupport.h"
#include "pantrio/browse/PreviewForm.h"
#include "pantrio/data/Tables.h"
#include "pantrio/reports/PerpetualReports.h"
#include "pantrio/reports/ValueReports.h"
#include "platform/db/Backend.h"
#include "platform/db/Dialect.h"
#include "platform/print/PageStore.h"
#include "platform/print/PrinterService.h"
#include "platform/ui/Application.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <cstdio>
#include <functional>

namespace {

// Quotes an identifier the way the connected backend wants it, so the statements below can be
// shared by SQLite and PostgreSQL.
QString q(db::Database& d, const char* name)
{
    return d.dialect().quoteIdentifier(QLatin1String(name));
}

/** Rows 1..count of a numbers table as a common table expression "n(i)". */
QString numbers(int count)
{
    // The starting row is unconditional, so a count of 0 still yields i = 1; a caller that wants
    // no rows must skip the statement, as seed() does for history. The text ends in a space so
    // that an INSERT can follow directly.
    return QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ")
        .arg(count);
}

void createTables(db::Database& d)
{
    for (const db::TableDef* def : { &pantrio::Tables::Item(), &pantrio::Tables::ItemType(),
             &pantrio::Tables::Warehse(), &pantrio::Tables::IBalance(), &pantrio::Tables::IHist() })
        def->create(d);
}

/** items items of 10 types (half of them at standard cost), each at three locations; history
 *  rows spread over the 24 periods of 2004 and 2005 and over every transaction type. */
void seed(db::Database& d, int items, int history)
{
    // Only the date arithmetic in the history rows depends on this; the rest of the seeding SQL is
    // common to both backends.
    const bool pg = d.dialect().name() == QLatin1String("postgres");
    db::Transaction txn(d);
    // Costing method is 2 for odd type numbers and 1 for even ones. The bare query in value()
    // reads 2 as standard cost and anything else as weighted average.
    d.exec(numbers(10)
        + QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5) SELECT i, 'Type ' || CAST(i AS "
                         "VARCHAR(3)), %6, 1 + i % 2 FROM n")
              .arg(q(d, "ItemType"), q(d, "ItemTypeID"), q(d, "TypeName"), q(d, "Inventory"),
                  q(d, "CostingMethod"), d.dialect().booleanLiteral(true)));
    d.exec(numbers(3)
        + QStringLiteral(
            "INSERT INTO %1 (%2, %3) SELECT i, 'Kitchen ' || CAST(i AS VARCHAR(3)) FROM n")
              .arg(q(d, "Warehse"), q(d, "WarehouseID"), q(d, "WarehouseName")));
    // Adding 1000000 keeps the item numbers at seven digits for fewer than nine million items, so
    // sorting them as text follows the numeric order. Item 100 becomes I1000100 of type 1, with
    // average cost 0.2875 and standard cost 0.41.
    d.exec(numbers(items)
        + QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7) SELECT i, 'I' || CAST(1000000 + "
                         "i AS VARCHAR(10)), "
                         "'Item number ' || CAST(i AS VARCHAR(10)), 1 + i % 10, 0.25 + (i % 97) * "
                         "0.0125, 0.30 + (i % 89) * 0.01 FROM n")
              .arg(q(d, "Item"), q(d, "ItemID"), q(d, "ItemNo"), q(d, "ItemDescription"),
                  q(d, "ItemTypeID"), q(d, "WgtAvgCost"), q(d, "StandardCost")));
    // Integer division puts three consecutive rows on one item, and the remainder gives each its
    // own location. Row 5 is item 2 at location 2 with 5.5 on hand.
    d.exec(numbers(items * 3)
        + QStringLiteral("INSERT INTO %1 (%2, %3, %4) SELECT 1 + (i - 1) / 3, 1 + (i - 1) % 3, (i "
                         "% 50) + 0.5 FROM n")
              .arg(q(d, "IBalance"), q(d, "ItemID"), q(d, "WarehouseID"), q(d, "QtyOnHand")));
    // Needed because numbers(0) would still produce one row.
    if (history > 0) {
        const QString date = pg ? QStringLiteral("DATE '2004-01-01' + (i % 700)")
                                : QStringLiteral("date('2004-01-01', '+' || (i % 700) || ' days')");
        // Multiplying by 7919 scatters neighbouring rows over the items: with 10000 items, rows 1
        // and 2 go to items 7920 and 5839. The BIGINT cast is needed because the product passes
        // the 32-bit limit after about 271,000 rows. Year and period come from the same counter,
        // so row 13 lands in period 2 of 2005, while the transaction date runs through its own
        // 700-day cycle and need not fall in that period.
        d.exec(numbers(history)
            + QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7, %8, %9) SELECT 1 + (CAST(i "
                             "AS BIGINT) * 7919) % %10, 1 + i % 3, "
                             "2004 + (i % 24) / 12, 1 + i % 12, 1 + i % 5, %11, (i % 17) + 0.5, "
                             "'Movement' FROM n")
                  .arg(q(d, "IHist"), q(d, "ItemID"), q(d, "WarehouseID"), q(d, "GLYear"),
                      q(d, "GLPeriod"), q(d, "TransType"), q(d, "TransDate"), q(d, "Quantity"),
                      q(d, "TransDescription"))
                  .arg(items)
                  .arg(date));
    }
    txn.commit();
    // Gathers planner statistics once the rows are in, so that neither way is timed on plans
    // chosen without knowing the table sizes.
    d.exec(pg ? QStringLiteral("ANALYZE") : QStringLiteral("ANALYZE"));
}

// Takes its vector by value because it sorts it. The vector must not be empty; with an even count
// the upper of the two middle values is returned.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

/** Alternates the two ways `rounds` times; returns their medians in milliseconds. */
std::pair<double, double> race(
    int rounds, const std::function<void()>& ours, const std::function<void()>& bare)
{
    // Running the two in turn spreads a slow spell of the machine over both, instead of letting it
    // fall on whichever way would have run second.
    std::vector<double> a, b;
    for (int i = 0; i < rounds; ++i) {
        a.push_back(bench::medianMicros(1, ours) / 1000);
        b.push_back(bench::medianMicros(1, bare) / 1000);
    }
    return { median(a), median(b) };
}

const char* backendName() { return bench::onPostgres() ? "PostgreSQL" : "SQLite"; }

// ---- perpetual ---------------------------------------------------------------------------

/** `periods`: 1 for period 1/2005 alone, 12 for the range 1/2005 to 12/2005. */
int perpetual(int history, int items, int periods = 1)
{
    bench::FreshDatabase f;
    db::Database& d = *f.db;
    createTables(d);
    seed(d, items, history);
    const int year = 2005, period = 1; // half the history lies from the period on
    // With 12 periods this is 1 + 12 - 1 = 12. Start and end share one year, so periods must not
    // exceed 12 here.
    const int lastPeriod = period + periods - 1;

    // Each sum weights the five figures differently, so a quantity booked in the wrong column
    // changes the total: 10 units add 20 as receipts but 40 as usage.
    double checkOurs = 0, checkBare = 0;
    auto ours = [&] {
        TrptPerpetualSummaryByItem report(d, false);
        report.setPeriod(period, year);
        if (periods > 1)
            report.setLastPeriod(lastPeriod, year);
        report.open();
        // Reset in every round, so the value compared at the end belongs to the last round alone.
        checkOurs = 0;
        for (const auto& l : report.lines())
            checkOurs
                += l.opening + 2 * l.receipts + 3 * l.adjustments + 4 * l.usage + 5 * l.closing;
    };
    // The same figures from one grouped statement over the balance and history rows, read to
    // the end; written as well as we could (several join forms run many times slower on SQLite).
    const QString in = QStringLiteral("(H.%1 = %3 AND H.%2 BETWEEN %4 AND %5)")
                           .arg(q(d, "GLYear"), q(d, "GLPeriod"))
                           .arg(year)
                           .arg(period)
                           .arg(lastPeriod);
    // Balance rows supply the quantity on hand and history rows the movements, starting at the
    // first period. Inside the range, types 3 and 4 count as receipts, 2 and 5 as usage, the
    // others as adjustments; after the range everything goes into the net later movement, with
    // usage negated. Column B marks balance rows, so HAVING drops an item that has history but no
    // balance. A type 2 row of 8 in period 7 adds -8 to later movement when only period 1 is asked
    // for.
    const QString bareSql
        = QStringLiteral(
            "SELECT U.K, SUM(U.OnHand), I.%2, I.%3, SUM(U.R), SUM(U.A), SUM(U.U), SUM(U.L) FROM ("
            "SELECT %1 + 0 AS K, %4 AS OnHand, 1 AS B, 0 AS R, 0 AS A, 0 AS U, 0 AS L FROM %5 "
            "UNION ALL SELECT H.%1 + 0, 0, 0, "
            "CASE WHEN %7 AND H.%8 IN (3, 4) THEN H.%9 ELSE 0 END, "
            "CASE WHEN %7 AND H.%8 NOT IN (2, 3, 4, 5) THEN H.%9 ELSE 0 END, "
            "CASE WHEN %7 AND H.%8 IN (2, 5) THEN H.%9 ELSE 0 END, "
            "CASE WHEN %7 THEN 0 WHEN H.%8 IN (2, 5) THEN -H.%9 ELSE H.%9 END "
            "FROM %10 H WHERE H.%11 >= %13 AND (H.%11 > %13 OR H.%12 >= %14)) U "
            "LEFT OUTER JOIN %6 I ON I.%1 = U.K GROUP BY U.K, I.%2, I.%3 HAVING SUM(U.B) > 0 ORDER "
            "BY I.%2")
              .arg(q(d, "ItemID"), q(d, "ItemNo"), q(d, "ItemDescription"), q(d, "QtyOnHand"),
                  q(d, "IBalance"), q(d, "Item"), in, q(d, "TransType"), q(d, "Quantity"))
              .arg(q(d, "IHist"), q(d, "GLYear"), q(d, "GLPeriod"))
              .arg(year)
              .arg(period);
    auto bare = [&] {
        checkBare = 0;
        db::forQuery(d, bareSql, {}, QString(), [&](db::Rows& r) {
            while (r.next()) {
                // The item number and description are converted to strings as well, though unused,
                // so that the bare side also pays for reading them.
                const double onHand = r.value(1).toDouble(), rec = r.value(4).toDouble(),
                             adj = r.value(5).toDouble(), use = r.value(6).toDouble(),
                             later = r.value(7).toDouble();
                (void)r.value(2).toString();
                (void)r.value(3).toString();
                // Works backwards from today's stock. With 100 on hand and a later net movement of
                // 20, closing is 80; receipts of 30, adjustments of 5 and usage of 15 then give an
                // opening of 60.
                const double closing = onHand - later;
                const double opening = closing - rec - adj + use;
                checkBare += opening + 2 * rec + 3 * adj + 4 * use + 5 * closing;
            }
        });
    };
    const auto [a, b] = race(5, ours, bare);
    std::printf("perpetual summary by item, %s: %d history rows, %d items x 3 locations, %s\n",
        backendName(), history, items,
        periods > 1 ? "periods 1/2005 to 12/2005" : "period 1/2005");
    // The two totals may differ by a millionth of the bare one, as floating point sums depend on
    // the order of adding. The extra constant keeps the test meaningful when the total is zero.
    std::printf("  report figures %.0f ms   one grouped SQL %.0f ms   ratio %.2f (limit 2.00)   "
                "same figures: %s\n",
        a, b, a / b,
        std::abs(checkOurs - checkBare) < 1e-6 * std::abs(checkBare) + 1e-6 ? "yes" : "NO");
    return 0;
}

// ---- value ------------------------------------------------------------------------------

int value(int items)
{
    bench::FreshDatabase f;
    db::Database& d = *f.db;
    createTables(d);
    // No history is seeded, since the valuation compared here rests on balances and costs.
    seed(d, items, 0);
    qint64 checkOurs = 0;
    double checkBare = 0;
    double allPages = 0;
    int pages = 0;
    auto ours = [&] {
        TrptValueByItem report(d, false);
        report.open();
        // What the preview waits for: the figures and the first page.
        struct Drop : print::PageSink {
            // Discards the page, so the timing holds the layout of page one but no cost of storing
            // it.
            void addPage(print::Page) override { }
        } drop;
        print::RenderJob job(report, drop);
        job.renderPage();
        checkOurs = report.totalCents();
    };
    // Sums the three locations of an item into one row. The item and type columns are repeated in
    // GROUP BY because PostgreSQL rejects selected columns that are neither grouped nor
    // aggregated.
    const QString bareSql
        = QStringLiteral(
            "SELECT B.%1, SUM(B.%2), I.%3, I.%4, I.%5, I.%6, I.%7, T.%8 FROM %9 B "
            "LEFT OUTER JOIN %10 I ON B.%1 = I.%1 LEFT OUTER JOIN %11 T ON I.%5 = T.%5 "
            "GROUP BY B.%1, I.%3, I.%4, I.%5, I.%6, I.%7, T.%8 ORDER BY I.%3")
              .arg(q(d, "ItemID"), q(d, "QtyOnHand"), q(d, "ItemNo"), q(d, "ItemDescription"),
                  q(d, "ItemTypeID"), q(d, "StandardCost"), q(d, "WgtAvgCost"),
                  q(d, "CostingMethod"), q(d, "IBalance"))
              .arg(q(d, "Item"), q(d, "ItemType"));
    auto bare = [&] {
        checkBare = 0;
        db::forQuery(d, bareSql, {}, QString(), [&](db::Rows& r) {
            while (r.next()) {
                // Column 7 is the costing method, 5 the standard cost and 6 the weighted average.
                // Item 100 has type 1 and so method 2: its 48.5 + 49.5 + 0.5 = 98.5 units at 0.41
                // add 40.385.
                const double cost
                    = r.value(7).toInt() == 2 ? r.value(5).toDouble() : r.value(6).toDouble();
                (void)r.value(2).toString();
                (void)r.value(3).toString();
                checkBare += r.value(1).toDouble() * cost;
            }
        });
    };
    const auto [a, b] = race(5, ours, bare);
    // An optional extra race that times the valuation without report or page; the bare median it
    // also yields is not printed.
    if (qEnvironmentVariableIsSet("BENCH_DETAIL")) {
        auto [c, e] = race(
            3, [&] { pantrio::Valuation::compute(d, {}); }, bare);
        std::printf("  figures alone %.0f ms\n", c);
    }
    {
        // Uses a separate report, opened before the timer starts, so that only the layout of its
        // pages is measured.
        TrptValueByItem report(d, false);
        report.open();
        QElapsedTimer t;
        t.start();
        pages = int(report.render().size());
        allPages = t.elapsed();
    }
    std::printf("value by item, %s: %d items x 3 locations\n", backendName(), items);
    std::printf("  report figures + first page %.0f ms   bare aggregate query %.0f ms   ratio %.2f "
                "(limit 2.00)\n",
        a, b, a / b);
    std::printf("  (laying out all %d pages takes %.0f ms more; the preview does that after "
                "showing page 1)\n",
        pages, allPages);
    // The report adds whole cents per line while the bare total is unrounded, so the allowance
    // grows by one cent per item: 3000.00 for 300000 items.
    std::printf("  same total: %s (%.2f in cents per line / %.2f unrounded)\n",
        std::abs(checkOurs / 100.0 - checkBare) < 0.01 * items ? "yes" : "NO", checkOurs / 100.0,
        checkBare);
    return 0;
}

// ---- preview --------------------------------------------------------------------------------

long peakKb()
{
    // This file exists on Linux; where it cannot be opened the function returns -1 instead of a
    // size.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The line holds a label, padding, a number and a unit. Dropping the six characters of the
    // label and trimming leaves the number as the first word, in kB.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

/** In a child process: opens the database, makes the report, then either previews it (time to
 *  the first page, then to the last, paging through 50 pages) or lays out all pages at once. */
int previewChild(const QString& way, const QString& location)
{
    db::Session session;
    db::Database d(session, QStringLiteral("Brovane"));
    if (bench::onPostgres()) {
        session.type = db::Session::Type::Remote;
        session.remoteAddress
            = qEnvironmentVariable("PANTRIO_TEST_PG_HOST", QStringLiteral("127.0.0.1"));
        session.remotePort = qEnvironmentVariable("PANTRIO_TEST_PG_PORT").toInt();
        session.remoteUser = qEnvironmentVariable("PANTRIO_TEST_PG_USER");
        // The location argument is a database name on PostgreSQL and a folder on SQLite, matching
        // what preview() passes.
        d.setRemoteDatabaseName(location);
    } else {
        d.setFolder(location);
    }
    d.connect();
    // Both children set the same printer and paper, so their layouts can be compared.
    print::PrinterService::setOverride(
        QStringLiteral("PDF file"), print::PrinterService::PaperLetter);
    ui::Application app;
    // The peak so far covers the application and the connection, and serves as the base against
    // which the report's own use is read.
    const long before = peakKb();
    QElapsedTimer t;
    t.start();
    auto report = std::make_unique<TrptValueByItem>(d, false);
    report->open();
    const double figures = t.elapsed();
    if (way == QLatin1String("preview")) {
        // Ownership of the report moves into the preview here, so the local pointer must not be
        // used afterwards.
        TfrmPreview* frm = TfrmPreview::Preview(std::move(report));
        const double first = t.elapsed();
        const long peakFirst = peakKb();
        // Completes the remaining pages before the clock is read again; the paging that follows
        // counts towards peak memory but not towards that time.
        frm->finishRendering();
        const double last = t.elapsed();
        for (int i = 0; i < 50; ++i)
            frm->btnNextPageClick();
        // The cast gives null when the page source is of another kind, and the bytes on disk are
        // then printed as 0.
        const auto* store = dynamic_cast<const print::PageStore*>(&frm->pageSource());
        // The eight fields are read back by position in preview(): figures, first page, last page,
        // page count, then peak memory before, at page one and at the end, and bytes stored.
        // Changing their order here means changing both the other branch and the reader.
        std::printf("%.0f %.0f %.0f %d %ld %ld %ld %lld\n", figures, first, last, frm->pageCount(),
            before, peakFirst, peakKb(), store ? store->storedBytes() : 0LL);
        delete frm;
    } else {
        // The whole list of pages stays in memory until the figures are printed. No page is
        // available before the last is done, so one time fills both the first-page and last-page
        // fields.
        const print::Pages pages = report->render();
        std::printf("%.0f %.0f %.0f %d %ld %ld %ld 0\n", figures, double(t.elapsed()),
            double(t.elapsed()), int(pages.size()), before, peakKb(), peakKb());
    }
    return 0;
}

int preview(int items, const QString& self)
{
    bench::FreshDatabase f;
    createTables(*f.db);
    seed(*f.db, items, 0);
    const QString location = f.serverDatabase.isEmpty() ? f.dir.path() : f.serverDatabase;
    // The children open this database themselves, so the parent lets go of its connection first.
    // The FreshDatabase object stays alive until both have finished.
    f.db->disconnect();
    // Peak memory does not fall when memory is freed, so measuring both ways in one process would
    // charge the second with the peak of the first.
    auto run = [&](const char* way) {
        QProcess p;
        // Messages on the error channel go straight to the parent's own, leaving only the figures
        // in the output parsed below.
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList env = QProcess::systemEnvironment();
        env << QStringLiteral("QT_QPA_PLATFORM=offscreen");
        p.setEnvironment(env);
        p.start(self, { QStringLiteral("preview-child"), QLatin1String(way), location });
        // Waits without a time limit, as laying out thousands of pages can take longer than the
        // default timeout.
        p.waitForFinished(-1);
        return QString::fromLatin1(p.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
    };
    const QStringList pv = run("preview");
    // Starts only after the first child has ended, so the two do not compete for processor or
    // memory.
    const QStringList all = run("all-pages");
    // A child that ends early leaves fewer than eight fields; empty output splits into a single
    // empty one.
    if (pv.size() < 8 || all.size() < 8) {
        std::printf("preview: a child process failed\n");
        return 1;
    }
    std::printf("preview of value by item, %s: %d items, %s pages\n", backendName(), items,
        qPrintable(pv[3]));
    std::printf(
        "  streaming preview: figures %s ms, first page shown at %s ms, all pages made at %s ms; "
        "peak memory %ld MB at page 1, %ld MB after paging (%ld MB before the report); pages on "
        "disk %.0f MB\n",
        qPrintable(pv[0]), qPrintable(pv[1]), qPrintable(pv[2]), pv[5].toLong() / 1024,
        pv[6].toLong() / 1024, pv[4].toLong() / 1024, pv[7].toDouble() / 1048576.0);
    std::printf("  all pages first:   figures %s ms, all %s pages at %s ms; peak memory %ld MB\n",
        qPrintable(all[0]), qPrintable(all[3]), qPrintable(all[1]), all[6].toLong() / 1024);
    // Layout alone is the time to the page less the time for the figures. With figures at 900 ms
    // in both, a first page at 950 and all pages at 5900, the ratio is 0.161 and the layouts are
    // 50 against 5000 ms.
    std::printf("  ratios: time to first page %.3f of all pages first (layout alone: %.0f ms "
                "against %.0f ms); "
                "peak memory %.2f of all pages first\n",
        pv[1].toDouble() / all[1].toDouble(), pv[1].toDouble() - pv[0].toDouble(),
        all[1].toDouble() - all[0].toDouble(), pv[6].toDouble() / all[6].toDouble());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("all");
    // Pages are laid out with fonts: a GUI application, without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Internal mode, started by preview() with the way and the location as arguments. It comes
    // after the QApplication because the preview form is a widget.
    if (mode == QLatin1String("preview-child"))
        return previewChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    // A missing argument takes the fallback, but text that is not a number becomes 0.
    auto arg = [&](int i, int fallback) {
        return argc > i ? QString::fromLocal8Bit(argv[i]).toInt() : fallback;
    };
    // Needs the application object to exist; preview() uses the path to start this same program
    // again.
    const QString self = QCoreApplication::applicationFilePath();
    if (mode == QLatin1String("perpetual"))
        return perpetual(arg(2, 1000000), arg(3, 10000));
    if (mode == QLatin1String("range"))
        return perpetual(arg(2, 1000000), arg(3, 10000), 12);
    if (mode == QLatin1String("value"))
        return value(arg(2, 300000));
    if (mode == QLatin1String("preview"))
        return preview(arg(2, 230000), self);
    // Reached for "all" and for any mode not matched above. Of these calls only preview() can
    // return 1, and combining the codes with OR lets that reach the exit status.
    int rc = perpetual(1000000, 10000);
    rc |= perpetual(1000000, 10000, 12);
    rc |= value(300000);
    rc |= preview(230000, self);
    return rc;
}
