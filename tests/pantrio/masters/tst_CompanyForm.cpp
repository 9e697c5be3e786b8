/*
 * Opens the organisation form over a one-row or empty Company table, works it with keys, focus
 * changes and clicks, and compares what the boxes show, what the form's own table holds, what is
 * stored and what the prompter was asked. An entry passes two gates, first on leaving the box and
 * then on OK, and several tests check both in turn. The shared cursor is handed to each form as a
 * raw pointer and must show a stored change without being reopened by the test. Tests therefore
 * build their row first, open the form second, and clear the prompter between the two gates.
 */
#include "pantrio/masters/CompanyForm.h"
#include "pantrio/masters/CurrenciesInvForm.h"
#include "pantrio/masters/MasterForms.h"
#include "pantrio/shell/FiscalPeriod.h"
#include "platform/ui/FontFactor.h"
#include "platform/ui/LookupCombo.h"
#include "tests/pantrio/masters/MasterRowsFixture.h"

#include <QAction>
#include <QDate>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

using Answer = ui::Prompter::Answer;

/** The organisation screen: two-digit years, the period range, the store checks, OK re-reading
 *  the shared organisation cursor, the close question, the new row of an empty table. */
class tst_CompanyForm : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init and cleanup around each test function and also around each of its data
    // rows, so no row sees what an earlier one stored.
    void init();
    void cleanup();
    void showsTheRowOnTheGeneralPage();
    // A slot ending in _data fills the table that the slot of the same name reads with QFETCH; the
    // column names and types must match in both.
    void yearEntry_data();
    void yearEntry();
    void yearBoxShowsTheWholeYearOnceLeft_data();
    void yearBoxShowsTheWholeYearOnceLeft();
    void clearingAYearBoxEmptiesTheField();
    void periodRange_data();
    void periodRange();
    void emptyNameIsRefused();
    void okRereadsTheSharedCursor();
    void closeWithChangesAsks();
    void emptyTableStartsANewRow();
    void currencyListAndButton();
    void wordWrapToggles();
    void fontFactorScalesTheWindow();
    void tabReachesOkCancelHelpAfterThePage();

private:
    void addCompany(const QString& name);
    TfrmCompany* openForm();
    // Both readers look at the first Company row through a table of their own.
    int stored(const QString& field);
    bool storedIsNull(const QString& field);

    std::unique_ptr<MasterRowsFixture> f;
    std::unique_ptr<db::Table> shared; // stands for the data module's tblCompany
};

// The order matters: the fixture supplies the database that the shared cursor opens on, and the
// cursor must exist before registration, which passes its bare pointer on to the forms. The two
// currencies give tests a home currency (2, Euro) and a different first one (1, Dollar).
void tst_CompanyForm::init()
{
    MASTER_ROWS_FIXTURE(f);
    f->addCurrency({ .id = 1, .name = QStringLiteral("Dollar") });
    f->addCurrency({ .id = 2, .name = QStringLiteral("Euro") });
    shared = std::make_unique<db::Table>(*f->tdb, QStringLiteral("Company"));
    shared->open();
    pantrio::registerMasterForms(*f->app, *f->tdb, *f->lookups, shared.get(), false);
}

// Takes things down in the reverse order of their dependence: the application, whose forms use the
// cursor, then the cursor, then the fixture with the database under it. The check on f covers an
// init that ended before the fixture was made.
void tst_CompanyForm::cleanup()
{
    // The factor is global to the process. The scaling test ends with 1.5 in force, so without
    // this line every later form would be built larger.
    ui::setFontFactor(1);
    if (f)
        f->app.reset();
    shared.reset();
    f.reset();
}

// Stores the row most tests start from. Each period is a pair of fields, PP for the period and
// YYYY for its year: the default is 3 of 2004 and the "error after" limit is 12 of 2005. The other
// limits are left unset, which tests use to cover a pair that starts out empty.
void tst_CompanyForm::addCompany(const QString& name)
{
    f->addRow(QStringLiteral("Company"),
        { { "CompanyNo", 1 }, { "CompanyName", name }, { "FiscalYear", 2004 },
            { "DefaultPeriodPP", 3 }, { "DefaultPeriodYYYY", 2004 }, { "EPeriodToPP", 12 },
            { "EPeriodToYYYY", 2005 }, { "AddressLine1", "1 Main St" }, { "Phone", "555-1234" },
            { "DefaultCurrencyID", 2 }, { "ClientInvoiceLineItems", "D" },
            { "InvoiceFormat", "S" } });
    // The row was not added through the shared cursor, so the cursor has to be refreshed before it
    // shows the row.
    shared->refresh();
}

// Returns null when the form is not available or does not become active, so callers must check the
// result before using it. Waiting for activation matters because the tests compare
// QApplication::focusWidget(), which is only meaningful while the window has the focus.
TfrmCompany* tst_CompanyForm::openForm()
{
    auto* form = f->app->form<TfrmCompany>(QStringLiteral("frmCompany"));
    if (!form)
        return nullptr;
    ui::Application::showForm(form);
    form->activateWindow();
    if (!QTest::qWaitForWindowActive(form))
        return nullptr;
    return form;
}

// A newly opened table sees only what has been written. The form's table would also show values
// that are typed but not yet posted, and so could not prove that OK stored anything or that a
// refusal stored nothing.
int tst_CompanyForm::stored(const QString& field)
{
    db::Table t(*f->tdb, QStringLiteral("Company"));
    t.open();
    return t.asInteger(field);
}

// Tells an emptied field from one holding zero, which comparing integers could not show.
bool tst_CompanyForm::storedIsNull(const QString& field)
{
    db::Table t(*f->tdb, QStringLiteral("Company"));
    t.open();
    return t.isNull(field);
}

void tst_CompanyForm::showsTheRowOnTheGeneralPage()
{
    addCompany(QStringLiteral("Meals on Wheels"));
    TfrmCompany* form = openForm();
    QVERIFY(form);
    QCOMPARE(form->objectName(), QStringLiteral("frmCompany"));
    QCOMPARE(form->windowTitle(), QStringLiteral("Your Organization"));
    QCOMPARE(form->pages()->count(), 3);
    QCOMPARE(form->pages()->tabText(0), QStringLiteral("General"));
    QCOMPARE(form->pages()->tabText(1), QStringLiteral("Defaults"));
    QCOMPARE(form->pages()->tabText(2), QStringLiteral("Notes"));
    QCOMPARE(form->pages()->currentIndex(), 0);
    QCOMPARE(QApplication::focusWidget(), form->editCompanyName());
    QCOMPARE(form->editCompanyName()->text(), QStringLiteral("Meals on Wheels"));
    QVERIFY(form->editCompanyName()->isReadOnly());
    QCOMPARE(form->editFiscalYear()->text(), QStringLiteral("2004"));
    QCOMPARE(form->periodEdit(QStringLiteral("DefaultPeriodPP"))->text(), QStringLiteral("3"));
    // Year boxes are looked up by the name of the period field in their pair: EPeriodToPP gives
    // the box for EPeriodToYYYY, hence 2005 and not 12.
    QCOMPARE(form->yearEdit(QStringLiteral("EPeriodToPP"))->text(), QStringLiteral("2005"));
    // An unset year has to appear as an empty box, not as 0.
    QCOMPARE(form->yearEdit(QStringLiteral("WPeriodToPP"))->text(), QString());
    // The row holds only the number 2; the combo finds the name through the currency lookup.
    QCOMPARE(form->cboDefaultCurrency()->displayText(), QStringLiteral("Euro"));
    QVERIFY(form->rbDetailed()->isChecked());
    QVERIFY(form->rbSeparate()->isChecked());
    QCOMPARE(form->btnHelp()->text(), QStringLiteral("&Help"));
    // While the year box is edited it holds two digits.
    form->editFiscalYear()->setFocus();
    QTRY_COMPARE(form->editFiscalYear()->text(), QStringLiteral("04"));
    form->editTaxNo()->setFocus();
    QTRY_COMPARE(form->editFiscalYear()->text(), QStringLiteral("2004"));
    // Switching the box text from 2004 to 04 and back must not count as an edit. If it did, merely
    // passing through the box would make closing the form ask about changes.
    QCOMPARE(form->table().state(), db::Dataset::State::Browse);
}

// Two-digit years turn at 50: 49 becomes 2049 and 50 becomes 1950. Turning digits into a year and
// checking the year's range are separate steps, which is why each row carries one message for
// leaving the box and another for OK.
void tst_CompanyForm::yearEntry_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("year"); // the field after leaving the box; 0: unchanged (refused)
    QTest::addColumn<QString>("entryMessage"); // on leaving the box
    QTest::addColumn<QString>("storeMessage"); // on OK
    QTest::newRow("05-is-2005") << "05" << 2005 << ""
                                << "";
    QTest::newRow("49-is-2049") << "49" << 2049 << ""
                                << "";
    QTest::newRow("5-is-2005") << "5" << 2005 << ""
                               << "";
    // 1989 is the lowest year the store accepts, so this row stands on the lower edge of the
    // range.
    QTest::newRow("89-is-1989") << "89" << 1989 << ""
                                << "";
    // The entry is well formed, so leaving the box is silent and the field becomes 1950; only OK
    // compares it with the range 1989 to 2050 and refuses.
    QTest::newRow("50-is-1950-refused-by-store") << "50" << 1950 << ""
                                                 << "Fiscal Year must be between 1989 and 2050";
    // A refused entry stays in the box, so OK meets the same text again and gives the same message
    // a second time.
    QTest::newRow("100-refused") << "100" << 0
                                 << "Current Fiscal Year invalid...\rEnter year as 2 digits"
                                 << "Current Fiscal Year invalid...\rEnter year as 2 digits";
    QTest::newRow("negative-refused")
        << "-1" << 0 << "Current Fiscal Year invalid...\rEnter year as 2 digits"
        << "Current Fiscal Year invalid...\rEnter year as 2 digits";
    // Text that cannot be read as a number gets the conversion message, not the one about two
    // digits.
    QTest::newRow("not-a-number") << "ab" << 0 << "'ab' is not a valid integer value"
                                  << "'ab' is not a valid integer value";
}

void tst_CompanyForm::yearEntry()
{
    QFETCH(QString, typed);
    QFETCH(int, year);
    QFETCH(QString, entryMessage);
    QFETCH(QString, storeMessage);
    addCompany(QStringLiteral("Meals on Wheels"));
    TfrmCompany* form = openForm();
    QVERIFY(form);
    MastersFixture::retype(form->editFiscalYear(), typed);
    if (entryMessage.isEmpty()) {
        QVERIFY(f->prompter->prompts().isEmpty());
        QCOMPARE(form->table().asInteger(QStringLiteral("FiscalYear")), year);
        // The field is set at once, but the box may go back to four digits only after pending
        // events have run, hence the retrying comparison.
        QTRY_COMPARE(form->editFiscalYear()->text(), QString::number(year));
    } else {
        QCOMPARE(f->prompter->texts(), QStringList { entryMessage });
        QCOMPARE(QApplication::focusWidget(), form->editFiscalYear());
        // A refused entry never reaches the field, which keeps the 2004 from addCompany.
        QCOMPARE(form->table().asInteger(QStringLiteral("FiscalYear")), 2004);
    }
    // Without this the message from leaving the box would still be in the list and be counted
    // together with the one from OK.
    f->prompter->clear();
    form->btnOKClick();
    if (storeMessage.isEmpty()) {
        QVERIFY2(f->prompter->prompts().isEmpty(), qPrintable(f->prompter->lastText()));
        QCOMPARE(stored(QStringLiteral("FiscalYear")), year);
        QVERIFY(!form->isVisible());
    } else {
        QCOMPARE(f->prompter->texts(), QStringList { storeMessage });
        QVERIFY(form->isVisible());
        QCOMPARE(QApplication::focusWidget(), form->editFiscalYear());
        // In the 1950 case the form's own table already holds the new year, so only the stored row
        // can show that the refusal came before the write.
        QCOMPARE(stored(QStringLiteral("FiscalYear")), 2004);
    }
}

// Covers boxes whose typed year equals the stored one, differs from it, or fills a field that was
// empty. An unchanged value is the delicate case, because a box redrawn only when its field
// changes would be left showing 04.
void tst_CompanyForm::yearBoxShowsTheWholeYearOnceLeft_data()
{
    QTest::addColumn<QString>("periodField"); // the pair's period field; empty: the fiscal year
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // Typing the year the box already holds writes nothing new; the box must still go back to
    // the whole year.
    QTest::newRow("fiscal-year-same-again") << ""
                                            << "04"
                                            << "2004";
    QTest::newRow("fiscal-year-changed") << ""
                                         << "06"
                                         << "2006";
    QTest::newRow("error-if-after-same-again") << "EPeriodToPP"
                                               << "05"
                                               << "2005";
    QTest::newRow("error-if-after-one-digit") << "EPeriodToPP"
                                              << "5"
                                              << "2005";
    QTest::newRow("default-period-same-again") << "DefaultPeriodPP"
                                               << "04"
                                               << "2004";
    // This year starts out unset, so the box goes from empty to 2007 without ever having shown a
    // stored year.
    QTest::newRow("warn-if-after-first-year") << "WPeriodToPP"
                                              << "07"
                                              << "2007";
}

void tst_CompanyForm::yearBoxShowsTheWholeYearOnceLeft()
{
    QFETCH(QString, periodField);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    addCompany(QStringLiteral("Meals on Wheels"));
    TfrmCompany* form = openForm();
    QVERIFY(form);
    QLineEdit* box = periodField.isEmpty() ? form->editFiscalYear() : form->yearEdit(periodField);
    QVERIFY(box);
    box->setFocus();
    // The box changes to two digits in response to the focus, possibly after a delay. Typing
    // before that could be overwritten by the change. An empty box meets the condition at once.
    QTRY_VERIFY(box->text().size() <= 2); // two digits while edited
    box->selectAll();
    QTest::keyClicks(box, typed);
    QTest::keyClick(box, Qt::Key_Tab);
    // Tab has to move on: an entry that was refused would hold the focus here.
    QVERIFY(!box->hasFocus());
    QVERIFY2(f->prompter->prompts().isEmpty(), qPrintable(f->prompter->lastText()));
    QTRY_COMPARE(box->text(), shown);
    // And it stays so once the events have settled.
    QTest::qWait(0);
    QCOMPARE(box->text(), shown);
}

// Empties both halves of the "error after" pair and follows the effect through to the rule that
// judges periods.
void tst_CompanyForm::clearingAYearBoxEmptiesTheField()
{
    addCompany(QStringLiteral("Meals on Wheels"));
    TfrmCompany* form = openForm();
    QVERIFY(form);
    // Once the year is gone, the pair briefly has a period without a year. Neither this halfway
    // state nor the empty text itself may raise a message.
    MastersFixture::retype(form->yearEdit(QStringLiteral("EPeriodToPP")), QString());
    MastersFixture::retype(form->periodEdit(QStringLiteral("EPeriodToPP")), QString());
    QVERIFY(f->prompter->prompts().isEmpty());
    form->btnOKClick();
    QVERIFY2(f->prompter->prompts().isEmpty(), qPrintable(f->prompter->lastText()));
    QVERIFY(storedIsNull(QStringLiteral("EPeriodToYYYY")));
    QVERIFY(storedIsNull(QStringLiteral("EPeriodToPP")));
    // No upper limit applies any more.
    const auto settings = pantrio::FiscalSettings::fromCompany(*shared);
    QCOMPARE(settings.errorTo(), 0);
    // Period 12 of 2049 lies far beyond the former limit of 12 of 2005, so it can be accepted only
    // if the limit is really gone.
    QCOMPARE(
        pantrio::JudgeFiscalPeriod(settings, { 2049, 12 }), pantrio::FiscalPeriodVerdict::Accepted);
}

// Tries one value just outside the range for each of the five period fields, and both ends, 1 and
// 12, for one of them. The messages call a field by its display label, such as 'Warn After
// Period', not by its database name.
void tst_CompanyForm::periodRange_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message"); // empty: accepted
    QTest::newRow("default-13")
        << "DefaultPeriodPP"
        << "13"
        << "13 is not a valid value for field 'Default Period'. The allowed range is 1 to 12";
    QTest::newRow("warn-before-13")
        << "WPeriodFromPP"
        << "13"
        << "13 is not a valid value for field 'Warn Before Period'. The allowed range is 1 to 12";
    QTest::newRow("error-before-0")
        << "EPeriodFromPP"
        << "0"
        << "0 is not a valid value for field 'Error Before Period'. The allowed range is 1 to 12";
    QTest::newRow("warn-after-13")
        << "WPeriodToPP"
        << "13"
        << "13 is not a valid value for field 'Warn After Period'. The allowed range is 1 to 12";
    QTest::newRow("error-after-13")
        << "EPeriodToPP"
        << "13"
        << "13 is not a valid value for field 'Error After Period'. The allowed range is 1 to 12";
    QTest::newRow("default-12-accepted") << "DefaultPeriodPP"
                                         << "12"
                                         << "";
    QTest::newRow("default-1-accepted") << "DefaultPeriodPP"
                                        << "1"
                                        << "";
}

void tst_CompanyForm::periodRange()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    addCompany(QStringLiteral("Meals on Wheels"));
    // Some of these fields are unset at first. Reading the value the same way before and after
    // lets one comparison serve for set and unset fields alike.
    const int before = stored(field);
    TfrmCompany* form = openForm();
    QVERIFY(form);
    QLineEdit* box = form->periodEdit(field);
    MastersFixture::retype(box, typed);
    if (message.isEmpty()) {
        QVERIFY(f->prompter->prompts().isEmpty());
        form->btnOKClick();
        QVERIFY(f->prompter->prompts().isEmpty());
        QCOMPARE(stored(field), typed.toInt());
        return;
    }
    // The period is checked as the box is left, unlike the range of the fiscal year, which waits
    // for OK.
    QCOMPARE(f->prompter->texts(), QStringList { message });
    // The focus comes back to the refused box, so the user can correct the entry where it was
    // made.
    QCOMPARE(QApplication::focusWidget(), box);
    f->prompter->clear();
    form->btnOKClick(); // the entry is still refused: nothing is stored
    QCOMPARE(f->prompter->texts(), QStringList { message });
    QVERIFY(form->isVisible());
    QCOMPARE(stored(field), before);
}

// The blank name comes from the stored row, not from typing, so the rule has to hold for a name
// the user never touched.
void tst_CompanyForm::emptyNameIsRefused()
{
    addCompany(QString());
    TfrmCompany* form = openForm();
    QVERIFY(form);
    // Changing another field gives OK a changed row to store; the focus is then away from the name
    // box, so finding it there later shows that the refusal moved it.
    MastersFixture::retype(form->editTaxNo(), QStringLiteral("R-100"));
    form->btnOKClick();
    QCOMPARE(f->prompter->texts(), QStringList { "Field 'Company Name' must have a value" });
    QVERIFY(form->isVisible());
    QCOMPARE(QApplication::focusWidget(), form->editCompanyName());
}

void tst_CompanyForm::okRereadsTheSharedCursor()
{
    addCompany(QStringLiteral("Meals on Wheels"));
    // Fixes the starting point: the cursor holds the old period 3, so the 7 seen later must come
    // from re-reading after OK.
    QCOMPARE(shared->asInteger(QStringLiteral("DefaultPeriodPP")), 3);
    TfrmCompany* form = openForm();
    QVERIFY(form);
    MastersFixture::retype(
        form->periodEdit(QStringLiteral("DefaultPeriodPP")), QStringLiteral("7"));
    MastersFixture::retype(form->yearEdit(QStringLiteral("DefaultPeriodPP")), QStringLiteral("06"));
    QTest::mouseClick(form->btnOK(), Qt::LeftButton);
    QVERIFY2(f->prompter->prompts().isEmpty(), qPrintable(f->prompter->lastText()));
    // The entry screens read the shared cursor: a new document takes the new default period.
    const auto settings = pantrio::FiscalSettings::fromCompany(*shared);
    // The date passed in lies in 2026, so a result of period 7 of 2006 can only come from the
    // stored default and not from the date.
    QCOMPARE(pantrio::DefaultFiscalPeriod(settings, QDate(2026, 1, 15)),
        (pantrio::FiscalPeriod { 2006, 7 }));
    QTRY_VERIFY(!f->app->findForm(QStringLiteral("frmCompany"))); // destroyed on close
}

// Closes the same form twice. Cancel must leave the window, the typed text and the Edit state as
// they were, so that the second close has the same change to ask about; Yes then stores it and
// lets the form go.
void tst_CompanyForm::closeWithChangesAsks()
{
    addCompany(QStringLiteral("Meals on Wheels"));
    TfrmCompany* form = openForm();
    QVERIFY(form);
    MastersFixture::retype(form->editTaxNo(), QStringLiteral("R-100"));
    // The answer has to be queued before close(), because the question is asked and answered
    // inside that call.
    f->prompter->queue(Answer::Cancel);
    form->close();
    QCOMPARE(f->prompter->texts(), QStringList { "Do you want to save changes?" });
    const auto& ask = f->prompter->prompts().first();
    QCOMPARE(ask.caption, QStringLiteral("Brovane"));
    QCOMPARE(ask.buttons, ui::Prompter::Buttons::YesNoCancel);
    QCOMPARE(ask.icon, ui::Prompter::Icon::Question);
    QVERIFY(form->isVisible());
    QCOMPARE(form->editTaxNo()->text(), QStringLiteral("R-100"));
    QCOMPARE(form->table().state(), db::Dataset::State::Edit);

    f->prompter->queue(Answer::Yes);
    form->close();
    QTRY_VERIFY(!f->app->findForm(QStringLiteral("frmCompany")));
    db::Table t(*f->tdb, QStringLiteral("Company"));
    t.open();
    QCOMPARE(t.asString(QStringLiteral("TaxNo")), QStringLiteral("R-100"));
    // Saving through the close question must refresh the shared cursor just as OK does.
    QCOMPARE(shared->asString(QStringLiteral("TaxNo")), QStringLiteral("R-100"));
}

// With no Company row the form begins one itself and fills in its defaults. The state is Insert
// from the start, so closing must go by whether the user changed something, not by the state
// alone.
void tst_CompanyForm::emptyTableStartsANewRow()
{
    TfrmCompany* form = openForm();
    QVERIFY(form);
    QCOMPARE(form->table().state(), db::Dataset::State::Insert);
    QCOMPARE(form->table().asInteger(QStringLiteral("CompanyNo")), 1);
    QCOMPARE(form->table().asInteger(QStringLiteral("FiscalYear")), QDate::currentDate().year());
    QCOMPARE(form->table().asInteger(QStringLiteral("ARInvoiceCopies")), 1);
    QCOMPARE(form->table().asString(QStringLiteral("ApplicationVersion")), QStringLiteral("2.55"));
    QCOMPARE(form->table().asInteger(QStringLiteral("ARInvoiceStyle")), 0);
    QCOMPARE(form->table().asBoolean(QStringLiteral("ARInvoiceAustralia")), false);
    QCOMPARE(form->editFiscalYear()->text(), QString::number(QDate::currentDate().year()));
    // Closing the untouched new row asks nothing and stores nothing.
    form->close();
    QVERIFY(f->prompter->prompts().isEmpty());
    QCOMPARE(f->rowCount(QStringLiteral("Company")), 0);
}

// The button opens the currency list on the home currency, here 2. The test then removes the home
// currency and uses the button again while the same list is still open.
void tst_CompanyForm::currencyListAndButton()
{
    addCompany(QStringLiteral("Meals on Wheels"));
    TfrmCompany* form = openForm();
    QVERIFY(form);
    QTest::mouseClick(form->btnCurrency(), Qt::LeftButton);
    auto* list = f->app->findForm<TfrmCurrenciesInv>(QStringLiteral("frmCurrenciesInv"));
    QVERIFY(list && list->isVisible());
    QCOMPARE(list->table().asInteger(QStringLiteral("CurrencyID")), 2);
    // Delete in the currency list clears the home currency.
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));
    // The combo can take the focus only while its page is the one shown.
    form->pages()->setCurrentIndex(1);
    form->cboDefaultCurrency()->setFocus();
    QTest::keyClick(form->cboDefaultCurrency(), Qt::Key_Delete);
    QCOMPARE(form->table().state(), db::Dataset::State::Edit);
    QVERIFY(form->table().isNull(QStringLiteral("DefaultCurrencyID")));
    form->btnOKClick();
    QVERIFY(f->prompter->prompts().isEmpty());
    QVERIFY(storedIsNull(QStringLiteral("DefaultCurrencyID")));
    // Without a home currency the button goes to the first currency.
    QTRY_VERIFY(!f->app->findForm(QStringLiteral("frmCompany")));
    form = openForm();
    QVERIFY(form);
    // Moves the list away from currency 1 first; otherwise the final check could pass without the
    // button having moved anything.
    list->table().last();
    QTest::mouseClick(form->btnCurrency(), Qt::LeftButton);
    QCOMPARE(list->table().asInteger(QStringLiteral("CurrencyID")), 1);
}

void tst_CompanyForm::wordWrapToggles()
{
    addCompany(QStringLiteral("Meals on Wheels"));
    TfrmCompany* form = openForm();
    QVERIFY(form);
    // Wrapped lines never run past the edge, so the horizontal bar is off while wrapping and on
    // without it. The vertical bar stays on in both modes.
    QPlainTextEdit* memo = form->memoNotes();
    QVERIFY(memo->actions().contains(form->mnuWordWrap()));
    QCOMPARE(form->mnuWordWrap()->text(), QStringLiteral("Word Wrap"));
    QVERIFY(form->mnuWordWrap()->isChecked());
    QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    form->mnuWordWrap()->trigger();
    QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::NoWrap);
    QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    form->mnuWordWrap()->trigger();
    QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(form->table().state(), db::Dataset::State::Browse); // not a change of the row
}

// Builds the forms directly, since the factor takes effect during construction and two sizes have
// to be compared.
void tst_CompanyForm::fontFactorScalesTheWindow()
{
    addCompany(QStringLiteral("Meals on Wheels"));
    ui::setFontFactor(1);
    auto* plain = new TfrmCompany(*f->tdb, *f->lookups, shared.get());
    const QSize unscaled = plain->size();
    plain->close();
    ui::setFontFactor(1.5);
    auto* scaled = new TfrmCompany(*f->tdb, *f->lookups, shared.get());
    // The product is cut down to a whole number, not rounded: a width of 501 would give 751.5 and
    // so 751.
    QCOMPARE(scaled->size(), QSize(int(unscaled.width() * 1.5), int(unscaled.height() * 1.5)));
    // The remembered size already includes the factor. It is what a double click on the bottom
    // panel returns to.
    QCOMPARE(scaled->createdSize(), scaled->size());
    ui::Application::showForm(scaled);
    // Makes the size differ from the remembered one, so that the double click has something to
    // undo.
    scaled->resize(scaled->width() + 40, scaled->height() + 30);
    QTest::mouseDClick(scaled->bottomPanel(), Qt::LeftButton);
    QCOMPARE(scaled->size(), scaled->createdSize());
}

void tst_CompanyForm::tabReachesOkCancelHelpAfterThePage()
{
    addCompany(QStringLiteral("Meals on Wheels"));
    TfrmCompany* form = openForm();
    QVERIFY(form);
    // From the last box of the page, Tab goes to OK, Cancel and Help in that order, then back
    // to the pages.
    auto* phone = form->findChild<QLineEdit*>(QStringLiteral("editPhone"));
    QVERIFY(phone);
    phone->setFocus();
    QCOMPARE(QApplication::focusWidget(), phone);
    QTest::keyClick(phone, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form->btnOK());
    QTest::keyClick(form->btnOK(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form->btnCancel());
    QTest::keyClick(form->btnCancel(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form->btnHelp());
    QTest::keyClick(form->btnHelp(), Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget());
    // Only asks that the focus lands somewhere inside the pages; which widget receives it is left
    // open.
    QVERIFY(form->pages()->isAncestorOf(QApplication::focusWidget()));
    // And back again.
    form->btnOK()->setFocus();
    QTest::keyClick(form->btnOK(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), phone);
}
// The macro supplies main() with a QApplication. The moc output is included below because the
// Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(tst_CompanyForm)
#include "tst_CompanyForm.moc"
