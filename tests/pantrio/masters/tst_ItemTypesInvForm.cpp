/*
 * Runs the item types list and its edit form through their own buttons and boxes, then checks the
 * stored rows through a separate db::Table or the shelf life functions. The fixture starts with
 * types 1 Meals, 4 Supplies and 7 Custom, and the expected numbers and names build on these. A
 * typical test opens the list with openList(), starts New or Edit, picks up the form through
 * onlyEditForm(), types, and presses OK or Cancel. Messages go to the fixture's scripted prompter,
 * so an answer has to be queued before the click that asks for it.
 */
#include "pantrio/browse/PreviewForm.h"
#include "pantrio/data/ShelfLives.h"
#include "pantrio/masters/ItemInvForm.h"
#include "pantrio/masters/ItemTypeInvForm.h"
#include "pantrio/masters/ItemTypeRules.h"
#include "pantrio/masters/ItemTypesInvForm.h"
#include "pantrio/masters/ShelfLifeBox.h"
#include "platform/print/PrinterService.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/LookupCombo.h"
#include "tests/pantrio/masters/MastersFixture.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTest>

using Answer = ui::Prompter::Answer;

/** The item types list and edit screen: order, numbering, the costing-method choice, the
 *  deletion rules and the printer check. */
class tst_ItemTypesInvForm : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void listShowsTypesByName();
    void newTypeDefaultsAndNumbering();
    void firstTypeInEmptyTableGets1();
    void numberingAfterDeletionsTakesHighestPlusOne();
    void emptyNameIsRefused();
    void costingMethodFollowsInventory();
    void editingKeepsIdentifier();
    void shelfLifeStoredWithTheType_data();
    void shelfLifeStoredWithTheType();
    void deleteRules_data();
    void deleteRules();
    void printChecksPrinter();
    void nameBoxShowsTheWholeName();
    void itemScreensOfferTypesAtOnce();

private:
    TfrmItemTypesInv* openList();
    TfrmItemTypeInv* onlyEditForm() const;
    /** Activates the window, so that focus changes write what was typed. */
    static void activate(QWidget* w);
    void deleteType(int id);

    // Built anew by init() for each test, so rows, prompts and open forms of one test don't reach
    // the next.
    std::unique_ptr<MastersFixture> f;
};

void tst_ItemTypesInvForm::init() { MASTERS_FIXTURE(f); }

void tst_ItemTypesInvForm::cleanup()
{
    // The printer override is static and not part of the fixture; left in place it would still
    // apply in the tests that follow.
    print::PrinterService::clearOverride();
    f.reset();
}

TfrmItemTypesInv* tst_ItemTypesInvForm::openList()
{
    auto* list = new TfrmItemTypesInv(*f->tdb, *f->lookups);
    list->bringUp();
    return list;
}

TfrmItemTypeInv* tst_ItemTypesInvForm::onlyEditForm() const
{
    // Looks among the application's direct children and gives null for no form as well as for
    // several. Tests use it both to fetch the form just opened and, after OK, to see that it is
    // gone.
    const auto forms
        = f->app->findChildren<TfrmItemTypeInv*>(QString(), Qt::FindDirectChildrenOnly);
    return forms.size() == 1 ? forms.first() : nullptr;
}

void tst_ItemTypesInvForm::activate(QWidget* w)
{
    w->activateWindow();
    // Until its window is active a box doesn't get real focus events, and
    // QApplication::focusWidget() can't be relied on. A failure here is recorded but leaves only
    // this helper; the calling test goes on.
    QVERIFY(QTest::qWaitForWindowActive(w));
}

void tst_ItemTypesInvForm::deleteType(int id)
{
    // Works on the table directly, past the list's confirmation and its deletion rules, so
    // system-defined types such as 1 can be removed too.
    db::Table t(*f->tdb, QStringLiteral("ItemType"));
    t.open();
    // remove() acts on the current row, so the row has to be found first; if it isn't, nothing is
    // deleted.
    QVERIFY(t.locate(QStringLiteral("ItemTypeID"), id));
    t.remove();
}

void tst_ItemTypesInvForm::listShowsTypesByName()
{
    // The lower-case name tells the two orders apart: ignoring case it comes first, while a plain
    // character order would put it after Supplies.
    f->addItemType({ .id = 9, .name = QStringLiteral("apples") });
    auto* list = openList();
    QCOMPARE(list->objectName(), QStringLiteral("frmItemTypesInv"));
    QCOMPARE(list->windowTitle(), QStringLiteral("Item Types"));
    QAbstractItemModelTester tester(
        list->grid()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(list->grid()->model()->columnCount(), 1);
    QCOMPARE(
        list->grid()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Name"));
    QStringList names;
    for (int r = 0; r < list->grid()->model()->rowCount(); ++r)
        names << list->grid()->model()->index(r, 0).data().toString();
    // Case-insensitive order by name.
    QCOMPARE(names, (QStringList { "apples", "Custom", "Meals", "Supplies" }));
    QVERIFY(!list->btnFind()->isVisible());
    QVERIFY(!list->btnFilter()->isVisible());
    QVERIFY(list->actPrint()->isVisible());
}

void tst_ItemTypesInvForm::newTypeDefaultsAndNumbering()
{
    auto* list = openList();
    QTest::mouseClick(list->btnNew(), Qt::LeftButton);
    TfrmItemTypeInv* form = onlyEditForm();
    QVERIFY(form);
    activate(form);
    QCOMPARE(QApplication::focusWidget(), form->editTypeName());
    QCOMPARE(form->windowTitle(), QStringLiteral("New Item Type"));
    QVERIFY(!form->chkInventory()->isChecked());
    QVERIFY(form->rbWeightedAverage()->isChecked());
    QVERIFY(!form->rgCostingMethod()->isEnabled());
    QTest::keyClicks(form->editTypeName(), QStringLiteral("Produce"));
    QCOMPARE(form->windowTitle(), QStringLiteral("New Item Type")); // not yet written
    // The click takes the focus from the name box, which writes the typed name to the row; that is
    // why the title changes only now. It also makes the costing choice available.
    QTest::mouseClick(form->chkInventory(), Qt::LeftButton);
    QCOMPARE(form->windowTitle(), QStringLiteral("Produce"));
    QVERIFY(form->rgCostingMethod()->isEnabled());
    QTest::mouseClick(form->rbStandard(), Qt::LeftButton);
    QTest::mouseClick(form->btnOK(), Qt::LeftButton);
    QVERIFY(f->prompter->prompts().isEmpty());
    // The form goes away through the event loop, not within the click, so the check is repeated
    // until it holds. The form pointer must not be used after this.
    QTRY_VERIFY(!onlyEditForm()); // closed and destroyed

    db::Table t(*f->tdb, QStringLiteral("ItemType"));
    t.open();
    QVERIFY(t.locate(QStringLiteral("TypeName"), QStringLiteral("Produce")));
    QCOMPARE(t.asInteger(QStringLiteral("ItemTypeID")), 8); // 7 was the highest
    QCOMPARE(t.asBoolean(QStringLiteral("Inventory")), true);
    // 2 is what the Standard button stores; an untouched new type gets 1, as
    // firstTypeInEmptyTableGets1() shows.
    QCOMPARE(t.asInteger(QStringLiteral("CostingMethod")), 2);
    // The list moved to the stored type.
    QCOMPARE(list->table().asInteger(QStringLiteral("ItemTypeID")), 8);
}

void tst_ItemTypesInvForm::firstTypeInEmptyTableGets1()
{
    // These are all the types the fixture brings, so the list opens empty and there is no highest
    // number to count on from.
    for (int id : { 1, 4, 7 })
        deleteType(id);
    auto* list = openList();
    list->btnEditClick(); // Edit on an empty list starts a new row
    TfrmItemTypeInv* form = onlyEditForm();
    QVERIFY(form);
    QTest::keyClicks(form->editTypeName(), QStringLiteral("First"));
    // Calling the handler directly doesn't click another control, so the typed name has to reach
    // the row through the handler itself.
    form->btnOKClick();
    QCOMPARE(f->rowCount(QStringLiteral("ItemType")), 1);
    db::Table t(*f->tdb, QStringLiteral("ItemType"));
    t.open();
    QCOMPARE(t.asInteger(QStringLiteral("ItemTypeID")), 1);
    QCOMPARE(t.asString(QStringLiteral("TypeName")), QStringLiteral("First"));
    QCOMPARE(t.asBoolean(QStringLiteral("Inventory")), false);
    QCOMPARE(t.asInteger(QStringLiteral("CostingMethod")), 1);
}

void tst_ItemTypesInvForm::numberingAfterDeletionsTakesHighestPlusOne()
{
    f->addItemType({ .id = 20, .name = QStringLiteral("Twenty") });
    f->addItemType({ .id = 21, .name = QStringLiteral("Twenty-one") });
    deleteType(21); // the highest goes: its number is taken again
    // Leaves 1, 4 and 20. The new type gets 20 + 1 = 21: the gap at 7 isn't filled, and the 21
    // that was once in use isn't remembered, which would give 22.
    deleteType(7);
    auto* list = openList();
    list->btnNewClick();
    TfrmItemTypeInv* form = onlyEditForm();
    QTest::keyClicks(form->editTypeName(), QStringLiteral("Next"));
    form->btnOKClick();
    db::Table t(*f->tdb, QStringLiteral("ItemType"));
    t.open();
    QVERIFY(t.locate(QStringLiteral("TypeName"), QStringLiteral("Next")));
    QCOMPARE(t.asInteger(QStringLiteral("ItemTypeID")), 21);
}

void tst_ItemTypesInvForm::emptyNameIsRefused()
{
    auto* list = openList();
    list->btnNewClick();
    TfrmItemTypeInv* form = onlyEditForm();
    activate(form);
    QTest::mouseClick(form->chkInventory(), Qt::LeftButton); // a change, but no name
    QTest::mouseClick(form->btnOK(), Qt::LeftButton);
    QCOMPARE(f->prompter->texts(), QStringList { "Field 'Type Name' must have a value" });
    QVERIFY(form->isVisible());
    // The refusal loses nothing: the row is still being inserted, the form stays open with the
    // focus in the name box, and the table keeps its three rows.
    QCOMPARE(form->table().state(), db::Dataset::State::Insert);
    QCOMPARE(QApplication::focusWidget(), form->editTypeName());
    QCOMPARE(f->rowCount(QStringLiteral("ItemType")), 3);
}

void tst_ItemTypesInvForm::costingMethodFollowsInventory()
{
    f->addItemType({ .id = 8, .name = QStringLiteral("Stocked") });
    {
        // The block ends this table's life before the list opens, and frees the name t for the
        // check at the end.
        db::Table t(*f->tdb, QStringLiteral("ItemType"));
        t.open();
        QVERIFY(t.locate(QStringLiteral("ItemTypeID"), 8));
        t.edit();
        t[QStringLiteral("Inventory")].setAsBoolean(true);
        t[QStringLiteral("CostingMethod")].setAsInteger(2);
        t.post();
    }
    auto* list = openList();
    QVERIFY(list->table().locate(QStringLiteral("ItemTypeID"), 8));
    list->btnEditClick();
    TfrmItemTypeInv* form = onlyEditForm();
    activate(form);
    QCOMPARE(form->windowTitle(), QStringLiteral("Stocked"));
    QVERIFY(form->rgCostingMethod()->isEnabled());
    QVERIFY(form->rbStandard()->isChecked());
    // Unticking Inventory only disables the costing group; the Standard button stays chosen
    // underneath, so the 2 is stored again on OK.
    QTest::mouseClick(form->chkInventory(), Qt::LeftButton);
    QVERIFY(!form->rgCostingMethod()->isEnabled());
    QVERIFY(form->rbStandard()->isChecked());
    form->btnOKClick();
    db::Table t(*f->tdb, QStringLiteral("ItemType"));
    t.open();
    QVERIFY(t.locate(QStringLiteral("ItemTypeID"), 8));
    QCOMPARE(t.asBoolean(QStringLiteral("Inventory")), false);
    QCOMPARE(t.asInteger(QStringLiteral("CostingMethod")), 2); // the choice is kept
}

void tst_ItemTypesInvForm::editingKeepsIdentifier()
{
    auto* list = openList();
    QVERIFY(list->table().locate(QStringLiteral("ItemTypeID"), 4));
    list->btnEditClick();
    TfrmItemTypeInv* form = onlyEditForm();
    // With the old text selected, the first key replaces it; otherwise the new name would be mixed
    // with Supplies.
    form->editTypeName()->selectAll();
    QTest::keyClicks(form->editTypeName(), QStringLiteral("Kitchen supplies"));
    form->btnOKClick();
    db::Table t(*f->tdb, QStringLiteral("ItemType"));
    t.open();
    QVERIFY(t.locate(QStringLiteral("ItemTypeID"), 4));
    QCOMPARE(t.asString(QStringLiteral("TypeName")), QStringLiteral("Kitchen supplies"));
    // Still three rows, so the edit changed type 4 in place and added none.
    QCOMPARE(t.recordCount(), 3);
}

void tst_ItemTypesInvForm::shelfLifeStoredWithTheType_data()
{
    QTest::addColumn<QVariant>("before"); // the type's shelf life before; null: none
    QTest::addColumn<QString>("typed"); // what replaces the box's text
    QTest::addColumn<bool>("ok"); // OK, else Cancel
    QTest::addColumn<QVariant>("after");
    QTest::newRow("given") << QVariant() << "4" << true << QVariant(4);
    QTest::newRow("changed") << QVariant(4) << "12" << true << QVariant(12);
    // An emptied box removes the shelf life altogether; it isn't stored as 0.
    QTest::newRow("emptied") << QVariant(4) << "" << true << QVariant();
    QTest::newRow("cancelled") << QVariant(4) << "12" << false << QVariant(4);
}

void tst_ItemTypesInvForm::shelfLifeStoredWithTheType()
{
    QFETCH(QVariant, before);
    QFETCH(QString, typed);
    QFETCH(bool, ok);
    QFETCH(QVariant, after);
    namespace S = pantrio::ShelfLives;
    // Type 4 starts without a shelf life unless the data row gives one, and the form is opened
    // only afterwards so that its box shows it.
    if (!before.isNull())
        S::setForItemType(*f->tdb, 4, before.toInt());
    auto* list = openList();
    QVERIFY(list->table().locate(QStringLiteral("ItemTypeID"), 4));
    list->btnEditClick();
    TfrmItemTypeInv* form = onlyEditForm();
    QVERIFY(form);
    activate(form);
    ShelfLifeBox* box = form->editShelfLife();
    QCOMPARE(box->text(), before.isNull() ? QString() : before.toString());
    // The label is looked up through the form layout, which ties the caption to this very box. The
    // cast holds only while the box's parent is laid out by a QFormLayout.
    auto* label = qobject_cast<QLabel*>(
        static_cast<QFormLayout*>(box->parentWidget()->layout())->labelForField(box));
    QVERIFY(label);
    QCOMPARE(label->text(), QStringLiteral("Shelf life (days):"));
    box->setFocus();
    box->selectAll();
    // Clears the box before typing. In the "emptied" row this is the whole change, since only the
    // refused x follows.
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, typed + QStringLiteral("x")); // the box takes digits only
    QCOMPARE(box->text(), typed);
    // The shelf life is read and set through its own functions, yet changing the box must put the
    // type's row into editing, even when nothing else on the form was touched.
    QVERIFY(form->table().isEditing());
    if (ok)
        form->btnOKClick();
    else
        form->btnCancelClick();
    QVERIFY(f->prompter->prompts().isEmpty());
    // On Cancel the typed 12 is dropped and the 4 from before is read back. A null in the data
    // stands for an empty optional.
    QCOMPARE(S::ofItemType(*f->tdb, 4),
        after.isNull() ? std::nullopt : std::optional<int>(after.toInt()));

    // A type that goes takes its shelf life with it.
    S::setForItemType(*f->tdb, 7, 3);
    QVERIFY(list->table().locate(QStringLiteral("ItemTypeID"), 7));
    // The confirmation takes its answer from the queue, so the answer must be there before the
    // delete handler runs.
    f->prompter->queue(ui::Prompter::Answer::Ok);
    list->btnDeleteClick();
    QCOMPARE(S::ofItemType(*f->tdb, 7), std::optional<int>());
}

void tst_ItemTypesInvForm::deleteRules_data()
{
    QTest::addColumn<int>("typeID");
    QTest::addColumn<bool>("used");
    QTest::addColumn<int>("answer");
    // Every message of the attempt in order, so an extra or missing prompt fails the row too.
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("deleted");
    const QString warn = QStringLiteral("System-defined Item Types can't be deleted!");
    // Types 6 and 7 lie on either side of the limit: 6 is refused even when no item uses it, while
    // 7 may go. A system-defined type gets this warning at once, without the question.
    QTest::newRow("system-6-unused-refused")
        << 6 << false << int(Answer::Ok) << QStringList { warn } << false;
    QTest::newRow("system-1-used-refused")
        << 1 << true << int(Answer::Ok) << QStringList { warn } << false;
    // The question comes first and the check for items after it, so even a type in use is asked
    // about before it is refused.
    QTest::newRow("7-used-refused")
        << 7 << true << int(Answer::Ok)
        << QStringList { "Delete 'Custom'?",
               "Unable to delete 'Custom'...\nItem(s) exist for this item type" }
        << false;
    QTest::newRow("7-cancel-silent")
        << 7 << false << int(Answer::Cancel) << QStringList { "Delete 'Custom'?" } << false;
    QTest::newRow("7-unused-deleted")
        << 7 << false << int(Answer::Ok) << QStringList { "Delete 'Custom'?" } << true;
}

void tst_ItemTypesInvForm::deleteRules()
{
    QFETCH(int, typeID);
    QFETCH(bool, used);
    QFETCH(int, answer);
    QFETCH(QStringList, texts);
    QFETCH(bool, deleted);
    // The fixture has no type 6, so the row that needs it adds it before the list opens.
    if (typeID == 6)
        f->addItemType({ .id = 6, .name = QStringLiteral("Six") });
    if (used)
        f->addItem({ .id = 1,
            .no = QStringLiteral("100"),
            .description = QStringLiteral("Soup"),
            .type = typeID });
    // Taken after the extra type is added, so the "system-6" row compares 4 with 4 rather than
    // with the fixture's 3.
    const int before = f->rowCount(QStringLiteral("ItemType"));
    auto* list = openList();
    QVERIFY(list->table().locate(QStringLiteral("ItemTypeID"), typeID));
    f->prompter->queue(Answer(answer));
    QTest::mouseClick(list->btnDelete(), Qt::LeftButton);
    QCOMPARE(f->prompter->texts(), texts);
    // The warning for system-defined types offers just OK, as there is nothing to decide.
    if (texts.first().startsWith(QLatin1String("System"))) {
        QCOMPARE(f->prompter->prompts().first().icon, ui::Prompter::Icon::Warning);
        QCOMPARE(f->prompter->prompts().first().buttons, ui::Prompter::Buttons::Ok);
    }
    QCOMPARE(f->rowCount(QStringLiteral("ItemType")), deleted ? before - 1 : before);
    // A refused or cancelled deletion must also leave the list on the same type.
    if (!deleted)
        QCOMPARE(list->table().asInteger(QStringLiteral("ItemTypeID")), typeID);
}

void tst_ItemTypesInvForm::printChecksPrinter()
{
    auto* list = openList();
    // Under this override printing ends with the no-printer message and no preview is opened.
    print::PrinterService::setOverride(QString());
    list->actPrint()->trigger();
    QCOMPARE(f->prompter->texts(), QStringList { print::PrinterService::noPrinterMessage() });
    QVERIFY(f->app->findChildren<TfrmPreview*>().isEmpty());

    // The prompter keeps its prompts, so the first message would otherwise make the isEmpty()
    // check below fail.
    f->prompter->clear();
    print::PrinterService::setOverride(QStringLiteral("Office Laser"));
    list->actPrint()->trigger();
    QVERIFY(f->prompter->prompts().isEmpty());
    QCOMPARE(f->app->findChildren<TfrmPreview*>().size(), 1);
}

void tst_ItemTypesInvForm::nameBoxShowsTheWholeName()
{
    auto* list = new TfrmItemTypesInv(*f->tdb, *f->lookups);
    list->bringUp();
    list->btnNewClick();
    auto* form
        = f->app->findChildren<TfrmItemTypeInv*>(QString(), Qt::FindDirectChildrenOnly).first();
    // The box has its final width only once the form has been laid out and shown; measuring
    // earlier could give a meaningless size.
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QLineEdit* name = form->editTypeName();
    const QString longest(40, QLatin1Char('n'));
    QTest::keyClicks(name, longest);
    QCOMPARE(name->text(), longest);
    // All forty characters of an average name are in view at once.
    const int room = name->contentsRect().width()
        - 2 * name->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    QVERIFY2(room >= 40 * name->fontMetrics().averageCharWidth(),
        qPrintable(QStringLiteral("%1 pixels for 40 characters of %2")
                       .arg(room)
                       .arg(name->fontMetrics().averageCharWidth())));
    QVERIFY(form->width() > 200);
}

void tst_ItemTypesInvForm::itemScreensOfferTypesAtOnce()
{
    // Reads the choices straight from the combo box each time, leaving out blank entries, so it
    // shows what a screen offers at that moment.
    const auto offered = [](TfrmItemInv* item) {
        QStringList names;
        for (int i = 0; i < item->cboItemType()->count(); ++i)
            names << item->cboItemType()->itemText(i);
        names.removeAll(QString());
        return names;
    };
    auto* before = new TfrmItemInv(*f->tdb, *f->lookups); // open while the type is made
    before->startNew();
    ui::Application::showForm(before);
    QCOMPARE(offered(before), (QStringList { "Custom", "Meals", "Supplies" }));

    auto* list = openList();
    list->btnNewClick();
    TfrmItemTypeInv* form = onlyEditForm();
    activate(form);
    QTest::keyClicks(form->editTypeName(), QStringLiteral("Produce"));
    QTest::mouseClick(form->btnOK(), Qt::LeftButton);
    QVERIFY(f->prompter->prompts().isEmpty());
    QTRY_VERIFY(!onlyEditForm());

    const QStringList withProduce { "Custom", "Meals", "Produce", "Supplies" };
    // The screen opened earlier must have taken up Produce by itself; nothing here reopens or
    // refreshes it.
    QCOMPARE(offered(before), withProduce);
    auto* after = new TfrmItemInv(*f->tdb, *f->lookups);
    after->startNew();
    QCOMPARE(offered(after), withProduce);

    // A deleted type is no longer offered either.
    QVERIFY(list->locateKey(QStringLiteral("ItemTypeID"), 7));
    f->prompter->queue(Answer::Ok);
    list->btnDeleteClick();
    QVERIFY2(f->prompter->texts() == QStringList { "Delete 'Custom'?" },
        qPrintable(f->prompter->texts().join(QLatin1Char('|'))));
    // Both screens drop the type, including the second one, which was started but not shown.
    QCOMPARE(offered(before), (QStringList { "Meals", "Produce", "Supplies" }));
    QCOMPARE(offered(after), (QStringList { "Meals", "Produce", "Supplies" }));
}
QTEST_MAIN(tst_ItemTypesInvForm)
#include "tst_ItemTypesInvForm.moc"
