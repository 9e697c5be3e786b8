// The items, item types and vendors list reports: rows, order, columns and the printer check.

#include "pantrio/browse/PreviewForm.h"
#include "pantrio/masters/ItemTypesReport.h"
#include "pantrio/masters/ItemsReport.h"
#include "pantrio/masters/VendorsReport.h"
#include "platform/db/EngineError.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/print/PrinterService.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedPrompter.h"
#include "tests/pantrio/reports/ReportsFixture.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

using print::PrinterService;

// The application object lives for the whole run, while database and printer setting are made anew
// for each test or data row. Previews belong to the application, not to the fixture, so they must
// be closed between tests.
class tst_ListReports : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void itemsFollowTheListsOrderAndFilter_data();
    void itemsFollowTheListsOrderAndFilter();
    void itemsShowPricesAndCostsInTheirFormats();
    void itemsPreviewWithoutPrinterCheck();
    void itemTypesListEveryTypeByName();
    void vendorsFollowTheListAndWrapNotes();
    void listsThatCheckThePrinterStopWithoutOne_data();
    void listsThatCheckThePrinterStopWithoutOne();
    void paperFollowsTheA4Flag();
    void badOrderReachesTheCallerAndOpensNoPreview();

private:
    // Counts the previews held directly by the application, hidden ones included.
    static int previewCount();
    static void closeAll();

    // Declared before the fixture and therefore destroyed after it; the previews under test are
    // its children.
    std::unique_ptr<ui::Application> m_app;
    std::unique_ptr<ReportsFixture> m_fx;
};

// Runs once before the tests. The title set here is the first part of the preview caption that a
// later test compares.
void tst_ListReports::initTestCase()
{
    m_app = std::make_unique<ui::Application>();
    m_app->setTitle(QStringLiteral("Brovane"));
}

// Pretends a printer with letter paper is present, so results do not depend on the machine, and
// then stores three types and four items.
void tst_ListReports::init()
{
    PrinterService::setOverride(QStringLiteral("Office Laser"), PrinterService::PaperLetter);
    m_fx = std::make_unique<ReportsFixture>();
    PANTRIO_REQUIRE_DB(m_fx->tdb());
    m_fx->addItemType({ .id = 1, .name = QStringLiteral("Produce") });
    m_fx->addItemType({ .id = 2, .name = QStringLiteral("Dairy") });
    // In lower case, so an order by character code would wrongly put it after Dairy and Produce.
    m_fx->addItemType({ .id = 3, .name = QStringLiteral("bakery") });
    m_fx->addItem({ .id = 10,
        .no = QStringLiteral("100"),
        .description = QStringLiteral("Zucchini"),
        .type = 1,
        .average = 1.25,
        .standard = 1.2,
        .price = 2.5 });
    // Values picked for their formats: a cost with more decimals than are shown, a negative cost
    // and a price above one thousand. It is also the one item with a tax code.
    m_fx->addItem({ .id = 11,
        .no = QStringLiteral("101"),
        .description = QStringLiteral("apples"),
        .type = 1,
        .average = 1.234567,
        .standard = -0.5,
        .price = 1234.5,
        .suspended = false,
        .taxCodes = QStringLiteral("G") });
    // The suspended item of type 1, which the combined filter has to leave out.
    m_fx->addItem({ .id = 12,
        .no = QStringLiteral("102"),
        .description = QStringLiteral("Carrots"),
        .type = 1,
        .average = 0.5,
        .standard = 0.45,
        .price = 0.99,
        .suspended = true });
    // The one item of type 2. It has the lowest number, so it comes first once a type filter is
    // off.
    m_fx->addItem({ .id = 13,
        .no = QStringLiteral("090"),
        .description = QStringLiteral("Milk 2%"),
        .type = 2,
        .average = 2.05,
        .standard = 2,
        .price = 3.1 });
}

// Previews go first, because they were built on the fixture's database; the printer setting is
// given back at the end.
void tst_ListReports::cleanup()
{
    closeAll();
    m_fx.reset();
    PrinterService::clearOverride();
}

int tst_ListReports::previewCount()
{
    return int(ui::Application::instance()
                   ->findChildren<TfrmPreview*>(QString(), Qt::FindDirectChildrenOnly)
                   .size());
}

// The search returns its own list, so closing windows during the loop is harmless to it.
void tst_ListReports::closeAll()
{
    for (TfrmPreview* f : ui::Application::instance()->findChildren<TfrmPreview*>(
             QString(), Qt::FindDirectChildrenOnly))
        f->close();
    // Carries out deletions that closing has put off to the event loop; without it such previews
    // could still be counted in the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// By number the items are 090 Milk, 100 Zucchini, 101 apples and 102 Carrots; by description they
// follow the alphabet without regard to case. The expected lists come from these two orders.
void tst_ListReports::itemsFollowTheListsOrderAndFilter_data()
{
    QTest::addColumn<QString>("index");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("filtered");
    QTest::addColumn<QStringList>("descriptions");
    QTest::newRow("one-type-by-description")
        << "ItemDescription1"
        << "(ItemTypeID = 1)" << true << QStringList { "apples", "Carrots", "Zucchini" };
    QTest::newRow("one-type-by-item-no")
        << "ITEMNO"
        << "(ItemTypeID = 1)" << true << QStringList { "Zucchini", "apples", "Carrots" };
    // The filter text is passed but switched off, so Milk of type 2 appears as well.
    QTest::newRow("filter-switched-off")
        << "ITEMNO"
        << "(ItemTypeID = 1)" << false
        << QStringList { "Milk 2%", "Zucchini", "apples", "Carrots" };
    // Carrots is the suspended item, so two of the three items of type 1 remain.
    QTest::newRow("type-and-not-suspended") << "ItemDescription1"
                                            << "(ItemTypeID = 1) AND (Suspended = false)" << true
                                            << QStringList { "apples", "Zucchini" };
}

// Checks what the report's table was given and then what was printed, so a setting that is
// accepted but not applied is still caught.
void tst_ListReports::itemsFollowTheListsOrderAndFilter()
{
    QFETCH(QString, index);
    QFETCH(QString, filter);
    QFETCH(bool, filtered);
    QFETCH(QStringList, descriptions);
    TfrmPreview* frm = TrptItems::PreviewList(m_fx->db(), false, index, filter, filtered);
    QVERIFY(frm);
    QVERIFY(frm->isVisible());
    QCOMPARE(frm->windowTitle(), QStringLiteral("Brovane Reports"));
    auto* report = qobject_cast<TrptItems*>(frm->report());
    QVERIFY(report);
    // The index name is kept exactly as passed, in whatever case the caller wrote it.
    QCOMPARE(report->tblItem->indexName(), index);
    QCOMPARE(report->tblItem->filter(), filter);
    QCOMPARE(report->tblItem->filtered(), filtered);
    // Collected from the drawn pages in order, so both the choice of rows and their sequence are
    // compared.
    QCOMPARE(
        ReportsFixture::texts(frm->pages(), QStringLiteral("fldItemDescription")), descriptions);
    const print::Page& page = frm->pages().first();
    QVERIFY(page.contains(QStringLiteral("Items")));
    for (const char* heading :
        { "Item no.", "Description", "Unit Price", "Tax", "Wgt Av Cost", "Stnd Cost" })
        QVERIFY2(page.contains(QLatin1String(heading)), heading);
}

// Checks first the text of each column row by row, then where the texts stand on the page.
void tst_ListReports::itemsShowPricesAndCostsInTheirFormats()
{
    TfrmPreview* frm
        = TrptItems::PreviewList(m_fx->db(), false, QStringLiteral("ITEMNO"), QString(), false);
    const print::Pages& pages = frm->pages();
    // Rows by item no.: 090 Milk, 100 Zucchini, 101 apples, 102 Carrots.
    QCOMPARE(ReportsFixture::texts(pages, QStringLiteral("fldItemNo")),
        (QStringList { "090", "100", "101", "102" }));
    QCOMPARE(ReportsFixture::texts(pages, QStringLiteral("fldUnitPrice")),
        (QStringList { "3.10", "2.50", "1,234.50", "0.99" }));
    // Costs show at least two decimals and here up to five: 0.5 becomes 0.50 and 1.234567 is
    // rounded to 1.23457.
    QCOMPARE(ReportsFixture::texts(pages, QStringLiteral("fldWgtAvgCost")),
        (QStringList { "2.05", "1.25", "1.23457", "0.50" }));
    // A negative amount is shown in parentheses, without a minus sign.
    QCOMPARE(ReportsFixture::texts(pages, QStringLiteral("fldStandardCost")),
        (QStringList { "2.00", "1.20", "(0.50)", "0.45" }));
    // Four rows but one text: items without tax codes add no entry to this list.
    QCOMPARE(ReportsFixture::texts(pages, QStringLiteral("fldTaxCodes")), QStringList { "G" });
    // Each value stands in its heading's column, numbers against its right edge.
    const print::Page& page = pages.first();
    for (const char* column :
        { "ItemNo", "ItemDescription", "UnitPrice", "WgtAvgCost", "StandardCost" }) {
        const print::DrawItem heading
            = page.itemsNamed(QStringLiteral("lbl") + QLatin1String(column)).first();
        for (const print::DrawItem& value :
            page.itemsNamed(QStringLiteral("fld") + QLatin1String(column))) {
            // A value's box must share both edges with its heading's box, so the two line up
            // whatever the text width.
            QCOMPARE(value.rect.left(), heading.rect.left());
            QCOMPARE(value.rect.right(), heading.rect.right());
            QVERIFY(value.rect.top() > heading.rect.bottom());
        }
    }
    // Columns do not overlap.
    qreal right = -1;
    for (const char* column :
        { "ItemNo", "ItemDescription", "UnitPrice", "TaxCodes", "WgtAvgCost", "StandardCost" }) {
        const print::DrawItem heading
            = page.itemsNamed(QStringLiteral("lbl") + QLatin1String(column)).first();
        // Each heading must begin strictly to the right of the previous one's end; the column name
        // is printed on failure.
        QVERIFY2(heading.rect.left() > right, column);
        right = heading.rect.right();
    }
    // Positions count from the page edge, so the left margin is added to the content width.
    QVERIFY(right <= frm->report()->contentWidth() + frm->report()->margins().left());
}

// Takes away the printer set in init. This list must still open its preview without a message,
// unlike the two lists tested further down.
void tst_ListReports::itemsPreviewWithoutPrinterCheck()
{
    PrinterService::setOverride(QString());
    ui::ScriptedPrompter prompter;
    TfrmPreview* frm = TrptItems::PreviewList(m_fx->db(), false, QString(), QString(), false);
    QVERIFY(frm);
    QVERIFY(prompter.prompts().isEmpty());
}

void tst_ListReports::itemTypesListEveryTypeByName()
{
    TfrmPreview* frm = TrptItemTypes::PreviewList(m_fx->db(), false);
    QVERIFY(frm);
    auto* report = qobject_cast<TrptItemTypes*>(frm->report());
    QVERIFY(report);
    // Two lines, a selection and an order, so there is no line for a condition and every type is
    // listed.
    QCOMPARE(report->qryItemType->sql().size(), 2);
    QVERIFY(report->qryItemType->sql().at(0).startsWith(QStringLiteral("SELECT * FROM ")));
    QVERIFY(report->qryItemType->sql().at(1).startsWith(QStringLiteral("ORDER BY ")));
    QCOMPARE(ReportsFixture::texts(frm->pages(), QStringLiteral("fldTypeName")).size(), 3);
    QStringList names = ReportsFixture::texts(frm->pages(), QStringLiteral("fldTypeName"));
    QStringList sorted = names;
    // Builds the expected order from the printed names themselves, ignoring case: bakery, Dairy,
    // Produce. The count of 3 above guards against missing rows, which this comparison could not
    // see.
    std::sort(sorted.begin(), sorted.end(),
        [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    QCOMPARE(names, sorted);
    QVERIFY(frm->pages().first().contains(QStringLiteral("Item Types")));
    QVERIFY(frm->pages().first().contains(QStringLiteral("Name")));
}

// Covers order, empty fields, a note too long for one line, and the filter.
void tst_ListReports::vendorsFollowTheListAndWrapNotes()
{
    const QString notes
        = QStringLiteral("Delivers Tuesdays and Fridays before nine; call ahead when the order is "
                         "larger than two pallets, and ask for Maria at the dock.");
    m_fx->addVendor({ .id = 1,
        .no = QStringLiteral("V-200"),
        .name = QStringLiteral("Valley Farms"),
        .phone = QStringLiteral("555-0101"),
        .notes = QString() });
    m_fx->addVendor({ .id = 2,
        .no = QStringLiteral("V-100"),
        .name = QStringLiteral("acme foods"),
        .phone = QStringLiteral("555-0199"),
        .notes = notes });
    m_fx->addVendor({ .id = 3,
        .no = QStringLiteral("V-300"),
        .name = QStringLiteral("Baker Bros"),
        .phone = QString(),
        .notes = QStringLiteral("Bread") });
    TfrmPreview* frm = TrptVendors::PreviewList(
        m_fx->db(), false, QStringLiteral("VENDORNAME1"), QString(), false);
    QVERIFY(frm);
    const print::Pages& pages = frm->pages();
    // By name without regard to case, which brings the lower-case vendor first; the numbers below
    // then follow as V-100, V-300, V-200.
    QCOMPARE(ReportsFixture::texts(pages, QStringLiteral("fldVendorName")),
        (QStringList { "acme foods", "Baker Bros", "Valley Farms" }));
    QCOMPARE(ReportsFixture::texts(pages, QStringLiteral("fldVendorNo")),
        (QStringList { "V-100", "V-300", "V-200" }));
    // Two phones for three vendors: the empty one yields no text.
    QCOMPARE(ReportsFixture::texts(pages, QStringLiteral("fldPhone")),
        (QStringList { "555-0199", "555-0101" }));
    for (const char* heading : { "Vendors", "Vendor no.", "Name", "Phone", "Notes" })
        QVERIFY2(pages.first().contains(QLatin1String(heading)), heading);
    // The long note is shown whole, wrapped, and the row after it starts below it.
    const print::DrawItem note = pages.first().find(notes).first();
    QVERIFY(note.flags & Qt::TextWordWrap);
    // Measures the height the text needs at the width it was given, which the drawn box must at
    // least reach.
    const qreal noteHeight = print::Report::measure(note.font, notes, note.rect.width()).height();
    QVERIFY(note.rect.height() >= noteHeight);
    // Position 1 is the second vendor printed, the row right after the long note.
    const print::DrawItem after = pages.first().itemsNamed(QStringLiteral("fldVendorName")).at(1);
    QVERIFY(after.rect.top() >= note.rect.top() + noteHeight);
    // The filter the list passes is obeyed.
    TfrmPreview* filtered = TrptVendors::PreviewList(m_fx->db(), false, QStringLiteral("VENDORNO"),
        QStringLiteral("(VendorNo <> 'V-300')"), true);
    QCOMPARE(ReportsFixture::texts(filtered->pages(), QStringLiteral("fldVendorNo")),
        (QStringList { "V-100", "V-200" }));
    // The first preview is still open, so a second one does not replace it.
    QCOMPARE(previewCount(), 2); // several previews at once
}

void tst_ListReports::listsThatCheckThePrinterStopWithoutOne_data()
{
    QTest::addColumn<QString>("list");
    QTest::newRow("item-types") << "types";
    QTest::newRow("vendors") << "vendors";
}

// With no printer, each list returns null, opens no window and gives one message. The prompter is
// created before the call so that it receives the message.
void tst_ListReports::listsThatCheckThePrinterStopWithoutOne()
{
    QFETCH(QString, list);
    PrinterService::setOverride(QString());
    ui::ScriptedPrompter prompter;
    TfrmPreview* frm = list == QLatin1String("types")
        ? TrptItemTypes::PreviewList(m_fx->db(), false)
        : TrptVendors::PreviewList(m_fx->db(), false, QString(), QString(), false);
    QVERIFY(!frm);
    QCOMPARE(previewCount(), 0);
    QCOMPARE(prompter.texts(),
        QStringList { QStringLiteral(
            "You do not have a default printer defined.\r\rTo preview or print reports "
            "a printer must be defined, though not necessarily attached.") });
}

// Heights are in points: letter paper is 11 inches, 11 × 72 = 792, and A4 is 297 mm, which rounds
// to 842.
void tst_ListReports::paperFollowsTheA4Flag()
{
    TfrmPreview* letter = TrptItems::PreviewList(m_fx->db(), false, QString(), QString(), false);
    TfrmPreview* a4 = TrptItems::PreviewList(m_fx->db(), true, QString(), QString(), false);
    QCOMPARE(qRound(letter->pages().first().size().height()), 792);
    QCOMPARE(qRound(a4->pages().first().size().height()), 842);
    // The last column still fits inside the narrower A4 margins.
    const print::DrawItem last
        = a4->pages().first().itemsNamed(QStringLiteral("lblStandardCost")).first();
    // A4 is 595 points wide when rounded; the extra half point allows for that rounding.
    QVERIFY(last.rect.right() <= 595 - a4->report()->margins().right() + 0.5);
}

// The engine's error must pass through PreviewList to the caller, and no preview may be left
// behind.
void tst_ListReports::badOrderReachesTheCallerAndOpensNoPreview()
{
    // Set in the handler, so a call that returns normally leaves it false and fails the check
    // below.
    bool thrown = false;
    try {
        TrptItems::PreviewList(m_fx->db(), false, QStringLiteral("NOSUCHINDEX"), QString(), false);
    } catch (const db::EngineError&) {
        thrown = true;
    }
    QVERIFY(thrown);
    QCOMPARE(previewCount(), 0);
}

QTEST_MAIN(tst_ListReports)
#include "tst_ListReports.moc"
