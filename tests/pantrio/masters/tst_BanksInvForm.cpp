/*
 * Drives the banks list and its edit form with clicks and keys, then checks the prompts raised,
 * the widget left in focus and the rows stored. Each test, and each row of its data, gets a new
 * fixture from init and loses it in cleanup, so ids and prompts start over every time. Most tests
 * add rows first, open the list, reach the edit form through it, and read the outcome from the
 * scripted prompter and from freshly opened tables.
 */
#include "pantrio/masters/BankForm.h"
#include "pantrio/masters/BanksInvForm.h"
#include "pantrio/masters/CurrenciesInvForm.h"
#include "pantrio/masters/MasterForms.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/LookupCombo.h"
#include "tests/pantrio/masters/MasterRowsFixture.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using Answer = ui::Prompter::Answer;

/** The banks list and edit screen: the checks in order, a currency deleted elsewhere, the
 *  currency button and Delete key, numbering and the deletion searches. */
class tst_BanksInvForm : public QObject {
    Q_OBJECT
private slots:
    void init();
    // Qt Test calls this after every test function and data row, failed ones included, so no edit
    // form is left over for onlyEditForm to find.
    void cleanup() { f.reset(); }
    void listShowsCurrencyNames();
    void checksInOrder_data();
    void checksInOrder();
    void currencyDeletedElsewhereIsRefused();
    void deleteKeyClearsTheCurrency();
    void currencyButtonPositionsTheCurrenciesList_data();
    void currencyButtonPositionsTheCurrenciesList();
    void numberingAfterDeletions();
    void deleteSearchesInOrder_data();
    void deleteSearchesInOrder();

private:
    TfrmBanksInv* openList();
    BankForm* onlyEditForm() const;
    static void activate(QWidget* w);
    /** Picks the currency shown as `name` in the form's currency list. */
    static void chooseCurrency(BankForm* form, const QString& name);

    std::unique_ptr<MasterRowsFixture> f;
};

void tst_BanksInvForm::init()
{
    MASTER_ROWS_FIXTURE(f);
    // The tests count on these ids: a bank with currency 1 shows Dollar, and one with currency 2
    // shows Euro.
    f->addCurrency({ .id = 1, .name = QStringLiteral("Dollar") });
    f->addCurrency({ .id = 2, .name = QStringLiteral("Euro") });
    pantrio::registerMasterForms(*f->app, *f->tdb, *f->lookups, nullptr, false);
}

TfrmBanksInv* tst_BanksInvForm::openList()
{
    auto* list = f->app->form<TfrmBanksInv>(QStringLiteral("frmBanksInv"));
    list->bringUp();
    return list;
}

// Gives null when there is no edit form or more than one, so a second form opened by mistake is
// not silently picked. Only direct children of the application are searched.
BankForm* tst_BanksInvForm::onlyEditForm() const
{
    const auto forms = f->app->findChildren<BankForm*>(QString(), Qt::FindDirectChildrenOnly);
    return forms.size() == 1 ? forms.first() : nullptr;
}

// QApplication::focusWidget() is null while no window of the program is active, so tests that
// check focus have to wait for activation first.
void tst_BanksInvForm::activate(QWidget* w)
{
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
}

// Setting the index from code does not emit activated, which a combo box sends only for a user's
// choice, so the signal is emitted by hand to make the form react. A name missing from the list
// fails the test before any index is set.
void tst_BanksInvForm::chooseCurrency(BankForm* form, const QString& name)
{
    ui::LookupCombo* combo = form->cboCurrency();
    combo->setFocus();
    const int row = combo->findText(name);
    QVERIFY2(row >= 0, qPrintable(name));
    combo->setCurrentIndex(row);
    emit combo->activated(row);
}

void tst_BanksInvForm::listShowsCurrencyNames()
{
    f->addBank(1, QStringLiteral("Royal"), 2);
    f->addBank(2, QStringLiteral("Credit union"), 1);
    auto* list = openList();
    QCOMPARE(list->windowTitle(), QStringLiteral("Banks"));
    // While it lives, the tester checks the grid's model for consistency and reports problems as
    // test failures.
    QAbstractItemModelTester tester(
        list->grid()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    auto* model = list->grid()->model();
    // Rows come in name order, not id order: bank 2, Credit union, precedes bank 1, Royal. Their
    // currencies 1 and 2 therefore read Dollar and then Euro.
    QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("Credit union"));
    QCOMPARE(model->index(0, 1).data().toString(), QStringLiteral("Dollar"));
    QCOMPARE(model->index(1, 1).data().toString(), QStringLiteral("Euro"));
    QVERIFY(!list->actPrint()->isVisible());
    QCOMPARE(list->actBankBook()->text(), QStringLiteral("&Bank Book"));
}

// An empty message marks the case that must save. In the others, focus holds the object name of
// the widget that must have the focus after the refusal. With both values missing only the name is
// reported, which fixes the order of the checks.
void tst_BanksInvForm::checksInOrder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("nothing-name-first") << ""
                                        << ""
                                        << "Field 'Bank Name' must have a value"
                                        << "editBankName";
    QTest::newRow("currency-only") << ""
                                   << "Euro"
                                   << "Field 'Bank Name' must have a value"
                                   << "editBankName";
    QTest::newRow("no-currency") << "Royal"
                                 << ""
                                 << "Field 'Currency' must have a value"
                                 << "cboCurrency";
    QTest::newRow("complete") << "Royal"
                              << "Euro"
                              << ""
                              << "";
}

void tst_BanksInvForm::checksInOrder()
{
    QFETCH(QString, name);
    QFETCH(QString, currency);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    auto* list = openList();
    list->btnNewClick();
    BankForm* form = onlyEditForm();
    activate(form);
    QCOMPARE(form->windowTitle(), QStringLiteral("New Bank"));
    // For an empty name no key is sent, so the box stays as the form opened it.
    QTest::keyClicks(form->editBankName(), name);
    if (!currency.isEmpty())
        chooseCurrency(form, currency);
    QTest::mouseClick(form->btnOK(), Qt::LeftButton);
    if (message.isEmpty()) {
        QVERIFY2(f->prompter->prompts().isEmpty(), qPrintable(f->prompter->lastText()));
        // The first bank in an empty table gets id 1, and the list behind the form must then stand
        // on the new row.
        QCOMPARE(f->keys(QStringLiteral("Bank"), QStringLiteral("BankID")), QList<int> { 1 });
        QCOMPARE(list->table().asString(QStringLiteral("BankName")), name);
        return;
    }
    // Comparing the whole list proves that the checks stop at the first failure, since a second
    // message would break the match.
    QCOMPARE(f->prompter->texts(), QStringList { message });
    QVERIFY(form->isVisible());
    QVERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    QCOMPARE(f->rowCount(QStringLiteral("Bank")), 0);
}

void tst_BanksInvForm::currencyDeletedElsewhereIsRefused()
{
    f->addCurrency({ .id = 3, .name = QStringLiteral("Yen") });
    // The fixture's change hook does not cover Currency, so without this refresh Yen might not be
    // on offer in the form.
    f->lookups->tblCurrency->refresh();
    auto* list = openList();
    list->btnNewClick();
    BankForm* form = onlyEditForm();
    activate(form);
    QTest::keyClicks(form->editBankName(), QStringLiteral("Tokyo"));
    chooseCurrency(form, QStringLiteral("Yen"));
    // Another workstation deletes the currency; this one's lists still show it.
    f->deleteRow(QStringLiteral("Currency"), QStringLiteral("CurrencyID"), 3);
    QTest::mouseClick(form->btnOK(), Qt::LeftButton);
    QCOMPARE(f->prompter->texts(), QStringList { "Currency no longer exists" });
    QCOMPARE(QApplication::focusWidget(), form->cboCurrency());
    QCOMPARE(f->rowCount(QStringLiteral("Bank")), 0);
    // Another currency lets it through.
    f->prompter->clear();
    chooseCurrency(form, QStringLiteral("Euro"));
    QTest::mouseClick(form->btnOK(), Qt::LeftButton);
    QVERIFY(f->prompter->prompts().isEmpty());
    // Only one bank exists, so the row a newly opened table stands on is the one just saved; 2 is
    // Euro.
    db::Table t(*f->tdb, QStringLiteral("Bank"));
    t.open();
    QCOMPARE(t.asInteger(QStringLiteral("CurrencyID")), 2);
}

void tst_BanksInvForm::deleteKeyClearsTheCurrency()
{
    f->addBank(1, QStringLiteral("Royal"), 2);
    auto* list = openList();
    list->btnEditClick();
    BankForm* form = onlyEditForm();
    activate(form);
    QCOMPARE(form->cboCurrency()->displayText(), QStringLiteral("Euro"));
    form->cboCurrency()->setFocus();
    QTest::keyClick(form->cboCurrency(), Qt::Key_Delete);
    // The key must act on the record and not just on the display: the dataset goes into edit state
    // and the field becomes null. OK then meets the same required-value check as a new bank with
    // no currency.
    QCOMPARE(form->table().state(), db::Dataset::State::Edit);
    QVERIFY(form->table().isNull(QStringLiteral("CurrencyID")));
    QTest::mouseClick(form->btnOK(), Qt::LeftButton);
    QCOMPARE(f->prompter->texts(), QStringList { "Field 'Currency' must have a value" });
}

// The bank's currency 2 must bring the list to row 2. No currency has id 99, so that case must
// land on the first one, id 1.
void tst_BanksInvForm::currencyButtonPositionsTheCurrenciesList_data()
{
    QTest::addColumn<int>("bankCurrency");
    QTest::addColumn<int>("listRow");
    QTest::newRow("on-the-bank-currency") << 2 << 2;
    QTest::newRow("unknown-goes-first") << 99 << 1;
}

void tst_BanksInvForm::currencyButtonPositionsTheCurrenciesList()
{
    QFETCH(int, bankCurrency);
    QFETCH(int, listRow);
    f->addBank(1, QStringLiteral("Royal"), bankCurrency);
    auto* list = openList();
    list->btnEditClick();
    BankForm* form = onlyEditForm();
    // Shows that the currencies list does not exist yet, so the click below has to create it.
    QVERIFY(!f->app->findForm(QStringLiteral("frmCurrenciesInv")));
    QTest::mouseClick(form->btnCurrency(), Qt::LeftButton);
    auto* currencies = f->app->findForm<TfrmCurrenciesInv>(QStringLiteral("frmCurrenciesInv"));
    QVERIFY(currencies);
    QVERIFY(currencies->isVisible());
    QCOMPARE(currencies->table().asInteger(QStringLiteral("CurrencyID")), listRow);
    // A hidden list is shown again, and moved.
    currencies->close();
    // Moves the hidden list to its last row, Euro. For currency 99 the second click must therefore
    // bring it back from 2 to 1, which proves that it is positioned again and not merely shown.
    currencies->table().last();
    QTest::mouseClick(form->btnCurrency(), Qt::LeftButton);
    QVERIFY(currencies->isVisible());
    QCOMPARE(currencies->table().asInteger(QStringLiteral("CurrencyID")), listRow);
    QVERIFY(f->prompter->prompts().isEmpty());
}

void tst_BanksInvForm::numberingAfterDeletions()
{
    f->addBank(1, QStringLiteral("A"), 1);
    f->addBank(2, QStringLiteral("B"), 1);
    f->addBank(5, QStringLiteral("C"), 1);
    f->deleteRow(QStringLiteral("Bank"), QStringLiteral("BankID"), 2);
    auto* list = openList();
    list->btnNewClick();
    BankForm* form = onlyEditForm();
    activate(form);
    QTest::keyClicks(form->editBankName(), QStringLiteral("D"));
    chooseCurrency(form, QStringLiteral("Dollar"));
    form->btnOKClick();
    // With 2 deleted, ids 1 and 5 remain. The new bank gets 6, one above the highest: the gap at 2
    // is not filled, and the row count, which would suggest 3, is not used.
    QCOMPARE(f->keys(QStringLiteral("Bank"), QStringLiteral("BankID")), (QList<int> { 1, 5, 6 }));
    QCOMPARE(list->table().asInteger(QStringLiteral("BankID")), 6);
}

// With both a cheque and a payment present only the cheque is named, so cheques are searched first
// and the search ends at the first hit. An empty reason means that the bank must be deleted.
void tst_BanksInvForm::deleteSearchesInOrder_data()
{
    QTest::addColumn<bool>("cheque");
    QTest::addColumn<bool>("payment");
    QTest::addColumn<QString>("reason");
    QTest::newRow("cheque-and-payment-give-cheque")
        << true << true << "AP cheque(s) exist for this bank";
    QTest::newRow("payment") << false << true << "AR payment(s) exist for this bank";
    QTest::newRow("unused-deleted") << false << false << "";
}

void tst_BanksInvForm::deleteSearchesInOrder()
{
    QFETCH(bool, cheque);
    QFETCH(bool, payment);
    QFETCH(QString, reason);
    f->addBank(1, QStringLiteral("Royal"), 1);
    if (cheque)
        f->addRow(QStringLiteral("APCheq"), { { "APChequeID", 1 }, { "BankID", 1 } });
    if (payment)
        f->addRow(QStringLiteral("ARPmt"), { { "ARPaymentID", 1 }, { "BankID", 1 } });
    auto* list = openList();
    // Queued beforehand, because the question is asked and answered inside btnDeleteClick.
    f->prompter->queue(Answer::Ok);
    list->btnDeleteClick();
    // The question comes first even when the deletion will be refused. With a payment only, the
    // texts are "Delete 'Royal'?" and then "Unable to delete 'Royal'..." with the payment reason
    // on its next line, and the row stays.
    QStringList texts { QStringLiteral("Delete 'Royal'?") };
    if (!reason.isEmpty())
        texts << QStringLiteral("Unable to delete 'Royal'...\n") + reason;
    QCOMPARE(f->prompter->texts(), texts);
    QCOMPARE(f->rowCount(QStringLiteral("Bank")), reason.isEmpty() ? 0 : 1);
}

// Supplies a main with a QApplication, which widgets need before they are created. The moc include
// follows because the Q_OBJECT class is declared in this source file, not in a header.
QTEST_MAIN(tst_BanksInvForm)
#include "tst_BanksInvForm.moc"
