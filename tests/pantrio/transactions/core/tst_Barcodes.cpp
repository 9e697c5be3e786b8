// Barcodes without a screen: the check digits of EAN-8, UPC-A and EAN-13, a code another item
// has refused naming that item, the quantity a scan stands for, what a typed or scanned text
// names (item number before barcode), and the "<n>*" before a count's scan.

#include "pantrio/data/LookUpsDataInv.h"
#include "pantrio/data/Tables.h"
#include "pantrio/transactions/core/Barcodes.h"
#include "platform/db/Table.h"
#include "platform/ui/Errors.h"
#include "tests/support/TestDatabase.h"

#include <QTest>
#include <memory>

using pantrio::Barcodes;
using CheckDigit = Barcodes::CheckDigit;

// Qt Test runs a slot once for each row of the slot with the same name plus _data, and calls
// init() and cleanup() around every row, so no row sees barcodes stored by another. The tests of
// the static checks and of parseScanEntry() leave the members null; the others work on the three
// items that init() stores.
class tst_Barcodes : public QObject {
    Q_OBJECT
private slots:
    void checkDigits_data();
    void checkDigits();
    void unusableCodesRefused_data();
    void unusableCodesRefused();

    void init();
    void cleanup();
    void codeOfAnotherItemRefusedNamingIt();
    void wrongCheckDigitStoredOnlyWhenConfirmed_data();
    void wrongCheckDigitStoredOnlyWhenConfirmed();
    void quantitiesOfScans_data();
    void quantitiesOfScans();
    void codeLeftByAGoneItemPassesOn();
    void removeTakesTheCodeAway();
    void identify_data();
    void identify();
    void scanEntries_data();
    void scanEntries();

private:
    // The order matters: members are destroyed from the last to the first, so the lookups and the
    // barcodes, both built on this database, go before it.
    std::unique_ptr<TestDatabase> m_tdb;
    std::unique_ptr<TdmLookUpsInv> m_lookups;
    std::unique_ptr<Barcodes> m_codes;
};

// The digits before the last are weighted 3, 1, 3 and so on from the right, and the last digit
// brings the sum to a multiple of ten. For 4006381333931 the sum is 89, so the last digit must be
// 1; ending in 2, the same code is Invalid.
void tst_Barcodes::checkDigits_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<CheckDigit>("expected");
    QTest::newRow("ean13-valid") << "4006381333931" << CheckDigit::Valid;
    QTest::newRow("ean13-wrong-last-digit") << "4006381333932" << CheckDigit::Invalid;
    QTest::newRow("ean13-check-digit-0") << "5901234123457" << CheckDigit::Valid;
    // The second 0 and the 6 have changed places, which moves the 6 from weight 3 to weight 1: the
    // sum falls from 89 to 77 and calls for a 3, not the 1 that is there.
    QTest::newRow("ean13-swapped-digits") << "4060381333931" << CheckDigit::Invalid;
    // The weighted sum is 58, so the check digit is 2. Twelve digits begin with weight 3, where
    // thirteen begin with weight 1; counting from the right covers both.
    QTest::newRow("upca-valid") << "036000291452" << CheckDigit::Valid;
    QTest::newRow("upca-wrong") << "036000291453" << CheckDigit::Invalid;
    QTest::newRow("ean8-valid") << "96385074" << CheckDigit::Valid;
    QTest::newRow("ean8-wrong") << "96385075" << CheckDigit::Invalid;
    // A sum that is already a multiple of ten needs the check digit 0; taking the remainder from
    // ten without reducing the result again would give 10 and refuse the code.
    QTest::newRow("ean8-sum-multiple-of-ten") << "00000000" << CheckDigit::Valid;
    // NotChecked is not the same as Invalid: a code of another length or with letters has no check
    // digit to judge, and add() stores such a code without a question.
    QTest::newRow("eleven-digits-not-checked") << "03600029145" << CheckDigit::NotChecked;
    QTest::newRow("fourteen-digits-not-checked") << "40063813339310" << CheckDigit::NotChecked;
    QTest::newRow("letters-of-ean13-length") << "400638133393A" << CheckDigit::NotChecked;
    QTest::newRow("code128-text") << "FLOUR-25KG" << CheckDigit::NotChecked;
}

void tst_Barcodes::checkDigits()
{
    QFETCH(QString, code);
    QFETCH(CheckDigit, expected);
    QCOMPARE(Barcodes::checkDigit(code), expected);
}

// Blanks around a code are dropped, but a blank or tab inside it refuses the code instead of being
// taken out. The two rows of sevens mark the limit: MaxLength characters pass and one more is
// refused.
void tst_Barcodes::unusableCodesRefused_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("normalized"); // empty: refused
    QTest::newRow("trimmed") << "  4006381333931 "
                             << "4006381333931";
    QTest::newRow("empty") << "   " << QString();
    QTest::newRow("inner-space") << "4006 381333931" << QString();
    QTest::newRow("tab") << "40063\t81333931" << QString();
    QTest::newRow("too-long") << QString(Barcodes::MaxLength + 1, QLatin1Char('7')) << QString();
    QTest::newRow("longest") << QString(Barcodes::MaxLength, QLatin1Char('7'))
                             << QString(Barcodes::MaxLength, QLatin1Char('7'));
}

void tst_Barcodes::unusableCodesRefused()
{
    QFETCH(QString, code);
    QFETCH(QString, normalized);
    // Stays empty when normalized() throws, which is how a refusal matches the empty expectation
    // of the row.
    QString got;
    try {
        got = Barcodes::normalized(code);
    } catch (const ui::UserError&) {
    }
    QCOMPARE(got, normalized);
}

void tst_Barcodes::init()
{
    // These tests call only static or free functions, so they run without a database. The match is
    // by the start of the name: a new test whose name begins the same way gets no fixture and
    // finds m_codes null.
    if (QByteArray(QTest::currentTestFunction()).startsWith("checkDigits")
        || QByteArray(QTest::currentTestFunction()).startsWith("unusable")
        || QByteArray(QTest::currentTestFunction()).startsWith("scanEntries"))
        return;
    m_tdb = std::make_unique<TestDatabase>();
    PANTRIO_REQUIRE_DB(*m_tdb);
    // The tables have to exist before the rows below can be inserted.
    for (const db::TableDef* def : pantrio::Tables::all())
        m_tdb->create(*def);
    m_tdb->insert(QStringLiteral("ItemType"), { { "ItemTypeID", 1 }, { "TypeName", "Dry" } });
    m_tdb->insert(QStringLiteral("Item"),
        { { "ItemID", 1 }, { "ItemNo", "FL-1" }, { "ItemDescription", "Flour" },
            { "ItemTypeID", 1 }, { "Suspended", false } });
    m_tdb->insert(QStringLiteral("Item"),
        { { "ItemID", 2 }, { "ItemNo", "RI-2" }, { "ItemDescription", "Rice" }, { "ItemTypeID", 1 },
            { "Suspended", false } });
    // An item number that is also a barcode of another item.
    m_tdb->insert(QStringLiteral("Item"),
        { { "ItemID", 3 }, { "ItemNo", "96385074" }, { "ItemDescription", "Oats" },
            { "ItemTypeID", 1 }, { "Suspended", false } });
    m_lookups = std::make_unique<TdmLookUpsInv>(m_tdb->db());
    // identifyItem() is handed this table, so it is opened here, after the three items are stored.
    TdmLookUpsInv::openIfClosed(*m_lookups->tblItem);
    m_codes = std::make_unique<Barcodes>(m_tdb->db());
}

// Releases what uses the database before the database itself. For tests that init() left without a
// fixture the pointers are null, and reset() does nothing.
void tst_Barcodes::cleanup()
{
    m_codes.reset();
    m_lookups.reset();
    m_tdb.reset();
}

void tst_Barcodes::codeOfAnotherItemRefusedNamingIt()
{
    m_codes->add(1, QStringLiteral("4006381333931"), 1, {});
    // Still empty if add() does not throw, so the comparison with the full message also fails when
    // nothing is refused.
    QString message;
    try {
        m_codes->add(2, QStringLiteral("4006381333931"), 1, {});
    } catch (const ui::UserError& e) {
        message = e.message();
    }
    QCOMPARE(message, QStringLiteral("The barcode 4006381333931 is already on item FL-1 (Flour)."));
    // The refusal must leave the table as it was: the code still belongs to item 1, and item 2 has
    // gained nothing.
    const auto found = m_codes->find(QStringLiteral("4006381333931"));
    QVERIFY(found);
    QCOMPARE(found->itemID, 1);
    QVERIFY(m_codes->ofItem(2).isEmpty());
    // The item that has it may add it again (a new quantity).
    m_codes->add(1, QStringLiteral("4006381333931"), 6, {});
    QCOMPARE(m_codes->ofItem(1).size(), 1);
    QCOMPARE(m_codes->ofItem(1).first().quantity, 6.0);
}

void tst_Barcodes::wrongCheckDigitStoredOnlyWhenConfirmed_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("stored");
    QTest::newRow("wrong-confirmed") << "4006381333932" << true << true << true;
    QTest::newRow("wrong-declined") << "4006381333932" << false << true << false;
    // The answer is false and the code is stored all the same, which shows that the callback is
    // not consulted for a valid code.
    QTest::newRow("valid-not-asked") << "4006381333931" << false << false << true;
    QTest::newRow("text-not-asked") << "FLOUR-25KG" << false << false << true;
}

void tst_Barcodes::wrongCheckDigitStoredOnlyWhenConfirmed()
{
    QFETCH(QString, code);
    QFETCH(bool, answer);
    QFETCH(bool, asked);
    QFETCH(bool, stored);
    QString question;
    bool aborted = false;
    try {
        // The callback records the question and gives the row's answer. On false, add() throws
        // SilentAbort rather than UserError, and the code must not be found afterwards.
        m_codes->add(1, code, 1, [&](const QString& q) {
            question = q;
            return answer;
        });
    } catch (const ui::SilentAbort&) {
        aborted = true;
    }
    QCOMPARE(!question.isEmpty(), asked);
    // The expected text holds the code and its right last digit, 1, as fixed text, so a new row
    // that is asked about must use the same code.
    if (asked)
        QCOMPARE(question,
            QStringLiteral("The check digit of the barcode 4006381333932 is wrong: it should end "
                           "in 1.\r\nStore the barcode as it is?"));
    QCOMPARE(aborted, !stored);
    QCOMPARE(m_codes->find(code).has_value(), stored);
}

// Fractions are kept, but zero and less become 1, so a scan never stands for nothing or for a
// negative quantity.
void tst_Barcodes::quantitiesOfScans_data()
{
    QTest::addColumn<double>("given");
    QTest::addColumn<double>("scanned");
    QTest::newRow("case-of-12") << 12.0 << 12.0;
    QTest::newRow("half-a-case") << 0.5 << 0.5;
    QTest::newRow("zero-is-one") << 0.0 << 1.0;
    QTest::newRow("negative-is-one") << -3.0 << 1.0;
}

void tst_Barcodes::quantitiesOfScans()
{
    QFETCH(double, given);
    QFETCH(double, scanned);
    m_codes->add(2, QStringLiteral("RICE-CASE"), given, {});
    const auto found = m_codes->find(QStringLiteral("RICE-CASE"));
    QVERIFY(found);
    QCOMPARE(found->quantity, scanned);
    // The quantity must come through unchanged by both ways: from find() directly and from
    // identifyItem(), which looks through the items first.
    const auto item
        = pantrio::identifyItem(*m_lookups->tblItem, *m_codes, QStringLiteral("RICE-CASE"));
    QVERIFY(item);
    QCOMPARE(item->itemID, 2);
    QCOMPARE(item->quantity, scanned);
    QVERIFY(item->byBarcode);
}

void tst_Barcodes::codeLeftByAGoneItemPassesOn()
{
    // Inserted past add(), because item 99 does not exist. Such a row names no item to
    // identifyItem(), and add() lets item 2 take the code over, with its own quantity 1 in place
    // of the 4.
    m_tdb->insert(QStringLiteral("PantrioBarcode"),
        { { "Barcode", "4006381333931" }, { "ItemID", 99 }, { "Quantity", 4.0 } });
    QVERIFY(!pantrio::identifyItem(*m_lookups->tblItem, *m_codes, QStringLiteral("4006381333931")));
    m_codes->add(2, QStringLiteral("4006381333931"), 1, {});
    const auto item
        = pantrio::identifyItem(*m_lookups->tblItem, *m_codes, QStringLiteral("4006381333931"));
    QVERIFY(item);
    QCOMPARE(item->itemID, 2);
    QCOMPARE(item->quantity, 1.0);
}

// remove() takes one code and leaves the item's others; removeItem() takes what the item still has
// and leaves the codes of item 2.
void tst_Barcodes::removeTakesTheCodeAway()
{
    m_codes->add(1, QStringLiteral("4006381333931"), 1, {});
    m_codes->add(1, QStringLiteral("FLOUR-SACK"), 25, {});
    m_codes->add(2, QStringLiteral("RICE-CASE"), 12, {});
    QCOMPARE(m_codes->ofItem(1).size(), 2);
    m_codes->remove(QStringLiteral("FLOUR-SACK"));
    QCOMPARE(m_codes->ofItem(1).size(), 1);
    QCOMPARE(m_codes->ofItem(1).first().code, QStringLiteral("4006381333931"));
    m_codes->removeItem(1);
    QVERIFY(m_codes->ofItem(1).isEmpty());
    QVERIFY(m_codes->find(QStringLiteral("RICE-CASE")));
}

void tst_Barcodes::identify_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("itemID"); // 0: nothing found
    QTest::addColumn<bool>("byBarcode");
    QTest::newRow("item-number") << "FL-1" << 1 << false;
    QTest::newRow("barcode") << "4006381333931" << 2 << true;
    // The text is both the number of item 3 and a barcode that identify() puts on item 1; the item
    // number is looked up first, so item 3 is found.
    QTest::newRow("item-number-wins-over-barcode") << "96385074" << 3 << false;
    QTest::newRow("unknown") << "5901234123457" << 0 << false;
    // identifyItem() does not trim: the blank at the end makes this another text, so a caller has
    // to clean the input beforehand.
    QTest::newRow("barcode-is-exact") << "4006381333931 " << 0 << false;
    // A UPC-A code is the EAN-13 code with a leading zero left out, so 614141001002 finds the
    // stored 0614141001002. The next row goes the other way and drops the zero.
    QTest::newRow("upc-a-of-a-stored-ean13") << "614141001002" << 1 << true;
    QTest::newRow("ean13-of-a-stored-upc-a") << "0036000291452" << 2 << true;
    // Only a code with a right check digit is tried in its other form. This one should end in 2,
    // so no zero is put before it.
    QTest::newRow("wrong-check-digit-not-widened") << "614141001003" << 0 << false;
    QTest::newRow("empty") << "" << 0 << false;
}

void tst_Barcodes::identify()
{
    QFETCH(QString, text);
    QFETCH(int, itemID);
    QFETCH(bool, byBarcode);
    m_codes->add(2, QStringLiteral("4006381333931"), 1, {});
    m_codes->add(1, QStringLiteral("96385074"), 1, {});
    m_codes->add(1, QStringLiteral("0614141001002"), 1, {});
    m_codes->add(2, QStringLiteral("036000291452"), 1, {});
    const auto item = pantrio::identifyItem(*m_lookups->tblItem, *m_codes, text);
    // Zero stands for no item, which works because the items are numbered from 1. How the item was
    // found is compared only when there is one.
    QCOMPARE(item ? item->itemID : 0, itemID);
    if (item)
        QCOMPARE(item->byBarcode, byBarcode);
}

// Without a "*" the entry counts once. With one, the part before it must be a number above zero
// and the part after it must not be empty; blanks around either are dropped. Rows that are not
// usable carry 0 and an empty code only to fill the columns.
void tst_Barcodes::scanEntries_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("usable");
    QTest::addColumn<double>("times");
    QTest::addColumn<QString>("code");
    QTest::newRow("code-alone") << "4006381333931" << true << 1.0 << "4006381333931";
    QTest::newRow("five-times") << "5*4006381333931" << true << 5.0 << "4006381333931";
    QTest::newRow("spaces-around") << " 5 * 4006381333931 " << true << 5.0 << "4006381333931";
    QTest::newRow("fraction") << "1.5*RICE" << true << 1.5 << "RICE";
    QTest::newRow("count-without-code") << "5*" << false << 0.0 << "";
    QTest::newRow("zero-times") << "0*RICE" << false << 0.0 << "";
    QTest::newRow("negative-times") << "-2*RICE" << false << 0.0 << "";
    QTest::newRow("not-a-number") << "x*RICE" << false << 0.0 << "";
    QTest::newRow("empty") << "" << false << 0.0 << "";
}

void tst_Barcodes::scanEntries()
{
    QFETCH(QString, text);
    QFETCH(bool, usable);
    QFETCH(double, times);
    QFETCH(QString, code);
    const auto entry = pantrio::parseScanEntry(text);
    QCOMPARE(entry.has_value(), usable);
    if (entry) {
        QCOMPARE(entry->times, times);
        QCOMPARE(entry->code, code);
    }
}

QTEST_GUILESS_MAIN(tst_Barcodes)
#include "tst_Barcodes.moc"
