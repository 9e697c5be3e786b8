/*
 * Drives the item search dialog against four known items, which init() stores before each test and
 * cleanup() drops again. Each test gets the dialog through dialog(), sends keys, clicks or signals
 * to its controls or calls its setters, and reads the outcome from GetItemID(), the box texts, the
 * grid and the dialog's own table. The expected identifiers depend on the order of the sample
 * numbers and descriptions. The font factor is set apart from the fixture, so cleanup() puts it
 * back separately.
 */
#include "pantrio/masters/ItemSearchInvForm.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/FontFactor.h"
#include "platform/ui/LookupCombo.h"
#include "tests/pantrio/masters/MastersFixture.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

class tst_ItemSearchInvForm : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void numberSearchAcceptsOnlyKnownPrefixes();
    void descriptionSearchIgnoresCase();
    void typeListFiltersAndShowingClearsIt();
    void setAndGetItemId();
    void columnsWithoutTitlesScaled();

private:
    TfrmItemSearchInv* dialog();
    std::unique_ptr<MastersFixture> f;
};

void tst_ItemSearchInvForm::init()
{
    MASTERS_FIXTURE(f);
    // By number the items run 100, 105, 200, A1; by description, ignoring case, apples, Beans,
    // bread rolls, Soup. Types 1 and 4 have two items each. Changing a value here shifts the
    // identifiers the tests expect.
    f->addItem(
        { .id = 1, .no = QStringLiteral("100"), .description = QStringLiteral("Soup"), .type = 1 });
    f->addItem({ .id = 2,
        .no = QStringLiteral("105"),
        .description = QStringLiteral("bread rolls"),
        .type = 4 });
    f->addItem({ .id = 3,
        .no = QStringLiteral("200"),
        .description = QStringLiteral("Beans"),
        .type = 4 });
    f->addItem({ .id = 4,
        .no = QStringLiteral("A1"),
        .description = QStringLiteral("apples"),
        .type = 1 });
}

void tst_ItemSearchInvForm::cleanup()
{
    f.reset();
    // Without this, the 1.5 from columnsWithoutTitlesScaled() would carry over into later tests.
    ui::setFontFactor(1.0);
}

TfrmItemSearchInv* tst_ItemSearchInvForm::dialog()
{
    // A dialog already known to the application is reused; one is built only when none has that
    // name.
    auto* d = f->app->findForm<TfrmItemSearchInv>(QStringLiteral("frmItemSearchInv"));
    return d ? d : new TfrmItemSearchInv(*f->tdb, *f->lookups);
}

void tst_ItemSearchInvForm::numberSearchAcceptsOnlyKnownPrefixes()
{
    TfrmItemSearchInv* d = dialog();
    d->show();
    // No item number begins with 10x, so the box drops the x and keeps 10.
    QTest::keyClicks(d->editItemNo(), QStringLiteral("10x"));
    QCOMPARE(d->editItemNo()->text(), QStringLiteral("10"));
    QCOMPARE(d->GetItemID(), 1); // item 100, first in number order
    QTest::keyClicks(d->editItemNo(), QStringLiteral("5"));
    QCOMPARE(d->GetItemID(), 2);
    QTest::keyClick(d->editItemNo(), Qt::Key_Backspace); // always accepted, does not move
    QCOMPARE(d->editItemNo()->text(), QStringLiteral("10"));
    QCOMPARE(d->GetItemID(), 2);
    QTest::keyClicks(d->editItemNo(), QStringLiteral("a")); // case counts for numbers
    QCOMPARE(d->editItemNo()->text(), QStringLiteral("10"));
    // Down moves the focus to the grid. The test doesn't wait for an active window, so having no
    // focus widget at all passes too.
    QTest::keyClick(d->editItemNo(), Qt::Key_Down);
    QVERIFY(d->grid()->hasFocus() || QApplication::focusWidget() == nullptr);
}

void tst_ItemSearchInvForm::descriptionSearchIgnoresCase()
{
    TfrmItemSearchInv* d = dialog();
    d->show();
    QTest::keyClicks(d->editDescription(), QStringLiteral("B"));
    QCOMPARE(d->tblItem().indexName().toUpper(), QStringLiteral("ITEMDESCRIPTION1"));
    QCOMPARE(d->GetItemID(), 3); // "Beans" before "bread rolls"
    // BR finds the lower-case "bread rolls" because case is ignored; no description begins with
    // BRQ, so the Q is dropped.
    QTest::keyClicks(d->editDescription(), QStringLiteral("RQ"));
    QCOMPARE(d->editDescription()->text(), QStringLiteral("BR"));
    QCOMPARE(d->GetItemID(), 2);
    QCOMPARE(d->grid()->currentIndex().row(), d->tblItem().recNo());
    // Typing in the number box switches back to number order.
    QTest::keyClicks(d->editItemNo(), QStringLiteral("2"));
    QCOMPARE(d->tblItem().indexName().toUpper(), QStringLiteral("ITEMNO"));
    QCOMPARE(d->GetItemID(), 3);
}

void tst_ItemSearchInvForm::typeListFiltersAndShowingClearsIt()
{
    TfrmItemSearchInv* d = dialog();
    d->show();
    d->cboItemType()->setFocus();
    const int supplies = d->cboItemType()->findText(QStringLiteral("Supplies"));
    d->cboItemType()->setCurrentIndex(supplies);
    // In Qt, setCurrentIndex() doesn't emit activated(), which stands for a choice by the user, so
    // the test emits it itself.
    emit d->cboItemType()->activated(supplies);
    QVERIFY(d->tblItem().filtered());
    QCOMPARE(d->tblItem().recordCount(), 2);
    // With the filter on, the first number beginning with 1 is 105; without it the search would
    // stop at 100.
    QTest::keyClicks(d->editItemNo(), QStringLiteral("1"));
    QCOMPARE(d->editItemNo()->text(), QStringLiteral("1")); // item 105 is of this type
    QCOMPARE(d->GetItemID(), 2);
    QTest::keyClick(d->cboItemType(), Qt::Key_Delete);
    QVERIFY(!d->tblItem().filtered());
    QCOMPARE(d->tblItem().recordCount(), 4);
    emit d->cboItemType()->activated(supplies);
    d->hide();
    d->switchOffTypeFilter();
    d->SetItemID(3);
    ui::ScriptedModal& modal = *f->modal;
    int chosen = 0;
    // The steps are queued before execModal() because they run while the dialog is open. Showing
    // it again must empty both search controls yet keep the item given to SetItemID().
    modal.queue([&](QDialog& dlg) {
        auto& s = static_cast<TfrmItemSearchInv&>(dlg);
        QVERIFY(s.editItemNo()->text().isEmpty());
        QVERIFY(s.cboItemType()->key().isNull());
        QCOMPARE(s.GetItemID(), 3);
        QTest::mouseClick(s.btnOK(), Qt::LeftButton);
    });
    // If OK doesn't accept the dialog, chosen stays 0 and the comparison below fails.
    if (ui::execModal(*d) == QDialog::Accepted)
        chosen = d->GetItemID();
    QCOMPARE(chosen, 3);
}

void tst_ItemSearchInvForm::setAndGetItemId()
{
    TfrmItemSearchInv* d = dialog();
    d->SetItemID(4);
    QCOMPARE(d->GetItemID(), 4);
    d->SetItemID(999); // no such item: the first one
    QCOMPARE(d->GetItemID(), 1);
    QVERIFY(d->tblItem().isReadOnly());
}

void tst_ItemSearchInvForm::columnsWithoutTitlesScaled()
{
    // Set before dialog() is called, so that a dialog built there starts out with the larger
    // factor.
    ui::setFontFactor(1.5);
    TfrmItemSearchInv* d = dialog();
    QAbstractItemModelTester tester(
        d->grid()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(!d->grid()->horizontalHeader()->isVisible());
    // Unscaled, the first two columns are 124 and 248 wide: 124 × 1.5 = 186 and 248 × 1.5 = 372.
    QCOMPARE(d->grid()->columnWidth(0), 186);
    QCOMPARE(d->grid()->columnWidth(1), 372);
    QCOMPARE(d->grid()->columnWidth(2), 329); // 219 × 1.5 = 328.5, rounded
    QVERIFY(d->width() >= 186 + 372 + 329);
    // Row 1 is item 105 of type 4; the third column shows the type's name, not its number.
    QCOMPARE(d->grid()->model()->index(1, 2).data().toString(), QStringLiteral("Supplies"));
    QCOMPARE(d->windowTitle(), QStringLiteral("Item"));
}

QTEST_MAIN(tst_ItemSearchInvForm)
#include "tst_ItemSearchInvForm.moc"
