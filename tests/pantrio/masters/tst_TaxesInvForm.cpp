/*
 * Drives the taxes screens through the keyboard, the mouse and the screens' own methods, then
 * compares the prompts shown and the rows stored. openList brings up the list, newTax starts an
 * edit screen from it, and type fills the fields one after another. The focus matters throughout:
 * an edit writes its text to the record when it is left, so the edit screen has to be the active
 * window before anything is typed. Each test row starts with a new fixture holding the database,
 * the application object and the recorded prompts.
 */
#include "pantrio/masters/TaxForm.h"
#include "pantrio/masters/TaxesInvForm.h"
#include "platform/ui/DataGrid.h"
#include "tests/pantrio/masters/MasterRowsFixture.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using Answer = ui::Prompter::Answer;

/** The taxes list and edit screen: the checks in order, the rate rule, the one-letter code,
 *  numbering and the deletion searches with their own wording. */
class tst_TaxesInvForm : public QObject {
    Q_OBJECT
private slots:
    void init() { MASTER_ROWS_FIXTURE(f); }
    void cleanup() { f.reset(); }
    void listColumns();
    void checksInOrder_data();
    void checksInOrder();
    void codeTakesOneLetter_data();
    void codeTakesOneLetter();
    void firstTaxGets1ThenHighestPlusOne();
    void deleteSearchesInOrder_data();
    void deleteSearchesInOrder();

private:
    TfrmTaxesInv* openList();
    TaxForm* newTax(TfrmTaxesInv* list);
    static void type(QLineEdit* edit, const QString& text);

    std::unique_ptr<MasterRowsFixture> f;
};

// Built directly on the fixture's database and lookups instead of being asked for by component
// name.
TfrmTaxesInv* tst_TaxesInvForm::openList()
{
    auto* list = new TfrmTaxesInv(*f->tdb, *f->lookups);
    list->bringUp();
    return list;
}

// Presses New on the list and finds the edit screen among the direct children of the application
// object. Returns null when no visible screen is found or it does not become active in time, so
// callers have to check the result before they use it.
TaxForm* tst_TaxesInvForm::newTax(TfrmTaxesInv* list)
{
    list->btnNewClick();
    // A screen closed by OK is deleted later: the newest one is the last child.
    const auto forms = f->app->findChildren<TaxForm*>(QString(), Qt::FindDirectChildrenOnly);
    if (forms.isEmpty() || !forms.last()->isVisible())
        return nullptr;
    // Qt reports a focus widget only for the active window. Without this wait the check of the
    // focused field after a refusal could fail although the screen behaved properly.
    forms.last()->activateWindow();
    if (!QTest::qWaitForWindowActive(forms.last()))
        return nullptr;
    return forms.last();
}

// Sends real key events, so the edit's own handling of input applies, which setting the text would
// pass by. Taking the focus also makes the previous field lose it and write its value. With an
// empty text no key is sent, but the focus still moves.
void tst_TaxesInvForm::type(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    QTest::keyClicks(edit, text);
}

void tst_TaxesInvForm::listColumns()
{
    f->addTax(1, QStringLiteral("PST - Ontario"), QStringLiteral("P"), 8);
    // Added second and with the higher id, yet expected in the first row, so the list follows
    // neither insertion nor TaxID order.
    f->addTax(2, QStringLiteral("GST"), QStringLiteral("G"), 5);
    auto* list = openList();
    QCOMPARE(list->windowTitle(), QStringLiteral("Taxes"));
    // Keeps checking the model's consistency while it exists and reports a violation as a failure
    // of this test.
    QAbstractItemModelTester tester(
        list->grid()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    auto* model = list->grid()->model();
    QCOMPARE(model->columnCount(), 4);
    QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("GST"));
    QCOMPARE(model->index(0, 1).data().toString(), QStringLiteral("5"));
    QCOMPARE(model->index(0, 2).data().toString(), QStringLiteral("G"));
    QCOMPARE(model->index(1, 3).data().toString(), QStringLiteral("PST - Ontario"));
    QVERIFY(!list->actPrint()->isVisible());
    QCOMPARE(list->actHelp()->text(), QStringLiteral("Taxes &Help"));
}

void tst_TaxesInvForm::checksInOrder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("message"); // empty: stored
    QTest::addColumn<QString>("focus");
    // With every field empty the name is the one complained about, which shows that it is checked
    // first. The following rows leave out a single field each, so that the message and the focus
    // have to point at that field.
    QTest::newRow("nothing") << ""
                             << ""
                             << ""
                             << ""
                             << "Field 'Tax Name' must have a value"
                             << "editTaxName";
    QTest::newRow("no-name") << ""
                             << "G"
                             << "GST"
                             << "5"
                             << "Field 'Tax Name' must have a value"
                             << "editTaxName";
    QTest::newRow("no-code") << "GST"
                             << ""
                             << "GST"
                             << "5"
                             << "Field 'Code' must have a value"
                             << "editTaxCode";
    QTest::newRow("no-description") << "GST"
                                    << "G"
                                    << ""
                                    << "5"
                                    << "Field 'Description' must have a value"
                                    << "editTaxDescription";
    QTest::newRow("no-rate") << "GST"
                             << "G"
                             << "GST"
                             << ""
                             << "Field 'Rate' must have a value"
                             << "editRate";
    // A rate of 0 gets the same message as a missing one, while -1 in the next row is stored: the
    // rule refuses zero, not everything below some minimum.
    QTest::newRow("rate-0-refused") << "GST"
                                    << "G"
                                    << "GST"
                                    << "0"
                                    << "Field 'Rate' must have a value"
                                    << "editRate";
    QTest::newRow("rate-minus-1-accepted") << "GST"
                                           << "G"
                                           << "GST"
                                           << "-1"
                                           << ""
                                           << "";
    QTest::newRow("fractional-rate") << "PST"
                                     << "P"
                                     << "PST"
                                     << "7.5"
                                     << ""
                                     << "";
}

void tst_TaxesInvForm::checksInOrder()
{
    QFETCH(QString, name);
    QFETCH(QString, code);
    QFETCH(QString, description);
    QFETCH(QString, rate);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    auto* list = openList();
    TaxForm* form = newTax(list);
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), QStringLiteral("New Tax"));
    type(form->editTaxName(), name);
    type(form->editRate(), rate);
    type(form->editTaxCode(), code);
    type(form->editTaxDescription(), description);
    // A real click, so the button's own focus handling takes part. The description was typed last
    // and is still being edited when OK is pressed.
    QTest::mouseClick(form->btnOK(), Qt::LeftButton);
    if (message.isEmpty()) {
        // Shows the text of the last prompt when there was one, which tells why an acceptable tax
        // was refused.
        QVERIFY2(f->prompter->prompts().isEmpty(), qPrintable(f->prompter->lastText()));
        // A second table opened on the database reads the stored row and not the edit screen's
        // record buffer. The row count of 1 also makes sure that OK stored the tax once.
        db::Table t(*f->tdb, QStringLiteral("Tax"));
        t.open();
        QCOMPARE(t.recordCount(), 1);
        QCOMPARE(t.asFloat(QStringLiteral("Rate")), rate.toDouble());
        QCOMPARE(t.asString(QStringLiteral("TaxCode")), code);
        return;
    }
    // The whole list is compared, so a second complaint after the first would fail as well. The
    // screen must stay open, with the focus on the field to be corrected.
    QCOMPARE(f->prompter->texts(), QStringList { message });
    QVERIFY(form->isVisible());
    // The focus widget may be null, and the next line dereferences it.
    QVERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    QCOMPARE(f->rowCount(QStringLiteral("Tax")), 0);
}

void tst_TaxesInvForm::codeTakesOneLetter_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("one-letter") << "G"
                                << "G";
    QTest::newRow("lower-case-becomes-capital") << "p"
                                                << "P";
    // The first letter stays when the second is refused: "GS" leaves "G", not an empty field.
    QTest::newRow("second-letter-refused") << "GS"
                                           << "G";
    QTest::newRow("digit-refused") << "7"
                                   << "";
    QTest::newRow("punctuation-refused") << "%"
                                         << "";
}

void tst_TaxesInvForm::codeTakesOneLetter()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    auto* list = openList();
    TaxForm* form = newTax(list);
    QVERIFY(form);
    type(form->editTaxCode(), typed);
    QCOMPARE(form->editTaxCode()->text(), shown);
    form->editTaxName()->setFocus(); // leaving writes it
    // Compares the record as well as the edit, so the capital made from "p" must reach the field
    // and a refused "7" must leave it empty.
    QCOMPARE(form->table().asString(QStringLiteral("TaxCode")), shown);
}

// Numbers come from the highest TaxID in the table, not from the number of rows or the first gap.
// Two taxes get 1 and 2; after 7 is added and 2 is deleted the table holds 1 and 7, and the next
// tax gets 8 rather than 2 or 3.
void tst_TaxesInvForm::firstTaxGets1ThenHighestPlusOne()
{
    auto* list = openList();
    for (const QString& name : { QStringLiteral("GST"), QStringLiteral("PST") }) {
        TaxForm* form = newTax(list);
        QVERIFY(form);
        type(form->editTaxName(), name);
        type(form->editRate(), QStringLiteral("5"));
        // The code is the first letter of the name, giving G and P.
        type(form->editTaxCode(), name.left(1));
        type(form->editTaxDescription(), name);
        form->btnOKClick();
        QVERIFY2(f->prompter->prompts().isEmpty(), qPrintable(f->prompter->lastText()));
    }
    QCOMPARE(f->keys(QStringLiteral("Tax"), QStringLiteral("TaxID")), (QList<int> { 1, 2 }));
    f->addTax(7, QStringLiteral("HST"), QStringLiteral("H"));
    f->deleteRow(QStringLiteral("Tax"), QStringLiteral("TaxID"), 2);
    TaxForm* form = newTax(list);
    QVERIFY(form);
    type(form->editTaxName(), QStringLiteral("QST"));
    type(form->editRate(), QStringLiteral("9.975"));
    type(form->editTaxCode(), QStringLiteral("Q"));
    type(form->editTaxDescription(), QStringLiteral("QST"));
    form->btnOKClick();
    QCOMPARE(f->keys(QStringLiteral("Tax"), QStringLiteral("TaxID")), (QList<int> { 1, 7, 8 }));
    // After OK the list stands on the tax just added, not on the row it was on before.
    QCOMPARE(list->table().asInteger(QStringLiteral("TaxID")), 8);
}

void tst_TaxesInvForm::deleteSearchesInOrder_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("alsoInvoice");
    QTest::addColumn<QString>("reason");
    QTest::newRow("customer-first-tax") << "Customer"
                                        << "Tax1ID" << false << "Customer(s) exist for this tax";
    // The one row with references in both tables. Only the customer message may appear, so
    // customers have to be searched first and the search has to stop at the first hit.
    QTest::newRow("customer-second-tax-before-invoice")
        << "Customer"
        << "Tax2ID" << true << "Customer(s) exist for this tax";
    QTest::newRow("invoice-first-tax") << "ARInv"
                                       << "Tax1ID" << false << "Invoice(s) exist for this tax";
    QTest::newRow("invoice-second-tax") << "ARInv"
                                        << "Tax2ID" << false << "Invoice(s) exist for this tax";
    // Has no reference to tax 2 at all, so the confirmation is the only prompt and the tax goes.
    QTest::newRow("unused-deleted") << ""
                                    << "" << false << "";
}

void tst_TaxesInvForm::deleteSearchesInOrder()
{
    QFETCH(QString, table);
    QFETCH(QString, field);
    QFETCH(bool, alsoInvoice);
    QFETCH(QString, reason);
    f->addTax(1, QStringLiteral("PST"), QStringLiteral("P"));
    f->addTax(2, QStringLiteral("GST"), QStringLiteral("G"));
    // With no table given the key falls to InvoiceID, but it is not used then.
    const QString key = table == QLatin1String("Customer") ? QStringLiteral("CustomerID")
                                                           : QStringLiteral("InvoiceID");
    if (!table.isEmpty())
        f->addRow(table, { { key, 1 }, { field, 2 } });
    if (alsoInvoice)
        f->addRow(QStringLiteral("ARInv"), { { "InvoiceID", 2 }, { "Tax1ID", 2 } });
    // The other tax's references never count.
    f->addRow(QStringLiteral("ARInv"), { { "InvoiceID", 3 }, { "Tax1ID", 1 }, { "Tax2ID", 1 } });
    auto* list = openList();
    // Delete acts on the row the list stands on, so it is moved to GST, the tax that the added
    // rows refer to.
    QVERIFY(list->table().locate(QStringLiteral("TaxID"), 2));
    // The answer has to be waiting before the click, because the confirmation is asked while the
    // click is handled.
    f->prompter->queue(Answer::Ok);
    QTest::mouseClick(list->btnDelete(), Qt::LeftButton);
    // The confirmation comes even when the tax is in use, and the references are reported after
    // it. A refused delete therefore shows two texts, an accepted one shows one.
    QStringList texts { QStringLiteral("Delete 'GST'?") };
    if (!reason.isEmpty())
        texts << QStringLiteral("Unable to delete tax 'GST'...\n") + reason;
    QCOMPARE(f->prompter->texts(), texts);
    QCOMPARE(f->keys(QStringLiteral("Tax"), QStringLiteral("TaxID")),
        (reason.isEmpty() ? QList<int> { 1 } : QList<int> { 1, 2 }));
}

QTEST_MAIN(tst_TaxesInvForm)
#include "tst_TaxesInvForm.moc"
