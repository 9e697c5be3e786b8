#include "pantrio/browse/FilterForm.h"
#include "pantrio/browse/FindForm.h"
#include "pantrio/browse/PreviewForm.h"
#include "pantrio/masters/CurrenciesInvForm.h"
#include "pantrio/masters/DialerInvForm.h"
#include "pantrio/masters/MasterForms.h"
#include "pantrio/masters/VContactForm.h"
#include "pantrio/masters/VendorForm.h"
#include "pantrio/masters/VendorsForm.h"
#include "pantrio/masters/VendorsReport.h"
#include "platform/print/PrinterService.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Guard.h"
#include "platform/ui/LookupCombo.h"
#include "tests/pantrio/masters/MasterRowsFixture.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QCheckBox>
#include <QDesktopServices>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QUrl>

using Answer = ui::Prompter::Answer;

/** Takes the links the screens ask the operating system to open. */
class LinkCatcher : public QObject {
    Q_OBJECT
public:
    LinkCatcher()
    {
        // QDesktopServices calls the handler by its slot name, so open must stay a slot taking a
        // QUrl. A scheme missing from this list would go to the real mail program or browser.
        for (const char* scheme : { "mailto", "http", "https" })
            QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "open");
    }
    ~LinkCatcher() override
    {
        // The handlers are registered for the whole process, so the same three schemes are given
        // back here, and later tests do not depend on this object.
        for (const char* scheme : { "mailto", "http", "https" })
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }
    // Links in the order they were asked for; the test compares the whole list, so order and
    // repeats count.
    QStringList opened;

public slots:
    // FullyEncoded keeps percent escapes as they are in the URL, so that the text compared is the
    // one that would be sent out.
    void open(const QUrl& url) { opened << url.toString(QUrl::FullyEncoded); }
};

/** The vendors list, the vendor screen with its contacts, and the contact screen. */
class tst_VendorsForm : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs init and cleanup around every test function, and around every data row of the
    // functions that have a _data partner, so no row sees what another one stored.
    void init();
    void cleanup();
    void listShowsVendorsWithBalances();
    void sortAndFilterTheList_data();
    void sortAndFilterTheList();
    void findByNumberOrName();
    void newVendorIsNumberedAndTakesTheDefaultCurrency();
    void storeChecksInOrder_data();
    void storeChecksInOrder();
    void currencyChangeRefusedOnceInvoicesExist();
    void webPageStoredWithoutItsPrefix();
    void linkButtonsFollowTheirBoxes();
    void contactForAnUnsavedVendorAsksToSaveFirst_data();
    void contactForAnUnsavedVendorAsksToSaveFirst();
    void contactsAreAddedEditedAndDeleted();
    void contactNeedsAName();
    void dialingGoesThroughTheDialer();
    void mailAndWebLinks();
    void deleteTakesBalanceAndContacts();
    void printNeedsAPrinterAndFollowsTheList();
    void currencyButtonOpensTheCurrencies();
    void notesWrapAndPagesShowAtStart();

private:
    TfrmVendors* openList();
    TfrmVendor* onlyVendorForm() const;
    TfrmVContact* onlyContactForm() const;
    static void activate(QWidget* w);
    static void chooseCurrency(TfrmVendor* form, const QString& name);
    void addVendor(int id, const QString& no, const QString& name, int currencyID,
        const QString& phone = QString(), const QString& email = QString(), bool suspended = false);
    TfrmVendor* newVendor(const QString& name);

    // Owned by the test object but renewed for each run: init fills it and cleanup resets it.
    // Pointers to forms and tables taken from it must not be kept beyond one test.
    std::unique_ptr<MasterRowsFixture> f;
};

// Puts in what a new vendor needs: currencies 1 and 2, and a company row whose DefaultCurrencyID
// of 1 makes Dollar the currency that a new vendor is expected to start with. The forms are
// registered last, once the fixture's application, database and lookups exist.
void tst_VendorsForm::init()
{
    MASTER_ROWS_FIXTURE(f);
    f->addCurrency({ .id = 1, .name = QStringLiteral("Dollar") });
    f->addCurrency({ .id = 2, .name = QStringLiteral("Euro") });
    f->addRow(QStringLiteral("Company"),
        { { "CompanyNo", 1 }, { "CompanyName", "Meals" }, { "DefaultCurrencyID", 1 } });
    // A fixed printer name makes the print test independent of the printers on the machine that
    // runs it.
    print::PrinterService::setOverride(QStringLiteral("Office Laser"));
    pantrio::registerMasterForms(*f->app, *f->tdb, *f->lookups, nullptr, false);
}

// The printer override is static state outside the fixture, so resetting the fixture alone would
// leave it set for whatever runs next.
void tst_VendorsForm::cleanup()
{
    print::PrinterService::clearOverride();
    f.reset();
}

TfrmVendors* tst_VendorsForm::openList()
{
    auto* list = f->app->form<TfrmVendors>(QStringLiteral("frmVendors"));
    list->bringUp();
    return list;
}

// Gives the vendor form if exactly one is a direct child of the application, and null for none or
// for several. Tests use it both ways: a pointer means that one screen is open, and a null polled
// for after OK means that it has gone.
TfrmVendor* tst_VendorsForm::onlyVendorForm() const
{
    const auto forms = f->app->findChildren<TfrmVendor*>(QString(), Qt::FindDirectChildrenOnly);
    return forms.size() == 1 ? forms.first() : nullptr;
}

// Contact screens are looked for directly under the application, as vendor screens are, and not
// under the vendor screen that opened them. Null again stands for none or for several.
TfrmVContact* tst_VendorsForm::onlyContactForm() const
{
    const auto forms = f->app->findChildren<TfrmVContact*>(QString(), Qt::FindDirectChildrenOnly);
    return forms.size() == 1 ? forms.first() : nullptr;
}

// Waits until the window is really active, because QApplication::focusWidget() and the typing
// helpers depend on it. QVERIFY returns from the function it stands in, which is why this returns
// void; after a failure here the calling test still runs on.
void tst_VendorsForm::activate(QWidget* w)
{
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QTRY_VERIFY(w->isActiveWindow()); // the widget follows its window a moment later
}

// Picks a currency by its displayed name as a user would. QComboBox sends activated for a user's
// choice but not for setCurrentIndex, so the signal is emitted by hand after the index is set;
// without it the form's reaction to a user's choice would not be exercised.
void tst_VendorsForm::chooseCurrency(TfrmVendor* form, const QString& name)
{
    ui::LookupCombo* combo = form->cboCurrency();
    ui::focusControl(combo);
    const int row = combo->findText(name);
    QVERIFY2(row >= 0, qPrintable(name));
    combo->setCurrentIndex(row);
    emit combo->activated(row);
}

// Writes the vendor row straight into the table, past the checks of the vendor screen. An empty
// phone or e-mail is passed as an invalid QVariant instead of an empty string, so the vendor has
// no value there. Contact is the same fixed text for all vendors.
void tst_VendorsForm::addVendor(int id, const QString& no, const QString& name, int currencyID,
    const QString& phone, const QString& email, bool suspended)
{
    f->addRow(QStringLiteral("Vendor"),
        { { "VendorID", id }, { "VendorNo", no }, { "VendorName", name },
            { "CurrencyID", currencyID }, { "Phone", phone.isEmpty() ? QVariant() : phone },
            { "EMail", email.isEmpty() ? QVariant() : email }, { "Suspended", suspended },
            { "Contact", "Pat" } });
}

// Opens the list, runs New and leaves the vendor screen active with its record not yet stored. An
// empty name leaves the name box untouched, which the numbering and missing-name tests need. It
// returns a pointer, so QVERIFY cannot be used here; failures come back as null and the caller has
// to check.
TfrmVendor* tst_VendorsForm::newVendor(const QString& name)
{
    openList()->btnNewClick();
    TfrmVendor* form = onlyVendorForm();
    if (!form)
        return nullptr;
    form->activateWindow();
    if (!QTest::qWaitForWindowActive(form))
        return nullptr;
    if (!name.isEmpty())
        MastersFixture::retype(form->editVendorName(), name);
    return form;
}

void tst_VendorsForm::listShowsVendorsWithBalances()
{
    // The lower-case name is deliberate: by character code "Bakery" would come before "acme foods"
    // because B is 66 and a is 97, while an order that ignores case puts vendor 10001 first.
    addVendor(
        10000, QStringLiteral("1001"), QStringLiteral("Bakery"), 1, QStringLiteral("555-0100"));
    addVendor(10001, QStringLiteral("1002"), QStringLiteral("acme foods"), 2);
    f->addRow(QStringLiteral("VBalance"), { { "VendorID", 10000 }, { "Balance", -1234.5 } });
    f->addRow(QStringLiteral("VBalance"), { { "VendorID", 10001 }, { "Balance", 99.125 } });
    auto* list = openList();
    QCOMPARE(list->windowTitle(), QStringLiteral("Vendors"));
    auto* model = list->grid()->model();
    // Stays attached to the model until the test ends, so the refresh further down is also checked
    // for consistent model signals.
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QStringList titles;
    for (int c = 0; c < model->columnCount(); ++c)
        titles << model->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(titles, (QStringList { "Vendor no.", "Name", "Phone", "Contact", "Balance" }));
    // By name, ignoring case, from the first row.
    QCOMPARE(model->index(0, 1).data().toString(), QStringLiteral("acme foods"));
    // The expected texts show the balance format: 99.125 keeps its third decimal, -1234.5 becomes
    // (1,234.50) with brackets for the minus and a thousands comma, and 5 is filled up to 5.00.
    QCOMPARE(model->index(0, 4).data().toString(), QStringLiteral("99.125"));
    QCOMPARE(model->index(1, 4).data().toString(), QStringLiteral("(1,234.50)"));
    QCOMPARE(list->table().asInteger(QStringLiteral("VendorID")), 10001);
    // The payables side changes a balance: the list shows it when it is read again.
    f->tdb.db().exec(
        QStringLiteral("UPDATE \"VBalance\" SET \"Balance\" = 5 WHERE \"VendorID\" = 10001"));
    // The update above went through plain SQL and not through the list's own table, so the new
    // balance is expected after an explicit refresh.
    list->mnuRefreshClick();
    QCOMPARE(model->index(0, 4).data().toString(), QStringLiteral("5.00"));
    QVERIFY(list->btnFind()->isVisible());
    QVERIFY(list->btnFilter()->isVisible());
    QVERIFY(list->actPrint()->isVisible());
    // The pop-up's Phone and E-Mail follow the selected vendor.
    list->updatePopupCommands();
    QVERIFY(!list->mnuPhone()->isEnabled());
    QVERIFY(!list->mnuEMail()->isEnabled());
    QVERIFY(list->locateKey(QStringLiteral("VendorID"), 10000));
    list->updatePopupCommands();
    QVERIFY(list->mnuPhone()->isEnabled());
    QVERIFY(!list->mnuEMail()->isEnabled());
}

// Each row gives the choices made in the filter dialog, the filter text they must produce and the
// vendors left. The vendors are 1001 in Dollar, 1002 in Euro and 1003 in Euro and suspended, so
// Euro with Yes leaves 1003. An empty expression means that no filter may be switched on.
void tst_VendorsForm::sortAndFilterTheList_data()
{
    QTest::addColumn<int>("currency"); // 0: none chosen
    QTest::addColumn<QString>("suspended"); // Yes, No, All
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QStringList>("numbers"); // in vendor-number order
    QTest::addColumn<QString>("caption");
    QTest::newRow("euro-and-suspended") << 2 << "Yes"
                                        << "(CurrencyID = 2) AND (Suspended = true)"
                                        << QStringList { "1003" } << "Vendors (Filtered)";
    QTest::newRow("not-suspended")
        << 0 << "No"
        << "(Suspended <> true)" << QStringList { "1001", "1002" } << "Vendors (Filtered)";
    QTest::newRow("dollar") << 1 << "All"
                            << "(CurrencyID = 1)" << QStringList { "1001" } << "Vendors (Filtered)";
    QTest::newRow("nothing-chosen-is-no-filter")
        << 0 << "All"
        << "" << QStringList { "1001", "1002", "1003" } << "Vendors";
}

void tst_VendorsForm::sortAndFilterTheList()
{
    QFETCH(int, currency);
    QFETCH(QString, suspended);
    QFETCH(QString, expression);
    QFETCH(QStringList, numbers);
    QFETCH(QString, caption);
    addVendor(10000, QStringLiteral("1001"), QStringLiteral("Zebra Farms"), 1);
    addVendor(10001, QStringLiteral("1002"), QStringLiteral("Bakery"), 2);
    addVendor(10002, QStringLiteral("1003"), QStringLiteral("Mill"), 2, {}, {}, true);
    // A NULL flag must count as not suspended: the row for No expects 1002 next to 1001. Under
    // standard SQL rules NULL <> true is unknown and would drop the vendor, so this guards the way
    // the filter is evaluated.
    f->tdb.db().exec(QStringLiteral(
        "UPDATE \"Vendor\" SET \"Suspended\" = NULL WHERE \"VendorID\" = 10001")); // reads false
    auto* list = openList();
    // By name the vendors would come as 1002, 1003, 1001. Sorting by number first gives the order
    // that the data rows list, and shows that filtering leaves the chosen sort in place.
    list->sortBy(QStringLiteral("VendorNo"));
    // The handler is queued before the click on the filter button, and the checks after the click
    // count on the dialog being finished by then. It captures the test's locals by reference, so
    // it has to run within this test.
    f->modal->queue([&](QDialog& d) {
        auto& dialog = static_cast<FilterForm&>(d);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Vendors Filter"));
        dialog.setKey(currency);
        QRadioButton* choice = suspended == QLatin1String("Yes") ? dialog.rbYes()
            : suspended == QLatin1String("No")                   ? dialog.rbNo()
                                                                 : dialog.rbAll();
        QTest::mouseClick(choice, Qt::LeftButton);
        QTest::mouseClick(dialog.btnOK(), Qt::LeftButton);
    });
    QTest::mouseClick(list->btnFilter(), Qt::LeftButton);
    // With nothing chosen the filter text is left open, and just the switched-off state is checked
    // below.
    if (!expression.isEmpty())
        QCOMPARE(list->table().filter(), expression);
    QCOMPARE(list->table().filtered(), !expression.isEmpty());
    QCOMPARE(list->windowTitle(), caption);
    QStringList shown;
    for (int r = 0; r < list->grid()->model()->rowCount(); ++r)
        shown << list->grid()->model()->index(r, 0).data().toString();
    QCOMPARE(shown, numbers);
    // The vendors list keeps its state when the main window opens it again.
    list->close();
    list->bringUp();
    QCOMPARE(list->windowTitle(), caption);
}

void tst_VendorsForm::findByNumberOrName()
{
    addVendor(10000, QStringLiteral("1001"), QStringLiteral("Zebra Farms"), 1);
    addVendor(10001, QStringLiteral("1002"), QStringLiteral("Bakery"), 2);
    // The vendors were added directly to the table, so the lookup table is read again before the
    // search is tried.
    f->lookups->tblVendor->refresh();
    auto* list = openList();
    QStringList titles;
    f->modal->queue([&](QDialog& d) {
        auto& find = static_cast<FindForm&>(d);
        titles << find.windowTitle();
        QTest::keyClicks(find.editNumber(), QStringLiteral("1001"));
        // Typing a number must bring up the matching name in the lookup at once, before OK. The
        // list opens on Bakery, the first by name, so ending on vendor 10000 proves that the
        // search moved it.
        QCOMPARE(find.cboLookup()->displayText(), QStringLiteral("Zebra Farms"));
        QTest::mouseClick(find.btnOK(), Qt::LeftButton);
    });
    QTest::mouseClick(list->btnFind(), Qt::LeftButton);
    QCOMPARE(titles, QStringList { "Find Vendor" });
    QCOMPARE(list->table().asInteger(QStringLiteral("VendorID")), 10000);
    // Second search, with a number that no vendor has: OK must give the message and leave the
    // dialog open for another try, so visibility is checked after the click, inside the handler.
    f->modal->queue([&](QDialog& d) {
        auto& find = static_cast<FindForm&>(d);
        QTest::keyClicks(find.editNumber(), QStringLiteral("9"));
        QTest::mouseClick(find.btnOK(), Qt::LeftButton);
        QVERIFY(find.isVisible());
    });
    QTest::mouseClick(list->btnFind(), Qt::LeftButton);
    QCOMPARE(f->prompter->texts(), QStringList { "Vendor no. '9' not found" });
}

// Follows a new vendor from the proposed values to the stored row. With no vendors yet, the number
// starts at 1001 and the identifier at 10000; the currency comes from the company row set up in
// init.
void tst_VendorsForm::newVendorIsNumberedAndTakesTheDefaultCurrency()
{
    TfrmVendor* form = newVendor(QString());
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), QStringLiteral("New Vendor"));
    QCOMPARE(form->pages()->currentIndex(), 0);
    QCOMPARE(form->pages()->tabText(0), QStringLiteral("Address"));
    QCOMPARE(form->pages()->tabText(1), QStringLiteral("Terms, etc."));
    QCOMPARE(form->pages()->tabText(2), QStringLiteral("Contacts"));
    QCOMPARE(form->pages()->tabText(3), QStringLiteral("Notes"));
    QCOMPARE(QApplication::focusWidget(), form->editVendorNo());
    QCOMPARE(form->editVendorNo()->text(), QStringLiteral("1001"));
    QCOMPARE(form->vendorID(), 10000);
    QVERIFY(!form->chkSuspended()->isChecked());
    QCOMPARE(form->cboCurrency()->displayText(), QStringLiteral("Dollar"));
    // The caption changes from New Vendor to the name once it is entered, before anything is
    // stored.
    MastersFixture::retype(form->editVendorName(), QStringLiteral("Acme Foods"));
    QCOMPARE(form->windowTitle(), QStringLiteral("Acme Foods"));
    MastersFixture::retype(form->edit(QStringLiteral("ZipCode")), QStringLiteral("k1a 0b1"));
    // The postal code is put in capitals in the box itself, and the stored row read below must
    // hold the same text.
    QCOMPARE(form->edit(QStringLiteral("ZipCode"))->text(), QStringLiteral("K1A 0B1"));
    MastersFixture::retype(form->edit(QStringLiteral("DiscPC")), QStringLiteral("2.5"));
    MastersFixture::retype(form->edit(QStringLiteral("NetDays")), QStringLiteral("30"));
    QTest::mouseClick(form->btnOK(), Qt::LeftButton);
    // No prompt means that no check refused the vendor. The last message is passed along so that a
    // failure shows which check it was.
    QVERIFY2(f->prompter->prompts().isEmpty(), qPrintable(f->prompter->lastText()));
    // The form is given time to go away after the click, so the check polls until it is no longer
    // among the application's children.
    QTRY_VERIFY(!onlyVendorForm());
    db::Table vendor(*f->tdb, QStringLiteral("Vendor"));
    vendor.open();
    QCOMPARE(vendor.asString(QStringLiteral("VendorNo")), QStringLiteral("1001"));
    QCOMPARE(vendor.asString(QStringLiteral("ZipCode")), QStringLiteral("K1A 0B1"));
    QCOMPARE(vendor.asFloat(QStringLiteral("DiscPC")), 2.5);
    QCOMPARE(vendor.asInteger(QStringLiteral("NetDays")), 30);
    QCOMPARE(vendor.asInteger(QStringLiteral("CurrencyID")), 1);
    auto* list = openList();
    QCOMPARE(list->table().asInteger(QStringLiteral("VendorID")), 10000);
    // The next one takes the next number.
    TfrmVendor* second = newVendor(QString());
    // The number must move on from the 1001 just stored.
    QCOMPARE(second->editVendorNo()->text(), QStringLiteral("1002"));
}

// Rows are built so that several faults are present at once and a single message is expected,
// which fixes the order of the checks: number, then name, then currency. The first row lacks all
// three and must complain about the number; the second lacks name and currency and must complain
// about the name. An empty number keeps the one the form proposed. The last row is complete but
// uses the number of a stored vendor.
void tst_VendorsForm::storeChecksInOrder_data()
{
    QTest::addColumn<QString>("number"); // "-": cleared
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("clearCurrency");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("page");
    QTest::newRow("no-number") << "-"
                               << "" << true << "Field 'Vendor no.' must have a value"
                               << "editVendorNo" << 0;
    QTest::newRow("no-name") << ""
                             << "" << true << "Field 'Vendor Name' must have a value"
                             << "editVendorName" << 0;
    QTest::newRow("no-currency-brings-its-page")
        << ""
        << "Acme" << true << "Field 'Currency' must have a value"
        << "cboCurrency" << 1;
    QTest::newRow("number-of-another-vendor") << "900"
                                              << "Acme" << false << "Vendor no. already exists"
                                              << "editVendorNo" << 0;
}

void tst_VendorsForm::storeChecksInOrder()
{
    QFETCH(QString, number);
    QFETCH(QString, name);
    QFETCH(bool, clearCurrency);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    QFETCH(int, page);
    // Owner of number 900 for the duplicate row, and the one vendor that must still be alone in
    // the table at the end.
    addVendor(500, QStringLiteral("900"), QStringLiteral("Old"), 1);
    TfrmVendor* form = newVendor(name);
    QVERIFY(form);
    if (number == QLatin1String("-"))
        MastersFixture::retype(form->editVendorNo(), QString());
    else if (!number.isEmpty())
        MastersFixture::retype(form->editVendorNo(), number);
    // Delete empties the currency box. The first page is then put in front again, so that finding
    // page 1 in the currency row proves that the refused store switched to it to show the box in
    // question.
    if (clearCurrency) {
        ui::focusControl(form->cboCurrency());
        QTest::keyClick(form->cboCurrency(), Qt::Key_Delete);
        form->pages()->setCurrentIndex(0);
    }
    QTest::mouseClick(form->btnOK(), Qt::LeftButton);
    // Comparing the whole list, not just the last text, makes sure that the store stops at the
    // first failure without raising a second message.
    QCOMPARE(f->prompter->texts(), QStringList { message });
    QVERIFY(form->isVisible());
    QVERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    QCOMPARE(form->pages()->currentIndex(), page);
    QCOMPARE(f->rowCount(QStringLiteral("Vendor")), 1);
}

// Two vendors alike but for one invoice on the first. For 10000 the change to Euro must be refused
// on the spot and the box go back to Dollar; for 10001 it must pass without a prompt. Both are
// then stored with OK, and the table must hold currency 1 and 2.
void tst_VendorsForm::currencyChangeRefusedOnceInvoicesExist()
{
    addVendor(10000, QStringLiteral("1001"), QStringLiteral("Bakery"), 1);
    addVendor(10001, QStringLiteral("1002"), QStringLiteral("Dairy"), 1);
    f->addRow(QStringLiteral("APInv"), { { "APInvoiceID", 1 }, { "VendorID", 10000 } });
    auto* list = openList();
    for (int id : { 10000, 10001 }) {
        // The first pass leaves a message behind, which would otherwise break the check for no
        // prompts in the second.
        f->prompter->clear();
        QVERIFY(list->locateKey(QStringLiteral("VendorID"), id));
        list->btnEditClick();
        TfrmVendor* form = onlyVendorForm();
        activate(form);
        chooseCurrency(form, QStringLiteral("Euro"));
        if (id == 10000) {
            QCOMPARE(f->prompter->texts(),
                QStringList { "Currency cannot be changed... \rInvoice(s) already exist" });
            QCOMPARE(form->cboCurrency()->displayText(), QStringLiteral("Dollar"));
        } else {
            QVERIFY(f->prompter->prompts().isEmpty());
        }
        QTest::mouseClick(form->btnOK(), Qt::LeftButton);
        // The first vendor's screen must be gone before the next pass, or onlyVendorForm would
        // find two and return null.
        QTRY_VERIFY(!onlyVendorForm());
    }
    // Opened after both stores as a separate table, so it checks what was written and not what a
    // form still holds.
    db::Table vendor(*f->tdb, QStringLiteral("Vendor"));
    vendor.open();
    QVERIFY(vendor.locate(QStringLiteral("VendorID"), 10000));
    QCOMPARE(vendor.asInteger(QStringLiteral("CurrencyID")), 1);
    QVERIFY(vendor.locate(QStringLiteral("VendorID"), 10001));
    QCOMPARE(vendor.asInteger(QStringLiteral("CurrencyID")), 2);
}

// The scheme typed in front of a web address is cut as soon as the box is left, so the user sees
// the text that will be stored. The mail and web test relies on the other half of this rule: a
// prefix is put back when the page is opened.
void tst_VendorsForm::webPageStoredWithoutItsPrefix()
{
    TfrmVendor* form = newVendor(QStringLiteral("Acme"));
    QVERIFY(form);
    QLineEdit* web = form->edit(QStringLiteral("WebPage"));
    const QString typed = QStringLiteral("https://www.kitchen-supplies-co.ca");
    MastersFixture::retype(web, typed);
    QCOMPARE(web->text(), QStringLiteral("www.kitchen-supplies-co.ca")); // shows what is kept
    QTest::mouseClick(form->btnOK(), Qt::LeftButton);
    QVERIFY2(f->prompter->prompts().isEmpty(), qPrintable(f->prompter->lastText()));
    db::Table vendor(*f->tdb, QStringLiteral("Vendor"));
    vendor.open();
    QCOMPARE(
        vendor.asString(QStringLiteral("WebPage")), QStringLiteral("www.kitchen-supplies-co.ca"));
}

void tst_VendorsForm::linkButtonsFollowTheirBoxes()
{
    TfrmVendor* form = newVendor(QStringLiteral("Acme"));
    QVERIFY(form);
    QVERIFY(!form->btnDial()->isEnabled());
    QVERIFY(!form->btnEMail()->isEnabled());
    QVERIFY(!form->btnWebPage()->isEnabled());
    ui::focusControl(form->edit(QStringLiteral("Phone")));
    // One key is enough, and the box is not left: the button has to follow the text while it is
    // typed. Taking the character out again must turn it off.
    QTest::keyClicks(form->edit(QStringLiteral("Phone")), QStringLiteral("5"));
    QVERIFY(form->btnDial()->isEnabled());
    QTest::keyClick(form->edit(QStringLiteral("Phone")), Qt::Key_Backspace);
    QVERIFY(!form->btnDial()->isEnabled());
    MastersFixture::retype(form->edit(QStringLiteral("EMail")), QStringLiteral("a@b.ca"));
    QVERIFY(form->btnEMail()->isEnabled());
    MastersFixture::retype(form->edit(QStringLiteral("WebPage")), QStringLiteral("b.ca"));
    QVERIFY(form->btnWebPage()->isEnabled());
}

void tst_VendorsForm::contactForAnUnsavedVendorAsksToSaveFirst_data()
{
    QTest::addColumn<bool>("save");
    QTest::newRow("no-leaves-both-unsaved") << false;
    QTest::newRow("yes-stores-the-vendor") << true;
}

// A contact row carries its vendor's identifier, so a vendor that is still being inserted has to
// be stored first. No must change nothing: no row, no contact screen, and the record still in
// Insert state. Yes stores the vendor, puts its table in Browse state and goes straight on to a
// new contact that already carries identifier 10000.
void tst_VendorsForm::contactForAnUnsavedVendorAsksToSaveFirst()
{
    QFETCH(bool, save);
    TfrmVendor* form = newVendor(QStringLiteral("Acme Foods"));
    QVERIFY(form);
    form->pages()->setCurrentIndex(TfrmVendor::ContactsPage);
    f->prompter->queue(save ? Answer::Yes : Answer::No);
    QTest::mouseClick(form->btnNewContact(), Qt::LeftButton);
    QCOMPARE(f->prompter->texts(),
        QStringList { "New vendor must be saved before entering contacts...\rSave now?" });
    QCOMPARE(f->prompter->prompts().first().buttons, ui::Prompter::Buttons::YesNo);
    if (!save) {
        QVERIFY(!onlyContactForm());
        QCOMPARE(f->rowCount(QStringLiteral("Vendor")), 0);
        QCOMPARE(form->table().state(), db::Dataset::State::Insert);
        return;
    }
    QCOMPARE(f->rowCount(QStringLiteral("Vendor")), 1);
    QCOMPARE(form->table().state(), db::Dataset::State::Browse);
    // The list followed the store.
    QCOMPARE(
        openList()->table().asString(QStringLiteral("VendorName")), QStringLiteral("Acme Foods"));
    TfrmVContact* contact = onlyContactForm();
    QVERIFY(contact);
    QCOMPARE(contact->windowTitle(), QStringLiteral("New Contact at Acme Foods"));
    QCOMPARE(contact->table().asInteger(QStringLiteral("VendorID")), 10000);
}

void tst_VendorsForm::contactsAreAddedEditedAndDeleted()
{
    addVendor(10000, QStringLiteral("1001"), QStringLiteral("Acme Foods"), 1);
    addVendor(10001, QStringLiteral("1002"), QStringLiteral("Bakery"), 1);
    // A contact of another vendor, there to show that the grid is limited to the open vendor: it
    // starts with no records although the table has one, and this row must survive the deletions
    // at the end.
    f->addRow(QStringLiteral("VContact"),
        { { "VendorID", 10001 }, { "LastName", "Other" }, { "FirstName", "Vendor's" } });
    auto* list = openList();
    QVERIFY(list->locateKey(QStringLiteral("VendorID"), 10000));
    list->btnEditClick();
    TfrmVendor* form = onlyVendorForm();
    activate(form);
    form->pages()->setCurrentIndex(TfrmVendor::ContactsPage);
    QVERIFY(form->contacts().isActive());
    QCOMPARE(form->contacts().recordCount(), 0);
    QStringList titles;
    for (int c = 0; c < form->grdContacts()->model()->columnCount(); ++c)
        titles << form->grdContacts()->model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(titles, (QStringList { "Last Name", "First Name", "Job Title", "Phone" }));

    // Edit with no contact runs New; two contacts are added.
    bool firstOne = true;
    // The second contact has a last name alone. That must be accepted, and its caption must be
    // "Adams at Acme Foods" with no gap where the first name would be, while the first one reads
    // "Jane Doe at Acme Foods".
    for (const auto& [first, last] : { std::pair { QStringLiteral("Jane"), QStringLiteral("Doe") },
             std::pair { QString(), QStringLiteral("Adams") } }) {
        if (firstOne)
            form->btnEditContactClick(); // none selected: as New
        else
            QTest::mouseClick(form->btnNewContact(), Qt::LeftButton);
        firstOne = false;
        TfrmVContact* contact = onlyContactForm();
        QVERIFY(contact);
        activate(contact);
        QCOMPARE(QApplication::focusWidget(), contact->edit(QStringLiteral("FirstName")));
        if (!first.isEmpty())
            MastersFixture::retype(contact->edit(QStringLiteral("FirstName")), first);
        MastersFixture::retype(contact->edit(QStringLiteral("LastName")), last);
        QCOMPARE(contact->windowTitle(),
            (first.isEmpty() ? last : first + QLatin1Char(' ') + last)
                + QStringLiteral(" at Acme Foods"));
        MastersFixture::retype(
            contact->edit(QStringLiteral("BusinessPhone")), QStringLiteral("555-0101"));
        QTest::mouseClick(contact->btnOK(), Qt::LeftButton);
        QVERIFY2(f->prompter->prompts().isEmpty(), qPrintable(f->prompter->lastText()));
        QTRY_VERIFY(!onlyContactForm());
        // The vendor's grid shows the stored contact.
        QCOMPARE(form->contacts().asString(QStringLiteral("LastName")), last);
    }
    QCOMPARE(form->contacts().recordCount(), 2);
    // Adams was added last but comes first, so the grid is ordered by last name and not by entry.
    QCOMPARE(form->grdContacts()->model()->index(0, 0).data().toString(), QStringLiteral("Adams"));
    QCOMPARE(form->grdContacts()->model()->index(1, 1).data().toString(), QStringLiteral("Jane"));

    // Edit the selected contact.
    QVERIFY(form->contacts().locate(QStringLiteral("LastName"), QStringLiteral("Doe")));
    QTest::keyClick(form->grdContacts(), Qt::Key_Return);
    TfrmVContact* contact = onlyContactForm();
    QVERIFY(contact);
    activate(contact);
    QCOMPARE(contact->windowTitle(), QStringLiteral("Jane Doe at Acme Foods"));
    MastersFixture::retype(contact->edit(QStringLiteral("JobTitle")), QStringLiteral("Buyer"));
    QTest::mouseClick(contact->btnOK(), Qt::LeftButton);
    QTRY_VERIFY(!onlyContactForm());
    QCOMPARE(form->contacts().asString(QStringLiteral("JobTitle")), QStringLiteral("Buyer"));

    // A contact deleted meanwhile: Edit reads the contacts again and opens nothing.
    const QVariant doe = form->contacts().field(QStringLiteral("ContactID")).value();
    f->deleteRow(QStringLiteral("VContact"), QStringLiteral("ContactID"), doe);
    form->btnEditContactClick();
    QVERIFY(!onlyContactForm());
    QCOMPARE(form->contacts().recordCount(), 1);
    QVERIFY(f->prompter->prompts().isEmpty());

    // Delete asks with the full name; Cancel keeps it.
    f->prompter->queue(Answer::Cancel);
    QTest::mouseClick(form->btnDeleteContact(), Qt::LeftButton);
    QCOMPARE(f->prompter->texts(), QStringList { "Delete 'Adams'?" });
    QCOMPARE(form->contacts().recordCount(), 1);
    f->prompter->queue(Answer::Ok);
    QTest::mouseClick(form->btnDeleteContact(), Qt::LeftButton);
    QCOMPARE(form->contacts().recordCount(), 0);
    QCOMPARE(f->rowCount(QStringLiteral("VContact")), 1); // the other vendor's stays
}

// Neither name is entered, just a job title, so the contact is refused and focus goes to the first
// name. The job title stays as an unsaved change, which is what makes closing the screen ask its
// question.
void tst_VendorsForm::contactNeedsAName()
{
    addVendor(10000, QStringLiteral("1001"), QStringLiteral("Acme Foods"), 1);
    auto* list = openList();
    list->btnEditClick();
    TfrmVendor* form = onlyVendorForm();
    activate(form);
    form->btnNewContactClick();
    TfrmVContact* contact = onlyContactForm();
    activate(contact);
    MastersFixture::retype(contact->edit(QStringLiteral("JobTitle")), QStringLiteral("Buyer"));
    QTest::mouseClick(contact->btnOK(), Qt::LeftButton);
    QCOMPARE(f->prompter->texts(), QStringList { "Field 'Contact Name' must have a value" });
    QCOMPARE(QApplication::focusWidget(), contact->edit(QStringLiteral("FirstName")));
    QVERIFY(contact->isVisible());
    QCOMPARE(f->rowCount(QStringLiteral("VContact")), 0);
    // Closing it with changes asks to save.
    f->prompter->clear();
    f->prompter->queue(Answer::No);
    contact->close();
    QCOMPARE(f->prompter->texts(), QStringList { "Do you want to save changes?" });
    QTRY_VERIFY(!onlyContactForm());
}

void tst_VendorsForm::dialingGoesThroughTheDialer()
{
    addVendor(
        10000, QStringLiteral("1001"), QStringLiteral("Acme Foods"), 1, QStringLiteral("555-0142"));
    f->addRow(QStringLiteral("VContact"),
        { { "VendorID", 10000 }, { "LastName", "Doe" }, { "FirstName", "Jane" },
            { "BusinessPhone", "555-0199" }, { "Cellular", "555-0177" } });
    QStringList shown;
    // Notes the label of the dialer when it comes up and ignores any other dialog. A call that
    // opened something else would leave a gap in the list and fail the comparison at the end. It
    // is queued once for each of the four calls.
    const auto record = [&shown](QDialog& d) {
        if (auto* dialer = qobject_cast<TfrmDialerInv*>(&d))
            shown << dialer->lblPhone->text();
    };
    auto* list = openList();
    f->modal->queue(record);
    list->mnuPhoneClick();
    list->btnEditClick();
    TfrmVendor* form = onlyVendorForm();
    activate(form);
    f->modal->queue(record);
    QTest::mouseClick(form->btnDial(), Qt::LeftButton);
    form->pages()->setCurrentIndex(TfrmVendor::ContactsPage);
    f->modal->queue(record);
    // This contact has both a business and a cellular number. The command on the contacts page
    // must take the business one, while the contact screen dials the number beside the button
    // pressed.
    form->mnuContactPhoneClick();
    form->btnEditContactClick();
    TfrmVContact* contact = onlyContactForm();
    // No home phone was given, so its button must be off while the cellular one is on.
    QVERIFY(!contact->dialButton(QStringLiteral("HomePhone"))->isEnabled());
    QVERIFY(contact->dialButton(QStringLiteral("Cellular"))->isEnabled());
    f->modal->queue(record);
    QTest::mouseClick(contact->dialButton(QStringLiteral("Cellular")), Qt::LeftButton);
    // In order: the list's command, the vendor screen's button, the contacts page and the contact
    // screen. The first two name the vendor, the last two the contact.
    QCOMPARE(shown,
        (QStringList { "Phone 'Acme Foods'\nat 555-0142", "Phone 'Acme Foods'\nat 555-0142",
            "Phone 'Jane Doe'\nat 555-0199", "Phone 'Jane Doe'\nat 555-0177" }));
    // Every caller used the one dialer.
    QCOMPARE(f->app->findChildren<TfrmDialerInv*>().size(), 1);
}

void tst_VendorsForm::mailAndWebLinks()
{
    // Has to exist before the first link command and until the last, since its lifetime is what
    // keeps the links from reaching the desktop.
    LinkCatcher links;
    addVendor(10000, QStringLiteral("1001"), QStringLiteral("Acme Foods"), 1, {},
        QStringLiteral("orders@acmefoods.com"));
    // The web page is stored without a scheme, as the vendor screen would keep it; the link
    // expected below has http put in front. It is written before the list opens so that the forms
    // read it.
    f->tdb.db().exec(QStringLiteral(
        "UPDATE \"Vendor\" SET \"WebPage\" = 'www.acmefoods.com' WHERE \"VendorID\" = 10000"));
    f->addRow(QStringLiteral("VContact"),
        { { "VendorID", 10000 }, { "LastName", "Doe" }, { "EMail", "jane@acmefoods.com" } });
    auto* list = openList();
    list->updatePopupCommands();
    QVERIFY(list->mnuEMail()->isEnabled());
    list->mnuEMailClick();
    list->btnEditClick();
    TfrmVendor* form = onlyVendorForm();
    activate(form);
    QTest::mouseClick(form->btnEMail(), Qt::LeftButton);
    QTest::mouseClick(form->btnWebPage(), Qt::LeftButton);
    form->pages()->setCurrentIndex(TfrmVendor::ContactsPage);
    form->mnuContactEMailClick();
    form->btnEditContactClick();
    TfrmVContact* contact = onlyContactForm();
    QTest::mouseClick(contact->btnEMail(), Qt::LeftButton);
    QCOMPARE(links.opened,
        (QStringList { "mailto:orders@acmefoods.com", "mailto:orders@acmefoods.com",
            "http://www.acmefoods.com", "mailto:jane@acmefoods.com",
            "mailto:jane@acmefoods.com" }));
    QVERIFY(f->prompter->prompts().isEmpty());
}

// Deleting a vendor takes its balance and its own contacts along. The receipt and the invoice do
// not prevent the deletion, and the receipt goes on holding the identifier of a vendor that no
// longer exists. The second vendor and its contact must be untouched.
void tst_VendorsForm::deleteTakesBalanceAndContacts()
{
    addVendor(10000, QStringLiteral("1001"), QStringLiteral("Acme Foods"), 1);
    addVendor(10001, QStringLiteral("1002"), QStringLiteral("Bakery"), 1);
    f->addRow(QStringLiteral("VBalance"), { { "VendorID", 10000 }, { "Balance", 10 } });
    f->addRow(QStringLiteral("VContact"), { { "VendorID", 10000 }, { "LastName", "Doe" } });
    f->addRow(QStringLiteral("VContact"), { { "VendorID", 10001 }, { "LastName", "Roe" } });
    f->addRow(QStringLiteral("IReceipt"), { { "ReceiptID", 3 }, { "VendorID", 10000 } });
    f->addRow(QStringLiteral("APInv"), { { "APInvoiceID", 1 }, { "VendorID", 10000 } });
    // The lookup table is open before the deletion, so the last check shows that it has been
    // brought up to date too and no longer finds the vendor.
    TdmLookUpsInv::openIfClosed(*f->lookups->tblVendor);
    auto* list = openList();
    QVERIFY(list->locateKey(QStringLiteral("VendorID"), 10000));
    f->prompter->queue(Answer::Cancel);
    list->btnDeleteClick();
    QCOMPARE(f->prompter->texts(), QStringList { "Delete '1001: Acme Foods'?" });
    QCOMPARE(f->rowCount(QStringLiteral("Vendor")), 2);
    f->prompter->queue(Answer::Ok);
    list->btnDeleteClick();
    // The prompter is not cleared in between, so two texts mean one question for the cancelled try
    // and one for the confirmed one.
    QCOMPARE(f->prompter->texts().size(), 2);
    QCOMPARE(f->keys(QStringLiteral("Vendor"), QStringLiteral("VendorID")), QList<int> { 10001 });
    QCOMPARE(f->rowCount(QStringLiteral("VBalance")), 0);
    QCOMPARE(f->rowCount(QStringLiteral("VContact")), 1);
    db::Table receipt(*f->tdb, QStringLiteral("IReceipt"));
    receipt.open();
    QCOMPARE(receipt.asInteger(QStringLiteral("VendorID")), 10000); // keeps the identifier
    QVERIFY(!f->lookups->tblVendor->locate(QStringLiteral("VendorID"), 10000));
}

void tst_VendorsForm::printNeedsAPrinterAndFollowsTheList()
{
    addVendor(10000, QStringLiteral("1001"), QStringLiteral("Zebra Farms"), 1);
    addVendor(10001, QStringLiteral("1002"), QStringLiteral("Bakery"), 2);
    auto* list = openList();
    // The first print has to end in the message without creating a preview; the printer is then
    // put back for the second try.
    print::PrinterService::setOverride(QString());
    list->mnuPrintClick();
    QCOMPARE(f->prompter->texts(),
        QStringList { "You do not have a default printer defined.\r\rTo preview or print reports "
                      "a printer must be defined, though not necessarily attached." });
    QVERIFY(f->app->findChildren<TfrmPreview*>().isEmpty());
    print::PrinterService::setOverride(QStringLiteral("Office Laser"));
    list->sortBy(QStringLiteral("VendorNo"));
    // The filter is set on the list's table directly, without the dialog. The report works on a
    // table of its own, so order, filter text and the filtered flag must each be carried over from
    // the list.
    list->table().setFilter(QStringLiteral("(CurrencyID = 2)"));
    list->table().setFiltered(true);
    list->mnuPrintClick();
    const auto previews = f->app->findChildren<TfrmPreview*>();
    QCOMPARE(previews.size(), 1);
    auto* report = qobject_cast<TrptVendors*>(previews.first()->report());
    QVERIFY(report);
    // Compared in capitals so that the spelling of the index name does not matter.
    QCOMPARE(report->tblVendor->indexName().toUpper(), QStringLiteral("VENDORNO"));
    QCOMPARE(report->tblVendor->filter(), QStringLiteral("(CurrencyID = 2)"));
    QVERIFY(report->tblVendor->filtered());
    QStringList printed;
    // Texts are gathered from all pages, because a vendor missing from one page proves nothing
    // about the others. Bakery is in currency 2 and must be there; Zebra Farms is in currency 1
    // and must not.
    for (const print::Page& page : previews.first()->pages())
        printed << page.texts();
    QVERIFY(printed.contains(QStringLiteral("Bakery")));
    QVERIFY(!printed.contains(QStringLiteral("Zebra Farms")));
    previews.first()->close();
}

void tst_VendorsForm::currencyButtonOpensTheCurrencies()
{
    // Currency 2 is used on purpose: a currencies screen that simply opened on its first record
    // would show 1 and fail the last check.
    addVendor(10000, QStringLiteral("1001"), QStringLiteral("Acme Foods"), 2);
    auto* list = openList();
    list->btnEditClick();
    TfrmVendor* form = onlyVendorForm();
    activate(form);
    QTest::mouseClick(form->btnCurrency(), Qt::LeftButton);
    auto* currencies = f->app->findForm<TfrmCurrenciesInv>(QStringLiteral("frmCurrenciesInv"));
    QVERIFY(currencies);
    QVERIFY(currencies->isVisible());
    QCOMPARE(currencies->table().asInteger(QStringLiteral("CurrencyID")), 2);
}

// Word wrap is on at the start; switching it off must change the line mode of the notes and make
// the horizontal scroll bar permanent.
void tst_VendorsForm::notesWrapAndPagesShowAtStart()
{
    addVendor(10000, QStringLiteral("1001"), QStringLiteral("Acme Foods"), 1);
    auto* list = openList();
    list->btnEditClick();
    TfrmVendor* form = onlyVendorForm();
    activate(form);
    QVERIFY(form->mnuWordWrap()->isChecked());
    QCOMPARE(form->memoNotes()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    form->mnuWordWrap()->trigger();
    QCOMPARE(form->memoNotes()->lineWrapMode(), QPlainTextEdit::NoWrap);
    QCOMPARE(form->memoNotes()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // The contacts grid holds fifteen rows.
    form->pages()->setCurrentIndex(TfrmVendor::ContactsPage);
    // Polled because the grid gets its final size after its page has come to the front. The
    // viewport is measured, so headers and frame do not count: at a row height of 20 it would need
    // at least 300 pixels.
    QTRY_VERIFY(form->grdContacts()->viewport()->height()
        >= 15 * form->grdContacts()->verticalHeader()->defaultSectionSize());
    QCOMPARE(form->windowTitle(), QStringLiteral("Acme Foods"));
}

// Supplies main with the application object and runs the slots above. The moc output is included
// after it because the classes with Q_OBJECT are declared in this source file and not in a header.
QTEST_MAIN(tst_VendorsForm)
#include "tst_VendorsForm.moc"
