/*
 * Runs the synchronization of items and locations against a fresh test database for each case and
 * checks the rows, counters, messages and progress bar it leaves. A synchronizing case writes host
 * rows through the helpers, makes a ScriptedPrompter with the answers it needs, calls HostSync
 * with the data module and the bar, and reads the result back through tables of its own. The
 * prompter has to exist before the call, because it records the messages and supplies the answers
 * while the call runs.
 */
#include "host/HostSchema.h"
#include "pantrio/data/DataModulePantrio.h"
#include "pantrio/main/HostSync.h"
#include "platform/db/Currency.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "platform/ui/ScriptedPrompter.h"
#include "tests/pantrio/data/DataTestSite.h"

#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <optional>

namespace {

// Compared whole with the recorded prompts, so this text has to match the program's message letter
// for letter.
const QString Success = QStringLiteral("Succesfully completed the synchronization.");
const QString LocationQuestion
    = QStringLiteral("Insert any Brovane locations into the \r\nSorrelby locations table?");

} // namespace

/** Copying the host's meal items and locations into items and locations. */
class tst_HostSync : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void itemTypeForInsert_data();
    void itemTypeForInsert();
    void newHostItemsGetReservedIdentifiers();
    void unknownCodeIsType3WhenInsertedAnd6WhenUpdated();
    void emptyHostPriceIsZeroAndStaysUnchanged();
    void missingCounterRowIsMade_data();
    void missingCounterRowIsMade();
    void noLocationsNumbersFromOne();
    void answeringNoChangesNothing();
    void handAddedLocationKeepsItsName();

private:
    void addHostItem(int id, const QString& name, std::optional<double> price, const QString& meal);
    void addHostLocation(int id, const QString& name);
    void setItemCtl(std::optional<int> nextItemId); // nullopt: no row
    QVariant itemValue(int itemNo, const char* field);
    int count(const char* table);

    std::unique_ptr<DataTestSite> m_site;
    std::unique_ptr<TDataModulePantrio> m_dm;
    std::unique_ptr<QProgressBar> m_progress;
};

// Each case gets its own database, so identifiers and row counts can be checked as exact numbers.
// When the site is not available the case is skipped, not failed.
void tst_HostSync::init()
{
    m_site = std::make_unique<DataTestSite>();
    if (!m_site->isAvailable())
        QSKIP(qPrintable(m_site->skipReason()));
    QVERIFY(m_site->pointRegistryAtDatabase());
    host::createHostTables(m_site->database());
    {
        // The inner scope ends the life of this table before the data module is made.
        db::Table config(m_site->database(), QStringLiteral("Config"));
        config.open();
        config.append();
        config.field(QStringLiteral("Config_ID")).setAsInteger(1);
        config.field(QStringLiteral("Organizatn")).setAsString(QStringLiteral("Test Kitchen"));
        config.field(QStringLiteral("Postal_Format")).setAsString(QStringLiteral("USA"));
        config.post();
    }
    ui::ScriptedPrompter quiet;
    m_dm = std::make_unique<TDataModulePantrio>(nullptr, m_site->sessionSetup());
    QVERIFY2(m_dm->CreationCompleted(), qPrintable(quiet.texts().join(QLatin1Char('\n'))));
    m_progress = std::make_unique<QProgressBar>();
    m_progress->setRange(0, 100);
}

// Takes things down in the reverse of the order in init: the data module was made from the site's
// session setup and so goes before the site.
void tst_HostSync::cleanup()
{
    m_progress.reset();
    m_dm.reset();
    m_site.reset();
}

// A second call with the same id edits the row instead of adding one, which is how a case changes
// a host price between two runs: item 21 goes from 24.00 to 26.00 this way.
void tst_HostSync::addHostItem(
    int id, const QString& name, std::optional<double> price, const QString& meal)
{
    db::Table t(m_site->database(), QStringLiteral("Items"));
    t.open();
    if (t.locate(QStringLiteral("Item_ID"), id))
        t.edit();
    else
        t.append();
    t.field(QStringLiteral("Item_ID")).setAsInteger(id);
    t.field(QStringLiteral("Meal_Item")).setAsString(name);
    // clear() has to run for an edited row too, or an earlier price would stay in place of the
    // null.
    if (price)
        t.field(QStringLiteral("Billed_Amount")).setAsCurrency(db::Currency::fromDouble(*price));
    else
        t.field(QStringLiteral("Billed_Amount")).clear();
    t.field(QStringLiteral("Meal")).setAsString(meal);
    t.post();
}

void tst_HostSync::addHostLocation(int id, const QString& name)
{
    db::Table t(m_site->database(), QStringLiteral("Locatns"));
    t.open();
    t.append();
    t.field(QStringLiteral("Location_ID")).setAsInteger(id);
    t.field(QStringLiteral("Location")).setAsString(name);
    t.post();
}

// Empties the counter table first, so at most one row is there afterwards. With nullopt it stops
// there and leaves the synchronization to make the row; otherwise the other four counters start at
// 1 and only NextItemID varies.
void tst_HostSync::setItemCtl(std::optional<int> nextItemId)
{
    m_site->database().exec(QStringLiteral("DELETE FROM \"ItemCtl\""));
    if (!nextItemId)
        return;
    db::Table t(m_site->database(), QStringLiteral("ItemCtl"));
    t.open();
    t.append();
    for (const char* f :
        { "NextItemNo", "NextInvAdjustmentID", "NextInvReceiptID", "NextInvReceiptNo" })
        t.field(QLatin1String(f)).setAsInteger(1);
    t.field(QStringLiteral("NextItemID")).setAsInteger(*nextItemId);
    t.post();
}

QVariant tst_HostSync::itemValue(int itemNo, const char* field)
{
    db::Table t(m_site->database(), QStringLiteral("Item"));
    t.open();
    if (!t.locate(QStringLiteral("ItemNo"), QString::number(itemNo)))
        return QVariant();
    return t.field(QLatin1String(field)).value();
}

int tst_HostSync::count(const char* table)
{
    db::Table t(m_site->database(), QLatin1String(table));
    t.open();
    return t.recordCount();
}

// The codes are matched with their case: "B" gives 1 but "b" falls to 3, the same type that the
// unknown "X" gets.
void tst_HostSync::itemTypeForInsert_data()
{
    QTest::addColumn<QString>("meal");
    QTest::addColumn<int>("type");
    QTest::newRow("B") << "B" << 1;
    QTest::newRow("L") << "L" << 2;
    QTest::newRow("D") << "D" << 3;
    QTest::newRow("MF") << "MF" << 4;
    QTest::newRow("SF") << "SF" << 5;
    QTest::newRow("O") << "O" << 6;
    QTest::newRow("unknown") << "X" << 3;
    QTest::newRow("lower-case") << "b" << 3;
}

void tst_HostSync::itemTypeForInsert()
{
    QFETCH(QString, meal);
    QFETCH(int, type);
    QCOMPARE(pantrio::HostSync::itemTypeForInsert(meal), type);
}

// Three new host items take 500, 501 and 502 in the order of their host ids, and the counter then
// stands at 504: it moves on by the number of items plus one, 500 + 3 + 1.
void tst_HostSync::newHostItemsGetReservedIdentifiers()
{
    setItemCtl(500);
    addHostItem(11, QStringLiteral("Oatmeal"), 3.25, QStringLiteral("B"));
    addHostItem(12, QStringLiteral("Soup"), 4.50, QStringLiteral("L"));
    addHostItem(13, QStringLiteral("Stew"), 6.25, QStringLiteral("MF"));
    QSignalSpy progress(m_progress.get(), &QProgressBar::valueChanged);
    ui::ScriptedPrompter prompter;
    pantrio::HostSync::SynchronizeItems(*m_dm, m_progress.get());
    QCOMPARE(prompter.texts(), QStringList { Success });
    QCOMPARE(itemValue(11, "ItemID").toInt(), 500);
    QCOMPARE(itemValue(12, "ItemID").toInt(), 501);
    QCOMPARE(itemValue(13, "ItemID").toInt(), 502);
    QCOMPARE(itemValue(12, "ItemDescription").toString(), QStringLiteral("Soup"));
    QCOMPARE(itemValue(13, "ItemTypeID").toInt(), 4);
    QCOMPARE(itemValue(11, "Suspended").toBool(), false);
    db::Table ctl(m_site->database(), QStringLiteral("ItemCtl"));
    ctl.open();
    QCOMPARE(ctl.recordCount(), 1);
    QCOMPARE(ctl.asInteger(QStringLiteral("NextItemID")), 504);
    ctl.close(); // the counter is taken under an exclusive open
    // The bar went up to 100 and back to 0.
    QList<int> values;
    for (const QList<QVariant>& args : progress)
        values << args.first().toInt();
    QVERIFY(values.contains(100));
    QCOMPARE(m_progress->value(), 0);

    // A second run finds nothing new and inserts nothing.
    prompter.clear();
    pantrio::HostSync::SynchronizeItems(*m_dm, m_progress.get());
    QCOMPARE(prompter.texts().join(QLatin1Char('|')), Success);
    QCOMPARE(count("Item"), 3);
}

// An unlisted meal code ends in a different type on each path. The changed price is what makes the
// second run update the item; name and meal stay as they were.
void tst_HostSync::unknownCodeIsType3WhenInsertedAnd6WhenUpdated()
{
    setItemCtl(1);
    addHostItem(21, QStringLiteral("Catering Platter"), 24.00, QStringLiteral("X"));
    ui::ScriptedPrompter prompter;
    pantrio::HostSync::SynchronizeItems(*m_dm, m_progress.get());
    QCOMPARE(itemValue(21, "ItemTypeID").toInt(), 3);
    addHostItem(21, QStringLiteral("Catering Platter"), 26.00, QStringLiteral("X"));
    pantrio::HostSync::SynchronizeItems(*m_dm, m_progress.get());
    QCOMPARE(itemValue(21, "ItemTypeID").toInt(), 6);
    QCOMPARE(db::Currency::fromDouble(itemValue(21, "UnitPrice").toDouble()),
        db::Currency::fromDouble(26.0));
    QCOMPARE(count("Item"), 1);
}

// A host price of null is written as 0, and the next run must treat that 0 as equal to the null.
// The type set by hand shows it: an update writes the type again, so the 2 survives only if no
// update took place.
void tst_HostSync::emptyHostPriceIsZeroAndStaysUnchanged()
{
    setItemCtl(1);
    addHostItem(31, QStringLiteral("Holiday Hamper, Pledge"), std::nullopt, QStringLiteral("O"));
    ui::ScriptedPrompter prompter;
    pantrio::HostSync::SynchronizeItems(*m_dm, m_progress.get());
    QCOMPARE(itemValue(31, "UnitPrice").toDouble(), 0.0);
    // Change the item's type by hand: a run that finds nothing to update leaves it.
    m_site->database().exec(QStringLiteral("UPDATE \"Item\" SET \"ItemTypeID\" = 2"));
    pantrio::HostSync::SynchronizeItems(*m_dm, m_progress.get());
    QCOMPARE(itemValue(31, "ItemTypeID").toInt(), 2);
    QCOMPARE(itemValue(31, "UnitPrice").toDouble(), 0.0);
}

// The second row's numbers are one above the highest value in each table: 534 gives 535, "1200"
// gives 1201, 7 gives 8, "1010" gives 1011 and 12 gives 13. Texts that are not numbers, "Soup" and
// "PO-77", do not count.
void tst_HostSync::missingCounterRowIsMade_data()
{
    QTest::addColumn<bool>("documentsExist");
    QTest::addColumn<int>("firstItemId");
    QTest::addColumn<int>("nextItemNo");
    QTest::addColumn<int>("nextReceiptId");
    QTest::addColumn<int>("nextReceiptNo");
    QTest::addColumn<int>("nextAdjustmentId");
    QTest::newRow("empty-tables-start-at-their-first-values")
        << false << 1 << 1001 << 1 << 1001 << 1;
    QTest::newRow("each-counter-follows-its-own-table") << true << 535 << 1201 << 8 << 1011 << 13;
}

// With no counter row the run must work out all five counters itself, besides numbering the two
// new items.
void tst_HostSync::missingCounterRowIsMade()
{
    QFETCH(bool, documentsExist);
    QFETCH(int, firstItemId);
    QFETCH(int, nextItemNo);
    QFETCH(int, nextReceiptId);
    QFETCH(int, nextReceiptNo);
    QFETCH(int, nextAdjustmentId);
    setItemCtl(std::nullopt);
    if (documentsExist) {
        const auto add = [this](const char* table,
                             std::initializer_list<std::pair<const char*, QVariant>> values) {
            db::Table t(m_site->database(), QLatin1String(table));
            t.open();
            t.append();
            for (const auto& [field, value] : values)
                t.field(QLatin1String(field)).setValue(value);
            t.post();
        };
        // The higher number is added first and the lower after it, so a counter taken from the
        // last row would come out wrong.
        add("Item", { { "ItemID", 534 }, { "ItemNo", QStringLiteral("1200") } });
        add("Item", { { "ItemID", 12 }, { "ItemNo", QStringLiteral("Soup") } });
        add("IReceipt", { { "ReceiptID", 7 }, { "ReceiptNo", QStringLiteral("1010") } });
        add("IReceipt", { { "ReceiptID", 3 }, { "ReceiptNo", QStringLiteral("PO-77") } });
        add("IAdjust", { { "AdjustmentID", 12 } });
    }
    addHostItem(41, QStringLiteral("Toast"), 1.00, QStringLiteral("B"));
    addHostItem(42, QStringLiteral("Jam"), 0.50, QStringLiteral("O"));
    ui::ScriptedPrompter prompter;
    pantrio::HostSync::SynchronizeItems(*m_dm, m_progress.get());
    QCOMPARE(prompter.texts(), QStringList { Success });
    QCOMPARE(itemValue(41, "ItemID").toInt(), firstItemId);
    QCOMPARE(itemValue(42, "ItemID").toInt(), firstItemId + 1);
    db::Table ctl(m_site->database(), QStringLiteral("ItemCtl"));
    ctl.open();
    QCOMPARE(ctl.recordCount(), 1);
    // Two new items move the counter by 2 + 1: from 1 to 4 in the first data row, from 535 to 538
    // in the second.
    QCOMPARE(ctl.asInteger(QStringLiteral("NextItemID")), firstItemId + 3);
    QCOMPARE(ctl.asInteger(QStringLiteral("NextItemNo")), nextItemNo);
    QCOMPARE(ctl.asInteger(QStringLiteral("NextInvReceiptID")), nextReceiptId);
    QCOMPARE(ctl.asInteger(QStringLiteral("NextInvReceiptNo")), nextReceiptNo);
    QCOMPARE(ctl.asInteger(QStringLiteral("NextInvAdjustmentID")), nextAdjustmentId);
}

// The seeded row is deleted so that the table is empty; the new rows are then numbered 1 and 2,
// while the host's 5 and 12345 are kept in Location_ID as the link.
void tst_HostSync::noLocationsNumbersFromOne()
{
    m_site->database().exec(QStringLiteral("DELETE FROM \"Warehse\""));
    addHostLocation(5, QStringLiteral("Main Kitchen"));
    addHostLocation(12345, QStringLiteral("East Side Depot"));
    ui::ScriptedPrompter prompter;
    prompter.queue(ui::Prompter::Answer::Yes);
    pantrio::HostSync::SynchronizeLocations(*m_dm, m_progress.get());
    QCOMPARE(prompter.texts(), (QStringList { LocationQuestion, Success }));
    db::Table w(m_site->database(), QStringLiteral("Warehse"));
    w.open();
    QCOMPARE(w.recordCount(), 2);
    QVERIFY(w.locate(QStringLiteral("Location_ID"), 5));
    QCOMPARE(w.asInteger(QStringLiteral("WarehouseID")), 1);
    QVERIFY(w.locate(QStringLiteral("Location_ID"), 12345));
    QCOMPARE(w.asInteger(QStringLiteral("WarehouseID")), 2);
    QCOMPARE(w.asString(QStringLiteral("WarehouseName")), QStringLiteral("East Side Depot"));
    QCOMPARE(m_progress->value(), 0);
}

// A first run with Yes gives the second one something it could rename as well as something it
// could add. After No the new location 6 is not inserted, "Main Kitchen" is not renamed, and no
// completion message follows the question.
void tst_HostSync::answeringNoChangesNothing()
{
    addHostLocation(5, QStringLiteral("Main Kitchen"));
    ui::ScriptedPrompter prompter;
    prompter.queue(ui::Prompter::Answer::Yes);
    pantrio::HostSync::SynchronizeLocations(*m_dm, m_progress.get());
    // The statement has no condition, which is enough while 5 is the only host location; 6 is
    // added after it and keeps its own name.
    m_site->database().exec(
        QStringLiteral("UPDATE \"Locatns\" SET \"Location\" = 'Renamed Kitchen'"));
    addHostLocation(6, QStringLiteral("Pantry"));
    const int before = count("Warehse");
    prompter.clear();
    prompter.queue(ui::Prompter::Answer::No);
    pantrio::HostSync::SynchronizeLocations(*m_dm, m_progress.get());
    QCOMPARE(prompter.texts(), QStringList { LocationQuestion });
    QCOMPARE(count("Warehse"), before);
    db::Table w(m_site->database(), QStringLiteral("Warehse"));
    w.open();
    QVERIFY(w.locate(QStringLiteral("Location_ID"), 5));
    QCOMPARE(w.asString(QStringLiteral("WarehouseName")), QStringLiteral("Main Kitchen"));
}

void tst_HostSync::handAddedLocationKeepsItsName()
{
    addHostLocation(7, QStringLiteral("Depot"));
    ui::ScriptedPrompter prompter;
    prompter.queue(ui::Prompter::Answer::Yes);
    pantrio::HostSync::SynchronizeLocations(*m_dm, m_progress.get());
    db::Table w(m_site->database(), QStringLiteral("Warehse"));
    w.open();
    // The seeded "Office" has no host location: it keeps its name and the host's is added.
    QVERIFY(w.locate(QStringLiteral("WarehouseID"), 1));
    QCOMPARE(w.asString(QStringLiteral("WarehouseName")), QStringLiteral("Office"));
    QVERIFY(w.isNull(QStringLiteral("Location_ID")));
    QVERIFY(w.locate(QStringLiteral("Location_ID"), 7));
    // Number 1 is taken by "Office", so the added location gets the next one.
    QCOMPARE(w.asInteger(QStringLiteral("WarehouseID")), 2);
}

QTEST_MAIN(tst_HostSync)
#include "tst_HostSync.moc"
