// The "Inventory Reports" wizard: its steps, options, period boxes, printer check and Preview.

#include "PeriodReportsFixture.h"
#include "pantrio/browse/PreviewForm.h"
#include "pantrio/data/LookUpsDataInv.h"
#include "pantrio/reports/InvReportsForm.h"
#include "pantrio/reports/PerpetualReports.h"
#include "pantrio/reports/ValueReports.h"
#include "platform/db/Table.h"
#include "platform/print/PrinterService.h"
#include "platform/ui/Application.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/ScriptedPrompter.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <memory>

using F = PeriodReportsFixture;
using print::PrinterService;

// The wizard has two steps, a list of reports and a page of options, and one button serves as Next
// on the first and Preview on the second. The tests drive it through real clicks and keys, then
// look at the messages in m_prompter and at the preview windows under m_app. The report inside a
// preview shows which options were handed over.
class tst_InvReportsForm : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void defaultPeriod_data();
    void defaultPeriod();
    void stepsAndButtons();
    void optionsShownForEachReport_data();
    void optionsShownForEachReport();
    void periodBoxChecksOnLeaving_data();
    void periodBoxChecksOnLeaving();
    void yearBoxTakesTwoDigits_data();
    void yearBoxTakesTwoDigits();
    void previewRefusesABadPeriodReachedByEnter();
    void previewHandsTheOptionsOver();
    void periodRange_data();
    void periodRange();
    void previewOfAReportThatTakesNoType();
    void noPrinterNoReport();
    void cancelAndEscapeHide();
    void showingAgainStartsOver();

private:
    TfrmInvReports* open(int row = 0, bool toOptions = false);
    void setCompanyDefaults(int period, int year);
    // Previews are direct children of the application window and are listed in the order they were
    // added, so last() is the newest one.
    QList<TfrmPreview*> previews() const
    {
        return m_app->findChildren<TfrmPreview*>(QString(), Qt::FindDirectChildrenOnly);
    }

    std::unique_ptr<F> m_fx;
    std::unique_ptr<TdmLookUpsInv> m_lookups;
    std::unique_ptr<db::Table> m_company;
    std::unique_ptr<ui::Application> m_app;
    std::unique_ptr<ui::ScriptedPrompter> m_prompter;
    // A plain pointer, because the form belongs to m_app as its parent. It dangles once m_app is
    // gone, so cleanup() sets it back to null.
    TfrmInvReports* m_form = nullptr;
};

// Runs before each test row. The company row has 0 for both default period fields, meaning none is
// set, so the wizard falls back on the current date unless a test calls setCompanyDefaults().
void tst_InvReportsForm::init()
{
    m_fx = std::make_unique<F>();
    PANTRIO_REQUIRE_DB(m_fx->tdb());
    m_fx->handWorked();
    m_fx->insert("Company",
        { "CompanyNo", "CompanyName", "FiscalYear", "DefaultPeriodYYYY", "DefaultPeriodPP" },
        { 1, QStringLiteral("Meals on Wheels"), 2005, 0, 0 });
    m_lookups = std::make_unique<TdmLookUpsInv>(m_fx->db());
    m_company = std::make_unique<db::Table>(m_fx->db(), QStringLiteral("Company"));
    m_company->open();
    m_app = std::make_unique<ui::Application>();
    m_app->setTitle(QStringLiteral("Brovane"));
    m_prompter = std::make_unique<ui::ScriptedPrompter>();
    PrinterService::setOverride(QStringLiteral("Office Laser"), PrinterService::PaperLetter);
    // The form is created here but not shown. It takes its period when it is shown, so a test can
    // still change the company defaults before calling open().
    m_form = new TfrmInvReports(m_fx->db(), *m_lookups, m_company.get(), false, m_app.get());
    // Replaces the form's clock, so the fallback period is 3/2005 on whatever day the test runs.
    // Many expected values below rest on it.
    m_form->today = [] { return QDate(2005, 3, 15); };
}

// The form refers to the lookups, the company table and the database, so the application window
// that owns it has to go before them.
void tst_InvReportsForm::cleanup()
{
    m_app.reset(); // the screens before the data they show
    m_form = nullptr;
    m_prompter.reset();
    m_company.reset();
    m_lookups.reset();
    m_fx.reset();
    PrinterService::clearOverride();
}

// Writes the defaults straight into the database. There is no WHERE because the table has a single
// row. The names go through the dialect's own quoting, since their mixed case would not survive
// unquoted on some databases, and the two numbers are bound as parameters.
void tst_InvReportsForm::setCompanyDefaults(int period, int year)
{
    m_fx->db().exec(
        QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ?")
            .arg(m_fx->db().dialect().quoteIdentifier(QStringLiteral("Company")),
                m_fx->db().dialect().quoteIdentifier(QStringLiteral("DefaultPeriodPP")),
                m_fx->db().dialect().quoteIdentifier(QStringLiteral("DefaultPeriodYYYY"))),
        { period, year });
}

// Shows the form, picks a row and on request goes on to the options. The click on Next assumes
// that the form stands on the list, which holds for a new form and for one shown again after
// hiding. On the options page the same click would start a preview.
TfrmInvReports* tst_InvReportsForm::open(int row, bool toOptions)
{
    m_form->show();
    // The tests compare QApplication::focusWidget(), which is null unless one of the application's
    // windows is active.
    QApplication::setActiveWindow(m_form);
    m_form->lstReports->setCurrentRow(row);
    if (toOptions)
        QTest::mouseClick(m_form->btnNext, Qt::LeftButton);
    return m_form;
}

void tst_InvReportsForm::defaultPeriod_data()
{
    QTest::addColumn<int>("companyPeriod");
    QTest::addColumn<int>("companyYear");
    QTest::addColumn<int>("period");
    QTest::addColumn<int>("year");
    // Nothing is set for the company, so both numbers come from the fixed date of 15 March 2005.
    QTest::newRow("none-set-today") << 0 << 0 << 3 << 2005;
    QTest::newRow("organisation-default") << 11 << 2004 << 11 << 2004;
    // Period and year fall back separately: the period 7 is kept, and the missing year is taken
    // from the fixed date.
    QTest::newRow("period-only") << 7 << 0 << 7 << 2005;
}

void tst_InvReportsForm::defaultPeriod()
{
    QFETCH(int, companyPeriod);
    QFETCH(int, companyYear);
    QFETCH(int, period);
    QFETCH(int, year);
    // This has to come before open(), which makes the form read its period. The form already
    // existed at this point, so the test also shows that the values are not fixed when it is
    // created.
    setCompanyDefaults(companyPeriod, companyYear);
    open();
    QCOMPARE(m_form->period(), period);
    QCOMPARE(m_form->year(), year);
    QCOMPARE(m_form->editPeriod->text(), QString::number(period));
    QCOMPARE(m_form->editYear->text(), QString::number(year));
}

void tst_InvReportsForm::stepsAndButtons()
{
    open();
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Inventory Reports"));
    QCOMPARE(m_form->lblChoose->text(), QStringLiteral("Choose a report."));
    // The rows are numbered 0 to 11, and other tests pick reports by these numbers. A change in
    // the order of the list would make them test a different report.
    QCOMPARE(m_form->lstReports->count(), 12);
    QCOMPARE(m_form->lstReports->item(0)->text(), QStringLiteral("Value by Item"));
    QCOMPARE(m_form->lstReports->item(5)->text(), QStringLiteral("Cost per Meal"));
    QCOMPARE(
        m_form->lstReports->item(11)->text(), QStringLiteral("Perpetual Summary by Type /Item"));
    QCOMPARE(m_form->selectedReport(), 0);
    // There is no step before the list, so Back is disabled here and becomes enabled on the
    // options page.
    QVERIFY(!m_form->btnBack->isEnabled());
    QCOMPARE(m_form->btnNext->text(), QStringLiteral("&Next >"));
    QCOMPARE(m_form->btnBack->text(), QStringLiteral("< &Back"));
    QVERIFY(m_form->btnNext->isDefault());
    QCOMPARE(QApplication::focusWidget(), m_form->lstReports);

    // A double-click acts as Next.
    m_form->lstReports->setCurrentRow(6);
    QListWidgetItem* item = m_form->lstReports->item(6);
    // The rectangle is in the coordinates of the list's viewport, so the mouse events are sent
    // there and not to the list widget. A single click comes first, as it does in a real
    // double-click.
    const QRect r = m_form->lstReports->visualItemRect(item);
    QTest::mouseClick(m_form->lstReports->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(m_form->lstReports->viewport(), Qt::LeftButton, {}, r.center());
    QVERIFY(m_form->isOnOptions());
    QCOMPARE(m_form->lblTitle->text(), QStringLiteral("Perpetual by Item"));
    // The same button now reads Preview, so its text tells the user which step a click will take.
    QCOMPARE(m_form->btnNext->text(), QStringLiteral("&Preview"));
    QVERIFY(m_form->btnBack->isEnabled());

    QTest::mouseClick(m_form->btnBack, Qt::LeftButton);
    QVERIFY(!m_form->isOnOptions());
    QCOMPARE(m_form->btnNext->text(), QStringLiteral("&Next >"));
    QVERIFY(!m_form->btnBack->isEnabled());
    // The focus returns to the list, so the arrow keys can pick another report at once.
    QCOMPARE(QApplication::focusWidget(), m_form->lstReports);
}

void tst_InvReportsForm::optionsShownForEachReport_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("location");
    QTest::addColumn<bool>("itemType");
    QTest::addColumn<bool>("period");
    // The object name of the widget that has the focus on arrival: the topmost option shown, or
    // the button when the report has no options. A period, where there is one, comes before the
    // location.
    QTest::addColumn<QString>("focus");
    QTest::newRow("0-value-by-item") << 0 << true << true << false << "cboLocation";
    // A report already split by location offers no choice of location, and one split by type
    // offers no choice of type. Row 4 is split by both and so shows neither.
    QTest::newRow("1-value-by-item-location") << 1 << false << true << false << "cboItemType";
    QTest::newRow("2-value-by-type") << 2 << true << false << false << "cboLocation";
    QTest::newRow("4-no-options-the-button") << 4 << false << false << false << "btnNext";
    QTest::newRow("5-cost-per-meal") << 5 << true << false << true << "editPeriod";
    QTest::newRow("6-perpetual-by-item") << 6 << true << true << true << "editPeriod";
    QTest::newRow("9-perpetual-type-item-location") << 9 << false << false << true << "editPeriod";
}

void tst_InvReportsForm::optionsShownForEachReport()
{
    QFETCH(int, row);
    QFETCH(bool, location);
    QFETCH(bool, itemType);
    QFETCH(bool, period);
    QFETCH(QString, focus);
    // Goes through the list and Next as a user would, because the options are shown or hidden for
    // the chosen row on the way to that page.
    open(row, true);
    QCOMPARE(m_form->cboLocation->isVisible(), location);
    QCOMPARE(m_form->cboLocation->isEnabled(), location);
    QCOMPARE(m_form->lblLocation->isVisible(), location);
    QCOMPARE(m_form->cboItemType->isVisible(), itemType);
    QCOMPARE(m_form->lblItemType->isVisible(), itemType);
    QCOMPARE(m_form->editPeriod->isVisible(), period);
    QCOMPARE(m_form->editYear->isVisible(), period);
    QCOMPARE(m_form->editPeriod->isEnabled(), period);
    QCOMPARE(m_form->editToPeriod->isVisible(), period);
    QCOMPARE(m_form->editToYear->isVisible(), period);
    // The buddy is the box that a label's shortcut key moves to. It is checked for every row, even
    // where the label and its box are hidden.
    QCOMPARE(m_form->lblTo->buddy(), m_form->editToPeriod);
    QCOMPARE(m_form->lblPeriod->text(), QStringLiteral("Period:"));
    QCOMPARE(m_form->lblPeriod->buddy(), m_form->editPeriod);
    QCOMPARE(m_form->lblLocation->buddy(), m_form->cboLocation);
    QCOMPARE(m_form->lblItemType->buddy(), m_form->cboItemType);
    QCOMPARE(m_form->lblYear->buddy(), m_form->editYear);
    // Stops the test when nothing has the focus; the next line would otherwise follow a null
    // pointer.
    QVERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    // The shown options stand one below the other: period, location, item type.
    QList<QWidget*> shown;
    // Collects the visible boxes in the order they should stand. The casts are needed because the
    // three have different types and the list needs a common one.
    for (QWidget* w :
        { static_cast<QWidget*>(m_form->editPeriod), static_cast<QWidget*>(m_form->cboLocation),
            static_cast<QWidget*>(m_form->cboItemType) })
        if (w->isVisible())
            shown << w;
    // Positions are mapped to the form, so boxes inside different containers can be compared. With
    // fewer than two boxes shown, as in row 4, the loop has nothing to check.
    for (int i = 1; i < shown.size(); ++i)
        QVERIFY(shown.at(i)->mapTo(m_form, QPoint()).y()
            > shown.at(i - 1)->mapTo(m_form, QPoint()).y());
}

void tst_InvReportsForm::periodBoxChecksOnLeaving_data()
{
    // The rows lie on both sides of each limit: 1 and 12 pass, 0 and 13 do not. Letters and an
    // empty box are refused with the same message.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("1") << "1" << true;
    QTest::newRow("12") << "12" << true;
    QTest::newRow("13") << "13" << false;
    QTest::newRow("0") << "0" << false;
    QTest::newRow("letters") << "ab" << false;
    QTest::newRow("empty") << "" << false;
}

void tst_InvReportsForm::periodBoxChecksOnLeaving()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    // Row 6 is used because it shows the period, and the period box has the focus on arrival.
    open(6, true);
    QCOMPARE(QApplication::focusWidget(), m_form->editPeriod);
    // On entry it shows the stored period, selected.
    QCOMPARE(m_form->editPeriod->text(), QStringLiteral("3"));
    // Since the text is selected on entry, a single Backspace empties the box and typing replaces
    // the old value.
    QCOMPARE(m_form->editPeriod->selectedText(), QStringLiteral("3"));
    QTest::keyClick(m_form->editPeriod, Qt::Key_Backspace);
    QTest::keyClicks(m_form->editPeriod, typed);
    // Tab moves the focus away, and losing the focus is what starts the check.
    QTest::keyClick(m_form->editPeriod, Qt::Key_Tab);
    if (accepted) {
        QVERIFY(m_prompter->prompts().isEmpty());
        QCOMPARE(m_form->period(), typed.toInt());
        QVERIFY(QApplication::focusWidget() != m_form->editPeriod);
    } else {
        QCOMPARE(
            m_prompter->texts(), QStringList { QStringLiteral("Period must be between 1 and 12") });
        // A refused value keeps the user in the box: the focus comes back although Tab was
        // pressed.
        QCOMPARE(QApplication::focusWidget(), m_form->editPeriod);
        // The text is selected again only after pending events have run, so they are processed
        // before the selection is checked. The refused text stays in the box, ready to be
        // overtyped.
        QCoreApplication::processEvents();
        QCOMPARE(m_form->editPeriod->selectedText(), typed);
        // The stored period is still 3; a refused entry changes what is displayed and not the
        // value that reports use.
        QCOMPARE(m_form->period(), 3);
    }
}

void tst_InvReportsForm::yearBoxTakesTwoDigits_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("year"); // 0: refused
    QTest::newRow("untouched") << QString() << 2005;
    QTest::newRow("07") << "07" << 2007;
    QTest::newRow("7") << "7" << 2007;
    // The century turns between 49 and 50: 49 becomes 2049 and 50 becomes 1950. A single digit
    // counts as well, so 7 gives 2007.
    QTest::newRow("49") << "49" << 2049;
    QTest::newRow("50") << "50" << 1950;
    QTest::newRow("99") << "99" << 1999;
    // Four digits are refused even though the box shows the year in full once it is left. On entry
    // it goes back to two digits, which is the form the user is expected to type.
    QTest::newRow("four-digits") << "2006" << 0;
    QTest::newRow("letters") << "yy" << 0;
}

void tst_InvReportsForm::yearBoxTakesTwoDigits()
{
    QFETCH(QString, typed);
    QFETCH(int, year);
    open(6, true);
    // Entering the box changes its text from the full year to the last two digits, so the focus
    // has to be set before the text is compared.
    m_form->editYear->setFocus();
    // On entry: the last two digits of the stored year, selected.
    QCOMPARE(m_form->editYear->text(), QStringLiteral("05"));
    QCOMPARE(m_form->editYear->selectedText(), QStringLiteral("05"));
    // The untouched row types nothing and leaves with "05" in the box, which must come back as
    // 2005 without a message.
    if (!typed.isEmpty()) {
        QTest::keyClick(m_form->editYear, Qt::Key_Backspace);
        QTest::keyClicks(m_form->editYear, typed);
    }
    m_form->cboLocation->setFocus(); // leaving it
    if (year) {
        QVERIFY2(m_prompter->prompts().isEmpty(), qPrintable(m_prompter->lastText()));
        QCOMPARE(m_form->year(), year);
        QCOMPARE(m_form->editYear->text(), QString::number(year)); // shown in full
    } else {
        // The carriage return is the line break inside the message. Comparing the complete list
        // also proves that the message appeared only once.
        QCOMPARE(m_prompter->texts(),
            QStringList { QStringLiteral("Period invalid...\rEnter year as 2 digits") });
        QCOMPARE(QApplication::focusWidget(), m_form->editYear);
        // After a refusal the year from before the entry is kept, as with the period.
        QCOMPARE(m_form->year(), 2005);
    }
}

// Enter presses the default button while the focus stays in the box, so the check made on leaving
// does not run first. Preview has to check the period itself, or 13 would reach the report.
void tst_InvReportsForm::previewRefusesABadPeriodReachedByEnter()
{
    open(6, true);
    QTest::keyClick(m_form->editPeriod, Qt::Key_Backspace);
    QTest::keyClicks(m_form->editPeriod, QStringLiteral("13"));
    QTest::keyClick(m_form->editPeriod, Qt::Key_Return); // Preview, the default button
    QCOMPARE(
        m_prompter->texts(), QStringList { QStringLiteral("Period must be between 1 and 12") });
    // The refusal has to stop the preview and not merely show a message: no window opens, the
    // options page stays, and the focus is on the box to be corrected.
    QVERIFY(previews().isEmpty());
    QVERIFY(m_form->isOnOptions());
    QCOMPARE(QApplication::focusWidget(), m_form->editPeriod);

    // Corrected, Enter previews.
    m_prompter->clear();
    // Two Backspaces empty the box whether "13" is selected or the cursor stands behind it; in the
    // first case the second key press does nothing.
    QTest::keyClick(m_form->editPeriod, Qt::Key_Backspace);
    QTest::keyClick(m_form->editPeriod, Qt::Key_Backspace);
    QTest::keyClicks(m_form->editPeriod, QStringLiteral("4"));
    QTest::keyClick(m_form->editPeriod, Qt::Key_Return);
    QVERIFY2(m_prompter->prompts().isEmpty(), qPrintable(m_prompter->lastText()));
    QCOMPARE(previews().size(), 1);
    auto* report = qobject_cast<TrptPerpetualByItem*>(previews().first()->report());
    QVERIFY(report);
    // The year comes first in FiscalPeriod, while the label prints the period first and pads it to
    // two digits: 2005 and 4 read as "04/2005".
    QCOMPARE(report->period(), (pantrio::FiscalPeriod { 2005, 4 }));
    QCOMPARE(report->lblPeriod()->text, QStringLiteral("Period: 04/2005"));
}

void tst_InvReportsForm::previewHandsTheOptionsOver()
{
    open(0, true);
    // The key of the Depot is 2 and that of Produce is 6, which is how they appear in the report's
    // condition below.
    m_form->cboLocation->setKey(F::Depot);
    m_form->cboItemType->setKey(int(F::Produce));
    QTest::mouseClick(m_form->btnNext, Qt::LeftButton);
    QVERIFY2(m_prompter->prompts().isEmpty(), qPrintable(m_prompter->lastText()));
    QCOMPARE(previews().size(), 1);
    TfrmPreview* preview = previews().first();
    QCOMPARE(m_form->lastPreview(), preview);
    auto* report = qobject_cast<TrptValueByItem*>(preview->report());
    QVERIFY(report);
    // The condition selects the rows, and the caption tells the reader of the printed page about
    // that selection. Both have to come from the same two choices.
    QCOMPARE(
        report->conditionLine(), QStringLiteral("WHERE (WarehouseID = 2) AND (ItemTypeID = 6)"));
    QCOMPARE(report->selectionCaption(), QStringLiteral("Location: Depot     Type: Produce"));
    // The preview shows that location's produce only: the apples at the depot.
    QCOMPARE(ReportsFixture::texts(preview->pages(), QStringLiteral("fldItemValue")),
        QStringList { QStringLiteral("(1.50)") });
    // Back on the list, the options still chosen.
    QVERIFY(!m_form->isOnOptions());
    // A successful preview brings the wizard back to the list, so another report can be picked
    // while the chosen options are still there.
    QCOMPARE(m_form->selectedReport(), 0);
    QCOMPARE(m_form->locationID(), int(F::Depot));
    QCOMPARE(m_form->itemTypeID(), int(F::Produce));
    // Each Preview makes a new report.
    QTest::mouseClick(m_form->btnNext, Qt::LeftButton);
    // The first click leads from the list to the options and this one previews, so two clicks make
    // one new window.
    QTest::mouseClick(m_form->btnNext, Qt::LeftButton);
    QCOMPARE(previews().size(), 2);
    // The first preview keeps its own report. If the two shared one, the second run would change
    // what the first window shows.
    QVERIFY(previews().at(0)->report() != previews().at(1)->report());
}

void tst_InvReportsForm::periodRange_data()
{
    // The end of the range is optional. Both boxes empty means the single first period, and a
    // period without a year takes the year of the first.
    QTest::addColumn<QString>("toPeriod");
    QTest::addColumn<QString>("toYear");
    QTest::addColumn<QString>("refusal"); // empty: previewed
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("fileName");
    // The first period is 3/2005.
    QTest::newRow("empty-the-one-period")
        << "" << "" << "" << "Period: 03/2005" << "Perpetual Summary by Item 2005-03 Depot";
    // An end equal to the start gives the same caption and file name as no end at all, not a range
    // from 3/2005 to 3/2005.
    QTest::newRow("to-the-same-period")
        << "3" << "05" << "" << "Period: 03/2005" << "Perpetual Summary by Item 2005-03 Depot";
    QTest::newRow("to-period-of-the-same-year") << "12" << "" << ""
                                                << "Period: 03/2005 - 12/2005"
                                                << "Perpetual Summary by Item 2005-03 to 2005-12 Depot";
    // Period 2 is lower than the starting period 3, yet the range is valid because the year counts
    // first: 2/2006 comes after 3/2005. The row below has the same period in 2005 and is refused.
    QTest::newRow("over-the-years-turn") << "2" << "06" << ""
                                         << "Period: 03/2005 - 02/2006"
                                         << "Perpetual Summary by Item 2005-03 to 2006-02 Depot";
    QTest::newRow("before-the-first") << "2" << "05" << "The last period comes before the first one."
                                      << "" << "";
    QTest::newRow("period-13") << "13" << "" << "Period must be between 1 and 12" << "" << "";
    // The year box at the end of the range follows the rule of the first one: "200" is refused
    // with the same message.
    QTest::newRow("year-of-three-digits")
        << "4" << "200" << "Period invalid...\rEnter year as 2 digits" << "" << "";
}

void tst_InvReportsForm::periodRange()
{
    QFETCH(QString, toPeriod);
    QFETCH(QString, toYear);
    QFETCH(QString, refusal);
    QFETCH(QString, caption);
    QFETCH(QString, fileName);
    // Row 10 is the perpetual summary by item, which takes a period range and a location.
    open(10, true);
    m_form->cboLocation->setKey(F::Depot);
    // Setting the text from code does not enter or leave the box, so the check made on leaving is
    // not involved. What the test sees is the check that Preview makes.
    m_form->editToPeriod->setText(toPeriod);
    m_form->editToYear->setText(toYear);
    QTest::mouseClick(m_form->btnNext, Qt::LeftButton);
    // A refused range must show exactly one message, open no window and stay on the options. The
    // caption and the file name are empty in these rows and are not compared.
    if (!refusal.isEmpty()) {
        QCOMPARE(m_prompter->texts(), QStringList { refusal });
        QVERIFY(previews().isEmpty());
        QVERIFY(m_form->isOnOptions());
        return;
    }
    QVERIFY2(m_prompter->prompts().isEmpty(), qPrintable(m_prompter->lastText()));
    QCOMPARE(previews().size(), 1);
    auto* report = qobject_cast<PeriodReport*>(previews().first()->report());
    QVERIFY(report);
    QCOMPARE(report->lblPeriod()->text, caption);
    // The file name puts the year first, as in "2005-03 to 2006-02", so saved reports sort by
    // date, while the caption on the page reads "03/2005 - 02/2006".
    QCOMPARE(report->fileName(), fileName);
    QCOMPARE(report->coverage(),
        QStringList({ "Perpetual Inventory Summary by Item", caption, "Location: Depot" }));
}

void tst_InvReportsForm::previewOfAReportThatTakesNoType()
{
    // A type chosen for another report does not restrict "Value by Type"; the location does.
    open(0, true);
    // The type is chosen on a report that offers it and is still stored when the wizard moves to
    // one that hides the box. A hidden choice must not narrow a report without the user seeing it.
    m_form->cboItemType->setKey(int(F::Produce));
    QTest::mouseClick(m_form->btnBack, Qt::LeftButton);
    m_form->lstReports->setCurrentRow(2);
    QTest::mouseClick(m_form->btnNext, Qt::LeftButton);
    QVERIFY(!m_form->cboItemType->isVisible());
    QTest::mouseClick(m_form->btnNext, Qt::LeftButton);
    QCOMPARE(previews().size(), 1);
    auto* report = qobject_cast<TrptValueByType*>(previews().first()->report());
    QVERIFY(report);
    // No location was chosen and the type does not count here, so the condition is empty and the
    // total of 1.83 covers the whole stock.
    QCOMPARE(report->conditionLine(), QString());
    QCOMPARE(report->selectionCaption(), QString());
    QCOMPARE(ReportsFixture::texts(previews().first()->pages(), QStringLiteral("fldReportTotal")),
        QStringList { QStringLiteral("1.83") });

    // Cost per meal: its period and location.
    m_form->lstReports->setCurrentRow(5);
    // The preview above returned the wizard to the list, so one click on Next is enough to reach
    // the options of the newly picked row.
    QTest::mouseClick(m_form->btnNext, Qt::LeftButton);
    m_form->cboLocation->setKey(F::Depot);
    QTest::mouseClick(m_form->btnNext, Qt::LeftButton);
    QCOMPARE(previews().size(), 2);
    TfrmPreview* meals = previews().last();
    QCOMPARE(meals->report()->title(), QStringLiteral("Cost per Meal"));
    QCOMPARE(ReportsFixture::texts(meals->pages(), QStringLiteral("fldCostPerMealTotal")),
        QStringList { QStringLiteral("1.188") });
}

void tst_InvReportsForm::noPrinterNoReport()
{
    // An empty printer name stands for a machine without a default printer and replaces the
    // override made in init().
    PrinterService::setOverride(QString());
    open(6, true);
    QTest::mouseClick(m_form->btnNext, Qt::LeftButton);
    // The check belongs to Preview: open() reached the options without a message, and the single
    // text here comes from the click after it.
    QCOMPARE(m_prompter->texts(), QStringList { PrinterService::noPrinterMessage() });
    QCOMPARE(PrinterService::noPrinterMessage(),
        QStringLiteral("You do not have a default printer defined.\r\rTo preview or print reports "
                       "a printer must be defined, though not necessarily attached."));
    // Without a printer no preview is opened, and the wizard stays on the options so that the user
    // can try again from there.
    QVERIFY(previews().isEmpty());
    QVERIFY(m_form->isOnOptions());
}

void tst_InvReportsForm::cancelAndEscapeHide()
{
    open();
    QTest::mouseClick(m_form->btnCancel, Qt::LeftButton);
    QVERIFY(!m_form->isVisible());
    // The form can be opened again after Cancel, and it stands on the list once more. Escape is
    // then tried from the options page, so hiding is tested from both steps.
    open(3, true);
    QTest::keyClick(m_form, Qt::Key_Escape);
    QVERIFY(!m_form->isVisible());
    QVERIFY(m_app->findChild<TfrmInvReports*>()); // hidden, not gone
}

// Hiding keeps the same form object, so everything left over from the last use has to be reset
// when it is shown: the step, the row, the location, the type and the period.
void tst_InvReportsForm::showingAgainStartsOver()
{
    open(0, true);
    m_form->cboLocation->setKey(F::Depot);
    m_form->cboItemType->setKey(int(F::Produce));
    m_form->hide();
    // The defaults change while the form is hidden. Showing it must read them again, giving
    // 9/2006, and not bring back the 3/2005 of the first time.
    setCompanyDefaults(9, 2006);
    open();
    QVERIFY(!m_form->isOnOptions());
    QCOMPARE(m_form->selectedReport(), 0);
    // A key of 0 means that nothing is chosen, so a report started now would not be narrowed by
    // the earlier Depot and Produce.
    QCOMPARE(m_form->locationID(), 0);
    QCOMPARE(m_form->itemTypeID(), 0);
    QCOMPARE(m_form->period(), 9);
    QCOMPARE(m_form->year(), 2006);
}

// Supplies main() with a QApplication, which the widgets need. The generated moc code follows
// because the test class is declared in this source file.
QTEST_MAIN(tst_InvReportsForm)
#include "tst_InvReportsForm.moc"
