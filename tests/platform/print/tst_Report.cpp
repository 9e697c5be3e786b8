// Laying reports out on pages, and what the pages give back: texts, positions, PDF.

#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Table.h"
#include "platform/db/TableDef.h"
#include "platform/text/NumberFormat.h"
#include "platform/print/PageOutput.h"
#include "platform/print/Report.h"
#include "platform/print/RowSink.h"
#include "tests/support/TestDatabase.h"

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace print;

namespace {

// The TYPEID index starts with TypeID and then takes LineID, so a table opened on it gives the
// rows of one type together and, inside a type, in line order. The group tests depend on that
// order. The index has no Unique option, unlike the primary one.
db::TableDef lineDef()
{
    return db::TableDef(QStringLiteral("Line"),
        {
            { QStringLiteral("LineID"), db::FieldType::Integer, 0 },
            { QStringLiteral("Name"), db::FieldType::String, 60 },
            { QStringLiteral("TypeID"), db::FieldType::Integer, 0 },
            { QStringLiteral("Amount"), db::FieldType::Float, 0 },
            { QStringLiteral("Notes"), db::FieldType::Memo, 0 },
        },
        {
            { QStringLiteral("<Primary>"), { QStringLiteral("LineID") },
                db::IndexOption::Primary | db::IndexOption::Unique },
            { QStringLiteral("TYPEID"), { QStringLiteral("TypeID"), QStringLiteral("LineID") },
                {} },
        });
}

/** Text items of the page drawn from one element, in drawing order. */
QStringList textsNamed(const Page& page, const QString& name)
{
    QStringList out;
    for (const DrawItem& item : page.itemsNamed(name))
        out << item.text;
    return out;
}

// Joins the lists of the single pages in page order, so a row that was lost, doubled or moved at a
// page break shows up as a difference in one plain list.
QStringList textsNamed(const Pages& pages, const QString& name)
{
    QStringList out;
    for (const Page& p : pages)
        out << textsNamed(p, name);
    return out;
}

} // namespace

// Qt Test runs init() before and cleanup() after each test function, and again for each data row,
// so every case starts with a new database holding an empty Line table. A test adds its rows,
// opens the table, builds a Report on it and then looks for the drawn items by element name or by
// text. The page number, the print time and the footer line are looked up by names that no test
// adds, because the report supplies those elements itself.
class tst_Report : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void emptyReportStillHasTitleHeadingsAndFooter_data();
    void emptyReportStillHasTitleHeadingsAndFooter();
    void paperSize_data();
    void paperSize();
    void longReportBreaksIntoPagesWithoutLosingRows();
    void groupsPrintHeadersFootersAndSums();
    void groupHeaderRepeatsOnNewPageAndKeepsWithItsRow();
    void continuedHeadingAlwaysHasALineUnderIt_data();
    void continuedHeadingAlwaysHasALineUnderIt();
    void forcedPageBreakStartsEachGroupOnANewPage();
    void beforePrintHooksHideAndResize();
    void wrappedTextGrowsTheBand();
    void longTextIsCutButNumbersAreNot();
    void pagesPaintOnAnImage();
    void pdfHoldsTheTexts();
    void renderJobGivesThePagesOneAtATime_data();
    void renderJobGivesThePagesOneAtATime();
    void exportRowsFollowsTheBands();
    void exportRowsOfAnEmptyReport();

private:
    // With perType left at 0, all lines get type 0 and so form a single group.
    void addLines(int count, int perType = 0);
    // The reference points into m_table. It ends with the next call or with cleanup(), so a report
    // must not use its dataset after that.
    db::Table& openLines(const QString& index = QString());

    std::unique_ptr<QTemporaryDir> m_dir; // output files
    // Declared before m_table, so that the table is also destroyed first when the members are torn
    // down in reverse order.
    std::unique_ptr<TestDatabase> m_tdb;
    // Borrowed from m_tdb and valid only as long as that object lives.
    db::Database* m_db = nullptr;
    std::unique_ptr<db::Table> m_table;
    // A fixed time, so that the printed-at text can be predicted and two renderings of one report
    // can be compared.
    QDateTime m_when { QDate(2026, 3, 15), QTime(14, 30) };
};

void tst_Report::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_tdb = std::make_unique<TestDatabase>();
    PANTRIO_REQUIRE_DB(*m_tdb);
    m_db = &m_tdb->db();
    m_tdb->create(lineDef());
}

// The order matters: the open table was built on the database that m_tdb owns, so it is released
// first, then the borrowed pointer is cleared, and the database goes after that.
void tst_Report::cleanup()
{
    m_table.reset();
    m_db = nullptr;
    m_tdb.reset();
    m_dir.reset();
}

void tst_Report::addLines(int count, int perType)
{
    const db::Dialect& d = m_db->dialect();
    const QString sql = QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5) VALUES (?, ?, ?, ?)")
                            .arg(d.quoteIdentifier(QStringLiteral("Line")),
                                d.quoteIdentifier(QStringLiteral("LineID")),
                                d.quoteIdentifier(QStringLiteral("Name")),
                                d.quoteIdentifier(QStringLiteral("TypeID")),
                                d.quoteIdentifier(QStringLiteral("Amount")));
    for (int i = 1; i <= count; ++i) {
        const int type = perType > 0 ? (i - 1) / perType + 1 : 0;
        m_db->exec(
            sql, { i, QStringLiteral("Line %1").arg(i, 3, 10, QLatin1Char('0')), type, i * 1.5 });
    }
}

// Replaces the table held in m_table, and sets the index name before opening. Tests that pass no
// index still expect the rows in LineID order. Rows have to be added or updated before this call,
// as the tests do, so that the report reads the finished data.
db::Table& tst_Report::openLines(const QString& index)
{
    m_table = std::make_unique<db::Table>(*m_db, QStringLiteral("Line"));
    m_table->setIndexName(index);
    m_table->open();
    return *m_table;
}

void tst_Report::emptyReportStillHasTitleHeadingsAndFooter_data()
{
    QTest::addColumn<bool>("withDataset");
    // A table without rows and a report without any dataset must lead to the same page, so both
    // cases share all the checks.
    QTest::newRow("empty-table") << true;
    QTest::newRow("no-dataset") << false;
}

void tst_Report::emptyReportStillHasTitleHeadingsAndFooter()
{
    QFETCH(bool, withDataset);
    Report report;
    report.setTitle(QStringLiteral("Items"));
    report.setPrintedAt(m_when);
    report.columnHeaderBand().setHeight(18);
    report.columnHeaderBand().addText(
        QStringLiteral("lblName"), QRectF(0, 0, 100, 14), QStringLiteral("Name"));
    report.detailBand().addField(
        QStringLiteral("fldName"), QRectF(0, 0, 100, 14), QStringLiteral("Name"));
    if (withDataset)
        report.setDataset(&openLines());

    const Pages pages = report.render();
    QCOMPARE(pages.size(), 1);
    const Page& page = pages.first();
    QVERIFY(page.contains(QStringLiteral("Items")));
    QVERIFY(page.contains(QStringLiteral("Name")));
    // Proves that the "Name" found just above is the heading: the detail field carries the same
    // word as its field name but has printed nothing.
    QVERIFY(textsNamed(page, QStringLiteral("fldName")).isEmpty());
    QCOMPARE(textsNamed(page, QStringLiteral("lblPageNumber")),
        QStringList { QStringLiteral("Page 1") });
    // The expected text is built with the default locale as well, so the comparison holds on
    // machines with different regional settings.
    QCOMPARE(textsNamed(page, QStringLiteral("lblPrintedAt")),
        QStringList {
            QStringLiteral("Printed at ") + QLocale().toString(m_when, QLocale::ShortFormat) });
    // The headings sit under the title, the footer at the foot of the page.
    const DrawItem title = page.find(QStringLiteral("Items")).first();
    const DrawItem heading = page.find(QStringLiteral("Name")).first();
    QVERIFY(heading.rect.top() >= title.rect.bottom());
    // y grows down the page, so the two checks together hold the page number on the paper and
    // inside its last 72 points, which is one inch. On a page 792 high it must start below 720.
    QVERIFY(page.itemsNamed(QStringLiteral("lblPageNumber")).first().rect.bottom()
        <= page.size().height());
    QVERIFY(page.itemsNamed(QStringLiteral("lblPageNumber")).first().rect.top()
        > page.size().height() - 72);
}

void tst_Report::paperSize_data()
{
    QTest::addColumn<bool>("a4");
    QTest::addColumn<QSizeF>("points");
    // Sizes are in points, 72 to the inch: 612 x 792 is 8.5 x 11 inches. A4 is 210 x 297 mm, about
    // 595.28 x 841.89 points, which is why the test compares rounded values.
    QTest::newRow("letter") << false << QSizeF(612, 792);
    QTest::newRow("a4") << true << QSizeF(595, 842);
}

void tst_Report::paperSize()
{
    QFETCH(bool, a4);
    QFETCH(QSizeF, points);
    Report report;
    report.setA4(a4);
    report.setTitle(QStringLiteral("Vendors"));
    const Pages pages = report.render();
    QCOMPARE(pages.size(), 1);
    QCOMPARE(qRound(pages.first().size().width()), qRound(points.width()));
    QCOMPARE(qRound(pages.first().size().height()), qRound(points.height()));
    // The title is centred between the margins of that paper.
    const DrawItem title = pages.first().find(QStringLiteral("Vendors")).first();
    // The middle between the margins is the middle of the paper only while the left and right
    // margins are equal. For letter paper that is 306.
    QCOMPARE(qRound(title.rect.center().x()), qRound(points.width() / 2));
    // The page number is right-aligned against the right margin of that paper.
    const DrawItem number = pages.first().itemsNamed(QStringLiteral("lblPageNumber")).first();
    QCOMPARE(qRound(number.rect.right()), qRound(points.width() - report.margins().right()));
}

// Checks the page breaks from both sides: no row may be lost, doubled or run into the footer, and
// no page but the last may stop early.
void tst_Report::longReportBreaksIntoPagesWithoutLosingRows()
{
    addLines(130);
    Report report;
    report.setTitle(QStringLiteral("Lines"));
    report.columnHeaderBand().setHeight(18);
    report.columnHeaderBand().addText(
        QStringLiteral("lblName"), QRectF(0, 0, 100, 14), QStringLiteral("Name"));
    // One point more than the field inside it. The full-page check at the end of this test counts
    // with the same 15, so the two must change together.
    report.detailBand().setHeight(15);
    report.detailBand().addField(
        QStringLiteral("fldName"), QRectF(0, 0, 100, 14), QStringLiteral("Name"));
    report.setDataset(&openLines());

    const Pages pages = report.render();
    // 130 rows of 15 points need 1950 points, more than two whole letter pages of 792 give, even
    // before margins, headings and footer are taken off.
    QVERIFY2(pages.size() >= 3, qPrintable(QString::number(pages.size())));
    QStringList expected;
    for (int i = 1; i <= 130; ++i)
        expected << QStringLiteral("Line %1").arg(i, 3, 10, QLatin1Char('0'));
    QCOMPARE(textsNamed(pages, QStringLiteral("fldName")), expected);

    for (int n = 0; n < pages.size(); ++n) {
        const Page& page = pages.at(n);
        QCOMPARE(page.contains(QStringLiteral("Lines")), n == 0); // the title on page 1 only
        QCOMPARE(page.find(QStringLiteral("Name")).size(), 1); // headings on every page
        QCOMPARE(textsNamed(page, QStringLiteral("lblPageNumber")),
            QStringList { QStringLiteral("Page %1").arg(n + 1) });
        // The top of the footer line is the lower limit for rows on this page. It is read from the
        // page itself, so the test needs no margin or footer height of its own.
        const qreal footerTop = page.itemsNamed(QStringLiteral("linFooter")).first().rect.top();
        for (const DrawItem& row : page.itemsNamed(QStringLiteral("fldName")))
            QVERIFY2(row.rect.bottom() <= footerTop, qPrintable(row.text));
        // A full page: no room for one more row above the footer.
        if (n + 1 < pages.size()) {
            const DrawItem last = page.itemsNamed(QStringLiteral("fldName")).last();
            // The last row starts at top and the next one would end at top + 30. That must pass
            // the footer line, with 4 points of slack. With the line at 740, the last row has to
            // start below 706, or a further row would have fitted. The last page is left out,
            // since it may end anywhere.
            QVERIFY(last.rect.top() + 2 * 15 > footerTop - 4);
        }
    }
}

void tst_Report::groupsPrintHeadersFootersAndSums()
{
    addLines(7, 3); // types 1 (lines 1-3), 2 (4-6), 3 (7)
    Report report;
    // The index has to match the group field. Only then do the rows of a type follow each other,
    // giving one header and one footer per type.
    report.setDataset(&openLines(QStringLiteral("TYPEID")));
    report.detailBand().addField(
        QStringLiteral("fldName"), QRectF(0, 0, 100, 14), QStringLiteral("Name"));
    report.detailBand().addField(QStringLiteral("fldAmount"), QRectF(200, 0, 80, 14),
        QStringLiteral("Amount"), QStringLiteral("#,##0.00"));
    Group& group = report.addGroup(QStringLiteral("TypeID"));
    group.header().addField(
        QStringLiteral("fldType"), QRectF(0, 0, 100, 14), QStringLiteral("TypeID"));
    group.footer().setHeight(16);
    // The footer still sees the last row of its group.
    group.footer().addField(
        QStringLiteral("fldLastName"), QRectF(0, 0, 100, 14), QStringLiteral("Name"));
    group.footer().addSum(QStringLiteral("sumType"), QRectF(200, 0, 80, 14),
        QStringLiteral("Amount"), QStringLiteral("#,##0.00"));
    // The summary sums over all groups while the group footer sums over its own, so the same field
    // must give separate totals in the two bands.
    report.summaryBand().setHeight(16);
    report.summaryBand().addSum(QStringLiteral("sumAll"), QRectF(200, 0, 80, 14),
        QStringLiteral("Amount"), QStringLiteral("#,##0.00"));

    const Pages pages = report.render();
    QCOMPARE(pages.size(), 1);
    const Page& page = pages.first();
    QCOMPARE(textsNamed(page, QStringLiteral("fldType")), (QStringList { "1", "2", "3" }));
    QCOMPARE(textsNamed(page, QStringLiteral("fldLastName")),
        (QStringList { "Line 003", "Line 006", "Line 007" }));
    // 1.5 + 3 + 4.5 = 9; 6 + 7.5 + 9 = 22.5; 10.5; all 42
    QCOMPARE(
        textsNamed(page, QStringLiteral("sumType")), (QStringList { "9.00", "22.50", "10.50" }));
    QCOMPARE(textsNamed(page, QStringLiteral("sumAll")), QStringList { "42.00" });
    // Order down the page: header 1, its three rows, its footer, header 2 ...
    QStringList order;
    // Four letters of the name are enough to tell the three elements apart: fldT, fldN and sumT.
    // The first six entries then cover one complete group and the header of the next.
    for (const DrawItem& item : page.items())
        if (item.name == QLatin1String("fldType") || item.name == QLatin1String("fldName")
            || item.name == QLatin1String("sumType"))
            order << item.name.left(4) + QLatin1Char(':') + item.text;
    QCOMPARE(order.mid(0, 6),
        (QStringList {
            "fldT:1", "fldN:Line 001", "fldN:Line 002", "fldN:Line 003", "sumT:9.00", "fldT:2" }));
    // Tops must strictly increase from header to row to the next header, so no two of these bands
    // may share a height on the page. The sums are left out of this check.
    qreal y = 0;
    for (const DrawItem& item : page.items()) {
        if (item.name == QLatin1String("fldType") || item.name == QLatin1String("fldName")) {
            QVERIFY(item.rect.top() > y);
            y = item.rect.top();
        }
    }
}

void tst_Report::groupHeaderRepeatsOnNewPageAndKeepsWithItsRow()
{
    // Two types of 45 lines. The rows take 90 x 15 = 1350 points and the headers 40 more, too much
    // for one page, so a group has to run over a page break.
    addLines(90, 45);
    Report report;
    report.setDataset(&openLines(QStringLiteral("TYPEID")));
    report.detailBand().setHeight(15);
    report.detailBand().addField(
        QStringLiteral("fldName"), QRectF(0, 0, 100, 14), QStringLiteral("Name"));
    Group& group = report.addGroup(QStringLiteral("TypeID"));
    group.header().setHeight(20);
    group.header().setRepeatOnNewPage(true);
    // The text is computed at the moment the header is printed, from the dataset's row at that
    // time. ctx.continued is what tells a header repeated after a page break from the first one of
    // its group.
    group.header().addComputed(
        QStringLiteral("lblType"), QRectF(0, 0, 200, 14), [](const RenderContext& ctx) {
            const QString t
                = QStringLiteral("Type ") + ctx.dataset->field(QStringLiteral("TypeID")).asString();
            return ctx.continued ? t + QStringLiteral(" (continued)") : t;
        });

    const Pages pages = report.render();
    QVERIFY(pages.size() >= 2);
    for (const Page& page : pages) {
        // Every page starts with the header of the group whose rows it shows.
        QList<DrawItem> items;
        // Keeps just headers and rows. The page footer's own items would otherwise stand last and
        // hide a header left alone at the foot of the page.
        for (const DrawItem& item : page.items())
            if (item.name == QLatin1String("lblType") || item.name == QLatin1String("fldName"))
                items << item;
        QVERIFY(!items.isEmpty());
        QCOMPARE(items.first().name, QStringLiteral("lblType"));
        // No header ends a page without a row under it.
        QCOMPARE(items.last().name, QStringLiteral("fldName"));
    }
    QCOMPARE(
        textsNamed(pages.first(), QStringLiteral("lblType")).first(), QStringLiteral("Type 1"));
    QVERIFY(textsNamed(pages.at(1), QStringLiteral("lblType"))
                .first()
                .endsWith(QStringLiteral("(continued)")));
    QStringList all = textsNamed(pages, QStringLiteral("fldName"));
    // Repeating a header must neither skip a row nor print one twice.
    QCOMPARE(all.size(), 90);
}

void tst_Report::continuedHeadingAlwaysHasALineUnderIt_data()
{
    // Groups of three lines and a footer: each footer's height lets a different band meet
    // the page's foot (with 40 points, the footer of the seventh group).
    QTest::addColumn<int>("footer");
    // A group is 20 + 3 x 15 + footer points high. With a footer of 40 that makes 105, so the
    // seventh group ends 735 points below the first header, and its footer takes the stretch from
    // 695 to 735. The other heights shift the bands against the page's foot by 10 points per group
    // for each step.
    for (int footer = 10; footer <= 50; footer += 10)
        QTest::addRow("footer-%d", footer) << footer;
}

// Walks the items of each page in drawing order and remembers whether a continued heading is still
// without a row. Meeting the group's footer line or the end of the page in that state is the
// failure the test looks for.
void tst_Report::continuedHeadingAlwaysHasALineUnderIt()
{
    QFETCH(int, footer);
    const int lines = 60;
    addLines(lines, 3);
    Report report;
    report.setDataset(&openLines(QStringLiteral("TYPEID")));
    report.detailBand().setHeight(15);
    report.detailBand().addField(
        QStringLiteral("fldName"), QRectF(0, 0, 100, 14), QStringLiteral("Name"));
    Group& group = report.addGroup(QStringLiteral("TypeID"));
    group.header().setHeight(20);
    group.header().setRepeatOnNewPage(true);
    group.header().addComputed(QStringLiteral("lblType"), QRectF(0, 0, 200, 14),
        [](const RenderContext& ctx) { return ctx.continued ? QStringLiteral("(continued)") : QStringLiteral("Type"); });
    group.footer().setHeight(footer);
    // Gives the footer something that is drawn, so that it can be found and counted among the
    // page's items.
    group.footer().addLine(QStringLiteral("linGroup"), 0, 4, 100, 4);
    int footers = 0;
    for (const Page& page : report.render()) {
        bool waiting = false; // a continued heading without a line under it yet
        for (const DrawItem& item : page.items()) {
            // The plain "Type" heading does not set the flag; the test is about repeated headings
            // alone.
            if (item.name == QLatin1String("lblType") && item.text == QLatin1String("(continued)"))
                waiting = true;
            else if (item.name == QLatin1String("fldName"))
                waiting = false;
            else if (item.name == QLatin1String("linGroup"))
                ++footers;
            QVERIFY2(!(waiting && item.name == QLatin1String("linGroup")),
                "a continued heading over its group's end alone");
        }
        QVERIFY2(!waiting, "a continued heading at the foot of a page");
    }
    // 60 lines in threes make 20 groups. Without this count, a report that dropped its footers
    // would pass the checks in the loop.
    QCOMPARE(footers, lines / 3);
}

void tst_Report::forcedPageBreakStartsEachGroupOnANewPage()
{
    addLines(6, 2);
    Report report;
    report.setTitle(QStringLiteral("By type"));
    report.setDataset(&openLines(QStringLiteral("TYPEID")));
    report.detailBand().addField(
        QStringLiteral("fldName"), QRectF(0, 0, 100, 14), QStringLiteral("Name"));
    Group& group = report.addGroup(QStringLiteral("TypeID"));
    // Applies to the first group too, yet that one has to stay on the page that carries the title.
    // Three groups therefore make three pages, not four.
    group.header().setForceNewPage(true);
    group.header().addField(
        QStringLiteral("fldType"), QRectF(0, 0, 100, 14), QStringLiteral("TypeID"));
    const Pages pages = report.render();
    QCOMPARE(pages.size(), 3); // no empty first page before the first group
    for (int n = 0; n < 3; ++n) {
        QCOMPARE(textsNamed(pages.at(n), QStringLiteral("fldType")),
            QStringList { QString::number(n + 1) });
        QCOMPARE(textsNamed(pages.at(n), QStringLiteral("fldName")).size(), 2);
    }
    QVERIFY(pages.first().contains(QStringLiteral("By type")));
}

void tst_Report::beforePrintHooksHideAndResize()
{
    addLines(4);
    Report report;
    report.setDataset(&openLines());
    report.detailBand().setHeight(15);
    report.detailBand().addField(
        QStringLiteral("fldName"), QRectF(0, 0, 100, 14), QStringLiteral("Name"));
    report.detailBand().addText(
        QStringLiteral("lblStar"), QRectF(120, 0, 20, 14), QStringLiteral("*"));
    // The hook runs for each row before its band is laid out and reads the current row through
    // ctx.dataset. It sets all three properties both ways every time, so no row depends on what
    // the hook set for the row before it.
    report.detailBand().beforePrint = [](Band& band, const RenderContext& ctx) {
        const int id = ctx.dataset->field(QStringLiteral("LineID")).asInteger();
        band.element(QStringLiteral("lblStar"))->visible = id == 2;
        band.setHeight(id == 2 ? 40 : 15);
        band.setPrintThis(id != 3);
    };
    const Pages pages = report.render();
    const Page& page = pages.first();
    QCOMPARE(textsNamed(page, QStringLiteral("fldName")),
        (QStringList { "Line 001", "Line 002", "Line 004" }));
    QCOMPARE(page.find(QStringLiteral("*")).size(), 1);
    const QList<DrawItem> rows = page.itemsNamed(QStringLiteral("fldName"));
    QCOMPARE(qRound(rows.at(1).rect.top() - rows.at(0).rect.top()), 15);
    QCOMPARE(qRound(rows.at(2).rect.top() - rows.at(1).rect.top()), 40);
}

void tst_Report::wrappedTextGrowsTheBand()
{
    addLines(2);
    const QString longText
        = QStringLiteral("Keep frozen. Deliver before ten in the morning, by the back door, "
                         "and ring the kitchen bell twice.");
    m_db->exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = 1")
                   .arg(m_db->dialect().quoteIdentifier(QStringLiteral("Line")),
                       m_db->dialect().quoteIdentifier(QStringLiteral("Notes")),
                       m_db->dialect().quoteIdentifier(QStringLiteral("LineID"))),
        { longText });
    Report report;
    report.setDataset(&openLines());
    report.detailBand().setHeight(15);
    report.detailBand().addField(
        QStringLiteral("fldName"), QRectF(0, 0, 100, 14), QStringLiteral("Name"));
    report.detailBand()
        .addField(QStringLiteral("fldNotes"), QRectF(110, 0, 120, 14), QStringLiteral("Notes"))
        .wordWrap
        = true;
    const Page page = report.render().first();
    const DrawItem notes = page.find(longText).first();
    QVERIFY(notes.flags & Qt::TextWordWrap);
    // Measured with the font of the drawn item and the field's width of 120, so the expected
    // height follows whatever font the machine provides.
    const qreal needed = Report::measure(notes.font, longText, 120).height();
    // Makes sure the text really needs more than two 14-point lines; otherwise the checks on the
    // growth would prove nothing.
    QVERIFY(needed > 30);
    QVERIFY(notes.rect.height() >= needed);
    const QList<DrawItem> names = page.itemsNamed(QStringLiteral("fldName"));
    // The band has to grow along with the text. If just the text's rectangle grew, the second row
    // would be drawn over the note.
    QVERIFY(names.at(1).rect.top() >= notes.rect.top() + needed);
}

void tst_Report::longTextIsCutButNumbersAreNot()
{
    addLines(1);
    m_db->exec(QStringLiteral("UPDATE %1 SET %2 = ?")
                   .arg(m_db->dialect().quoteIdentifier(QStringLiteral("Line")),
                       m_db->dialect().quoteIdentifier(QStringLiteral("Amount"))),
        { 1234567.5 });
    Report report;
    report.setDataset(&openLines());
    report.detailBand().addText(QStringLiteral("lblLong"), QRectF(0, 0, 40, 14),
        QStringLiteral("A description far too long for its column"));
    // At 20 points the column is far too narrow for the number, which must come out whole all the
    // same: a number with digits cut off would read as a different value.
    report.detailBand().addField(QStringLiteral("fldAmount"), QRectF(100, 0, 20, 14),
        QStringLiteral("Amount"), QStringLiteral("#,##0.00"), Qt::AlignRight | Qt::AlignVCenter);
    const Page page = report.render().first();
    const DrawItem cut = page.itemsNamed(QStringLiteral("lblLong")).first();
    // U+2026 is the ellipsis character, a single character and not three points.
    QVERIFY(cut.text.endsWith(QChar(0x2026)));
    // The shortened text, ellipsis included, must fit the 40-point column. The extra half point
    // allows for rounding in the font measurement.
    QVERIFY(Report::measure(cut.font, cut.text).width() <= 40.5);
    QCOMPARE(textsNamed(page, QStringLiteral("fldAmount")),
        QStringList { QStringLiteral("1,234,567.50") });
}

void tst_Report::pagesPaintOnAnImage()
{
    Report report;
    report.setTitle(QStringLiteral("Items"));
    const Page page = report.render().first();
    // One pixel per point of a letter page, so the item rectangles, which are in points, can be
    // used as pixel positions without scaling.
    QImage image(612, 792, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is read below.
        QPainter p(&image);
        page.paint(p, QRectF(0, 0, image.width(), image.height()));
    }
    // Something dark was drawn where the title stands, nothing in the left margin.
    const DrawItem title = page.find(QStringLiteral("Items")).first();
    int dark = 0;
    // Each comparison adds 0 or 1, so dark counts the pixels darker than middle grey inside the
    // title's rectangle. More than 20 are asked for, so that a few stray pixels do not pass as
    // text.
    for (int y = int(title.rect.top()); y < int(title.rect.bottom()); ++y)
        for (int x = int(title.rect.left()); x < int(title.rect.right()); ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    QVERIFY(dark > 20);
    for (int y = 0; y < 792; ++y)
        for (int x = 0; x < 20; ++x)
            QCOMPARE(image.pixel(x, y), qRgb(255, 255, 255));
}

void tst_Report::pdfHoldsTheTexts()
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // The test reads the PDF back with an external program, so it is skipped, not failed, where
    // that program is missing.
    if (pdftotext.isEmpty())
        QSKIP("pdftotext is not installed");
    addLines(130);
    Report report;
    report.setTitle(QStringLiteral("Lines"));
    report.setA4(true);
    report.detailBand().addField(
        QStringLiteral("fldName"), QRectF(0, 0, 100, 14), QStringLiteral("Name"));
    report.detailBand().addField(QStringLiteral("fldAmount"), QRectF(300, 0, 80, 14),
        QStringLiteral("Amount"), QStringLiteral("#,###,##0.00#;(#,###,##0.00#)"));
    report.setDataset(&openLines());
    const Pages pages = report.render();

    const QString path = m_dir->filePath(QStringLiteral("lines.pdf"));
    QString error;
    QVERIFY2(exportPdf(pages, path, QStringLiteral("Lines"), &error), qPrintable(error));

    QProcess proc;
    // The final "-" sends the text to standard output, where the process object collects it, so no
    // second file is needed.
    proc.start(pdftotext, { QStringLiteral("-layout"), path, QStringLiteral("-") });
    QVERIFY(proc.waitForFinished(30000));
    QCOMPARE(proc.exitCode(), 0);
    const QString text = QString::fromUtf8(proc.readAllStandardOutput());
    // pdftotext ends each page with a form feed, so their number is the number of pages in the
    // file.
    QCOMPARE(text.count(QLatin1Char('\f')), pages.size());
    QVERIFY(text.contains(QStringLiteral("Lines")));
    QVERIFY(text.contains(QStringLiteral("Line 001")));
    QVERIFY(text.contains(QStringLiteral("Line 130")));
    QVERIFY(text.contains(QStringLiteral("195.00"))); // 130 x 1.5
    QVERIFY(text.contains(QStringLiteral("Page %1").arg(pages.size())));

    // The writer kept the paper: A4 in points.
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    // The paper check is an extra: without pdfinfo it is passed over and the rest of the test
    // still counts.
    if (!pdfinfo.isEmpty()) {
        proc.start(pdfinfo, { path });
        QVERIFY(proc.waitForFinished(30000));
        const QString info = QString::fromUtf8(proc.readAllStandardOutput());
        QVERIFY2(info.contains(QStringLiteral("(A4)")), qPrintable(info));
        // The line break after the number stops a short number from matching the start of a longer
        // one, as 3 would in 31.
        QVERIFY2(
            info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pages.size()))),
            qPrintable(info));
    }

    // A folder that is not there: a message naming the file, no crash.
    QVERIFY(
        !exportPdf(pages, m_dir->filePath(QStringLiteral("missing/lines.pdf")), QString(), &error));
    QVERIFY2(error.contains(QStringLiteral("lines.pdf")), qPrintable(error));
}

void tst_Report::renderJobGivesThePagesOneAtATime_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("perType");
    QTest::newRow("empty") << 0 << 0;
    QTest::newRow("one-page") << 5 << 0;
    // 130 lines in types of 40 make four groups of 40, 40, 40 and 10 lines, so page breaks,
    // repeated headers and group sums all come into play.
    QTest::newRow("several-pages-with-groups") << 130 << 40;
}

// Renders one report twice, first as a whole and then page by page through a RenderJob, and
// expects the same texts. This also shows that a report can be run again on the same open dataset.
void tst_Report::renderJobGivesThePagesOneAtATime()
{
    QFETCH(int, lines);
    QFETCH(int, perType);
    addLines(lines, perType);
    Report report;
    report.setPrintedAt(m_when);
    report.setDataset(&openLines(QStringLiteral("TYPEID")));
    report.detailBand().setHeight(15);
    report.detailBand().addField(
        QStringLiteral("fldName"), QRectF(0, 0, 100, 14), QStringLiteral("Name"));
    Group& group = report.addGroup(QStringLiteral("TypeID"));
    group.header().setRepeatOnNewPage(true);
    group.header().addField(
        QStringLiteral("fldType"), QRectF(0, 0, 100, 14), QStringLiteral("TypeID"));
    group.footer().setHeight(16);
    group.footer().addSum(QStringLiteral("sumType"), QRectF(200, 0, 80, 14),
        QStringLiteral("Amount"), QStringLiteral("#,##0.00"));
    const Pages whole = report.render();

    struct Sink : PageSink {
        Pages pages;
        void addPage(Page page) override { pages.append(std::move(page)); }
    } sink;
    RenderJob job(report, sink);
    // Creating the job produces no page yet; the work starts with the first renderPage().
    QCOMPARE(job.pageCount(), 0);
    int steps = 0;
    while (job.renderPage()) {
        ++steps;
        // Each step completes exactly the next page, and no page is held back.
        QCOMPARE(job.pageCount(), steps);
        QCOMPARE(sink.pages.size(), steps);
        // The job has to know that it is complete as soon as the last page is delivered, not at
        // the following call that finds nothing left.
        QCOMPARE(job.isComplete(), steps == whole.size());
    }
    QVERIFY(job.isComplete());
    // Asking again after the end returns false and, as the next check shows, adds no page to the
    // sink.
    QVERIFY(!job.renderPage());
    QCOMPARE(sink.pages.size(), whole.size());
    for (int n = 0; n < whole.size(); ++n)
        QCOMPARE(sink.pages.at(n).texts(), whole.at(n).texts());
}

// Checks how bands turn into table rows: each row has a mark for the kind of band and one cell per
// column heading. Detail rows have an empty mark, and the group header, group footer and summary
// are told apart by theirs.
void tst_Report::exportRowsFollowsTheBands()
{
    addLines(5, 3); // type 1: lines 1-3, type 2: lines 4-5
    Report report;
    report.setDataset(&openLines(QStringLiteral("TYPEID")));
    report.columnHeaderBand().setHeight(18);
    // Added before lblName although it stands further right. The expected headings are Name, then
    // Amount, so the columns follow the position on the page and not the order of adding.
    report.columnHeaderBand().addText(
        QStringLiteral("lblAmount"), QRectF(200, 0, 80, 14), QStringLiteral("Amount"));
    report.columnHeaderBand().addText(
        QStringLiteral("lblName"), QRectF(0, 0, 150, 14), QStringLiteral("Name"));
    report.detailBand().addField(
        QStringLiteral("fldName"), QRectF(0, 0, 150, 14), QStringLiteral("Name"));
    // Starts at 210 while its heading starts at 200. The field lies within the heading's span of
    // 200 to 280 and must land in the Amount column although the left edges differ.
    report.detailBand().addField(QStringLiteral("fldAmount"), QRectF(210, 0, 70, 14),
        QStringLiteral("Amount"), QStringLiteral("#,##0.00"));
    // A fixed caption is for the page only.
    report.detailBand().addText(
        QStringLiteral("lblEach"), QRectF(290, 0, 30, 14), QStringLiteral("each"));
    Group& group = report.addGroup(QStringLiteral("TypeID"));
    group.header().addComputed(
        QStringLiteral("lblType"), QRectF(0, 0, 300, 14), [](const RenderContext& ctx) {
            return QStringLiteral("Type ")
                + ctx.dataset->field(QStringLiteral("TypeID")).asString();
        });
    group.footer().setHeight(16);
    group.footer().setExportMark(QStringLiteral("Type Total"));
    group.footer().addSum(QStringLiteral("sumType"), QRectF(200, 0, 80, 14),
        QStringLiteral("Amount"), QStringLiteral("#,##0.00"));
    report.summaryBand().setHeight(16);
    report.summaryBand().addSum(QStringLiteral("sumAll"), QRectF(200, 0, 80, 14),
        QStringLiteral("Amount"), QStringLiteral("#,##0.00"));
    // A row the hook leaves out of the page is left out of the table too.
    report.detailBand().beforePrint = [](Band& band, const RenderContext& ctx) {
        band.setPrintThis(ctx.dataset->field(QStringLiteral("LineID")).asInteger() != 2);
    };

    RowTable table;
    report.exportRows(table);
    QCOMPARE(table.headings, (QStringList { "Name", "Amount" }));
    QStringList got;
    for (const RowTable::Row& r : table.rows) {
        QStringList cells;
        for (const QVariant& v : r.cells)
            cells << v.toString();
        got << r.mark + QLatin1Char('|') + cells.join(QLatin1Char('|'));
    }
    QCOMPARE(got,
        (QStringList { "Group|Type 1|", "|Line 001|1.5", "|Line 003|4.5", "Type Total||9",
            "Group|Type 2|", "|Line 004|6", "|Line 005|7.5", "Type Total||13.5", "Total||22.5" }));
    // Values, not printed texts: the amount is a number.
    QCOMPARE(table.rows.at(1).cells.at(1).typeId(), int(QMetaType::Double));
    // Exporting again gives the same (sums start over).
    RowTable again;
    report.exportRows(again);
    QCOMPARE(again.rows.size(), table.rows.size());
    // Totals carried over from the first export would make this 45.
    QCOMPARE(again.rows.last().cells.at(1).toDouble(), 22.5);
}

// The headings come from the column header band and need no data, so they are there even when the
// table has no rows. No total or group row may appear either.
void tst_Report::exportRowsOfAnEmptyReport()
{
    Report report;
    report.setDataset(&openLines());
    report.columnHeaderBand().addText(
        QStringLiteral("lblName"), QRectF(0, 0, 150, 14), QStringLiteral("Name"));
    report.detailBand().addField(
        QStringLiteral("fldName"), QRectF(0, 0, 150, 14), QStringLiteral("Name"));
    RowTable table;
    report.exportRows(table);
    QCOMPARE(table.headings, QStringList { QStringLiteral("Name") });
    QVERIFY(table.rows.isEmpty());
}

// Starts a GUI application, which the fonts and the painting in these tests need. The moc file is
// included after it because the class with Q_OBJECT is defined in this source file.
QTEST_MAIN(tst_Report)
#include "tst_Report.moc"
