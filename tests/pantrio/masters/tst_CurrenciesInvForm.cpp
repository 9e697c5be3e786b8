/*
 * Opens the currency list over a small Currency table, starts the edit form from it, and checks
 * the stored rows together with the list's own position. New rows get their number only when they
 * are stored, so the numbering and duplicate tests look at what happens on OK. Deleting first asks
 * the user and then searches for rows that use the currency, and the first kind found decides the
 * refusal. The prompter records each message and plays back queued answers, which must be in place
 * before the action that asks.
 */
#include "pantrio/masters/CurrenciesInvForm.h"
#include "pantrio/masters/CurrencyForm.h"
#include "platform/ui/DataGrid.h"
#include "tests/pantrio/masters/MasterRowsFixture.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using Answer = ui::Prompter::Answer;

/** The currencies list and edit screen: numbering, the name check, the deletion searches in
 *  their order. */
class tst_CurrenciesInvForm : public QObject {
    Q_OBJECT
private slots:
    void init() { MASTER_ROWS_FIXTURE(f); }
    void cleanup() { f.reset(); }
    void listColumnsAndCommands();
    void numbering_data();
    void numbering();
    void emptyNameIsRefused();
    void captionFollowsTheName();
    void duplicateKeyNamesTheCurrency();
    void storedCurrencyReachesTheLookup();
    void deleteSearchesInOrder_data();
    void deleteSearchesInOrder();

private:
    TfrmCurrenciesInv* openList();
    // Null means that either no edit form or more than one is open.
    CurrencyForm* onlyEditForm() const;
    static void activate(QWidget* w);

    std::unique_ptr<MasterRowsFixture> f;
};

TfrmCurrenciesInv* tst_CurrenciesInvForm::openList()
{
    auto* list = new TfrmCurrenciesInv(*f->tdb, *f->lookups);
    list->bringUp();
    return list;
}

// Serves two checks: a non-null result shows that exactly one form was opened, and a null result
// after OK shows that it has gone. Only direct children of the application object are searched.
CurrencyForm* tst_CurrenciesInvForm::onlyEditForm() const
{
    const auto forms = f->app->findChildren<CurrencyForm*>(QString(), Qt::FindDirectChildrenOnly);
    return forms.size() == 1 ? forms.first() : nullptr;
}

// Typing and focus checks need the edit form to be the active window, and opening it from the list
// does not make it so at once.
void tst_CurrenciesInvForm::activate(QWidget* w)
{
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
}

void tst_CurrenciesInvForm::listColumnsAndCommands()
{
    f->addCurrency({ .id = 1, .name = QStringLiteral("US Dollar"), .rate = 1.25 });
    f->addCurrency({ .id = 2, .name = QStringLiteral("euro"), .rate = 1.5 });
    auto* list = openList();
    QCOMPARE(list->objectName(), QStringLiteral("frmCurrenciesInv"));
    QCOMPARE(list->windowTitle(), QStringLiteral("Currencies"));
    // While it lives, the tester checks the model for consistent answers and reports a breach as a
    // test failure.
    QAbstractItemModelTester tester(
        list->grid()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    auto* model = list->grid()->model();
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Name"));
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Exchange Rate"));
    // Plain character order would put "US Dollar" first, since 'U' (85) comes before 'e' (101);
    // the expected order shows that case is ignored.
    QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("euro")); // by name, any case
    QCOMPARE(model->index(1, 0).data().toString(), QStringLiteral("US Dollar"));
    QVERIFY(!list->actPrint()->isVisible());
    QCOMPARE(list->actHelp()->text(), QStringLiteral("Currencies &Help"));
}

// The next number is the highest one present plus one, or 1 for an empty table. Gaps stay open:
// with 2 deleted, 1 and 3 remain and the next is 4. A deleted highest number leaves no trace:
// without 9, the rows 1 and 2 give 3.
void tst_CurrenciesInvForm::numbering_data()
{
    QTest::addColumn<QList<int>>("existing");
    QTest::addColumn<QList<int>>("deleted");
    QTest::addColumn<int>("expected");
    QTest::newRow("first-gets-1") << QList<int> {} << QList<int> {} << 1;
    QTest::newRow("highest-plus-one") << QList<int> { 1, 2, 3 } << QList<int> {} << 4;
    QTest::newRow("gap-in-between-kept") << QList<int> { 1, 2, 3 } << QList<int> { 2 } << 4;
    QTest::newRow("highest-deleted") << QList<int> { 1, 2, 9 } << QList<int> { 9 } << 3;
    QTest::newRow("all-deleted") << QList<int> { 4 } << QList<int> { 4 } << 1;
}

void tst_CurrenciesInvForm::numbering()
{
    QFETCH(QList<int>, existing);
    QFETCH(QList<int>, deleted);
    QFETCH(int, expected);
    for (int id : existing)
        f->addCurrency({ .id = id, .name = QStringLiteral("C%1").arg(id) });
    for (int id : deleted)
        f->deleteRow(QStringLiteral("Currency"), QStringLiteral("CurrencyID"), id);
    auto* list = openList();
    QTest::mouseClick(list->btnNew(), Qt::LeftButton);
    CurrencyForm* form = onlyEditForm();
    QVERIFY(form);
    activate(form);
    QCOMPARE(form->windowTitle(), QStringLiteral("New Currency"));
    QTest::keyClicks(form->editCurrencyName(), QStringLiteral("Yen"));
    // Leaving the name box writes the name to the row, and the caption changes with it; typing
    // alone is not enough to rely on here.
    form->editExchangeRate()->setFocus();
    QCOMPARE(form->windowTitle(), QStringLiteral("Yen"));
    QTest::keyClicks(form->editExchangeRate(), QStringLiteral("0.0123"));
    QTest::mouseClick(form->btnOK(), Qt::LeftButton);
    QVERIFY2(f->prompter->prompts().isEmpty(), qPrintable(f->prompter->lastText()));
    // The edit form goes away with a delay after OK, so its absence is waited for.
    QTRY_VERIFY(!onlyEditForm());
    db::Table t(*f->tdb, QStringLiteral("Currency"));
    t.open();
    // Found by name, so that the number is a result to check and not part of the search.
    QVERIFY(t.locate(QStringLiteral("CurrencyName"), QStringLiteral("Yen")));
    QCOMPARE(t.asInteger(QStringLiteral("CurrencyID")), expected);
    QCOMPARE(t.asFloat(QStringLiteral("ExchangeRate")), 0.0123);
    QCOMPARE(list->table().asInteger(QStringLiteral("CurrencyID")), expected); // list moved there
}

void tst_CurrenciesInvForm::emptyNameIsRefused()
{
    auto* list = openList();
    list->btnNewClick();
    CurrencyForm* form = onlyEditForm();
    activate(form);
    // Puts the focus elsewhere before OK, so that finding it on the name box afterwards shows that
    // the refusal moved it.
    form->editExchangeRate()->setFocus();
    QTest::keyClicks(form->editExchangeRate(), QStringLiteral("2"));
    QTest::mouseClick(form->btnOK(), Qt::LeftButton);
    QCOMPARE(f->prompter->texts(), QStringList { "Field 'Currency Name' must have a value" });
    QVERIFY(form->isVisible());
    QCOMPARE(QApplication::focusWidget(), form->editCurrencyName());
    QCOMPARE(f->rowCount(QStringLiteral("Currency")), 0);
}

void tst_CurrenciesInvForm::captionFollowsTheName()
{
    f->addCurrency({ .id = 1, .name = QStringLiteral("Dollar") });
    auto* list = openList();
    list->btnEditClick();
    CurrencyForm* form = onlyEditForm();
    activate(form);
    QCOMPARE(form->windowTitle(), QStringLiteral("Dollar"));
    form->editCurrencyName()->selectAll();
    QTest::keyClick(form->editCurrencyName(), Qt::Key_Delete);
    form->editExchangeRate()->setFocus(); // leaving writes the name
    // The caption depends on the name alone: an existing currency whose name is empty gets the
    // same title as a new one.
    QCOMPARE(form->windowTitle(), QStringLiteral("New Currency"));
    QTest::keyClicks(form->editExchangeRate(), QStringLiteral("2"));
    form->editCurrencyName()->setFocus();
    QTest::keyClicks(form->editCurrencyName(), QStringLiteral("Peso"));
    form->editExchangeRate()->setFocus();
    QCOMPARE(form->windowTitle(), QStringLiteral("Peso"));
}

// Stages a number clash. The highest number is 1, so OK assigns 2; that assignment fires the
// handler, which stores its own currency 2 before the form can write. The form's write then fails
// on the key.
void tst_CurrenciesInvForm::duplicateKeyNamesTheCurrency()
{
    f->addCurrency({ .id = 1, .name = QStringLiteral("Dollar") });
    auto* list = openList();
    list->btnNewClick();
    CurrencyForm* form = onlyEditForm();
    activate(form);
    // Another workstation stores a currency with the same number between the numbering and
    // the write.
    db::Field& currencyId = form->table().field(QStringLiteral("CurrencyID"));
    // Runs inside the assignment, so id already holds the new number. The other name, "Elsewhere",
    // keeps the clash to the number and not the name.
    const auto elsewhere = currencyId.onChange.add([this](db::Field& id) {
        f->addCurrency({ .id = id.asInteger(), .name = QStringLiteral("Elsewhere") });
    });
    QTest::keyClicks(form->editCurrencyName(), QStringLiteral("Yen"));
    form->editExchangeRate()->setFocus();
    QTest::mouseClick(form->btnOK(), Qt::LeftButton);
    QCOMPARE(f->prompter->texts(), QStringList { "Currency already exists" });
    QVERIFY(form->isVisible());
    QCOMPARE(QApplication::focusWidget(), form->editCurrencyName());
    // The row stays in Insert with what was typed, so the user can simply press OK again.
    QCOMPARE(form->table().state(), db::Dataset::State::Insert);
    QCOMPARE(
        f->keys(QStringLiteral("Currency"), QStringLiteral("CurrencyID")), (QList<int> { 1, 2 }));
    // The next try takes the next number.
    currencyId.onChange.remove(elsewhere);
    f->prompter->clear();
    QTest::mouseClick(form->btnOK(), Qt::LeftButton);
    QVERIFY(f->prompter->prompts().isEmpty());
    QCOMPARE(f->keys(QStringLiteral("Currency"), QStringLiteral("CurrencyID")),
        (QList<int> { 1, 2, 3 }));
}

void tst_CurrenciesInvForm::storedCurrencyReachesTheLookup()
{
    // Opens the lookup while it is still empty. It stays open from here on, so a later change in
    // its count shows that storing or deleting refreshed it.
    TdmLookUpsInv::openIfClosed(*f->lookups->tblCurrency);
    QCOMPARE(f->lookups->tblCurrency->recordCount(), 0);
    auto* list = openList();
    list->btnNewClick();
    CurrencyForm* form = onlyEditForm();
    activate(form);
    QTest::keyClicks(form->editCurrencyName(), QStringLiteral("Peso"));
    form->btnOKClick();
    // Lists that pick a currency (banks, vendors, the organisation) see it at once.
    QCOMPARE(f->lookups->tblCurrency->recordCount(), 1);
    // The deletion question is answered from the queue, so the answer has to be there before the
    // click.
    f->prompter->queue(Answer::Ok);
    list->btnDeleteClick();
    QCOMPARE(f->lookups->tblCurrency->recordCount(), 0);
}

// The searches run in the order bank, vendor, customer, and only the first hit is reported. Rows
// with several users of the currency fix that order: bank and vendor give the bank message, vendor
// and customer the vendor message.
void tst_CurrenciesInvForm::deleteSearchesInOrder_data()
{
    QTest::addColumn<bool>("bank");
    QTest::addColumn<bool>("vendor");
    QTest::addColumn<bool>("customer");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("refusal"); // empty: deleted (when answered OK)
    const QString prefix = QStringLiteral("Unable to delete 'Pound'...\n");
    QTest::newRow("bank-and-vendor-give-bank")
        << true << true << false << int(Answer::Ok) << prefix + "Bank(s) exist for this currency";
    QTest::newRow("all-three-give-bank")
        << true << true << true << int(Answer::Ok) << prefix + "Bank(s) exist for this currency";
    QTest::newRow("vendor-and-customer-give-vendor")
        << false << true << true << int(Answer::Ok) << prefix + "Vendor(s) exist for this currency";
    QTest::newRow("customer") << false << false << true << int(Answer::Ok)
                              << prefix + "Customer(s) exist for this currency";
    QTest::newRow("unused-deleted") << false << false << false << int(Answer::Ok) << QString();
    // An empty refusal stands both for a deletion and for a cancelled one; the answer column tells
    // them apart. With users of all three kinds present, this row shows that Cancel ends matters
    // before any refusal.
    QTest::newRow("cancel-shows-nothing")
        << true << true << true << int(Answer::Cancel) << QString();
}

void tst_CurrenciesInvForm::deleteSearchesInOrder()
{
    QFETCH(bool, bank);
    QFETCH(bool, vendor);
    QFETCH(bool, customer);
    QFETCH(int, answer);
    QFETCH(QString, refusal);
    f->addCurrency({ .id = 1, .name = QStringLiteral("Dollar") });
    f->addCurrency({ .id = 2, .name = QStringLiteral("Pound") });
    // Rows using the other currency never count.
    f->addBank(1, QStringLiteral("Other bank"), 1);
    if (bank)
        f->addBank(2, QStringLiteral("Barclays"), 2);
    if (vendor)
        f->addRow(QStringLiteral("Vendor"),
            { { "VendorID", 1 }, { "VendorName", "Acme" }, { "CurrencyID", 2 } });
    if (customer)
        f->addRow(QStringLiteral("Customer"),
            { { "CustomerID", 1 }, { "CustomerName", "Meals Inc" }, { "CurrencyID", 2 } });
    auto* list = openList();
    // The list is sorted by name and Dollar comes before Pound, so the row to delete has to be
    // chosen explicitly.
    QVERIFY(list->table().locate(QStringLiteral("CurrencyID"), 2));
    f->prompter->queue(Answer(answer));
    QTest::mouseClick(list->btnDelete(), Qt::LeftButton);
    // The question comes first in each case; a refusal can follow only after OK.
    QStringList texts { QStringLiteral("Delete 'Pound'?") };
    if (!refusal.isEmpty())
        texts << refusal;
    QCOMPARE(f->prompter->texts(), texts);
    QCOMPARE(f->prompter->prompts().first().buttons, ui::Prompter::Buttons::OkCancel);
    const bool deleted = refusal.isEmpty() && Answer(answer) == Answer::Ok;
    QCOMPARE(f->keys(QStringLiteral("Currency"), QStringLiteral("CurrencyID")),
        (deleted ? QList<int> { 1 } : QList<int> { 1, 2 }));
    // A refused or cancelled deletion must leave the list on the same currency.
    if (!deleted)
        QCOMPARE(list->table().asInteger(QStringLiteral("CurrencyID")), 2);
}

QTEST_MAIN(tst_CurrenciesInvForm)
#include "tst_CurrenciesInvForm.moc"
