/*
 * Checks the rules for items directly on database tables, without a screen: handing out numbers,
 * the defaults of a new row, the checks before storing, copying and refusing deletion. Each test
 * gets its own fixture, whose database and lookup tables feed the rule functions. Numbers come
 * from counters kept in ItemCtl; where startNewItem() is attached as the new-record handler,
 * append() both draws a number and fills the defaults. Failed checks arrive as exceptions that
 * carry the message for the user.
 */
#include "pantrio/masters/ItemRules.h"
#include "platform/ui/Errors.h"
#include "platform/ui/FieldError.h"
#include "tests/pantrio/masters/MastersFixture.h"

#include <QTest>

using namespace pantrio;

class tst_ItemRules : public QObject {
    Q_OBJECT
private slots:
    void init() { MASTERS_FIXTURE(f); }
    void cleanup() { f.reset(); }
    void numbering_data();
    void numbering();
    void numberingCreatesAMissingCounterRow();
    void busyCounterLeavesTheItemUnnumbered();
    void newItemDefaults();
    void checksInOrder_data();
    void checksInOrder();
    void changedItemKeepsItsOwnNumber();
    void typeDeletedElsewhereNoLongerExists();
    void copyCarriesTheListedFields();
    void usageLinesRefuseDeletion();

private:
    std::unique_ptr<MastersFixture> f;
};

void tst_ItemRules::numbering_data()
{
    QTest::addColumn<QVariant>("nextNo");
    QTest::addColumn<QVariant>("nextID");
    QTest::addColumn<QString>("itemNo");
    QTest::addColumn<int>("itemID");
    QTest::addColumn<int>("storedNo");
    QTest::addColumn<int>("storedID");
    // Item numbers stay within 1001 to 10000000, and a counter outside that range starts again at
    // 1001. Each row gives the two counters before, the number and identifier handed out, and the
    // two counters after.
    QTest::newRow("zero-counters-start-at-1001-and-10000")
        << QVariant(0) << QVariant(0) << "1001" << 10000 << 1002 << 10001;
    QTest::newRow("empty-counters") << QVariant() << QVariant() << "1001" << 10000 << 1002 << 10001;
    QTest::newRow("ordinary") << QVariant(1500) << QVariant(10020) << "1500" << 10020 << 1501
                              << 10021;
    // The identifier has no such lower limit: 5 is handed out as it is, while a zero or empty
    // counter becomes 10000.
    QTest::newRow("below-1001-restarts")
        << QVariant(1000) << QVariant(5) << "1001" << 5 << 1002 << 6;
    // The limit itself is still valid. The 10000001 stored after it is the case of the next row,
    // where numbering falls back to 1001.
    QTest::newRow("upper-bound-kept")
        << QVariant(10000000) << QVariant(1) << "10000000" << 1 << 10000001 << 2;
    QTest::newRow("above-10000000-restarts")
        << QVariant(10000001) << QVariant(1) << "1001" << 1 << 1002 << 2;
}

void tst_ItemRules::numbering()
{
    QFETCH(QVariant, nextNo);
    QFETCH(QVariant, nextID);
    QFETCH(QString, itemNo);
    QFETCH(int, itemID);
    QFETCH(int, storedNo);
    QFETCH(int, storedID);
    f->setCounters(nextNo, nextID);
    const ItemRules::ItemNumber n = ItemRules::allocateItemNumber(*f->tdb);
    QCOMPARE(n.itemNo, itemNo);
    QCOMPARE(n.itemID, itemID);
    QCOMPARE(f->counter(QStringLiteral("NextItemNo")), storedNo);
    QCOMPARE(f->counter(QStringLiteral("NextItemID")), storedID);
    QCOMPARE(f->rowCount(QStringLiteral("ItemCtl")), 1);
}

void tst_ItemRules::numberingCreatesAMissingCounterRow()
{
    // The fixture starts without a counter row. The first call makes one and uses the starting
    // values, and the second must go on from it: 1001, then 1002.
    QCOMPARE(f->rowCount(QStringLiteral("ItemCtl")), 0);
    const auto first = ItemRules::allocateItemNumber(*f->tdb);
    const auto second = ItemRules::allocateItemNumber(*f->tdb);
    QCOMPARE(first.itemNo, QStringLiteral("1001"));
    QCOMPARE(first.itemID, 10000);
    QCOMPARE(second.itemNo, QStringLiteral("1002"));
    QCOMPARE(second.itemID, 10001);
    QCOMPARE(f->rowCount(QStringLiteral("ItemCtl")), 1);
}

void tst_ItemRules::busyCounterLeavesTheItemUnnumbered()
{
    f->setCounters(2000, 20000);
    db::Table holder(*f->tdb, QStringLiteral("ItemCtl"));
    // Holding ItemCtl exclusively plays another user who keeps the counters busy.
    holder.setExclusive(true);
    holder.open();
    QVERIFY_THROWS_EXCEPTION(db::EngineError, ItemRules::takeItemNumber(*f->tdb));
    // takeItemNumber() passes the engine error on, while allocateItemNumber() turns the same
    // situation into an empty number and identifier 0.
    const auto n = ItemRules::allocateItemNumber(*f->tdb);
    QVERIFY(n.itemNo.isEmpty());
    QCOMPARE(n.itemID, 0);
    // Released before the counter is read, since reading needs the table too.
    holder.close();
    QCOMPARE(f->counter(QStringLiteral("NextItemNo")), 2000); // nothing was taken
    QCOMPARE(ItemRules::allocateItemNumber(*f->tdb).itemNo, QStringLiteral("2000"));
}

void tst_ItemRules::newItemDefaults()
{
    f->setCounters(0, 0);
    db::Table item(*f->tdb, QStringLiteral("Item"));
    item.onNewRecord.add([this](db::Dataset& ds) { ItemRules::startNewItem(*f->tdb, ds); });
    item.open();
    item.append();
    QCOMPARE(item.asString(QStringLiteral("ItemNo")), QStringLiteral("1001"));
    QCOMPARE(item.asInteger(QStringLiteral("ItemID")), 10000);
    // Suspended must be a stored false and not merely empty, which asBoolean() alone might not
    // tell apart.
    QVERIFY(!item.isNull(QStringLiteral("Suspended")));
    QVERIFY(!item.asBoolean(QStringLiteral("Suspended")));
    item.cancel();
    // Keys and numbers are never given back.
    item.append();
    QCOMPARE(item.asString(QStringLiteral("ItemNo")), QStringLiteral("1002"));
    item.cancel();
}

void tst_ItemRules::checksInOrder_data()
{
    QTest::addColumn<QString>("itemNo");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QVariant>("typeID");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("field");
    QTest::newRow("no-number-first") << ""
                                     << "" << QVariant() << "Field 'Item no.' must have a value"
                                     << "ItemNo";
    QTest::newRow("no-description") << "5"
                                    << "" << QVariant() << "Field 'Description' must have a value"
                                    << "ItemDescription";
    QTest::newRow("no-type") << "5"
                             << "Soup" << QVariant() << "Field 'Item Type' must have a value"
                             << "ItemTypeID";
    // Zero counts as no type at all, so it gets the same message as an empty field, while a
    // nonzero type without a row gets a message of its own.
    QTest::newRow("type-zero") << "5"
                               << "Soup" << QVariant(0) << "Field 'Item Type' must have a value"
                               << "ItemTypeID";
    QTest::newRow("type-gone") << "5"
                               << "Soup" << QVariant(3) << "Item Type no longer exists"
                               << "ItemTypeID";
    QTest::newRow("number-of-another-item") << "100"
                                            << "Soup" << QVariant(4) << "Item no. already exists"
                                            << "ItemNo";
    // A-1 is in the table, but a-1 counts as a different number: the comparison respects case.
    QTest::newRow("number-differs-only-in-case") << "a-1"
                                                 << "Soup" << QVariant(4) << ""
                                                 << "";
    QTest::newRow("valid") << "5"
                           << "Soup" << QVariant(4) << ""
                           << "";
}

void tst_ItemRules::checksInOrder()
{
    QFETCH(QString, itemNo);
    QFETCH(QString, description);
    QFETCH(QVariant, typeID);
    QFETCH(QString, message);
    QFETCH(QString, field);
    f->addItem(
        { .id = 2, .no = QStringLiteral("100"), .description = QStringLiteral("Stew"), .type = 4 });
    f->addItem({ .id = 3,
        .no = QStringLiteral("A-1"),
        .description = QStringLiteral("Bread"),
        .type = 4 });
    db::Table item(*f->tdb, QStringLiteral("Item"));
    item.open();
    item.append();
    // Set by hand, as no new-record handler is attached here. The 1 differs from the identifiers 2
    // and 3 of the stored items, so their numbers belong to other items.
    item["ItemID"].setAsInteger(1);
    if (!itemNo.isEmpty())
        item["ItemNo"].setAsString(itemNo);
    if (!description.isEmpty())
        item["ItemDescription"].setAsString(description);
    item["ItemTypeID"].setValue(typeID);
    try {
        ItemRules::checkItemRow(*f->tdb, item, *f->lookups->tblItemType);
        // Reached only when nothing was thrown, which is right for rows without a message. A valid
        // row that throws fails in the handler below, where its message is compared with the empty
        // text.
        QVERIFY2(message.isEmpty(), "the check passed");
    } catch (const ui::FieldError& e) {
        QCOMPARE(e.message(), message);
        QCOMPARE(e.fieldName(), field);
        QCOMPARE(e.dataset(), &item);
    }
    item.cancel();
}

void tst_ItemRules::changedItemKeepsItsOwnNumber()
{
    f->addItem(
        { .id = 2, .no = QStringLiteral("100"), .description = QStringLiteral("Stew"), .type = 4 });
    f->addItem({ .id = 3,
        .no = QStringLiteral("200"),
        .description = QStringLiteral("Bread"),
        .type = 4 });
    db::Table item(*f->tdb, QStringLiteral("Item"));
    item.open();
    QVERIFY(item.locate(QStringLiteral("ItemID"), 2));
    item.edit();
    item["ItemDescription"].setAsString(QStringLiteral("Beef stew"));
    ItemRules::checkItemRow(*f->tdb, item, *f->lookups->tblItemType); // its own number is fine
    // Number 200 belongs to item 3, while the row being changed is item 2, so this time the match
    // is another item.
    item["ItemNo"].setAsString(QStringLiteral("200"));
    try {
        ItemRules::checkItemRow(*f->tdb, item, *f->lookups->tblItemType);
        QFAIL("the number of another item was taken");
    } catch (const ui::FieldError& e) {
        QCOMPARE(e.message(), QStringLiteral("Item no. already exists"));
        QCOMPARE(e.fieldName(), QStringLiteral("ItemNo"));
    }
    item.cancel();
}

void tst_ItemRules::typeDeletedElsewhereNoLongerExists()
{
    // The lookup table has found type 7 before another table removes it. The check must therefore
    // consult the current rows and not what the lookup saw earlier.
    QVERIFY(f->lookups->tblItemType->locate(QStringLiteral("ItemTypeID"), 7)); // seen at start
    db::Table types(*f->tdb, QStringLiteral("ItemType"));
    types.open();
    QVERIFY(types.locate(QStringLiteral("ItemTypeID"), 7));
    types.remove();
    db::Table item(*f->tdb, QStringLiteral("Item"));
    item.open();
    item.append();
    item["ItemNo"].setAsString(QStringLiteral("5"));
    item["ItemDescription"].setAsString(QStringLiteral("Soup"));
    item["ItemTypeID"].setAsInteger(7);
    try {
        ItemRules::checkItemRow(*f->tdb, item, *f->lookups->tblItemType);
        QFAIL("a deleted type was taken as existing");
    } catch (const ui::FieldError& e) {
        QCOMPARE(e.message(), QStringLiteral("Item Type no longer exists"));
    }
    item.cancel();
}

void tst_ItemRules::copyCarriesTheListedFields()
{
    f->addItem({ .id = 5,
        .no = QStringLiteral("500"),
        .description = QStringLiteral("Stew"),
        .type = 4,
        .price = 9.75,
        .suspended = true,
        .notes = QStringLiteral("note of 500") });
    db::Table source(*f->tdb, QStringLiteral("Item"));
    source.open();
    QVERIFY(source.locate(QStringLiteral("ItemID"), 5));
    db::Table copy(*f->tdb, QStringLiteral("Item"));
    // The handler gives the copy its own number and identifier before copyItem() runs, so
    // copyItem() must not carry those two over.
    copy.onNewRecord.add([this](db::Dataset& ds) { ItemRules::startNewItem(*f->tdb, ds); });
    copy.open();
    copy.append();
    ItemRules::copyItem(source, copy);
    copy.post();
    // No counters were set, so the copy gets the first values, 10000 and 1001.
    QVERIFY(copy.locate(QStringLiteral("ItemID"), 10000));
    QCOMPARE(copy.asString(QStringLiteral("ItemNo")), QStringLiteral("1001"));
    QCOMPARE(copy.asString(QStringLiteral("ItemDescription")), QStringLiteral("Stew"));
    QCOMPARE(copy.asInteger(QStringLiteral("ItemTypeID")), 4);
    QCOMPARE(copy.asString(QStringLiteral("TaxCodes")), QStringLiteral("PG"));
    QCOMPARE(copy.asCurrency(QStringLiteral("UnitPrice")).toDouble(), 9.75);
    QCOMPARE(copy.asString(QStringLiteral("Notes")), QStringLiteral("note of 500"));
    // The source is suspended but the copy is not, and the costs stay empty: those fields are not
    // among the copied ones.
    QVERIFY(!copy.asBoolean(QStringLiteral("Suspended")));
    QVERIFY(copy.isNull(QStringLiteral("WgtAvgCost")));
    QVERIFY(copy.isNull(QStringLiteral("StandardCost")));
}

void tst_ItemRules::usageLinesRefuseDeletion()
{
    f->addItem(
        { .id = 5, .no = QStringLiteral("500"), .description = QStringLiteral("Stew"), .type = 4 });
    f->addItem(
        { .id = 6, .no = QStringLiteral("600"), .description = QStringLiteral("Rice"), .type = 4 });
    // The line refers to item 6 only, so the same checks must pass for item 5 and refuse item 6.
    f->addUsageLine(1, 1, 6, 1, 0);
    // Passing means returning without an exception; one thrown here would fail the test. The text
    // names the item in the message, while the key 5 is what the checks search for.
    runIntegrityChecks(*f->tdb, QStringLiteral("500: Stew"), 5, ItemRules::integrityChecks());
    try {
        runIntegrityChecks(*f->tdb, QStringLiteral("600: Rice"), 6, ItemRules::integrityChecks());
        QFAIL("deletion allowed");
    } catch (const ui::UserError& e) {
        QCOMPARE(e.message(),
            QStringLiteral("Unable to delete '600: Rice'...\nInvoice(s) exist for this item"));
    }
    QCOMPARE(
        deleteConfirmationText(QStringLiteral("600: Rice")), QStringLiteral("Delete '600: Rice'?"));
}

QTEST_MAIN(tst_ItemRules)
#include "tst_ItemRules.moc"
