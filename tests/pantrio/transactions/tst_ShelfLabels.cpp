// Shelf labels: the items of a location or the items ticked, each with its number,
// description and barcode (its pack's code, else its item number), laid out on each sheet and
// saved as PDF, the PDF's barcodes read back; the dialog opening the preview.

#include "pantrio/browse/PreviewForm.h"
#include "pantrio/transactions/ShelfLabels.h"
#include "pantrio/transactions/ShelfLabelsForm.h"
#include "pantrio/transactions/core/Barcodes.h"
#include "platform/db/Dialect.h"
#include "platform/print/PageOutput.h"
#include "platform/print/PrinterService.h"
#include "platform/ui/ScriptedPrompter.h"
#include "tests/pantrio/masters/MasterRowsFixture.h"
#include "tests/support/BarcodeReader.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <memory>

using pantrio::ShelfLabels;
// Lets Sheet travel in a QVariant, which is how the "sheet" column of sheetsReadBack_data()
// reaches QFETCH.
Q_DECLARE_METATYPE(ShelfLabels::Sheet)

class tst_ShelfLabels : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void labelsOfALocation();
    void symbologies_data();
    void symbologies();
    void sheetsReadBack_data();
    void sheetsReadBack();
    void dialogPreviewsTheLocationsLabels();
    void dialogTickedItemsAndNothingToPrint();

private:
    void addBalance(int itemID, int warehouseID, double qty)
    {
        f->addBalance(itemID, warehouseID, qty);
    }
    // Declared before codes because codes is built on this fixture's database. Members are
    // destroyed in reverse order, so the barcodes go first, the same order cleanup() uses.
    std::unique_ptr<MasterRowsFixture> f;
    std::unique_ptr<pantrio::Barcodes> codes;
};

// Runs before each test and each data row, so a test may delete rows, as the last one does with
// the balances. The eight items differ in one respect at a time: code, suspension, location or
// check digit.
void tst_ShelfLabels::init()
{
    f = std::make_unique<MasterRowsFixture>();
    PANTRIO_REQUIRE_DB(f->tdb);
    QVERIFY(f->setUp());
    f->addRow(
        QStringLiteral("Warehse"), { { "WarehouseID", 1 }, { "WarehouseName", "Main Kitchen" } });
    f->addRow(QStringLiteral("Warehse"), { { "WarehouseID", 2 }, { "WarehouseName", "Freezer" } });
    f->addItem({ .id = 1,
        .no = QStringLiteral("FL-1"),
        .description = QStringLiteral("Flour, all purpose, 25 kg sack"),
        .type = 4 });
    f->addItem({ .id = 2,
        .no = QStringLiteral("RI-2"),
        .description = QStringLiteral("Rice"),
        .type = 4 });
    f->addItem({ .id = 3,
        .no = QStringLiteral("OA-3"),
        .description = QStringLiteral("Oats"),
        .type = 4 });
    f->addItem({ .id = 4,
        .no = QStringLiteral("SA-4"),
        .description = QStringLiteral("Salt"),
        .type = 4 });
    f->addItem({ .id = 5,
        .no = QStringLiteral("SU-5"),
        .description = QStringLiteral("Sugar"),
        .type = 4 }); // no code
    // Has both a valid barcode and a balance at location 1, so if it is missing from the labels,
    // the suspension is the reason.
    f->addItem({ .id = 6,
        .no = QStringLiteral("OL-6"),
        .description = QStringLiteral("Olive oil"),
        .type = 4,
        .suspended = true }); // suspended
    f->addItem({ .id = 7,
        .no = QStringLiteral("PE-7"),
        .description = QStringLiteral("Peas"),
        .type = 4 }); // at the freezer only
    f->addItem({ .id = 8,
        .no = QStringLiteral("BE-8"),
        .description = QStringLiteral("Beans"),
        .type = 4 });
    codes = std::make_unique<pantrio::Barcodes>(*f->tdb);
    // Item 1 gets two codes, for a pack of 1 and a pack of 12, so the tests can tell which one the
    // label takes.
    codes->add(1, QStringLiteral("4006381333931"), 1, {});
    codes->add(1, QStringLiteral("14006381333938"), 12, {}); // the case: not on the shelf label
    codes->add(2, QStringLiteral("036000291452"), 1, {});
    codes->add(3, QStringLiteral("96385074"), 1, {});
    codes->add(4, QStringLiteral("SALT-1KG"), 1, {});
    codes->add(6, QStringLiteral("5901234123457"), 1, {});
    codes->add(7, QStringLiteral("PEAS-2KG"), 1, {});
    // A wrong check digit the user chose to keep: printed as it is, in Code 128.
    codes->add(8, QStringLiteral("5901234123450"), 1, [](const QString&) { return true; });
    // Item 7 is left out so that it exists at location 2 alone. The suspended item 6 is included
    // on purpose.
    for (int item : { 1, 2, 3, 4, 5, 6, 8 })
        addBalance(item, 1, 4);
    addBalance(7, 2, 9);
}

void tst_ShelfLabels::cleanup()
{
    codes.reset();
    f.reset();
}

void tst_ShelfLabels::labelsOfALocation()
{
    // The items were added in id order, but the labels are expected by item number, so item 8
    // (BE-8) leads. Item 6 is absent, and SU-5 carries its item number as its code.
    const QList<ShelfLabels::Label> labels = ShelfLabels::forLocation(*f->tdb, 1);
    QStringList got;
    for (const ShelfLabels::Label& l : labels)
        got << QStringLiteral("%1|%2|%3").arg(l.itemNo, l.description, l.code);
    QCOMPARE(got,
        QStringList({ "BE-8|Beans|5901234123450",
            "FL-1|Flour, all purpose, 25 kg sack|4006381333931", "OA-3|Oats|96385074",
            "RI-2|Rice|036000291452", "SA-4|Salt|SALT-1KG", "SU-5|Sugar|SU-5" }));
    QCOMPARE(ShelfLabels::forLocation(*f->tdb, 2).size(), 1);
    // Location 3 has neither a row nor balances: the result is an empty list, not an error.
    QCOMPARE(ShelfLabels::forLocation(*f->tdb, 3).size(), 0);
    // Id 99 belongs to no item and is dropped, so three ids give two labels. The location plays no
    // part here: item 7 is at the freezer.
    const QList<ShelfLabels::Label> chosen = ShelfLabels::forItems(*f->tdb, { 7, 5, 99 });
    QCOMPARE(chosen.size(), 2);
    QCOMPARE(chosen.at(0).code, QStringLiteral("PEAS-2KG"));
    QCOMPARE(chosen.at(1).code, QStringLiteral("SU-5"));
}

void tst_ShelfLabels::symbologies_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<ShelfLabels::Symbology>("symbology");
    QTest::newRow("ean13") << "4006381333931" << ShelfLabels::Symbology::Ean13;
    QTest::newRow("upca") << "036000291452" << ShelfLabels::Symbology::UpcA;
    QTest::newRow("ean8") << "96385074" << ShelfLabels::Symbology::Ean8;
    // Thirteen digits alone do not make an EAN-13: the last digit must also be the right check
    // digit, or the code falls back to Code 128, which can carry any digits.
    QTest::newRow("ean13-wrong-check-digit") << "5901234123450" << ShelfLabels::Symbology::Code128;
    // The check digit is right, but fourteen digits fit none of the three retail symbologies, so
    // this too becomes Code 128.
    QTest::newRow("gtin14") << "14006381333938" << ShelfLabels::Symbology::Code128;
    QTest::newRow("item-number") << "SU-5" << ShelfLabels::Symbology::Code128;
}

void tst_ShelfLabels::symbologies()
{
    QFETCH(QString, code);
    QFETCH(ShelfLabels::Symbology, symbology);
    QCOMPARE(ShelfLabels::symbologyOf(code), symbology);
}

void tst_ShelfLabels::sheetsReadBack_data()
{
    QTest::addColumn<ShelfLabels::Sheet>("sheet");
    QTest::addColumn<int>("pages");
    // Six labels fit on one sheet of 24 or 30, hence one page. The roll has one label to a page,
    // hence six.
    QTest::newRow("a4-3x8") << ShelfLabels::Sheet::A4x24 << 1;
    QTest::newRow("a4-3x10") << ShelfLabels::Sheet::A4x30 << 1;
    QTest::newRow("letter-3x8") << ShelfLabels::Sheet::Letterx24 << 1;
    QTest::newRow("letter-3x10") << ShelfLabels::Sheet::Letterx30 << 1;
    QTest::newRow("roll") << ShelfLabels::Sheet::Roll << 6;
}

void tst_ShelfLabels::sheetsReadBack()
{
    QFETCH(ShelfLabels::Sheet, sheet);
    QFETCH(int, pages);
    const QList<ShelfLabels::Label> labels = ShelfLabels::forLocation(*f->tdb, 1);
    const print::Pages laidOut = ShelfLabels::layout(labels, sheet);
    QCOMPARE(laidOut.size(), pages);
    const ShelfLabels::Geometry g = ShelfLabels::geometry(sheet);
    for (const print::Page& page : laidOut) {
        QCOMPARE(page.size(), g.page);
        // Everything drawn lies on the page and inside one label.
        for (const print::DrawItem& item : page.items()) {
            QVERIFY2(QRectF(QPointF(0, 0), g.page).contains(item.rect), qPrintable(item.text));
            // The cell is found from the centre of the drawn item, cut down to a whole number.
            // With a left margin of 10 and a pitch of 70, a centre at 115 gives 105 / 70 = 1.5, so
            // column 1. The containment check below then fails for an item that reaches over its
            // label's edge.
            const int column = int((item.rect.center().x() - g.left) / g.pitchX);
            const int row = int((item.rect.center().y() - g.top) / g.pitchY);
            const QRectF cell(g.left + column * g.pitchX, g.top + row * g.pitchY, g.label.width(),
                g.label.height());
            QVERIFY2(
                cell.contains(item.rect), qPrintable(item.name + QLatin1Char(' ') + item.text));
        }
    }
    // BE-8 is the first item number, so it is on page one on the roll as well, where that page
    // holds a single label.
    const print::Page& first = laidOut.first();
    QVERIFY(first.contains(QStringLiteral("BE-8")));
    QVERIFY(first.contains(QStringLiteral("Beans")));

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("labels.pdf"));
    QString error;
    QVERIFY2(
        print::exportPdf(laidOut, pdf, QStringLiteral("Shelf Labels"), &error), qPrintable(error));
    QList<QRectF> cells;
    // The cells run left to right, then down, as the labels are laid out: with three columns, slot
    // 4 is row 1, column 1. A different order here would read the right codes in the wrong
    // sequence.
    for (int slot = 0; slot < g.columns * g.rows; ++slot)
        cells << QRectF(g.left + (slot % g.columns) * g.pitchX,
            g.top + (slot / g.columns) * g.pitchY, g.label.width(), g.label.height());
    QStringList read;
    for (const QStringList& page : barcodes::readPdf(pdf, cells))
        read << page;
    // Cells without a label come back as empty strings. Dropping them lets one expected list serve
    // the sheets, with their unused cells, and the roll, with its six pages.
    read.removeAll(QString());
    // Each label's barcode, in the labels' order (item number order).
    QCOMPARE(read,
        QStringList(
            { "5901234123450", "4006381333931", "96385074", "036000291452", "SALT-1KG", "SU-5" }));
}

void tst_ShelfLabels::dialogPreviewsTheLocationsLabels()
{
    // The flag decides the sheet offered first: A4x24 with true, Letterx30 with false, as the next
    // test shows.
    ShelfLabelsForm form(*f->tdb, true);
    // The form opens on the first location by name, not on the lowest id. While a location is
    // chosen the item list is disabled.
    QCOMPARE(form.cboLocation->currentText(), QStringLiteral("Freezer"));
    QVERIFY(!form.lstItems->isEnabled());
    form.cboLocation->setCurrentIndex(form.cboLocation->findText(QStringLiteral("Main Kitchen")));
    QCOMPARE(form.sheet(), ShelfLabels::Sheet::A4x24);
    form.cboSheet->setCurrentIndex(form.cboSheet->findData(int(ShelfLabels::Sheet::Roll)));
    QTest::mouseClick(form.buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    // Checked before the preview so that a refusal shows up in the failure with its own words.
    QVERIFY2(f->prompter->texts().isEmpty(), qPrintable(f->prompter->texts().join('\n')));
    QVERIFY(form.preview());
    QCOMPARE(form.preview()->windowTitle(), QStringLiteral("Shelf Labels"));
    QCOMPARE(form.preview()->pages().size(), 6);
    QCOMPARE(form.result(), int(QDialog::Accepted));
    delete form.preview();
}

void tst_ShelfLabels::dialogTickedItemsAndNothingToPrint()
{
    ShelfLabelsForm form(*f->tdb, false);
    QCOMPARE(form.sheet(), ShelfLabels::Sheet::Letterx30);
    // Row 0 is not a location: choosing it enables the item list, and the ticks decide what is
    // printed.
    form.cboLocation->setCurrentIndex(0);
    QVERIFY(form.lstItems->isEnabled());
    // Suspended items are not offered.
    QCOMPARE(form.lstItems->count(), 7);
    QTest::mouseClick(form.buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    QCOMPARE(f->prompter->texts(), QStringList { "Tick the items to print labels for." });
    QVERIFY(!form.preview());
    form.tickItem(7);
    form.tickItem(2);
    QTest::mouseClick(form.buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    QVERIFY(form.preview());
    // Two labels fit on one Letterx30 sheet, so looking at the first page is enough.
    const print::Page& page = form.preview()->pages().first();
    QVERIFY(page.contains(QStringLiteral("PE-7")));
    QVERIFY(page.contains(QStringLiteral("RI-2")));
    QVERIFY(!page.contains(QStringLiteral("SU-5")));
    delete form.preview();

    ShelfLabelsForm empty(*f->tdb, false);
    empty.cboLocation->setCurrentIndex(empty.cboLocation->findText(QStringLiteral("Freezer")));
    // The balances go after the form is built and the location chosen, so the empty result has to
    // be noticed when OK is clicked.
    f->tdb.db().exec(QStringLiteral("DELETE FROM %1")
                         .arg(f->tdb->dialect().quoteIdentifier(QStringLiteral("IBalance"))));
    // The prompter keeps its texts across forms. Without this the earlier "Tick the items" message
    // would still be in the list compared below.
    f->prompter->clear();
    QTest::mouseClick(empty.buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    QCOMPARE(f->prompter->texts(),
        QStringList { "No item is kept at this location: there are no labels to print." });
}

QTEST_MAIN(tst_ShelfLabels)
#include "tst_ShelfLabels.moc"
