// The period reports as laid out on pages and as exported rows, over the hand-worked data
// set (PeriodReportsFixture::handWorked, period 3/2005).

#include "PeriodReportsFixture.h"
#include "pantrio/reports/CostPerMealReport.h"
#include "pantrio/reports/InvReportsForm.h"
#include "pantrio/reports/PerpetualReports.h"
#include "pantrio/reports/ReportEntries.h"
#include "pantrio/reports/ValueReports.h"
#include "platform/print/RowSink.h"

#include <QSet>
#include <QTest>
#include <memory>

using F = PeriodReportsFixture;

namespace {

// Forwards to the fixture's helper, so that the tests below can ask for the printed texts of one
// element by name. They mostly compare whole lists, so a missing, extra or reordered line fails
// too.
QStringList texts(const print::Pages& pages, const QString& element)
{
    return ReportsFixture::texts(pages, element);
}

/** The rows of an export as "mark|cell|cell...", numbers as their shortest text. */
QStringList rowsOf(const print::RowTable& t)
{
    // One string per row makes a whole export comparable in one QCOMPARE. An ordinary row has an
    // empty mark and so starts with a bar, and an empty cell still leaves its bar, so a value in
    // the wrong column shows up.
    QStringList out;
    for (const auto& r : t.rows) {
        QStringList cells { r.mark };
        // Twelve significant digits hide binary noise but not a missing rounding: 0.8325 would
        // print as such and not as 0.83. Other types go through QVariant's own text, which writes
        // a QDate as 2005-03-08.
        for (const QVariant& v : r.cells)
            cells << (v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 12)
                                                      : v.toString());
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

} // namespace

// Qt Test calls init() before and cleanup() after every test slot, and again for every data row of
// it. Each row therefore works on a fixture of its own, and the tests do not depend on the order
// they run in.
class tst_PeriodReports : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    // Qt Test finds the data slot by its name, the test's name with _data added. Rename the two
    // together, or the QFETCH calls in the test have no data to read.
    void handOverToEachReport_data();
    void handOverToEachReport();
    void periodCaptionMovesBesideTheSelection();
    void emptyReportsPrintTitleAndHeadings_data();
    void emptyReportsPrintTitleAndHeadings();
    void titlesPrintWhole_data();
    void titlesPrintWhole();
    void columnsStayOnThePageAndLineUp_data();
    void columnsStayOnThePageAndLineUp();

    void perpetualDetailPages();
    void perpetualPerLocationPrintsTheItemOnce();
    void perpetualSummaryPagesAndTotals();
    void perpetualItemGoesOnOverAPage();
    void perpetualExport();
    void perLocationPagesSayWhoseLinesTheyAre_data();
    void perLocationPagesSayWhoseLinesTheyAre();

    void valuePages();
    void valueByLocationItemTotals();
    void valueByTypeTotalIsTheSumOfItsLines();
    void valueExport();

    void costPerMealPagesAndExport();

private:
    // Returns a report that is already open. 0 for location or type means not restricted, and the
    // period defaults to the one the data set was worked out for.
    std::unique_ptr<PeriodReport> make(
        int index, int location = 0, int type = 0, int period = 3, int year = 2005);

    // Holds the database that the reports read. The tests keep their reports in local variables,
    // so these are gone before cleanup() drops the fixture.
    std::unique_ptr<F> m_fx;
};

// Builds the fixture and fills in the data set. The exact lists in the tests hold for this data
// only, plus what a test adds itself.
void tst_PeriodReports::init()
{
    m_fx = std::make_unique<F>();
    // Comes before handWorked(), which needs the database to write to.
    PANTRIO_REQUIRE_DB(m_fx->tdb());
    m_fx->handWorked();
}

// Lets go of the fixture after each test or data row. Some tests add receipts or items, and the
// expected lists of the others do not allow for them.
void tst_PeriodReports::cleanup() { m_fx.reset(); }

// Index must be 0 to 11, since CreateReport gives null for 12 and the result is used here
// unchecked. The captions are fixed: any location is called Depot and any type Produce, whichever
// id is passed. A test that asks for dry goods thus still prints "Type: Produce".
std::unique_ptr<PeriodReport> tst_PeriodReports::make(
    int index, int location, int type, int period, int year)
{
    auto r = TfrmInvReports::CreateReport(index, m_fx->db(), false, period, year, location,
        location ? QStringLiteral("Depot") : QString(), type,
        type ? QStringLiteral("Produce") : QString());
    // A fixed print time keeps the pages independent of the clock.
    r->setPrintedAt(QDateTime(QDate(2026, 3, 15), QTime(14, 30)));
    // The rows are read here. A test that changes the condition afterwards has to call open()
    // again before it renders.
    r->open();
    return r;
}

// One row per report index, all given the same location and type. The expected condition shows
// which of the two a report takes: by item both, by item and location only the type, by type only
// the location, by type, item and location neither. From index 5 on, the reports also have a
// period.
void tst_PeriodReports::handOverToEachReport_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("selection");
    QTest::addColumn<bool>("hasSelection");
    QTest::addColumn<bool>("hasPeriod");
    // Location 2 and type 6 chosen: each report takes only the options it offers.
    const QString both = QStringLiteral("WHERE (WarehouseID = 2) AND (ItemTypeID = 6)");
    const QString loc = QStringLiteral("WHERE (WarehouseID = 2)");
    const QString typ = QStringLiteral("WHERE (ItemTypeID = 6)");
    const QString bothCaption = QStringLiteral("Location: Depot     Type: Produce");
    const QString locCaption = QStringLiteral("Location: Depot");
    const QString typCaption = QStringLiteral("Type: Produce");
    QTest::newRow("0") << 0 << "TrptValueByItem"
                       << "Inventory Value by Item" << both << bothCaption << true << false;
    QTest::newRow("1") << 1 << "TrptValueByItemWhse"
                       << "Inventory Value by Item /Location" << typ << typCaption << true << false;
    // Type 6 is passed here as well, yet only the location may reach the condition and the
    // caption.
    QTest::newRow("2-never-by-type")
        << 2 << "TrptValueByType"
        << "Inventory Value by Type" << loc << locCaption << true << false;
    QTest::newRow("3") << 3 << "TrptValueByTypeItem"
                       << "Inventory Value by Type /Item" << loc << locCaption << true << false;
    // With no options on offer, condition and caption stay empty and there is no selection label
    // at all.
    QTest::newRow("4-no-options") << 4 << "TrptValueByTypeItemWhse"
                                  << "Inventory Value by Type /Item /Location" << QString()
                                  << QString() << false << false;
    QTest::newRow("5") << 5 << "CostPerMealReport"
                       << "Cost per Meal" << loc << locCaption << true << true;
    QTest::newRow("6") << 6 << "TrptPerpetualByItem"
                       << "Perpetual Inventory by Item" << both << bothCaption << true << true;
    QTest::newRow("7") << 7 << "TrptPerpetualByItemWhse"
                       << "Perpetual Inventory by Item /Location" << typ << typCaption << true
                       << true;
    QTest::newRow("8") << 8 << "TrptPerpetualByTypeItem"
                       << "Perpetual Inventory by Type /Item" << loc << locCaption << true << true;
    QTest::newRow("9") << 9 << "TrptPerpetualByTypeItemWhse"
                       << "Perpetual Inventory by Type /Item /Location" << QString() << QString()
                       << false << true;
    QTest::newRow("10") << 10 << "TrptPerpetualSummaryByItem"
                        << "Perpetual Inventory Summary by Item" << both << bothCaption << true
                        << true;
    QTest::newRow("11") << 11 << "TrptPerpetualSummaryByTypeItem"
                        << "Perpetual Inventory Summary by Type /Item" << loc << locCaption << true
                        << true;
}

// Calls CreateReport directly and not make(), because it needs A4 paper and checks what the report
// was given before open() is called. Opening and rendering come last.
void tst_PeriodReports::handOverToEachReport()
{
    QFETCH(int, index);
    QFETCH(QString, className);
    QFETCH(QString, title);
    QFETCH(QString, condition);
    QFETCH(QString, selection);
    QFETCH(bool, hasSelection);
    QFETCH(bool, hasPeriod);
    auto r = TfrmInvReports::CreateReport(index, m_fx->db(), true, 11, 2005, 2,
        QStringLiteral("Depot"), 6, QStringLiteral("Produce"));
    QVERIFY(r);
    QCOMPARE(QString::fromLatin1(r->metaObject()->className()), className);
    QCOMPARE(r->title(), title);
    QCOMPARE(pantrio::InvReports::entryText(index).isEmpty(), false);
    QCOMPARE(r->conditionLine(), condition);
    QCOMPARE(r->hasSelectionLabel(), hasSelection);
    QCOMPARE(r->selectionCaption(), selection);
    QCOMPARE(r->hasPeriod(), hasPeriod);
    QCOMPARE(r->pageSize(), QPageSize::A4);
    if (hasPeriod) {
        QCOMPARE(r->lblPeriod()->text, QStringLiteral("Period: 11/2005"));
        // FiscalPeriod takes the year first, while CreateReport takes the period before the year.
        // Swapping them would still compile, as all are integers.
        QCOMPARE(r->period(), (pantrio::FiscalPeriod { 2005, 11 }));
    }
    // The location whose history is read follows the condition's.
    QCOMPARE(r->location(), condition.contains(QLatin1String("WarehouseID")) ? 2 : 0);
    // The lambda is called on the spot, so that open() surely comes before render() and the pages
    // can be const.
    const auto pages = [&] {
        r->open();
        return r->render();
    }();
    QVERIFY(pages.first().contains(title));
    // For the reports without options the selection is empty, and contains() is then expected to
    // answer false.
    QCOMPARE(pages.first().contains(selection), !selection.isEmpty());
    // 12 is one past the last report and has to give null, not some default report.
    QVERIFY(!TfrmInvReports::CreateReport(12, m_fx->db(), true, 1, 2005, 0, {}, 0, {}));
}

// Twelve reports on two paper sizes make 24 rows. The two sizes differ in width, so a title that
// fits on one need not fit on the other.
void tst_PeriodReports::titlesPrintWhole_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("a4");
    for (int index = 0; index < 12; ++index) {
        QTest::addRow("%d-letter", index) << index << false;
        QTest::addRow("%d-a4", index) << index << true;
    }
}

void tst_PeriodReports::titlesPrintWhole()
{
    // With the longest captions the program makes: a long location and type name.
    QFETCH(int, index);
    QFETCH(bool, a4);
    auto r = TfrmInvReports::CreateReport(index, m_fx->db(), a4, 12, 2026, F::Depot,
        QStringLiteral("North Satellite Kitchen"), F::Produce,
        QStringLiteral("Meat, Fish and Poultry"));
    r->open();
    const print::Pages pages = r->render();
    // Exactly one title on the first page. The size check returns from the test on failure, so
    // front() is reached only when there is an item.
    const QList<print::DrawItem> titles = pages.at(0).itemsNamed(QStringLiteral("lblTitle"));
    QCOMPARE(titles.size(), 1);
    const print::DrawItem& t = titles.front();
    QCOMPARE(t.text, r->title());
    // U+2026 is the ellipsis, which would be the trace of a title cut to fit its box.
    QVERIFY2(!t.text.contains(QChar(0x2026)), qPrintable(t.text));
    // measure() gives the width of the text in one line, which says nothing about a title that
    // wraps. Only titles that do not wrap are held to the width of their box, with 0.01 allowed
    // for rounding.
    const bool wraps = t.flags & Qt::TextWordWrap;
    QVERIFY2(wraps || print::Report::measure(t.font, t.text).width() <= t.rect.width() + 0.01,
        qPrintable(t.text));
    QVERIFY(t.rect.right() <= r->paperSize().width() - r->margins().right() + 0.01);
    // Beside the captions, not under them.
    for (const char* caption : { "lblSelection", "lblPeriod" })
        for (const print::DrawItem& c : pages.at(0).itemsNamed(QLatin1String(caption))) {
            // A report without a selection or period has no item of that name, so the inner loop
            // does nothing for it. Where there is one, the title's box must end before the
            // caption's begins, and the caption must fit its own box.
            QVERIFY2(t.rect.right() <= c.rect.left(), caption);
            QVERIFY2(print::Report::measure(c.font, c.text).width() <= c.rect.width() + 0.01,
                qPrintable(c.text));
        }
}

// Follows the period label through its two places: at 5.0 while a selection caption stands at
// 19.0, and at 19.0 when there is none.
void tst_PeriodReports::periodCaptionMovesBesideTheSelection()
{
    auto r = make(6, F::Depot);
    QCOMPARE(r->lblPeriod()->rect.top(), 5.0);
    QCOMPARE(r->lblSelection()->rect.top(), 19.0);
    // Clearing the caption has to move the period label at once, with no new open() or render() in
    // between.
    r->setSelectionCaption(QString());
    QCOMPARE(r->lblPeriod()->rect.top(), 19.0);
    // Without a selection caption the period keeps its own place.
    auto whse = make(9);
    // Report 9 offers no options, so it has no selection label and the pointer is null. Code that
    // uses lblSelection() has to allow for that.
    QVERIFY(!whse->lblSelection());
    QCOMPARE(whse->lblPeriod()->rect.top(), 19.0);
}

// The headings each report must print even when it has no rows. Only some of the twelve reports
// are listed, among them value, perpetual, summary and cost per meal reports.
void tst_PeriodReports::emptyReportsPrintTitleAndHeadings_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("headings");
    QTest::newRow("value-by-item")
        << 0 << QStringList { "Item no.", "Description", "Quantity On Hand", "Unit Cost", "Value" };
    QTest::newRow("value-by-type") << 2 << QStringList { "Type", "Value" };
    QTest::newRow("value-by-item-location")
        << 1 << QStringList { "Item no.", "Description", "Location", "Quantity On Hand" };
    QTest::newRow("perpetual-by-item")
        << 6 << QStringList { "Item no.", "Description", "Type", "Date", "Quantity", "Balance" };
    QTest::newRow("perpetual-by-item-location") << 7 << QStringList { "Location" };
    QTest::newRow("perpetual-summary")
        << 10
        << QStringList { "Item no.", "Description", "Opening Balance", "Receipts", "Adjustments",
               "Usage", "Closing Balance" };
    // This report is expected to say that there is nothing to show, so the text looked for is a
    // message and not a heading.
    QTest::newRow("cost-per-meal") << 5 << QStringList { "No usage was posted in this period." };
}

void tst_PeriodReports::emptyReportsPrintTitleAndHeadings()
{
    QFETCH(int, index);
    QFETCH(QStringList, headings);
    // A location with nothing at it: no rows at all.
    auto r = make(index, 77);
    // The item and location reports (1 and 7 here) take no location, so the 77 given to make() has
    // not restricted them. They get type 77 instead, the second value of the condition, and are
    // opened again because make() has already read the rows for the old condition.
    if (!r->condition().hasLocation()) {
        r->setCondition({ 0, 77 }); // a type without items
        r->open();
    }
    const print::Pages pages = r->render();
    // No rows still means one page, not none, so first() below has a page to look at.
    QCOMPARE(pages.size(), 1);
    QVERIFY(pages.first().contains(r->title()));
    QStringList all;
    for (const print::Page& p : pages)
        all << p.texts();
    // All texts are joined so that a heading is also found inside a longer text, and so that a
    // failure message shows everything that was printed.
    const QString joined = all.join(QLatin1Char(' '));
    for (const QString& h : headings)
        QVERIFY2(joined.contains(h), qPrintable(h + QStringLiteral(" in: ") + joined));
    QVERIFY(pages.first().contains(QStringLiteral("Page 1")));
}

void tst_PeriodReports::columnsStayOnThePageAndLineUp_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("a4");
    for (int i = 0; i < 12; ++i) {
        QTest::addRow("%d-letter", i) << i << false;
        QTest::addRow("%d-a4", i) << i << true;
    }
}

// Checks the layout in two passes over the pages. The first checks that each text stays within the
// margins and its own box and notes where right-aligned headings end; the second holds the number
// fields to those ends.
void tst_PeriodReports::columnsStayOnThePageAndLineUp()
{
    QFETCH(int, index);
    QFETCH(bool, a4);
    // No location, type or captions: the reports run over the whole data set.
    auto r = TfrmInvReports::CreateReport(index, m_fx->db(), a4, 3, 2005, 0, {}, 0, {});
    r->open();
    const print::Pages pages = r->render();
    // The headings: fixed texts of the column headings (and of group headers, where a part of
    // the report has its own).
    QSet<QString> headingNames;
    // Gathers the names of fixed texts only, since fields in the same bands are data and not
    // headings.
    auto collect = [&](print::Band& band) {
        for (const auto& e : band.elements())
            if (e->kind == print::Element::Kind::Text)
                headingNames.insert(e->name);
    };
    collect(r->columnHeaderBand());
    for (const auto& g : r->groups())
        collect(g->header());
    const qreal left = r->margins().left();
    const qreal right = r->paperSize().width() - r->margins().right();
    // Right edge of each heading, keyed by its name without the three-letter prefix, so that
    // lblQuantity and fldQuantity meet under "Quantity". A heading printed again overwrites its
    // earlier edge.
    QMap<QString, qreal> headingRight;
    for (const print::Page& page : pages) {
        for (const print::DrawItem& item : page.items()) {
            // Only texts are measured; other kinds of items are passed over.
            if (item.kind != print::DrawItem::Kind::Text)
                continue;
            // Nothing runs off the content area.
            QVERIFY2(item.rect.left() >= left - 0.5 && item.rect.right() <= right + 0.5,
                qPrintable(item.name + QLatin1Char(' ') + item.text));
            const qreal width = print::Report::measure(item.font, item.text).width();
            // A wrapping text may be wider than its box when measured in one line, so it is left
            // out here.
            if (!(item.flags & Qt::TextWordWrap))
                QVERIFY2(width <= item.rect.width() + 0.5,
                    qPrintable(QStringLiteral("%1 '%2' %3 > %4")
                                   .arg(item.name, item.text)
                                   .arg(width)
                                   .arg(item.rect.width())));
            if (headingNames.contains(item.name) && (item.flags & Qt::AlignRight))
                headingRight[item.name.mid(3)] = item.rect.right();
        }
    }
    // A number under a heading of the same name ends where its heading ends.
    for (const print::Page& page : pages) {
        for (const print::DrawItem& item : page.items()) {
            // Only right-aligned fields can be compared by their right edge. A field with no
            // heading of the same name is skipped below, so a renamed element quietly drops out of
            // this check.
            if (!item.name.startsWith(QLatin1String("fld")) || !(item.flags & Qt::AlignRight))
                continue;
            const QString column = item.name.mid(3);
            if (headingRight.contains(column))
                QCOMPARE(item.rect.right(), headingRight.value(column));
        }
    }
}

// Checks the detail lines of all items. The lists run over all items, so positions count across
// them: 1001 has one movement and 1002 two, which puts the five of the apples (A100) at positions
// 3 to 7.
void tst_PeriodReports::perpetualDetailPages()
{
    auto r = make(6);
    const print::Pages pages = r->render();
    QCOMPARE(pages.size(), 1);
    QCOMPARE(texts(pages, QStringLiteral("fldItemNo")),
        (QStringList { "1001", "1002", "A100", "B200", "C300", "E500", "F600" }));
    QCOMPARE(texts(pages, QStringLiteral("fldOpeningBalance")),
        (QStringList { "0", "0", "11", "5", "2", "7", "6" }));
    QCOMPARE(
        texts(pages, QStringLiteral("lblOpeningBalance")).count(QStringLiteral("Opening Balance:")),
        7);
    // The apples' movements, in date order, with the balance after each.
    const QStringList types = texts(pages, QStringLiteral("fldType"));
    const QStringList dates = texts(pages, QStringLiteral("fldTransDate"));
    const QStringList quantities = texts(pages, QStringLiteral("fldQuantity"));
    const QStringList balances = texts(pages, QStringLiteral("fldBalance"));
    // Each item starts afresh from its opening balance. Apples: 11 + 4 = 15, less 1.5 is 13.5,
    // less 2 is 11.5, less 1 is 10.5, plus 0.5 is 11. Cups (C300) and eggs (E500) have no
    // movements and so add nothing to this list.
    QCOMPARE(balances,
        (QStringList { "-20", "-8", "-12", "15", "13.5", "11.5", "10.5", "11", "3", "4", "5" }));
    QCOMPARE(
        types.mid(3, 5), (QStringList { "PO Receipt", "Usage", "Adjust", "Sale", "Mfg Receipt" }));
    QCOMPARE(dates.mid(3, 5),
        (QStringList { "05 Mar 05", "08 Mar 05", "12 Mar 05", "20 Mar 05", "20 Mar 05" }));
    // Usage and sales print as positive numbers and lower the balance, while an adjustment carries
    // its own sign. The sign of a movement thus follows from its type, not from the number shown.
    QCOMPARE(quantities.mid(3, 5), (QStringList { "4", "1.5", "-2", "1", "0.5" }));
    QCOMPARE(texts(pages, QStringLiteral("fldTransDescription")).at(3),
        QStringLiteral("Receipt No: R2"));
    // A type no posting knows shows no text (the flour's last line), but still moves the
    // balance.
    QCOMPARE(types.size(), balances.size() - 1);
    QCOMPARE(types.last(), QStringLiteral("Usage"));
    // Movement lines sit under their item: the apples' first one below its item line.
    const print::Page& p = pages.first();
    // Compares heights on the page, where a larger top is further down: apples, then their first
    // movement, then the next item.
    const qreal apples = p.find(QStringLiteral("A100")).first().rect.top();
    const qreal firstMove = p.find(QStringLiteral("Receipt No: R2")).first().rect.top();
    const qreal beans = p.find(QStringLiteral("B200")).first().rect.top();
    QVERIFY(apples < firstMove && firstMove < beans);
    QVERIFY(p.contains(QStringLiteral("Period: 03/2005")));
}

// Items 1002 and A100 are kept at both locations, so seven item numbers stand beside nine location
// lines, Depot before Main Kitchen within an item. The apples' two opening balances, -3.5 and
// 14.5, add up to the 11 of the report without locations.
void tst_PeriodReports::perpetualPerLocationPrintsTheItemOnce()
{
    auto r = make(7);
    const print::Pages pages = r->render();
    QCOMPARE(texts(pages, QStringLiteral("fldItemNo")),
        (QStringList { "1001", "1002", "A100", "B200", "C300", "E500", "F600" }));
    QCOMPARE(texts(pages, QStringLiteral("fldWarehouseName")),
        (QStringList { "Main Kitchen", "Depot", "Main Kitchen", "Depot", "Main Kitchen",
            "Main Kitchen", "Depot", "Main Kitchen", "Main Kitchen" }));
    // Each location line has its own opening balance.
    QCOMPARE(texts(pages, QStringLiteral("fldOpeningBalance")),
        (QStringList { "0", "0", "0", "-3.5", "14.5", "5", "2", "7", "6" }));
}

// Groups the items by type. Type 99 comes first, before the named types in alphabetical order, and
// within a type the items go by number.
void tst_PeriodReports::perpetualSummaryPagesAndTotals()
{
    auto r = make(11);
    const print::Pages pages = r->render();
    QCOMPARE(texts(pages, QStringLiteral("fldTypeName")),
        (QStringList { "Type 99", "Breakfast", "Dry Goods", "Lunch", "Paper", "Produce" }));
    QCOMPARE(texts(pages, QStringLiteral("fldItemNo")),
        (QStringList { "F600", "1001", "B200", "1002", "C300", "A100", "E500" }));
    QCOMPARE(texts(pages, QStringLiteral("fldOpeningBalance")),
        (QStringList { "6", "0", "5", "0", "2", "11", "7" }));
    // The apples' 4.5 joins the purchase receipt of 4 and the manufacturing receipt of 0.5.
    QCOMPARE(texts(pages, QStringLiteral("fldReceipts")),
        (QStringList { "0", "0", "0", "0", "0", "4.5", "0" }));
    QCOMPARE(texts(pages, QStringLiteral("fldClosingBalance")),
        (QStringList { "5", "-20", "3", "-12", "2", "11", "7" }));
    // Produce: 11 + 7 opening, 11 + 7 closing; the report: every line.
    QCOMPARE(
        texts(pages, QStringLiteral("fldTypeTotalOpeningBalance")).last(), QStringLiteral("18"));
    // Usage takes in the sale: 1.5 used and 1 sold make the 2.5 for Produce.
    QCOMPARE(texts(pages, QStringLiteral("fldTypeTotalUsage")).last(), QStringLiteral("2.5"));
    // 5 - 20 + 3 - 12 + 2 + 11 + 7 = -4, the sum of the closing balances above. Negative balances
    // count in full.
    QCOMPARE(texts(pages, QStringLiteral("fldReportTotalClosingBalance")), QStringList { "-4" });
    QCOMPARE(texts(pages, QStringLiteral("lblTypeTotal")).size(), 6);
}

void tst_PeriodReports::perpetualItemGoesOnOverAPage()
{
    // An item with more movements than a page holds: its line is repeated, continued, at the
    // top of the next page, and the balances run on.
    for (int i = 0; i < 80; ++i)
        m_fx->hist(F::Beans, F::Main, 2005, 3, pantrio::TransType::POReceipt,
            QDate(2005, 3, 1 + i % 28), 1, 1, QStringLiteral("Receipt %1").arg(i));
    // Raises the quantity on hand along with the history, so that the two agree: the beans open at
    // 5, lose 2 and gain 80 receipts of 1, which makes 83. The first arg() call fills %1 to %3
    // together and the second fills %4.
    m_fx->db().exec(QStringLiteral("UPDATE %1 SET %2 = 83 WHERE %3 = %4")
                        .arg(m_fx->db().dialect().quoteIdentifier(QStringLiteral("IBalance")),
                            m_fx->db().dialect().quoteIdentifier(QStringLiteral("QtyOnHand")),
                            m_fx->db().dialect().quoteIdentifier(QStringLiteral("ItemID")))
                        .arg(int(F::Beans)));
    // Restricted to dry goods, whose only item is the beans, so every balance line belongs to
    // B200. The receipts fall on days 1 to 28 of March and are therefore all within the period.
    auto r = make(6, 0, int(F::DryGoods));
    const print::Pages pages = r->render();
    QVERIFY(pages.size() >= 2);
    // The opening balance may print only once, though the item line is repeated; on the next page
    // its label reads "(continued)" instead.
    QCOMPARE(texts(pages, QStringLiteral("fldOpeningBalance")), QStringList { "5" });
    QCOMPARE(
        pages.at(1).itemsNamed(QStringLiteral("fldItemNo")).first().text, QStringLiteral("B200"));
    QCOMPARE(pages.at(1).itemsNamed(QStringLiteral("lblOpeningBalance")).first().text,
        QStringLiteral("(continued)"));
    const QStringList balances = texts(pages, QStringLiteral("fldBalance"));
    // 80 receipts and the one movement from the data set.
    QCOMPARE(balances.size(), 81);
    QCOMPARE(balances.last(), QStringLiteral("83"));
    // The pages after the first say whose they are; the first has the title itself.
    QVERIFY(pages.at(0).itemsNamed(QStringLiteral("lblRunningTitle")).isEmpty());
    // The title ends in "Type: Produce" although dry goods were asked for, because make() passes
    // that caption with any type.
    for (int p = 1; p < pages.size(); ++p)
        QCOMPARE(pages.at(p).itemsNamed(QStringLiteral("lblRunningTitle")).first().text,
            QStringLiteral("Perpetual Inventory by Item \u2014 Period: 03/2005 \u2014 Type: Produce"));
}

// Exports the detail lines by location and the summary. Every row of the detail export repeats
// item and location, opening rows included, so that a row can be read by itself.
void tst_PeriodReports::perpetualExport()
{
    auto r = make(7, 0, int(F::Produce));
    print::RowTable t;
    r->exportRows(t);
    QCOMPARE(t.headings,
        (QStringList { "Item no.", "Description", "Location", "Type", "Date", "Transaction",
            "Quantity", "Balance" }));
    // The balance runs per location: Depot goes from -3.5 to -5 with 1.5 used, Main Kitchen from
    // 14.5 to 16. Together that is 11, the apples' closing balance. Eggs have no movements and
    // still get their opening row.
    QCOMPARE(rowsOf(t),
        (QStringList {
            "Opening Balance|A100|Apples|Depot|||||-3.5",
            "|A100|Apples|Depot|Usage|2005-03-08|Inventory Usage No: U1|1.5|-5",
            "Opening Balance|A100|Apples|Main Kitchen|||||14.5",
            "|A100|Apples|Main Kitchen|PO Receipt|2005-03-05|Receipt No: R2|4|18.5",
            "|A100|Apples|Main Kitchen|Adjust|2005-03-12|Spoiled|-2|16.5",
            "|A100|Apples|Main Kitchen|Sale|2005-03-20|Sale|1|15.5",
            "|A100|Apples|Main Kitchen|Mfg Receipt|2005-03-20|Made|0.5|16",
            "Opening Balance|E500|Eggs|Main Kitchen|||||7",
        }));
    // rowsOf() turns everything into text, so the cell itself is looked at here to make sure it
    // holds a date and not a string.
    QCOMPARE(t.rows.at(1).cells.at(4).typeId(), int(QMetaType::QDate));

    auto summary = make(11, F::Depot);
    print::RowTable s;
    summary->exportRows(s);
    // Only items kept at Depot appear. The report total adds the type totals column by column:
    // opening 0 + 2 - 3.5 = -1.5, usage 4 + 0 + 1.5 = 5.5, closing -4 + 2 - 5 = -7.
    QCOMPARE(rowsOf(s),
        (QStringList { "Group|Lunch||||||", "|1002|Lunch meal|0|0|0|4|-4",
            "Type Total:|||0|0|0|4|-4", "Group|Paper||||||", "|C300|Cups|2|0|0|0|2",
            "Type Total:|||2|0|0|0|2", "Group|Produce||||||", "|A100|Apples|-3.5|0|0|1.5|-5",
            "Type Total:|||-3.5|0|0|1.5|-5", "Report Total:|||-1.5|0|0|5.5|-7" }));
}

// The reports that print a line per item and location, where a page break can part a location line
// from its item number.
void tst_PeriodReports::perLocationPagesSayWhoseLinesTheyAre_data()
{
    QTest::addColumn<int>("index");
    QTest::newRow("perpetual-by-item-location") << 7;
    QTest::newRow("value-by-item-location") << 1;
    QTest::newRow("value-by-type-item-location") << 4;
}

void tst_PeriodReports::perLocationPagesSayWhoseLinesTheyAre()
{
    QFETCH(int, index);
    // Items at both locations, enough of them for several pages.
    for (int i = 0; i < 70; ++i) {
        // The number is padded to three digits, P000 to P069, so that sorting it as text keeps the
        // order of the ids.
        m_fx->addItem({ .id = 100 + i,
            .no = QStringLiteral("P%1").arg(i, 3, 10, QLatin1Char('0')),
            .description = QStringLiteral("Pantry item %1").arg(i),
            .type = F::Produce,
            .average = 1.0,
            .price = 0 });
        m_fx->addBalance(100 + i, F::Main, 1);
        m_fx->addBalance(100 + i, F::Depot, 2);
    }
    auto r = make(index);
    const print::Pages pages = r->render();
    QVERIFY(pages.size() >= 3);
    // Counts the pages that begin with the item the page before ended with. The limit at the end
    // is the 70 added items, the 7 of the data set and these repeats.
    int repeated = 0;
    for (int n = 0; n < pages.size(); ++n) {
        const auto locations = pages.at(n).itemsNamed(QStringLiteral("fldWarehouseName"));
        if (locations.isEmpty()) {
            QCOMPARE(n, pages.size() - 1); // only the last may hold totals alone
            continue;
        }
        // The first location line of the page has its item's number beside it.
        bool numbered = false;
        // Tops less than 0.5 apart count as the same line. Looking at all the numbers of the page
        // leaves open which one stands beside the location.
        for (const print::DrawItem& no : pages.at(n).itemsNamed(QStringLiteral("fldItemNo")))
            numbered = numbered || qAbs(no.rect.top() - locations.first().rect.top()) < 0.5;
        QVERIFY2(numbered, qPrintable(QStringLiteral("page %1").arg(n + 1)));
        const QString first = pages.at(n).itemsNamed(QStringLiteral("fldItemNo")).first().text;
        // last() needs a number on the page before. There is one, because a page without location
        // lines may only be the last, and every other page has just passed the check above.
        if (n > 0 && first == pages.at(n - 1).itemsNamed(QStringLiteral("fldItemNo")).last().text)
            ++repeated;
    }
    // An item number appears once per item, and again only where its lines go on over a page.
    QVERIFY(texts(pages, QStringLiteral("fldItemNo")).size() <= 70 + 7 + repeated);
}

// Value is quantity on hand times unit cost, rounded to cents: for the cups 2.5 x 0.333 = 0.8325,
// shown as 0.83. The quantities are not the closing balances of the period: the apples show 7 here
// and 11 in the perpetual report.
void tst_PeriodReports::valuePages()
{
    auto r = make(0);
    const print::Pages pages = r->render();
    QCOMPARE(texts(pages, QStringLiteral("fldItemNo")),
        (QStringList { "1001", "1002", "A100", "B200", "C300", "E500", "F600" }));
    QCOMPARE(texts(pages, QStringLiteral("fldQtyOnHand")),
        (QStringList { "-20", "-12", "7", "3", "2.5", "7", "5" }));
    // Unit costs print with two decimals, and with a third where it is needed, as in 0.333.
    QCOMPARE(texts(pages, QStringLiteral("fldUnitCost")),
        (QStringList { "0.00", "1.00", "0.50", "1.25", "0.333", "0.25", "0.80" }));
    QCOMPARE(texts(pages, QStringLiteral("fldItemValue")),
        (QStringList { "0.00", "(12.00)", "3.50", "3.75", "0.83", "1.75", "4.00" }));
    // The sum of the lines above, with the negative value in brackets taken off: 0 - 12 + 3.50 +
    // 3.75 + 0.83 + 1.75 + 4 = 1.83.
    QCOMPARE(texts(pages, QStringLiteral("fldReportTotal")), QStringList { "1.83" });
    QCOMPARE(texts(pages, QStringLiteral("lblReportTotal")), QStringList { "Report Total:" });
    // With a location, only that location's quantities are valued.
    auto depot = make(0, F::Depot);
    const print::Pages depotPages = depot->render();
    // The apples are at -3 in Depot, which gives -1.50 at a cost of 0.50, and the total is -4 -
    // 1.50 + 0.83 = -4.67.
    QCOMPARE(texts(depotPages, QStringLiteral("fldItemValue")),
        (QStringList { "(4.00)", "(1.50)", "0.83" }));
    QCOMPARE(texts(depotPages, QStringLiteral("fldReportTotal")), QStringList { "(4.67)" });
    // The total stands under the values.
    const print::DrawItem total
        = pages.first().itemsNamed(QStringLiteral("fldReportTotal")).first();
    const print::DrawItem value = pages.first().itemsNamed(QStringLiteral("fldItemValue")).first();
    QCOMPARE(total.rect.right(), value.rect.right());
    QVERIFY(total.rect.top()
        > pages.first().itemsNamed(QStringLiteral("fldItemValue")).last().rect.bottom());
}

// Splits the values by location, which must leave every higher total as it was: 1002 is -4 and -8
// and the apples are -1.50 and 5.00, giving the -12 and 3.50 of the report by item.
void tst_PeriodReports::valueByLocationItemTotals()
{
    auto r = make(1);
    const print::Pages pages = r->render();
    QCOMPARE(texts(pages, QStringLiteral("fldItemNo")),
        (QStringList { "1001", "1002", "A100", "B200", "C300", "E500", "F600" }));
    QCOMPARE(texts(pages, QStringLiteral("fldItemWhseValue")),
        (QStringList {
            "0.00", "(4.00)", "(8.00)", "(1.50)", "5.00", "3.75", "0.83", "1.75", "4.00" }));
    // Only the items at two locations have an item total.
    QCOMPARE(texts(pages, QStringLiteral("lblItemTotal")),
        (QStringList { "Item Total:", "Item Total:" }));
    QCOMPARE(texts(pages, QStringLiteral("fldItemTotal")), (QStringList { "(12.00)", "3.50" }));
    QCOMPARE(texts(pages, QStringLiteral("fldItemTotalQty")), (QStringList { "-12", "7" }));
    QCOMPARE(texts(pages, QStringLiteral("fldReportTotal")), QStringList { "1.83" });

    auto typed = make(4);
    const print::Pages typedPages = typed->render();
    // Produce is apples and eggs, 3.50 + 1.75 = 5.25. The other types have one item each, so their
    // totals equal that item's value.
    QCOMPARE(texts(typedPages, QStringLiteral("fldTypeTotal")),
        (QStringList { "4.00", "0.00", "3.75", "(12.00)", "0.83", "5.25" }));
    QCOMPARE(
        texts(typedPages, QStringLiteral("fldItemTotal")), (QStringList { "(12.00)", "3.50" }));
    QCOMPARE(texts(typedPages, QStringLiteral("fldReportTotal")), QStringList { "1.83" });
}

// The report by type prints no item lines, yet its values must be the same as the type totals of
// the detailed report, and so must the report total.
void tst_PeriodReports::valueByTypeTotalIsTheSumOfItsLines()
{
    auto r = make(2);
    const print::Pages pages = r->render();
    QCOMPARE(texts(pages, QStringLiteral("fldTypeName")),
        (QStringList { "Type 99", "Breakfast", "Dry Goods", "Lunch", "Paper", "Produce" }));
    QCOMPARE(texts(pages, QStringLiteral("fldTypeValue")),
        (QStringList { "4.00", "0.00", "3.75", "(12.00)", "0.83", "5.25" }));
    QCOMPARE(texts(pages, QStringLiteral("fldReportTotal")), QStringList { "1.83" });
    QVERIFY(texts(pages, QStringLiteral("fldItemNo")).isEmpty()); // no item lines
}

// Checks the rows of the export by their marks: a group row opens each type, and total rows close
// item, type and report.
void tst_PeriodReports::valueExport()
{
    auto r = make(4);
    print::RowTable t;
    r->exportRows(t);
    QCOMPARE(t.headings,
        (QStringList {
            "Item no.", "Description", "Location", "Quantity On Hand", "Unit Cost", "Value" }));
    const QStringList rows = rowsOf(t);
    // Flour is kept at one location only, so no item total stands between its line and the type
    // total.
    QCOMPARE(rows.mid(0, 3),
        (QStringList {
            "Group|Type 99|||||", "|F600|Flour|Main Kitchen|5|0.8|4", "Type Total:||||||4" }));
    QVERIFY(rows.contains(QStringLiteral("|1002|Lunch meal|Depot|-4|1|-4")));
    // An item total fills quantity and value but leaves the unit cost empty.
    QVERIFY(rows.contains(QStringLiteral("Item Total:||||-12||-12")));
    QCOMPARE(rows.last(), QStringLiteral("Report Total:||||||1.83"));
    QCOMPARE(rows.count(QStringLiteral("Item Total:||||7||3.5")), 1);

    auto byType = make(2);
    print::RowTable b;
    byType->exportRows(b);
    QCOMPARE(b.headings, (QStringList { "Type", "Value" }));
    // The export carries the rounded amounts: 0.83 for Paper, not 0.8325. The total is the exact
    // sum of what is listed, 1.83, where unrounded values would give 1.8325.
    QCOMPARE(rowsOf(b),
        (QStringList { "|Type 99|4", "|Breakfast|0", "|Dry Goods|3.75", "|Lunch|-12", "|Paper|0.83",
            "|Produce|5.25", "Report Total:||1.83" }));
}

// The report has two parts, the meals and the other costs. The total of the second, 1.60 + 2.50 +
// 0.75 = 4.85, is what the first shares out over the meals.
void tst_PeriodReports::costPerMealPagesAndExport()
{
    auto r = make(5);
    const print::Pages pages = r->render();
    QCOMPARE(texts(pages, QStringLiteral("fldMealType")), (QStringList { "Breakfast", "Lunch" }));
    QCOMPARE(texts(pages, QStringLiteral("fldMeals")), (QStringList { "20", "12" }));
    // 4.85 is shared by number of meals: 20 of 32 gives 3.03 and 12 of 32 gives 1.82, which add up
    // to 4.85 again.
    QCOMPARE(texts(pages, QStringLiteral("fldSharedCost")), (QStringList { "3.03", "1.82" }));
    // Lunch has 12.00 of its own on top of its share of 1.82, while breakfast has only its share.
    QCOMPARE(texts(pages, QStringLiteral("fldTotalCost")), (QStringList { "3.03", "13.82" }));
    QCOMPARE(texts(pages, QStringLiteral("fldCostPerMeal")), (QStringList { "0.152", "1.152" }));
    QCOMPARE(texts(pages, QStringLiteral("fldAveragePrice")), (QStringList { "4.50", "6.25" }));
    QCOMPARE(texts(pages, QStringLiteral("fldCostTotal")), QStringList { "16.85" });
    QCOMPARE(texts(pages, QStringLiteral("fldCostPerMealTotal")), QStringList { "0.527" });
    QCOMPARE(texts(pages, QStringLiteral("fldItemType")),
        (QStringList { "Type 99", "Dry Goods", "Produce" }));
    QCOMPARE(texts(pages, QStringLiteral("fldCost")), (QStringList { "1.60", "2.50", "0.75" }));
    QCOMPARE(texts(pages, QStringLiteral("fldOtherTotal")), QStringList { "4.85" });
    // Each part shows its own headings only.
    QCOMPARE(texts(pages, QStringLiteral("lblMeals")), QStringList { "Meals" });
    QCOMPARE(texts(pages, QStringLiteral("lblQuantityUsed")), QStringList { "Quantity Used" });
    QVERIFY(pages.first().contains(QStringLiteral("Period: 03/2005")));

    print::RowTable t;
    r->exportRows(t);
    const QStringList rows = rowsOf(t);
    QCOMPARE(rows.first(), QStringLiteral("Group|Meals||||||||"));
    // The cost per meal is worked out from the rounded cost, 3.03 / 20 = 0.1515, and is itself not
    // rounded in the export; the page shows 0.152.
    QCOMPARE(rows.at(1), QStringLiteral("|Breakfast|20|0|3.03|3.03|0.1515|4.5||"));
    // The totals are weighted by meals and are not averages of the lines: 16.85 / 32 = 0.5265625,
    // and (20 x 4.50 + 12 x 6.25) / 32 = 5.15625.
    QCOMPARE(rows.at(3), QStringLiteral("Total|All Meals|32|12|4.85|16.85|0.5265625|5.15625||"));
    // Both parts share one table of nine columns. The meals leave the last two empty, and the
    // total of the other costs stands in the last.
    QCOMPARE(rows.last(), QStringLiteral("Total|Total Other Costs||||||||4.85"));
}

// The class with Q_OBJECT is defined in this .cpp, so the moc file has to be included after it.
// Without that the meta-object code is missing and the test does not link.
QTEST_MAIN(tst_PeriodReports)
#include "tst_PeriodReports.moc"
