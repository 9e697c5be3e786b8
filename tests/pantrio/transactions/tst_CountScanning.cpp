// Counting a shelf by scanning into the count screen's "Scan:" box: each scan adds the code's
// quantity to its item's count (the first one replacing the book figure), "n*" before a scan
// counts it n times, refusals count nothing, and scans and count files add up alike.

#include "pantrio/transactions/CountScanBox.h"
#include "pantrio/transactions/EnterInventoryForm.h"
#include "pantrio/transactions/EnterInventoryFormModel.h"
#include "pantrio/transactions/core/Barcodes.h"
#include "pantrio/transactions/core/PhysicalCount.h"
#include "tests/pantrio/transactions/CountFixture.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// Types scans into the count screen's box and checks the counts, the result label and the state
// left for the next scan. Each test starts from a new fixture whose book figures at location 1 are
// 10, 5 and 0, opens the screen there with openAt, feeds it through scan and reads the rows back
// with counts. The table-driven test covers single scans and short series, refusals among them.
// The other mixes scans with an imported file in both orders and then starts a second round of
// counting. Counts are read from the open screen, so nothing has to be saved first.
class tst_CountScanning : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void scansCount_data();
    void scansCount();
    void scansFilesAndTypedCountsAddUp();

private:
    TFormEnterInventory* openAt(int warehouseID);
    // Sets the focus itself, so it also works when another count screen was used in between.
    static void scan(TFormEnterInventory* form, const QString& text)
    {
        QLineEdit* box = form->scanBox()->editScan();
        box->setFocus();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    // One figure per row in list order, so a row missing or out of place fails the comparison too.
    static QList<double> counts(TFormEnterInventory* form)
    {
        QList<double> out;
        for (const auto& r : form->countList()->rows())
            out << r.counted();
        return out;
    }
    std::unique_ptr<CountFixture> f;
};

void tst_CountScanning::init()
{
    COUNT_FIXTURE(f, true);
    f->addItemType({ .id = 1, .name = QStringLiteral("Food") });
    f->addLocation({ .id = 1, .name = QStringLiteral("Main Kitchen") });
    f->addLocation({ .id = 2, .name = QStringLiteral("Pantry") });
    f->addItem({ .id = 1,
        .no = QStringLiteral("A1"),
        .description = QStringLiteral("Apples"),
        .type = 1 });
    f->addItem(
        { .id = 2, .no = QStringLiteral("B2"), .description = QStringLiteral("Beans"), .type = 1 });
    f->addItem({ .id = 3,
        .no = QStringLiteral("C3"),
        .description = QStringLiteral("Carrots"),
        .type = 1 });
    f->addItem(
        { .id = 4, .no = QStringLiteral("D4"), .description = QStringLiteral("Dates"), .type = 1 });
    f->addBalance(1, 1, 10);
    f->addBalance(2, 1, 5);
    // A balance of 0 still puts Carrots in the list, which is why three rows are expected at
    // location 1.
    f->addBalance(3, 1, 0);
    f->addBalance(4, 2, 7); // counted in the pantry only
    // A local object is enough: it only writes the codes to the database the screens are opened
    // on.
    pantrio::Barcodes codes(f->db());
    codes.add(1, QStringLiteral("4006381333931"), 1, {});
    codes.add(1, QStringLiteral("14006381333938"), 12, {});
    codes.add(2, QStringLiteral("036000291452"), 1, {});
    codes.add(4, QStringLiteral("96385074"), 1, {});
}

void tst_CountScanning::cleanup() { f.reset(); }

// Picks the location by the ID contained in the combo box text, so the order of the entries
// doesn't matter. A window that fails to become active only gives a warning here, and the test
// goes on.
TFormEnterInventory* tst_CountScanning::openAt(int warehouseID)
{
    auto* form = new TFormEnterInventory(f->db());
    form->show();
    form->activateWindow();
    if (!QTest::qWaitForWindowActive(form))
        qWarning("the count screen did not become active");
    for (int i = 0; i < form->cboLocation()->count(); ++i)
        if (pantrio::PhysicalCount::locationIDOf(form->cboLocation()->itemText(i)) == warehouseID)
            form->cboLocation()->setCurrentIndex(i);
    return form;
}

void tst_CountScanning::scansCount_data()
{
    QTest::addColumn<QStringList>("scans");
    QTest::addColumn<QList<double>>("counts"); // Apples, Beans, Carrots (item number order)
    QTest::addColumn<bool>("accepted"); // the last scan
    QTest::addColumn<QString>("result");
    // 0 means the current row is not checked, as in the rows where no scan was accepted.
    QTest::addColumn<int>("currentItem");
    // The balances from init; a series with nothing accepted must leave exactly these.
    const QList<double> books { 10, 5, 0 };
    QTest::newRow("first-scan-replaces-the-book-figure")
        << QStringList { "4006381333931" } << QList<double> { 1, 5, 0 } << true
        << "Apples: 1 counted, 1 in all" << 1;
    // Apples go 10, 1, 2 and Beans 5, 1: the first scan replaces the book figure for each item
    // separately.
    QTest::newRow("scans-add-up") << QStringList { "4006381333931", "036000291452",
        "4006381333931" } << QList<double> { 2, 1, 0 }
                                  << true << "Apples: 1 counted, 2 in all" << 1;
    // 12 replaces the book figure and 1 is added, giving 13, while the label reports the last
    // scan's 1 next to that total.
    QTest::newRow("case-adds-its-count")
        << QStringList { "14006381333938", "4006381333931" } << QList<double> { 13, 5, 0 } << true
        << "Apples: 1 counted, 13 in all" << 1;
    // The count of 5 happens to equal the book figure, so only the label and the edited flag show
    // that it was taken.
    QTest::newRow("five-times") << QStringList { "5*036000291452" } << QList<double> { 10, 5, 0 }
                                << true << "Beans: 5 counted, 5 in all" << 2;
    // The multiplier applies to the code's own quantity: 2 times 12 is 24.
    QTest::newRow("two-cases") << QStringList { "2*14006381333938" } << QList<double> { 24, 5, 0 }
                               << true << "Apples: 24 counted, 24 in all" << 1;
    QTest::newRow("item-number-counts-one")
        << QStringList { "C3", "C3" } << QList<double> { 10, 5, 2 } << true
        << "Carrots: 1 counted, 2 in all" << 3;
    // The refused second scan leaves the first one's count and current row as they were.
    QTest::newRow("item-of-another-location-refused")
        << QStringList { "4006381333931", "96385074" } << QList<double> { 1, 5, 0 } << false
        << "The item of barcode 96385074 is not in the list: it is not counted here." << 1;
    QTest::newRow("unknown-code-refused")
        << QStringList { "5000000000009" } << books << false
        << "No item has the number or barcode 5000000000009." << 0;
    QTest::newRow("zero-times-refused")
        << QStringList { "0*4006381333931" } << books << false
        << "'0*4006381333931' is not a scan: type a count above zero, *, then scan." << 0;
}

void tst_CountScanning::scansCount()
{
    QFETCH(QStringList, scans);
    QFETCH(QList<double>, counts);
    QFETCH(bool, accepted);
    QFETCH(QString, result);
    QFETCH(int, currentItem);
    TFormEnterInventory* form = openAt(1);
    QCOMPARE(form->countList()->rows().size(), 3);
    for (const QString& s : scans)
        scan(form, s);
    // this-> is needed because the fetched column counts hides the method of that name.
    QCOMPARE(this->counts(form), counts);
    QCOMPARE(form->scanBox()->lastAccepted(), accepted);
    QCOMPARE(form->scanBox()->lblScanResult()->text(), result);
    // Emptied and still focused even after a refusal, so the next scan can follow without touching
    // the mouse.
    QVERIFY(form->scanBox()->editScan()->text().isEmpty());
    QCOMPARE(QApplication::focusWidget(), form->scanBox()->editScan());
    if (currentItem)
        QCOMPARE(form->grdInventory()->currentItemID(), currentItem);
    // accepted speaks for the last scan only. With a good scan followed by a refused one it is
    // false, yet the counts differ from the books and the list is edited; with five Beans the
    // counts match the books but accepted is true.
    QCOMPARE(form->countList()->isEdited(), accepted || counts != QList<double>({ 10, 5, 0 }));
    // Refusals appear in the label alone: a prompt would stop the counting and swallow the next
    // scan.
    QVERIFY(f->prompter->texts().isEmpty());
}

void tst_CountScanning::scansFilesAndTypedCountsAddUp()
{
    TFormEnterInventory* form = openAt(1);
    scan(form, QStringLiteral("3*4006381333931"));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("shelf-2.csv"));
    {
        // The inner block closes the file, and so writes it out, before the import reads it.
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("A1,4\nB2,2\n");
    }
    // The shelf scanned and another shelf's count file: Apples 3 + 4, Beans from the file.
    form->importCounts({ file });
    QCOMPARE(counts(form), (QList<double> { 7, 2, 0 }));
    scan(form, QStringLiteral("036000291452"));
    // The scan adds to the file's figure: 2 and 1 make 3.
    QCOMPARE(counts(form), (QList<double> { 7, 3, 0 }));
    // The same counts in the other order come to the same.
    TFormEnterInventory* other = openAt(1);
    // The first screen's counts were not saved, so this one starts from the book figures: the file
    // gives 4 and 2, then the scans add 3 and 1.
    other->importCounts({ file });
    scan(other, QStringLiteral("036000291452"));
    scan(other, QStringLiteral("3*4006381333931"));
    QCOMPARE(counts(other), counts(form));
    // After the calculation the list starts afresh: a scan replaces the accepted count.
    form->countList()->takeCountsAsPrior();
    scan(form, QStringLiteral("036000291452"));
    // Beans go from 3 to 1, not 4, while Apples, not scanned again, keep their 7.
    QCOMPARE(counts(form), (QList<double> { 7, 1, 0 }));
}

QTEST_MAIN(tst_CountScanning)
#include "tst_CountScanning.moc"
