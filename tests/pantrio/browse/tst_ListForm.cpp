// The list base's File menu "Export CSV...": every list writes the rows under its filter and
// order, with the grid's column titles and unformatted values, through the one CSV writer.

#include "pantrio/browse/ListForm.h"
#include "pantrio/masters/BanksInvForm.h"
#include "pantrio/masters/CurrenciesInvForm.h"
#include "pantrio/masters/ItemTypesInvForm.h"
#include "pantrio/masters/ItemsInvForm.h"
#include "pantrio/masters/TaxesInvForm.h"
#include "pantrio/masters/VendorsForm.h"
#include "pantrio/masters/WarehousesInvForm.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/ui/DataGrid.h"
#include "tests/pantrio/masters/MasterRowsFixture.h"
#include "tests/pantrio/reports/FileDialogScript.h"

#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

using FileDialogScript::saveAs;

namespace {

// The UTF-8 byte-order mark. csvLines() looks for it in the raw bytes, before decoding, so that a
// file without it is told apart from one that has it.
const QByteArray Bom("\xEF\xBB\xBF");

/** The file's lines after the byte-order mark (which must be there), split at CR LF. */
QStringList csvLines(const QString& path)
{
    // Failures come back as a one-line list such as "<no file>", so that the caller's QCOMPARE
    // fails and shows the reason in its output.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return { QStringLiteral("<no file>") };
    const QByteArray bytes = file.readAll();
    if (!bytes.startsWith(Bom))
        return { QStringLiteral("<no byte-order mark>") };
    QStringList lines = QString::fromUtf8(bytes.mid(Bom.size())).split(QStringLiteral("\r\n"));
    // A file that ends in CR LF splits into one empty string too many: "a CR LF b CR LF" gives
    // "a", "b" and "". Only that last one is dropped, so a blank line before it still counts. A
    // line break inside a quoted cell would be split as well.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

using ListMaker = std::function<ListForm*(db::Database&, TdmLookUpsInv&)>;
// Wraps the constructor of one list class in a ListMaker, so that a data row can carry the class
// to build and one test body can serve all the lists.
template <class L> ListMaker maker()
{
    return [](db::Database& db, TdmLookUpsInv& lookups) -> ListForm* { return new L(db, lookups); };
}

} // namespace

// Lets QTest::addColumn() and QFETCH carry a ListMaker. The macro specialises a Qt template, so it
// has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(ListMaker)

class tst_ListForm : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void everyListOffersExport_data();
    void everyListOffersExport();
    void filteredSortedItemsWithHostileCells_data();
    void filteredSortedItemsWithHostileCells();
    void lookupColumnsWriteTheLookedUpValue();
    void tenThousandRowsThroughTheCursorWindows();
    void cancelledOrFailedExportWritesNothing();

private:
    // Returns the path whether or not a file was written; csvLines() then reports a missing one.
    QString exportList(ListForm* list, const QString& name = QStringLiteral("list.csv"));
    void addItems(int count);

    // Made anew by init() for each test function and each data row, so rows added by one test are
    // not seen by the next.
    std::unique_ptr<MasterRowsFixture> f;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_ListForm::init()
{
    f = std::make_unique<MasterRowsFixture>();
    QString why;
    // Without a database the test is skipped, not failed, with the reason that available() filled
    // in.
    if (!f->tdb.available(&why))
        QSKIP(qPrintable(why));
    QVERIFY(f->setUpWithHost());
    m_dir = std::make_unique<QTemporaryDir>();
    // The expected texts depend on the default locale: commas between cells and a point in
    // decimals here, and money shown as "(1,234.50)". Fixing it keeps the results independent of
    // the machine's settings.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void tst_ListForm::cleanup()
{
    // Resetting a null pointer does nothing, so an init() that stopped before making the folder
    // needs no special case here.
    f.reset();
    m_dir.reset();
    QLocale::setDefault(QLocale::c());
}

QString tst_ListForm::exportList(ListForm* list, const QString& name)
{
    const QString path = m_dir->filePath(name);
    // The answer to the dialog has to be set up before the action is triggered, because a dialog
    // without a script counts as cancelled.
    saveAs(*f->modal, path, QStringLiteral("dlgExportCsv"));
    list->actExportCsv()->trigger();
    return path;
}

// Adds items with ids from 100 up, all of type 4 at 1.25. The number is padded to five digits (i =
// 42 gives "N00042"), so that sorting it as text keeps the numeric order up to 99999.
void tst_ListForm::addItems(int count)
{
    // In batches, so that ten thousand rows are stored in a moment on either backend.
    const db::Dialect& d = f->tdb->dialect();
    const QString head = QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6) VALUES ")
                             .arg(d.quoteIdentifier(QStringLiteral("Item")),
                                 d.quoteIdentifier(QStringLiteral("ItemID")),
                                 d.quoteIdentifier(QStringLiteral("ItemNo")),
                                 d.quoteIdentifier(QStringLiteral("ItemDescription")),
                                 d.quoteIdentifier(QStringLiteral("ItemTypeID")),
                                 d.quoteIdentifier(QStringLiteral("UnitPrice")));
    // One transaction spans all batches: ten thousand rows make 40 inserts that are committed
    // together.
    db::Transaction transaction(*f->tdb);
    for (int start = 0; start < count; start += 250) {
        QStringList rows;
        QVariantList params;
        // The upper bound cuts the last batch short: a count of 600 gives batches of 250, 250 and
        // 100. Each row adds five values to params, in the order of the columns in head, to match
        // its five placeholders.
        for (int i = start; i < std::min(count, start + 250); ++i) {
            rows << QStringLiteral("(?, ?, ?, ?, ?)");
            params << 100 + i << QStringLiteral("N%1").arg(i, 5, 10, QLatin1Char('0'))
                   << QStringLiteral("Item %1").arg(i) << 4 << 1.25;
        }
        f->tdb->exec(head + rows.join(QStringLiteral(", ")), params);
    }
    transaction.commit();
}

void tst_ListForm::everyListOffersExport_data()
{
    QTest::addColumn<ListMaker>("make");
    // An empty heading means that the row has no fixed text to compare; the header line is then
    // checked against the grid's own titles only.
    QTest::addColumn<QString>("headings");
    QTest::newRow("items") << maker<TfrmItemsInv>() << "Item no.,Description,Unit Price";
    QTest::newRow("item-types") << maker<TfrmItemTypesInv>() << "Name";
    QTest::newRow("locations") << maker<TfrmWarehousesInv>() << QString();
    QTest::newRow("vendors") << maker<TfrmVendors>() << "Vendor no.,Name,Phone,Contact,Balance";
    QTest::newRow("banks") << maker<TfrmBanksInv>() << "Name,Currency";
    QTest::newRow("currencies") << maker<TfrmCurrenciesInv>() << QString();
    QTest::newRow("taxes") << maker<TfrmTaxesInv>() << QString();
}

void tst_ListForm::everyListOffersExport()
{
    QFETCH(ListMaker, make);
    QFETCH(QString, headings);
    ListForm* list = make(*f->tdb, *f->lookups);
    list->bringUp();
    // In the File menu after Print, before Exit, also where Print is hidden.
    const QList<QAction*> file = list->mnuFile()->actions();
    QVERIFY(file.contains(list->actExportCsv()));
    QCOMPARE(list->actExportCsv()->text(), QStringLiteral("&Export CSV..."));
    QVERIFY(list->actExportCsv()->isVisible());
    QCOMPARE(file.indexOf(list->actExportCsv()), file.indexOf(list->actPrint()) + 1);
    QVERIFY(file.indexOf(list->actExportCsv()) < file.indexOf(list->actExit()));

    const QStringList lines = csvLines(exportList(list));
    // Exactly one dialog came up, and the success is silent: the prompter has nothing to show.
    QCOMPARE(f->modal->titles(), QStringList { QStringLiteral("Export CSV") });
    QCOMPARE(f->prompter->texts(), QStringList());
    QStringList titles;
    for (const auto& c : list->grid()->datasetModel()->columns())
        titles << c.title;
    QVERIFY(!lines.isEmpty());
    // The titles are joined without quoting, so this holds only while no grid title contains a
    // comma or a quote.
    QCOMPARE(lines.first(), titles.join(QLatin1Char(','))); // the grid's titles
    if (!headings.isEmpty())
        QCOMPARE(lines.first(), headings);
    // The header is not a record. A list with no rows must therefore still write its one header
    // line.
    QCOMPARE(lines.size() - 1, list->table().recordCount());
}

void tst_ListForm::filteredSortedItemsWithHostileCells_data()
{
    QTest::addColumn<QString>("locale");
    // Text cells that begin with +, -, = or @ come out quoted with a leading apostrophe, so a
    // spreadsheet takes them as text, while the numeric price -3 stays bare. Inner quotes are
    // doubled.
    QTest::addColumn<QStringList>("expected");
    // Type 4 only, by description: the types 1 and 7 rows are left out.
    QTest::newRow("comma-separated")
        << "en_US"
        << QStringList { "Item no.,Description,Unit Price",
               "\"'+1\",\"'=HYPERLINK(\"\"http://x.example\"\",\"\"Go\"\")\",1234.5",
               "\"'-2\",\"'@x\",0", "P3,\"Plain, with comma\",0.05", "P4,\"Said \"\"hi\"\"\",-3" };
    // With a decimal comma the separator becomes a semicolon, so "Plain, with comma" no longer
    // needs quotes and 1234.5 is written as 1234,5, without a thousands separator.
    QTest::newRow("semicolon-where-decimals-take-a-comma")
        << "de_DE"
        << QStringList { "Item no.;Description;Unit Price",
               "\"'+1\";\"'=HYPERLINK(\"\"http://x.example\"\",\"\"Go\"\")\";1234,5",
               "\"'-2\";\"'@x\";0", "P3;Plain, with comma;0,05", "P4;\"Said \"\"hi\"\"\";-3" };
}

void tst_ListForm::filteredSortedItemsWithHostileCells()
{
    QFETCH(QString, locale);
    QFETCH(QStringList, expected);
    // Replaces the locale set by init() before the list is built; cleanup() puts the C locale
    // back.
    QLocale::setDefault(QLocale(locale));
    f->addItem({ .id = 1,
        .no = QStringLiteral("+1"),
        .description = QStringLiteral("=HYPERLINK(\"http://x.example\",\"Go\")"),
        .type = 4,
        .price = 1234.5,
        .suspended = false });
    f->addItem({ .id = 2,
        .no = QStringLiteral("-2"),
        .description = QStringLiteral("@x"),
        .type = 4,
        .price = 0,
        .suspended = false });
    f->addItem({ .id = 3,
        .no = QStringLiteral("P3"),
        .description = QStringLiteral("Plain, with comma"),
        .type = 4,
        .price = 0.05,
        .suspended = false });
    f->addItem({ .id = 4,
        .no = QStringLiteral("P4"),
        .description = QStringLiteral("Said \"hi\""),
        .type = 4,
        .price = -3,
        .suspended = false });
    f->addItem({ .id = 5,
        .no = QStringLiteral("M5"),
        .description = QStringLiteral("A meal"),
        .type = 1,
        .price = 9,
        .suspended = false });
    f->addItem({ .id = 6,
        .no = QStringLiteral("C6"),
        .description = QStringLiteral("Custom thing"),
        .type = 7,
        .price = 2,
        .suspended = false });
    auto* list = new TfrmItemsInv(*f->tdb, *f->lookups);
    list->bringUp();
    list->setFilterExpression(QStringLiteral("(ItemTypeID = 4)"));
    list->setFiltered(true);
    list->sortBy(QStringLiteral("ITEMDESCRIPTION1"));
    // Six items were added and two are of other types, so the filter is known to work before the
    // export is judged.
    QCOMPARE(list->table().recordCount(), 4);
    list->table().moveTo(2);
    // Taken after the move to a row other than the first, so that an export which walks the rows
    // and fails to come back would change the key.
    const QVariant current = list->selectedKey();

    QCOMPARE(csvLines(exportList(list)), expected);
    QCOMPARE(list->selectedKey(), current); // the list stays where it was
    QCOMPARE(f->prompter->texts(), QStringList());
}

void tst_ListForm::lookupColumnsWriteTheLookedUpValue()
{
    f->addRow(QStringLiteral("Vendor"),
        { { "VendorID", 10000 }, { "VendorNo", "1001" }, { "VendorName", "Bakery, Ltd." },
            { "CurrencyID", 1 }, { "Phone", "555-0100" }, { "Contact", "=cmd|' /C calc'!A0" } });
    // This vendor has no phone, contact or balance row; those cells must come out empty, not as 0,
    // which gives the line "1002,acme foods,,,".
    f->addRow(QStringLiteral("Vendor"),
        { { "VendorID", 10001 }, { "VendorNo", "1002" }, { "VendorName", "acme foods" },
            { "CurrencyID", 2 } });
    f->addRow(QStringLiteral("VBalance"), { { "VendorID", 10000 }, { "Balance", -1234.5 } });
    auto* vendors = new TfrmVendors(*f->tdb, *f->lookups);
    // Row 1 is the Bakery vendor: the list puts "acme foods" before it, ignoring case. Column 4 is
    // Balance.
    vendors->bringUp();
    // The grid shows the balance as money; the file holds the number.
    QCOMPARE(vendors->grid()->model()->index(1, 4).data().toString(), QStringLiteral("(1,234.50)"));
    QCOMPARE(csvLines(exportList(vendors, QStringLiteral("vendors.csv"))),
        (QStringList { "Vendor no.,Name,Phone,Contact,Balance", "1002,acme foods,,,",
            "1001,\"Bakery, Ltd.\",555-0100,\"'=cmd|' /C calc'!A0\",-1234.5" }));

    f->addCurrency({ .id = 1, .name = QStringLiteral("Dollar") });
    f->addCurrency({ .id = 2, .name = QStringLiteral("-Euro") });
    // Refreshed after the currencies are added, so that the bank list's lookup can find them.
    f->lookups->tblCurrency->refresh();
    f->addBank(1, QStringLiteral("Royal"), 2);
    f->addBank(2, QStringLiteral("Credit union"), 1);
    f->addBank(3, QStringLiteral("Gone"), 9); // its currency no longer exists
    auto* banks = new TfrmBanksInv(*f->tdb, *f->lookups);
    banks->bringUp();
    // Currency holds the looked-up name, not the stored id. Bank "Gone" points to currency 9,
    // which has no row, and gets an empty cell. "-Euro" is text, so it takes the apostrophe that
    // the vendor's balance of -1234.5 does not.
    QCOMPARE(csvLines(exportList(banks, QStringLiteral("banks.csv"))),
        (QStringList { "Name,Currency", "Credit union,Dollar", "Gone,", "Royal,\"'-Euro\"" }));
}

void tst_ListForm::tenThousandRowsThroughTheCursorWindows()
{
    addItems(10000);
    auto* list = new TfrmItemsInv(*f->tdb, *f->lookups);
    list->bringUp();
    // Away from the first row, so that the last check can tell whether the export put the cursor
    // back.
    list->table().moveTo(5);
    const QString path = exportList(list);
    QCOMPARE(f->prompter->texts(), QStringList());
    const QStringList lines = csvLines(path);
    // The header plus ten thousand rows. The first and last rows are checked by content as well,
    // since a window read twice or in the wrong order could still give the right count.
    QCOMPARE(lines.size(), 10001);
    QCOMPARE(lines.at(1), QStringLiteral("N00000,Item 0,1.25"));
    QCOMPARE(lines.at(10000), QStringLiteral("N09999,Item 9999,1.25"));
    // Read window by window: never more than the cursor's cache at once.
    QVERIFY2(list->table().peakCachedRowCount() <= db::Table::MaxCachedRows,
        qPrintable(QString::number(list->table().peakCachedRowCount())));
    QCOMPARE(list->table().recNo(), 5);
}

void tst_ListForm::cancelledOrFailedExportWritesNothing()
{
    f->addItem({ .id = 1,
        .no = QStringLiteral("A1"),
        .description = QStringLiteral("Apples"),
        .type = 4 });
    auto* list = new TfrmItemsInv(*f->tdb, *f->lookups);
    list->bringUp();
    list->actExportCsv()->trigger(); // no script: the dialog is cancelled
    // The dialog did open, so the empty folder below comes from the cancel and not from an action
    // that never ran.
    QCOMPARE(f->modal->titles().size(), 1);
    QCOMPARE(f->prompter->texts(), QStringList());
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList());

    // An existing file is left as it was when the new one cannot be written.
    const QString missing = m_dir->filePath(QStringLiteral("gone/items.csv"));
    saveAs(*f->modal, missing);
    list->actExportCsv()->trigger();
    QCOMPARE(f->prompter->texts().size(), 1);
    // Only the start is compared, because the reason after the colon can differ between systems.
    // The message names the file without its folder.
    QVERIFY2(f->prompter->lastText().startsWith(QStringLiteral("Unable to write \"items.csv\": ")),
        qPrintable(f->prompter->lastText()));
    QVERIFY(!QFile::exists(missing));
}

QTEST_MAIN(tst_ListForm)
#include "tst_ListForm.moc"
