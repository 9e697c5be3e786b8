/*
 * Checks the table definitions and the movement types against a real test database. A new
 * DataTestSite is made for each test and dropped after it, so no rows carry over, and a test that
 * needs a table first creates it from its definition. Rows are written through one db::Table and
 * read back through another, or through the same one where assigned keys are studied. What counts
 * is the order an index gives, the keys the table assigns, and the fixed texts of the types.
 */
#include "DataTestSite.h"
#include "pantrio/data/Tables.h"

#include "pantrio/data/BarcodeTables.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"

#include <QDate>
#include <QRegularExpression>
#include <QTest>
#include <memory>

namespace Tables = pantrio::Tables;

class tst_Tables : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void definitionsAreFoundByNameWithoutCase();
    void descendingIndexesPutTheNewestFirst();
    void assignedKeysKeepIncreasingAcrossDeletions_data();
    void assignedKeysKeepIncreasingAcrossDeletions();
    void transTypeTexts_data();
    void transTypeTexts();

private:
    db::Database& database() { return m_site->database(); }

    // database() dereferences this without a check, so it may be called only between init() and
    // cleanup().
    std::unique_ptr<DataTestSite> m_site;
};

void tst_Tables::init()
{
    m_site = std::make_unique<DataTestSite>();
    // Without a database the test is skipped with the site's own reason rather than failed.
    if (!m_site->isAvailable())
        QSKIP(qPrintable(m_site->skipReason()));
}

void tst_Tables::cleanup() { m_site.reset(); }

void tst_Tables::definitionsAreFoundByNameWithoutCase()
{
    // Addresses are compared, not contents: find() has to return the very object that
    // Tables::IHist() returns, and null for a name it does not hold.
    QCOMPARE(Tables::find(QStringLiteral("ihist")), &Tables::IHist());
    QCOMPARE(Tables::find(QStringLiteral("Company")), &Tables::Company());
    QCOMPARE(Tables::find(QStringLiteral("Items")), nullptr); // the host's table
    QStringList names;
    for (const db::TableDef* def : Tables::all())
        names << def->name();
    // Every table once, and the program's own tables after the given ones.
    QCOMPARE(names.removeDuplicates(), 0);
    // Index 22 makes GLAccnt the 23rd name, so mid(0, 23) below takes exactly the names up to and
    // including it, none of which may contain "Pantrio". A table added before GLAccnt moves both
    // numbers.
    QCOMPARE(names.indexOf(QStringLiteral("GLAccnt")), 22);
    QCOMPARE(names.mid(0, 23).filter(QStringLiteral("Pantrio")), QStringList());
}

void tst_Tables::descendingIndexesPutTheNewestFirst()
{
    Tables::IHist().create(database());
    Tables::IReceipt().create(database());
    struct Movement {
        int year;
        int period;
        QDate date;
    };
    // Deliberately out of order, so that insertion order cannot pass for index order. The last two
    // rows agree in year, period and date, which leaves only the key to tell them apart.
    const Movement movements[] = {
        { 2025, 12, QDate(2025, 12, 30) },
        { 2026, 2, QDate(2026, 2, 3) },
        { 2026, 1, QDate(2026, 1, 15) },
        { 2026, 2, QDate(2026, 2, 20) },
        { 2026, 2, QDate(2026, 2, 20) },
    };
    {
        // The scope ends the writing table before a second one opens on the index.
        db::Table hist(database(), QStringLiteral("IHist"));
        hist.open();
        for (const Movement& m : movements) {
            hist.append();
            hist.field("ItemID").setAsInteger(1);
            hist.field("WarehouseID").setAsInteger(1);
            hist.field("GLYear").setAsInteger(m.year);
            hist.field("GLPeriod").setAsInteger(m.period);
            hist.field("TransDate").setAsDate(m.date);
            hist.field("TransType").setAsInteger(pantrio::TransType::Usage);
            hist.post();
        }
    }
    db::Table hist(database(), QStringLiteral("IHist"));
    hist.setIndexName(QStringLiteral("PeriodDateDesc"));
    hist.open();
    QList<int> ids;
    QList<QDate> dates;
    for (hist.first(); !hist.eof(); hist.next()) {
        ids << hist.asInteger("IHistID");
        dates << hist.asDate("TransDate");
    }
    // Period, date and then the key itself descending: the later of two equal rows first.
    QCOMPARE(dates,
        (QList<QDate> { QDate(2026, 2, 20), QDate(2026, 2, 20), QDate(2026, 2, 3),
            QDate(2026, 1, 15), QDate(2025, 12, 30) }));
    // The two rows of 20 February look alike in the dates list, so only their keys show that the
    // later one comes first.
    QVERIFY(ids[0] > ids[1]);

    {
        db::Table receipt(database(), QStringLiteral("IReceipt"));
        receipt.open();
        // Keys run against the numbers on purpose: R-0009 gets 1, R-0010 gets 2 and R-0002 gets 3,
        // all with the same period and date. Descending by key would give R-0002 first; the
        // expected R-0010, R-0009, R-0002 is descending by receipt number.
        int id = 1;
        for (const char* no : { "R-0009", "R-0010", "R-0002" }) {
            receipt.append();
            receipt.field("ReceiptID").setAsInteger(id++);
            receipt.field("ReceiptNo").setAsString(QLatin1String(no));
            receipt.field("GLYear").setAsInteger(2026);
            receipt.field("GLPeriod").setAsInteger(3);
            receipt.field("ReceiptDate").setAsDate(QDate(2026, 3, 2));
            receipt.post();
        }
    }
    db::Table receipt(database(), QStringLiteral("IReceipt"));
    receipt.setIndexName(QStringLiteral("PERIODDATEDESC"));
    receipt.open();
    QStringList numbers;
    for (receipt.first(); !receipt.eof(); receipt.next())
        numbers << receipt.asString("ReceiptNo");
    QCOMPARE(numbers, (QStringList { "R-0010", "R-0009", "R-0002" }));
}

void tst_Tables::assignedKeysKeepIncreasingAcrossDeletions_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    QTest::newRow("history-whole-key") << "IHist"
                                       << "IHistID";
    QTest::newRow("contact-part-of-key") << "VContact"
                                         << "ContactID";
}

void tst_Tables::assignedKeysKeepIncreasingAcrossDeletions()
{
    QFETCH(QString, table);
    QFETCH(QString, key);
    Tables::find(table)->create(database());
    db::Table t(database(), table);
    t.open();
    const auto add = [&] {
        t.append();
        // One helper serves both tables: a table without an ItemID field gets its VendorID filled
        // instead. The same value 7 each time keeps the rows of a shared key together.
        t.field(t.findField(QStringLiteral("ItemID")) ? "ItemID" : "VendorID").setAsInteger(7);
        t.post();
        // After post() the new row is still the current one, so the key it was given can be read
        // from it.
        return t.asInteger(key);
    };
    const int first = add();
    const int second = add();
    QVERIFY(second > first);
    // Removes the row with the highest key. Were a key taken as the highest present plus one, keys
    // 1 and 2 with 2 removed would give 2 again; the third must be greater than the second.
    t.last();
    t.remove();
    const int third = add();
    QVERIFY2(third > second, qPrintable(QStringLiteral("%1 after %2").arg(third).arg(second)));
}

void tst_Tables::transTypeTexts_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("takesOut");
    QTest::newRow("adjust") << int(pantrio::TransType::Adjust) << "Adjust" << false;
    QTest::newRow("sale") << int(pantrio::TransType::Sale) << "Sale" << true;
    QTest::newRow("po-receipt") << int(pantrio::TransType::POReceipt) << "PO Receipt" << false;
    QTest::newRow("mfg-receipt") << int(pantrio::TransType::MfgReceipt) << "Mfg Receipt" << false;
    QTest::newRow("usage") << int(pantrio::TransType::Usage) << "Usage" << true;
    // 0 and 6 belong to no type: the text is empty and nothing is taken out.
    QTest::newRow("zero") << 0 << "" << false;
    QTest::newRow("six") << 6 << "" << false;
}

void tst_Tables::transTypeTexts()
{
    QFETCH(int, type);
    QFETCH(QString, text);
    QFETCH(bool, takesOut);
    QCOMPARE(pantrio::TransType::displayText(type), text);
    QCOMPARE(pantrio::TransType::takesOut(type), takesOut);
}

QTEST_GUILESS_MAIN(tst_Tables)
#include "tst_Tables.moc"
