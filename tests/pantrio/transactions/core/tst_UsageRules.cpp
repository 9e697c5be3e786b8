// The usage rules without a screen: numbering from ARInvCtl (its edge cases and a missing row,
// made as the count makes it), a new usage's defaults, the header and line checks in their
// order, the unit cost by costing method and the extended amount, and deleting the unposted
// usage of one date with the host's audit row.

#include "host/HostSchema.h"
#include "pantrio/data/LookUpsDataInv.h"
#include "pantrio/data/Tables.h"
#include "pantrio/shell/PeriodWarning.h"
#include "pantrio/transactions/core/DocumentLines.h"
#include "pantrio/transactions/core/PhysicalCount.h"
#include "pantrio/transactions/core/UsageRules.h"
#include "platform/db/Dialect.h"
#include "platform/db/EngineError.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/ui/Errors.h"
#include "platform/ui/FieldError.h"
#include "platform/ui/ScriptedPrompter.h"
#include "tests/pantrio/transactions/core/RuleOutcome.h"
#include "tests/support/TestDatabase.h"

#include <QTest>
#include <functional>
#include <memory>

using Answer = ui::Prompter::Answer;
using Values = QList<QPair<QString, QVariant>>;
namespace UsageRules = pantrio::UsageRules;

// Checks the usage rules directly against a test database, with scripted answers in place of
// dialogs. init() runs before each test and each data row: it creates the tables, seeds a company,
// item types, items and locations, and opens the lookups that the rules read. Tests then store
// finished usages with addUsage() or hold one in insert state with newUsage(), call a rule, and
// compare its result or the stored rows. Header, lines, lookups and prompter are members because
// the rules work on them by reference; cleanup() releases them before the database they use.
class tst_UsageRules : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void numbering_data();
    void numbering();
    void aMissingControlRowGoesOnFromTheStoredUsage_data();
    void aMissingControlRowGoesOnFromTheStoredUsage();
    void newUsageDefaults();
    void headerChecksInOrder_data();
    void headerChecksInOrder();
    void lineChecks_data();
    void lineChecks();
    void unitCostByCostingMethod_data();
    void unitCostByCostingMethod();
    void extendedAmount_data();
    void extendedAmount();
    void captions();
    void deleteByDateTakesOnlyThatDatesUnpostedUsage();
    void deleteByDateOfADateWithoutUnpostedUsageWritesNothing();
    void deleteByDateWaitsForNoOneWhileAUsageIsInEdit();

private:
    // Valid only between init() and cleanup(), since it dereferences the pointer that those two
    // set and clear.
    db::Database& db() { return m_tdb->db(); }
    void add(const QString& table, const Values& values);
    void setCompany(const Values& values);
    void setControl(const QVariant& id, const QVariant& no);
    QVariantList control();
    QVariant value(const QString& sql, const QVariantList& params = {});
    QString n(const char* name) { return db().dialect().quoteIdentifier(QLatin1String(name)); }
    void addUsage(
        int id, const QString& no, const QDate& date, const QVariant& posted, int lines = 1);
    /** A usage header being inserted with these fields, and its lines. */
    db::Table& newUsage(const Values& values);

    // Declared first so that it is destroyed last: the members below hold tables opened on this
    // database.
    std::unique_ptr<TestDatabase> m_tdb;
    std::unique_ptr<TdmLookUpsInv> m_lookups;
    std::unique_ptr<ui::ScriptedPrompter> m_prompter;
    std::unique_ptr<db::Table> m_header;
    std::unique_ptr<db::Table> m_lineTable;
    std::unique_ptr<pantrio::DocumentLines> m_lines;
};

void tst_UsageRules::init()
{
    m_tdb = std::make_unique<TestDatabase>();
    PANTRIO_REQUIRE_DB(*m_tdb);
    for (const db::TableDef* def : pantrio::Tables::all())
        m_tdb->create(*def);
    // History belongs to the host's schema and is not among the tables of pantrio::Tables::all(),
    // yet deleting by date writes its audit row there.
    m_tdb->create(host::hostTableDef(QStringLiteral("History")));
    // Fiscal year 2004 lets the 2005 dates used by the tests pass and makes 2003 a year that is
    // too early.
    add(QStringLiteral("Company"), { { "CompanyNo", 1 }, { "FiscalYear", 2004 } });
    // Types: 1 average, 2 standard, 3 another method, 4 not kept in stock.
    add(QStringLiteral("ItemType"),
        { { "ItemTypeID", 1 }, { "TypeName", "Food" }, { "Inventory", true },
            { "CostingMethod", 1 } });
    add(QStringLiteral("ItemType"),
        { { "ItemTypeID", 2 }, { "TypeName", "Bought in" }, { "Inventory", true },
            { "CostingMethod", 2 } });
    add(QStringLiteral("ItemType"),
        { { "ItemTypeID", 3 }, { "TypeName", "Odd" }, { "Inventory", true },
            { "CostingMethod", 3 } });
    add(QStringLiteral("ItemType"),
        { { "ItemTypeID", 4 }, { "TypeName", "Service" }, { "Inventory", false },
            { "CostingMethod", 1 } });
    // Item 5 points to type 77, which no ItemType row has. It stands for an item whose type was
    // deleted.
    const struct {
        int id;
        const char* no;
        int type;
    } items[]
        = { { 1, "A-1", 1 }, { 2, "B-2", 2 }, { 3, "C-3", 3 }, { 4, "D-4", 4 }, { 5, "E-5", 77 } };
    // All items get the same two costs, average 1.25 and standard 2.4, so a difference in unit
    // cost can come only from the type.
    for (const auto& i : items)
        add(QStringLiteral("Item"),
            { { "ItemID", i.id }, { "ItemNo", i.no },
                { "ItemDescription", QStringLiteral("Item %1").arg(i.id) },
                { "ItemTypeID", i.type }, { "WgtAvgCost", 1.25 }, { "StandardCost", 2.4 },
                { "Suspended", false } });
    // The names sort in the opposite order to the keys, so a default location taken by key would
    // be 1 instead of the expected 2.
    add(QStringLiteral("Warehse"), { { "WarehouseID", 1 }, { "WarehouseName", "pantry" } });
    add(QStringLiteral("Warehse"), { { "WarehouseID", 2 }, { "WarehouseName", "Kitchen" } });
    m_lookups = std::make_unique<TdmLookUpsInv>(db());
    TdmLookUpsInv::openIfClosed(*m_lookups->tblItem);
    TdmLookUpsInv::openIfClosed(*m_lookups->tblWarehse);
    m_prompter = std::make_unique<ui::ScriptedPrompter>();
}

// Releases in order of dependence: the document lines refer to the line table, the tables and
// lookups refer to the database, and the database goes last. Resetting a pointer that a test never
// filled does nothing.
void tst_UsageRules::cleanup()
{
    m_lines.reset();
    m_lineTable.reset();
    m_header.reset();
    m_prompter.reset();
    m_lookups.reset();
    m_tdb.reset();
}

// Stores one row through a table of its own, which is closed again on return, so no edit state is
// left behind to block a later step.
void tst_UsageRules::add(const QString& table, const Values& values)
{
    db::Table t(db(), table);
    t.open();
    t.append();
    for (const auto& v : values)
        t.field(v.first).setValue(v.second);
    t.post();
}

// Changes the single Company row made by init() instead of adding a second one. Fields that are
// not named keep their values.
void tst_UsageRules::setCompany(const Values& values)
{
    db::Table t(db(), QStringLiteral("Company"));
    t.open();
    t.first();
    t.edit();
    for (const auto& v : values)
        t.field(v.first).setValue(v.second);
    t.post();
}

// Adds the control row. A test that does not call this starts with ARInvCtl empty, which is the
// missing-row case.
void tst_UsageRules::setControl(const QVariant& id, const QVariant& no)
{
    add(QStringLiteral("ARInvCtl"), { { "NextInvoiceID", id }, { "NextInvoiceNo", no } });
}

// Gives the next key and the next number when there is exactly one row. Otherwise it gives a
// single text such as "0 rows", so a comparison fails with the row count in its output, and a size
// of 2 proves that one row exists.
QVariantList tst_UsageRules::control()
{
    db::Table t(db(), QStringLiteral("ARInvCtl"));
    t.open();
    if (t.recordCount() != 1)
        return { QStringLiteral("%1 rows").arg(t.recordCount()) };
    t.first();
    return { t.asInteger(QStringLiteral("NextInvoiceID")),
        t.asInteger(QStringLiteral("NextInvoiceNo")) };
}

// Runs a query and gives the first column of its first row, or an invalid QVariant when there is
// no row. Parameters are bound by position, and surplus ones on either side are ignored.
QVariant tst_UsageRules::value(const QString& sql, const QVariantList& params)
{
    db::Query q(db());
    q.setSql(sql);
    const QList<db::Param*> ps = q.params();
    for (int i = 0; i < ps.size() && i < params.size(); ++i)
        ps[i]->setValue(params[i]);
    q.open();
    return q.isEmpty() ? QVariant() : q.fields().front()->value();
}

// Stores a finished usage at location 1 with lines numbered from 1, each for one unit of item 1.
// The year and period come from the date. The posted flag is a QVariant so that a test can also
// store it empty.
void tst_UsageRules::addUsage(
    int id, const QString& no, const QDate& date, const QVariant& posted, int lines)
{
    add(QStringLiteral("IUsage"),
        { { "UsageID", id }, { "UsageNo", no }, { "WarehouseID", 1 }, { "InventoryDate", date },
            { "GLYear", date.year() }, { "GLPeriod", date.month() }, { "Posted", posted } });
    for (int seq = 1; seq <= lines; ++seq)
        add(QStringLiteral("IUsageDet"),
            { { "UsageID", id }, { "Seq", seq }, { "ItemID", 1 }, { "Quantity", 1.0 } });
}

// Leaves the header in insert state, as an entry screen would have it, and stores nothing. The
// returned reference ends with the next call or with cleanup(), because both replace or release
// m_header.
db::Table& tst_UsageRules::newUsage(const Values& values)
{
    m_header = std::make_unique<db::Table>(db(), QStringLiteral("IUsage"));
    m_header->open();
    m_header->append();
    for (const auto& v : values)
        m_header->field(v.first).setValue(v.second);
    m_lineTable = std::make_unique<db::Table>(db(), QStringLiteral("IUsageDet"));
    m_lines = std::make_unique<pantrio::DocumentLines>(*m_lineTable, QStringLiteral("UsageID"),
        QStringList { "UsageID", "Seq", "Quantity", "ItemID", "UnitCost", "ItemOvDesc" });
    // The key may still be empty here, as it is after newUsage({}), because startNewUsage()
    // assigns it only later.
    m_lines->showDocument(m_header->field(QStringLiteral("UsageID")).value());
    return *m_header;
}

// ---------------------------------------------------------------- numbering and defaults

void tst_UsageRules::numbering_data()
{
    QTest::addColumn<int>("counter");
    QTest::addColumn<QStringList>("numbers"); // of two usages in a row
    QTest::addColumn<int>("after");
    // A counter outside 1001 to 10000000 is not used but restarts at 10001. Two usages then take
    // 10001 and 10002 and leave 10003 as the next number.
    QTest::newRow("zero-starts-at-10001") << 0 << QStringList { "10001", "10002" } << 10003;
    QTest::newRow("1000-starts-at-10001") << 1000 << QStringList { "10001", "10002" } << 10003;
    QTest::newRow("past-the-last-starts-at-10001")
        << 10000001 << QStringList { "10001", "10002" } << 10003;
    // 1001 is the lowest counter still accepted, one above the row that restarts from 1000.
    QTest::newRow("1001-is-taken-as-it-is") << 1001 << QStringList { "1001", "1002" } << 1003;
    // The highest number is still given out. The step after it leaves the range, so the second
    // usage gets 10001 and 10002 remains as the next.
    QTest::newRow("the-last-then-10001")
        << 10000000 << QStringList { "10000000", "10001" } << 10002;
}

void tst_UsageRules::numbering()
{
    QFETCH(int, counter);
    QFETCH(QStringList, numbers);
    QFETCH(int, after);
    setControl(500, counter);
    QStringList taken;
    QList<int> keys;
    for (int i = 0; i < 2; ++i) {
        db::Table& usage = newUsage({});
        UsageRules::startNewUsage(db(), usage, *m_lookups->tblWarehse, QDate(2005, 3, 15));
        taken << usage.asString(QStringLiteral("UsageNo"));
        keys << usage.asInteger(QStringLiteral("UsageID"));
        // Cancelling drops the header but not the step in ARInvCtl, so the second pass must get
        // the following key and number.
        usage.cancel(); // the numbers stay used
    }
    QCOMPARE(taken, numbers);
    // Keys run on from 500 without regard to the number's restart. The extra parentheses keep the
    // commas in the braces from splitting the macro's arguments.
    QCOMPARE(keys, (QList<int> { 500, 501 }));
    QCOMPARE(control(), (QVariantList { 502, after }));
}

void tst_UsageRules::aMissingControlRowGoesOnFromTheStoredUsage_data()
{
    QTest::addColumn<bool>("byCount"); // the physical count takes the numbers, else a new usage
    QTest::newRow("new-usage") << false;
    QTest::newRow("physical-count") << true;
}

// Runs with ARInvCtl empty. Both ways of making a usage have to arrive at the same key and number
// from the usages already stored, and both have to leave a control row behind.
void tst_UsageRules::aMissingControlRowGoesOnFromTheStoredUsage()
{
    QFETCH(bool, byCount);
    addUsage(77, QStringLiteral("1500"), QDate(2005, 3, 1), false);
    addUsage(78, QStringLiteral("A-9"), QDate(2005, 3, 1), false); // not a number: counts as 0
    QString number;
    int key = 0;
    if (byCount) {
        pantrio::PhysicalCount count(db());
        pantrio::PhysicalCount::UsagePlan plan;
        plan.lines.append({ 1, 1, 2.0, db::Currency::fromDouble(1.25) });
        const auto written = count.writeUsage(1, QDate(2005, 3, 20), plan, count.unpostedUsage(1));
        number = written.usageNo;
        key = written.usageID;
    } else {
        db::Table& usage = newUsage({});
        UsageRules::startNewUsage(db(), usage, *m_lookups->tblWarehse, QDate(2005, 3, 15));
        number = usage.asString(QStringLiteral("UsageNo"));
        key = usage.asInteger(QStringLiteral("UsageID"));
    }
    // Key and number are continued separately, each from its highest stored value: key 78 + 1 = 79
    // from the second usage, and number 1500 + 1 = 1501 from the first.
    QCOMPARE(key, 79);
    QCOMPARE(number, QStringLiteral("1501"));
    QCOMPARE(control().size(), 2); // one row, made once
}

void tst_UsageRules::newUsageDefaults()
{
    setControl(1, 1001);
    db::Table& usage = newUsage({});
    UsageRules::startNewUsage(db(), usage, *m_lookups->tblWarehse, QDate(2005, 3, 15));
    QCOMPARE(usage.asDate(QStringLiteral("InventoryDate")), QDate(2005, 3, 15));
    // With no default period in Company, period and year are taken from the date: 15 March 2005
    // gives 3 and 2005.
    QCOMPARE(usage.asInteger(QStringLiteral("GLPeriod")), 3);
    QCOMPARE(usage.asInteger(QStringLiteral("GLYear")), 2005);
    QCOMPARE(usage.field(QStringLiteral("Printed")).value(), QVariant(false));
    QCOMPARE(usage.field(QStringLiteral("Posted")).value(), QVariant(false));
    // The first location by name without regard to case: "Kitchen" before "pantry".
    QCOMPARE(usage.asInteger(QStringLiteral("WarehouseID")), 2);
    QVERIFY(usage.isNull(QStringLiteral("InvoiceAmount")));
    usage.cancel();
    // A default period set in Company wins over the date: the same March 2005 date now gives
    // period 7 of 2006.
    setCompany({ { "DefaultPeriodPP", 7 }, { "DefaultPeriodYYYY", 2006 } });
    // Replaces the header table, so the earlier reference named usage must not be used after this
    // line.
    db::Table& second = newUsage({});
    UsageRules::startNewUsage(db(), second, *m_lookups->tblWarehse, QDate(2005, 3, 15));
    QCOMPARE(second.asInteger(QStringLiteral("GLPeriod")), 7);
    QCOMPARE(second.asInteger(QStringLiteral("GLYear")), 2006);
}

// ---------------------------------------------------------------- checks

void tst_UsageRules::headerChecksInOrder_data()
{
    QTest::addColumn<Values>("company");
    QTest::addColumn<Values>("header");
    QTest::addColumn<bool>("withLine");
    // Answers for the prompter, one for each question the row is expected to raise.
    QTest::addColumn<QList<Answer>>("answers");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("field");
    const Values good { { "WarehouseID", 1 }, { "InventoryDate", QDate(2005, 3, 15) },
        { "GLPeriod", 3 }, { "GLYear", 2005 } };
    // Gives the valid header with some fields changed. A field already present is replaced and a
    // new one, such as Posted, is appended, so each row states only what makes it differ.
    const auto with = [&good](const Values& changes) {
        Values v = good;
        for (const auto& c : changes) {
            bool replaced = false;
            for (auto& f : v)
                if (f.first == c.first) {
                    f.second = c.second;
                    replaced = true;
                }
            if (!replaced)
                v.append(c);
        }
        return v;
    };
    QTest::newRow("accepted") << Values {} << good << true << QList<Answer> {} << QString()
                              << QString();
    // This row has no line either, so the message also shows that the period is checked before the
    // lines are.
    QTest::newRow("no-fiscal-year")
        << Values { { "FiscalYear", 0 } } << good << false << QList<Answer> {}
        << "Current fiscal year is not yet defined...\rSee \"Your Company\""
        << "GLPeriod";
    QTest::newRow("year-before-the-fiscal-year")
        << Values {} << with({ { "GLYear", 2003 } }) << true << QList<Answer> {}
        << "GL Period is prior to current fiscal year \ras defined by \"Your Company\""
        << "GLPeriod";
    // The upper bound is part of the range: period 3 of 2005 passes when the company allows up to
    // exactly that period.
    QTest::newRow("upper-allowed-bound-accepted")
        << Values { { "EPeriodToYYYY", 2005 }, { "EPeriodToPP", 3 } } << good << true
        << QList<Answer> {} << QString() << QString();
    QTest::newRow("a-period-past-the-allowed-range")
        << Values { { "EPeriodToYYYY", 2005 }, { "EPeriodToPP", 2 } } << good << true
        << QList<Answer> {}
        << "GL Period is not within allowed range \ras defined by \"Your Company\""
        << "GLPeriod";
    // The W fields only warn. Period 3 lies past the expected 1, which raises one question, and Ok
    // lets the check go on.
    QTest::newRow("outside-expected-range-ok")
        << Values { { "WPeriodToYYYY", 2005 }, { "WPeriodToPP", 1 } } << good << true
        << QList<Answer> { Answer::Ok } << QString() << QString();
    // Cancel stops the check without a message. The "-" in the field column tells this silent stop
    // apart from a pass.
    QTest::newRow("outside-expected-range-cancel")
        << Values { { "WPeriodToYYYY", 2005 }, { "WPeriodToPP", 1 } } << good << true
        << QList<Answer> { Answer::Cancel } << QString() << "-";
    // Location 9 does not exist and there is no line. The missing line is reported, so that check
    // comes first.
    QTest::newRow("no-lines-before-the-location")
        << Values {} << with({ { "WarehouseID", 9 } }) << false << QList<Answer> {}
        << "No inventory usage has been entered"
        << "";
    QTest::newRow("location-gone") << Values {} << with({ { "WarehouseID", 9 } }) << true
                                   << QList<Answer> {} << "Location no longer exists"
                                   << "WarehouseID";
    // Location and date are both empty, and the location is the one reported, before the required
    // date is looked at.
    QTest::newRow("no-location-before-required")
        << Values {} << with({ { "WarehouseID", QVariant() }, { "InventoryDate", QVariant() } })
        << true << QList<Answer> {} << "Location no longer exists"
        << "WarehouseID";
    QTest::newRow("no-date") << Values {} << with({ { "InventoryDate", QVariant() } }) << true
                             << QList<Answer> {} << "Field 'Date' must have a value"
                             << "InventoryDate";
    // This header has no line, and the company has no fiscal year. Either would stop an unposted
    // usage, as rows above show, but a posted one is accepted.
    QTest::newRow("posted-passes-the-period-checks")
        << Values { { "FiscalYear", 0 } } << with({ { "Posted", true } }) << false
        << QList<Answer> {} << QString() << QString();
}

void tst_UsageRules::headerChecksInOrder()
{
    QFETCH(Values, company);
    QFETCH(Values, header);
    QFETCH(bool, withLine);
    QFETCH(QList<Answer>, answers);
    QFETCH(QString, message);
    QFETCH(QString, field);
    // Rows without company values run with the company from init(), which has fiscal year 2004 and
    // no period ranges.
    if (!company.isEmpty())
        setCompany(company);
    Values values { { "UsageID", 40 }, { "UsageNo", "10040" } };
    values += header;
    db::Table& usage = newUsage(values);
    // Stored after newUsage() has already shown document 40, and through another table, so the
    // check has to find a line that was added later.
    if (withLine)
        add(QStringLiteral("IUsageDet"), { { "UsageID", 40 }, { "Seq", 1 }, { "ItemID", 1 } });
    // Queued before the check runs, because the check asks its question while it is running.
    for (Answer a : answers)
        m_prompter->queue(a);
    const Outcome o = outcomeOf([&] {
        UsageRules::checkHeader(
            db(), usage, *m_lookups->tblWarehse, *m_lines, pantrio::PeriodWarningBox(nullptr));
    });
    QCOMPARE(o.message, message);
    QCOMPARE(o.field, field);
    // A row counts as accepted only when it names neither a message nor a field.
    QCOMPARE(o.passed, message.isEmpty() && field.isEmpty());
    // As many prompts as answers means that no unexpected question came up and that no prepared
    // answer was left over.
    QCOMPARE(m_prompter->prompts().size(), answers.size());
}

void tst_UsageRules::lineChecks_data()
{
    QTest::addColumn<QVariant>("item");
    QTest::addColumn<QVariant>("quantity");
    QTest::addColumn<QString>("message");
    QTest::newRow("no-item") << QVariant() << QVariant(2.0)
                             << "Field 'Item no.' must have a value...\rMake changes or press Esc "
                                "to undo";
    QTest::newRow("item-gone") << QVariant(99) << QVariant(2.0)
                               << "Item not found...\r\nMake changes or press Esc to undo";
    // Only the item is demanded of a line. An empty quantity passes, and extendedAmount() counts
    // it as zero.
    QTest::newRow("no-quantity-is-stored") << QVariant(1) << QVariant() << QString();
    QTest::newRow("item-not-kept-in-stock-is-stored") << QVariant(4) << QVariant(1.0) << QString();
}

void tst_UsageRules::lineChecks()
{
    QFETCH(QVariant, item);
    QFETCH(QVariant, quantity);
    QFETCH(QString, message);
    db::Table line(db(), QStringLiteral("IUsageDet"));
    line.open();
    line.append();
    line.field(QStringLiteral("UsageID")).setAsInteger(1);
    line.field(QStringLiteral("ItemID")).setValue(item);
    line.field(QStringLiteral("Quantity")).setValue(quantity);
    // The line is still in insert state and is never posted, so the outcome comes from checkLine()
    // alone and not from storing the row.
    const Outcome o = outcomeOf([&] { UsageRules::checkLine(line, *m_lookups->tblItem); });
    QCOMPARE(o.message, message);
    QCOMPARE(o.field, message.isEmpty() ? QString() : QStringLiteral("ItemID"));
}

void tst_UsageRules::unitCostByCostingMethod_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<double>("cost");
    // Costing method 1 takes the average cost, 1.25, and method 2 in the next row takes the
    // standard cost, 2.4.
    QTest::newRow("weighted-average") << 1 << 1.25;
    QTest::newRow("standard") << 2 << 2.4;
    QTest::newRow("another-method-costs-nothing") << 3 << 0.0;
    QTest::newRow("not-kept-in-stock-costs-nothing") << 4 << 0.0;
    QTest::newRow("type-gone-costs-nothing") << 5 << 0.0;
    // Item 99 was never added. An unknown item yields zero instead of an error, because rejecting
    // it is the job of checkLine().
    QTest::newRow("item-gone-costs-nothing") << 99 << 0.0;
}

void tst_UsageRules::unitCostByCostingMethod()
{
    QFETCH(int, item);
    QFETCH(double, cost);
    UsageRules::UnitCosts costs(db());
    QCOMPARE(costs.cost(item), db::Currency::fromDouble(cost));
    // Kept until read again: an average moved by a receipt is seen after reread().
    db().exec(QStringLiteral("UPDATE %1 SET %2 = 3, %3 = 4")
                  .arg(n("Item"), n("WgtAvgCost"), n("StandardCost")));
    // The row in the database has changed, but the figure read first is still given, so a caller
    // that needs the current cost has to use reread().
    QCOMPARE(costs.cost(item), db::Currency::fromDouble(cost));
    // The update sets average to 3 and standard to 4 for every item, so item 1 moves to 3 and item
    // 2 to 4, while the items without a usable costing method stay at zero.
    const double moved = item == 1 ? 3.0 : item == 2 ? 4.0 : 0.0;
    QCOMPARE(costs.reread(item), db::Currency::fromDouble(moved));
}

void tst_UsageRules::extendedAmount_data()
{
    QTest::addColumn<QVariant>("quantity");
    QTest::addColumn<double>("cost");
    QTest::addColumn<qint64>("units"); // ten-thousandths
    QTest::newRow("three-at-1.50") << QVariant(3.0) << 1.5 << qint64(45000);
    // 2.5 x 0.333 = 0.8325, which is rounded to 0.83 and so becomes 8300 ten-thousandths.
    QTest::newRow("to-the-cent") << QVariant(2.5) << 0.333 << qint64(8300); // 83.25 cents
    QTest::newRow("half-a-cent-up") << QVariant(1.0) << 0.125 << qint64(1300);
    // -0.125 becomes -0.13, not -0.12: halves move away from zero, so a reversal cancels the
    // matching positive amount exactly.
    QTest::newRow("half-a-cent-away-from-zero") << QVariant(-1.0) << 0.125 << qint64(-1300);
    QTest::newRow("no-quantity-is-nothing") << QVariant() << 1.5 << qint64(0);
    QTest::newRow("fractional-quantity") << QVariant(0.75) << 2.0 << qint64(15000);
}

void tst_UsageRules::extendedAmount()
{
    QFETCH(QVariant, quantity);
    QFETCH(double, cost);
    QFETCH(qint64, units);
    // Compares whole ten-thousandths, so no floating-point tolerance can hide a wrong cent.
    QCOMPARE(UsageRules::extendedAmount(quantity, db::Currency::fromDouble(cost)).units(), units);
}

// The number appears in the caption only when the usage has both a location and a number. The test
// takes away one and then the other.
void tst_UsageRules::captions()
{
    db::Table& usage = newUsage({ { "UsageID", 3 }, { "UsageNo", "10003" } });
    QCOMPARE(UsageRules::caption(usage), QStringLiteral("New Inventory Usage")); // no location
    usage.field(QStringLiteral("WarehouseID")).setAsInteger(1);
    QCOMPARE(UsageRules::caption(usage), QStringLiteral("Inventory Usage 10003"));
    usage.field(QStringLiteral("UsageNo")).clear();
    QCOMPARE(UsageRules::caption(usage), QStringLiteral("New Inventory Usage"));
}

// ---------------------------------------------------------------- delete by date

void tst_UsageRules::deleteByDateTakesOnlyThatDatesUnpostedUsage()
{
    const QDate day(2005, 3, 15);
    addUsage(1, QStringLiteral("10001"), day, false, 2);
    addUsage(2, QStringLiteral("10002"), day, QVariant(), 1); // an empty flag is not posted
    addUsage(3, QStringLiteral("10003"), day, true, 1); // posted: stays
    addUsage(4, QStringLiteral("10004"), day.addDays(1), false, 1); // another date: stays
    // Usages 1 and 2 count: the first is marked unposted and the second has an empty flag.
    QCOMPARE(UsageRules::unpostedCountOn(db(), day), 2);
    const QDateTime now(QDate(2026, 12, 18), QTime(9, 30, 5));
    const QString longName = QString(40, QLatin1Char('x'));
    // The result counts usages, not lines: 2, although three lines go with them.
    QCOMPARE(UsageRules::deleteUnpostedOn(db(), day, longName, now), 2);
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(n("IUsage"))).toInt(), 2);
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 IN (1, 2)")
                       .arg(n("IUsageDet"), n("UsageID")))
                 .toInt(),
        0);
    // One line each of usages 3 and 4 is left, so the lines of usages that stay are not touched.
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(n("IUsageDet"))).toInt(), 2);
    db::Table history(db(), QStringLiteral("History"));
    history.open();
    // One audit row covers the whole deletion, not one for each usage.
    QCOMPARE(history.recordCount(), 1);
    history.first();
    // Tran_Date holds the moment of the deletion as text, whereas Event_Date holds the inventory
    // date that was deleted.
    QCOMPARE(history.asString(QStringLiteral("Tran_Date")), QStringLiteral("2026-12-18 09:30:05"));
    QCOMPARE(history.asDate(QStringLiteral("Event_Date")), day);
    QCOMPARE(history.asString(QStringLiteral("Event")),
        QStringLiteral("Unposted usages with date of %1 deleted.").arg(UsageRules::shortDate(day)));
    // The name of 40 characters is cut to 30 before it is stored, and the deletion still goes
    // through.
    QCOMPARE(history.asString(QStringLiteral("User")), QString(30, QLatin1Char('x')));
    QCOMPARE(UsageRules::unpostedCountOn(db(), day), 0);
}

void tst_UsageRules::deleteByDateOfADateWithoutUnpostedUsageWritesNothing()
{
    const QDate day(2005, 3, 15);
    addUsage(3, QStringLiteral("10003"), day, true, 1);
    QCOMPARE(UsageRules::unpostedCountOn(db(), day), 0);
    // The invalid time does no harm here, because without a usage to delete no audit row is
    // written.
    QCOMPARE(UsageRules::deleteUnpostedOn(db(), day, QStringLiteral("cook"), QDateTime()), 0);
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(n("IUsage"))).toInt(), 1);
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(n("History"))).toInt(), 0);
    QCOMPARE(UsageRules::noUnpostedMessage(QDate(2005, 3, 15)),
        QStringLiteral("There were no unposted usages with an inventory date of ")
            + UsageRules::shortDate(day));
    QCOMPARE(UsageRules::deleteByDateQuestion(2, day),
        QStringLiteral("Delete the 2 usage(s) with an inventory date of %1?\r\nThis action can't "
                       "be reversed!")
            .arg(UsageRules::shortDate(day)));
}

void tst_UsageRules::deleteByDateWaitsForNoOneWhileAUsageIsInEdit()
{
    const QDate day(2005, 3, 15);
    addUsage(1, QStringLiteral("10001"), day, false, 1);
    addUsage(2, QStringLiteral("10002"), day.addDays(3), false, 1);
    db::Table editor(db(), QStringLiteral("IUsage"));
    editor.open();
    QVERIFY(editor.locate(QStringLiteral("UsageID"), 2));
    // Holding this edit open is what blocks the deletion, even though the usage has another date:
    // the delete needs the whole table, not just its own rows.
    editor.edit(); // another date's usage, being changed in an entry screen
    try {
        UsageRules::deleteUnpostedOn(
            db(), day, QStringLiteral("cook"), QDateTime::currentDateTime());
        // Reached only if the delete did not throw. Without it the test would go on as if the lock
        // had been respected.
        QFAIL("the delete ran while a usage was in edit");
    } catch (const db::EngineError& e) {
        QCOMPARE(e.code(), db::TableLocked);
    }
    // The refused delete must leave no half-finished work: both usages are still there and no
    // audit row was written.
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(n("IUsage"))).toInt(), 2);
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(n("History"))).toInt(), 0);
    // Ends the edit and with it the lock, so the same call now succeeds and removes the one usage
    // of that date.
    editor.cancel();
    QCOMPARE(UsageRules::deleteUnpostedOn(
                 db(), day, QStringLiteral("cook"), QDateTime::currentDateTime()),
        1);
}

// Runs without a GUI application, which is enough because questions are answered by the scripted
// prompter.
QTEST_GUILESS_MAIN(tst_UsageRules)
#include "tst_UsageRules.moc"
