// The blank count sheet taken round as a kitchen does: exported as CSV, filled in in a
// spreadsheet of the user's locale, saved, and read back by the count's import.

#include "pantrio/data/Tables.h"
#include "pantrio/reports/BlankInventoryReport.h"
#include "pantrio/transactions/core/CountImport.h"
#include "pantrio/transactions/core/PhysicalCount.h"
#include "platform/db/Query.h"
#include "platform/print/CsvWriter.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

/** The cells of a CSV line as a spreadsheet reads them: quoted cells may hold the separator. */
QStringList cellsOf(const QString& line, QChar sep)
{
    // Reads character by character, with quoted telling whether a separator ends the cell or
    // belongs to it. With a comma as separator, "Milk, 2%",6 gives the two cells Milk, 2% and 6.
    QStringList cells;
    QString cell;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            // Two quotes inside a quoted cell stand for one; the second is skipped, or it would be
            // taken for the closing quote.
            if (c == QLatin1Char('"') && i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"')) {
                cell += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == sep) {
            cells << cell;
            cell.clear();
        } else {
            cell += c;
        }
    }
    // No separator follows the last cell, so it is added here. An empty line therefore gives one
    // empty cell, not none.
    cells << cell;
    return cells;
}

/** The line a spreadsheet saves: cells with the separator or a quote quoted. */
QString lineOf(const QStringList& cells, QChar sep)
{
    QStringList out;
    for (QString c : cells) {
        if (c.contains(sep) || c.contains(QLatin1Char('"'))) {
            // Inner quotes are doubled before the outer ones are put on; the other way round the
            // outer ones would be doubled too. cellsOf() undoes exactly this.
            c.replace(QLatin1Char('"'), QLatin1String("\"\""));
            c = QLatin1Char('"') + c + QLatin1Char('"');
        }
        out << c;
    }
    return out.join(sep);
}

} // namespace

// Each data row runs the whole round on fresh tables with the same four items; only the locale,
// and with it the separator and the decimal sign, changes.
class tst_CountSheetRoundTrip : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { m_tdb.reset(); }
    void sheetComesBackAsCounts_data();
    void sheetComesBackAsCounts();

private:
    std::unique_ptr<TestDatabase> m_tdb;
};

void tst_CountSheetRoundTrip::init()
{
    m_tdb = std::make_unique<TestDatabase>();
    PANTRIO_REQUIRE_DB(*m_tdb);
    for (const db::TableDef* def : pantrio::Tables::all())
        m_tdb->create(*def);
    m_tdb->insert(QStringLiteral("Warehse"),
        { { "WarehouseID", 1 }, { "WarehouseName", QStringLiteral("Main Kitchen") } });
    m_tdb->insert(QStringLiteral("ItemType"),
        { { "ItemTypeID", 1 }, { "TypeName", QStringLiteral("Produce") }, { "Inventory", true },
            { "CostingMethod", 1 } });
    m_tdb->insert(QStringLiteral("ItemType"),
        { { "ItemTypeID", 2 }, { "TypeName", QStringLiteral("Dairy") }, { "Inventory", true },
            { "CostingMethod", 1 } });
    // An item and its balance at location 1 go in together, books being the quantity the count
    // list later gives as prior().
    const auto item = [this](int id, const char* no, const char* name, int type, double books) {
        m_tdb->insert(QStringLiteral("Item"),
            { { "ItemID", id }, { "ItemNo", QString::fromLatin1(no) },
                { "ItemDescription", QString::fromLatin1(name) }, { "ItemTypeID", type },
                { "Suspended", false } });
        m_tdb->insert(QStringLiteral("IBalance"),
            { { "ItemID", id }, { "WarehouseID", 1 }, { "QtyOnHand", books } });
    };
    // The descriptions hold commas and a semicolon, so with either locale's separator some cell
    // has to be quoted.
    item(1, "P-1", "Potatoes, Russet, 50 lb Bag", 1, 9);
    item(2, "P-2", "Carrots; 25 lb", 1, 4);
    item(3, "D-1", "Milk, 2%", 2, 6);
    item(4, "D-2", "Holiday Hamper, Pledge", 2, 1); // never counted, never on the sheet
}

void tst_CountSheetRoundTrip::sheetComesBackAsCounts_data()
{
    QTest::addColumn<QString>("locale");
    QTest::newRow("decimal-comma-and-semicolons") << QStringLiteral("de_DE");
    QTest::newRow("decimal-point-and-commas") << QStringLiteral("en_US");
}

void tst_CountSheetRoundTrip::sheetComesBackAsCounts()
{
    QFETCH(QString, locale);
    const QLocale l(locale);
    // The separator comes from the same locale that writes the numbers below and that the import
    // is given; the three have to agree.
    const print::CsvConventions csv = print::CsvConventions::of(l);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sheet.csv"));
    {
        BlankInventoryReport sheet(m_tdb->db(), false, 1, QStringLiteral("Main Kitchen"), false);
        sheet.qryItems->open();
        QString error;
        QVERIFY2(print::exportCsv(sheet, path, csv, &error), qPrintable(error));
    }

    // The spreadsheet: every line that names an item gets its count in the "Count" column,
    // written as the locale writes numbers; a line without an item is left as it is. One item
    // is left blank: not counted.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Leaves out the three bytes of the UTF-8 byte order mark, which would otherwise stick to the
    // first cell. They are written back when the file is saved.
    QStringList lines = QString::fromUtf8(file.readAll().mid(3)).split(QStringLiteral("\r\n"));
    file.close();
    const QChar sep = csv.separator;
    int heading = -1;
    // The column headings need not be the first line, so they are looked for by one of their
    // texts.
    for (int i = 0; i < lines.size() && heading < 0; ++i)
        if (lines[i].contains(QStringLiteral("Item no.")))
            heading = i;
    QVERIFY2(heading >= 0, qPrintable(lines.join(QLatin1Char('|'))));
    const QStringList headings = cellsOf(lines[heading], sep);
    const int noColumn = int(headings.indexOf(QStringLiteral("Item no.")));
    const int countColumn = int(headings.indexOf(QStringLiteral("Count")));
    QVERIFY(noColumn >= 0 && countColumn >= 0);
    // P-2 is missing on purpose: it is the item left blank.
    const QHash<QString, double> shelf { { QStringLiteral("P-1"), 8.5 },
        { QStringLiteral("D-1"), 6 } };
    QStringList listed;
    for (int i = heading + 1; i < lines.size(); ++i) {
        QStringList cells = cellsOf(lines[i], sep);
        // value() gives an empty string past the end, so lines too short to have the column are
        // passed over as well.
        const QString no = cells.value(noColumn);
        if (no.isEmpty())
            continue;
        listed << no;
        // A line may end before the "Count" column; it is filled up so that the cell can be set.
        while (cells.size() <= countColumn)
            cells << QString();
        // 8.5 is written "8,5" in the German locale, where the semicolon separates, and "8.5" in
        // the American one.
        if (shelf.contains(no))
            cells[countColumn] = l.toString(shelf.value(no));
        lines[i] = lineOf(cells, sep);
    }
    // Dairy comes before Produce, and Carrots before Potatoes within it; D-2 must be missing.
    QCOMPARE(listed, QStringList({ "D-1", "P-2", "P-1" })); // by type, then description
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("\xEF\xBB\xBF" + lines.join(QStringLiteral("\r\n")).toUtf8());
    file.close();

    // Read back against the count list of the location.
    pantrio::PhysicalCount count(m_tdb->db());
    QHash<QString, pantrio::CountImport::Listed> items;
    // Keyed by the item number as the sheet shows it. The second value is the prior quantity, or 1
    // where the books have nothing: potatoes with 9 on the books give 9 and 9, an item with 0
    // would give 1 and 0.
    for (const pantrio::CountRow& r : count.countList(1, false))
        items.insert(r.itemNo, { r.itemID, r.prior() > 0 ? r.prior() : 1, r.prior() });
    pantrio::CountImport import(items, l);
    import.addFile(path);
    QStringList issues;
    for (const auto& issue : import.issues())
        issues << pantrio::CountImport::issueText(issue);
    // Compared as texts and before the counts, so that a failure says what the import objected to.
    QCOMPARE(issues, QStringList());
    // Item 2 must be missing from the result altogether: a blank cell means not counted, which is
    // not the same as a count of 0.
    QCOMPARE(import.counts(), (QHash<int, double> { { 1, 8.5 }, { 3, 6 } }));
}

QTEST_GUILESS_MAIN(tst_CountSheetRoundTrip)
#include "tst_CountSheetRoundTrip.moc"
