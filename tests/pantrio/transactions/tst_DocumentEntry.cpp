// What every document's entry screen shares, over the three kinds: numbers typed in the
// line cells as the user's locale writes them, the range the line figures keep, and the
// lines' keyboard paths that discard rather than refuse.

#include "pantrio/transactions/DocumentEntryForm.h"
#include "pantrio/transactions/DocumentListForm.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Guard.h"
#include "platform/ui/LookupCombo.h"
#include "tests/pantrio/transactions/TransactionsFixture.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTest>

using Answer = ui::Prompter::Answer;

namespace {

// Each data table keys its rows by this. The switches in namesOf() and addPosted() name each kind,
// but the chained conditionals in headerTableOf() and the tests take whatever is neither Receipt
// nor Adjustment for Usage, so a fourth kind would need each of those chains extended or it would
// be looked up under the usage names.
enum class Kind { Receipt, Adjustment, Usage };

// What differs between the kinds when a test drives their screens. The list name goes to the
// application's form lookup; the field names serve both for writing to the lines' dataset and for
// finding a grid column.
struct KindNames {
    QString list;
    QString quantityField;
    QString costField; // typed unit cost; empty when the kind has none
};

// The switch has no default, so a compiler that checks enumerations can point out a kind left out
// here. The empty names at the end are reached only by a value outside the enumeration.
KindNames namesOf(Kind kind)
{
    switch (kind) {
    case Kind::Receipt:
        return { QStringLiteral("frmInvReceipts"), QStringLiteral("QtyReceived"),
            QStringLiteral("UnitCost") };
    case Kind::Adjustment:
        return { QStringLiteral("frmInvAdjustments"), QStringLiteral("Quantity"), QString() };
    case Kind::Usage:
        // A usage line does carry a UnitCost in its table, as addPosted() shows, but here the
        // field stays empty because the tests type no cost for this kind.
        return { QStringLiteral("frmUsages"), QStringLiteral("Quantity"), QString() };
    }
    return {};
}

// The header table as the database knows it, for the reversal test's row counts, which go past the
// screens and ask the database directly.
QString headerTableOf(Kind kind)
{
    return kind == Kind::Receipt ? QStringLiteral("IReceipt")
        : kind == Kind::Adjustment ? QStringLiteral("IAdjust")
                                   : QStringLiteral("IUsage");
}

// Takes the text exactly as it was typed, not as a parsed number: "12,50" gives "'12,50' is not a
// valid floating point value".
const QString NotANumber = QStringLiteral("'%1' is not a valid floating point value");

} // namespace

// Stands outside the anonymous namespace because the macro specialises a template of Qt's at
// global scope. It lets a Kind travel through the data columns and QFETCH.
Q_DECLARE_METATYPE(Kind)

class tst_DocumentEntry : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void numberCells_data();
    void numberCells();
    void rangeOfALine_data();
    void rangeOfALine();
    void untouchedNewLineIsDropped_data();
    void untouchedNewLineIsDropped();
    void cancelDiscardsARefusedLine_data();
    void cancelDiscardsARefusedLine();
    void postedCellsStayShut_data();
    void postedCellsStayShut();
    void descriptionListPicksTheItem_data();
    void descriptionListPicksTheItem();
    void headerListsTakeOnlyTheirRows_data();
    void headerListsTakeOnlyTheirRows();
    void vendorListShowsNumbers();
    void reversalKeepsTheOriginalAndCancelTakesItBack_data();
    void reversalKeepsTheOriginalAndCancelTakesItBack();

private:
    // Opens a new document through the kind's list and returns its activated screen. The result is
    // null when the list is missing or the window does not become active, so a caller must verify
    // it before use.
    DocumentEntryForm* newDocument(Kind kind);
    /** Makes `field`'s column of the current line current and types `text` into it. */
    void typeInto(DocumentEntryForm* form, const QString& field, const QString& text);
    // The position of the field among the grid's dataset columns, or -1 when the grid does not
    // show it.
    int columnOf(DocumentEntryForm* form, const QString& field) const;
    /** A whole line (quantity 3 of item 1, a cost where the kind has one), stored. */
    void storeLine(DocumentEntryForm* form, Kind kind);
    /** A posted document of the kind with one line; its key. */
    int addPosted(Kind kind);

    // Built in init() and destroyed in cleanup(), so each data row works on its own fixture.
    // Nothing reached through it may be kept from one test to the next.
    std::unique_ptr<TransactionsFixture> f;
};

// Runs before each data row. The default period, 3 of 2005, fits the 15 March 2005 that
// addPosted() puts on its documents.
void tst_DocumentEntry::init()
{
    TRANSACTIONS_FIXTURE(f);
    f->setCompany({ { "DefaultPeriodYYYY", 2005 }, { "DefaultPeriodPP", 3 } });
    f->addCurrency({ .id = 1, .name = QStringLiteral("Dollar") });
    f->addLocation({ .id = 1, .name = QStringLiteral("Kitchen") });
    f->addVendor(
        { .id = 10, .no = QStringLiteral("V10"), .name = QStringLiteral("Farm"), .currency = 1 });
    // Item 1 is the one the prepared lines hold. Item 2 is there for the description list test,
    // which needs a second item so that its pick can be told from the usual one.
    f->addItem({ .id = 1,
        .no = QStringLiteral("A-1"),
        .description = QStringLiteral("Apples"),
        .type = 1 });
    f->addItem(
        { .id = 2, .no = QStringLiteral("E-2"), .description = QStringLiteral("Eggs"), .type = 1 });
}

void tst_DocumentEntry::cleanup() { f.reset(); }

// Goes the way the user does, by the list's New button, rather than constructing the form. The
// reversal test calls this while no other entry screen is open and afterwards finds its screens by
// key, because then more than one is up.
DocumentEntryForm* tst_DocumentEntry::newDocument(Kind kind)
{
    auto* list = f->app->form<DocumentListForm>(namesOf(kind).list);
    if (!list)
        return nullptr;
    list->btnNewClick();
    auto* form = f->onlyOpen<DocumentEntryForm>();
    // Focus is reported for the active window only, and several tests ask which widget has it. A
    // window that cannot be activated therefore ends as null here instead of as a puzzling failure
    // later.
    if (form && !TransactionsFixture::activate(form))
        return nullptr;
    return form;
}

// Compares field names in the order of the model's columns, so the answer is a model column that
// can go straight into index(). A missing field gives -1, which typeInto() turns into a failure
// naming the field.
int tst_DocumentEntry::columnOf(DocumentEntryForm* form, const QString& field) const
{
    const auto& columns = form->grdLines()->datasetModel()->columns();
    for (int c = 0; c < columns.size(); ++c)
        if (columns.at(c).field == field)
            return c;
    return -1;
}

// Types through the grid's own editor, so the locale's reading of numbers and the range checks
// take part, unlike in storeLine(), which writes to the fields. The row is whatever line the
// dataset stands on; callers make a new line first. A failed check in here returns from this
// helper only, and the calling test runs on.
void tst_DocumentEntry::typeInto(DocumentEntryForm* form, const QString& field, const QString& text)
{
    ui::DataGrid* grid = form->grdLines();
    const int column = columnOf(form, field);
    QVERIFY2(column >= 0, qPrintable(field));
    grid->setCurrentIndex(grid->datasetModel()->index(grid->datasetModel()->currentRow(), column));
    TransactionsFixture::typeCell(grid, text);
    // A refused value stays in its editor: Escape undoes it, as the user would.
    QWidget* focused = QApplication::focusWidget();
    // Escape goes only to a widget inside the grid, meaning an editor still open on a refused
    // value. After an accepted value the focus is on the grid itself, and Escape there would be
    // aimed at the line rather than at the cell.
    if (focused && focused != grid && grid->isAncestorOf(focused))
        QTest::keyClick(focused, Qt::Key_Escape);
    TransactionsFixture::settle();
}

// Writes the fields directly, with no cell editor and no locale involved, and posts the line.
// Afterwards the document has one stored line, which is the starting point the untouched-line test
// counts from.
void tst_DocumentEntry::storeLine(DocumentEntryForm* form, Kind kind)
{
    form->mnuNewLineClick();
    db::Table& line = form->lines();
    line.field(namesOf(kind).quantityField).setAsFloat(3);
    form->chooseItem(1, pantrio::DocumentRules::ItemChoice::ByNumber);
    // A kind without a typed cost has an empty field name, which must not reach field().
    if (!namesOf(kind).costField.isEmpty())
        line.field(namesOf(kind).costField).setAsFloat(2);
    line.post();
}

// Puts the document into the tables without going through a screen. Each kind gets the same shape:
// key 50, location 1 and one line with 4 of item 1. Tests rely on the 4 and on the line being
// alone in its document.
int tst_DocumentEntry::addPosted(Kind kind)
{
    switch (kind) {
    case Kind::Receipt:
        f->addReceipt({ .id = 50,
            .no = QStringLiteral("1050"),
            .vendor = 10,
            .location = 1,
            .date = QDate(2005, 3, 15),
            .posted = true });
        f->addReceiptLine(50, 1, 1, 4, 2.5);
        break;
    case Kind::Adjustment:
        f->addAdjustment({ .id = 50,
            .description = QStringLiteral("Spoilt"),
            .location = 1,
            .date = QDate(2005, 3, 15),
            .posted = true });
        f->addAdjustmentLine(50, 1, 1, 4);
        break;
    case Kind::Usage:
        // Header and line are written as plain rows, so both must carry UsageID 50 to belong
        // together, and the year and period must be given here to agree with the date.
        f->addRow(QStringLiteral("IUsage"),
            { { "UsageID", 50 }, { "UsageNo", QStringLiteral("1050") }, { "WarehouseID", 1 },
                { "InventoryDate", QDate(2005, 3, 15) }, { "GLYear", 2005 }, { "GLPeriod", 3 },
                { "Description", QStringLiteral("Lunch") }, { "Printed", false },
                { "Posted", true } });
        f->addRow(QStringLiteral("IUsageDet"),
            { { "UsageID", 50 }, { "Seq", 1 }, { "ItemID", 1 }, { "Quantity", 4 },
                { "UnitCost", 2.5 } });
        break;
    }
    return 50;
}

// The expected count depends on where the path ends. With one stored line, ending on a fresh line
// shows 1 + 1 = 2, while going back to the stored line or out of the grid shows 1.
void tst_DocumentEntry::untouchedNewLineIsDropped_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("rows"); // lines shown afterwards
    for (Kind kind : { Kind::Receipt, Kind::Adjustment, Kind::Usage }) {
        const char* k = kind == Kind::Receipt ? "receipt"
            : kind == Kind::Adjustment        ? "adjustment"
                                              : "usage";
        QTest::newRow(qPrintable(QStringLiteral("%1-page-down-then-ctrl-ins").arg(k)))
            << kind << "page-down-ctrl-ins" << 2;
        // The second Ctrl+Ins must replace the untouched line instead of adding to it: the stored
        // line and one new line make 2, not 3.
        QTest::newRow(qPrintable(QStringLiteral("%1-ctrl-ins-twice").arg(k)))
            << kind << "ctrl-ins-ctrl-ins" << 2;
        QTest::newRow(qPrintable(QStringLiteral("%1-up").arg(k))) << kind << "up" << 1;
        QTest::newRow(qPrintable(QStringLiteral("%1-click-another-line").arg(k)))
            << kind << "click" << 1;
        QTest::newRow(qPrintable(QStringLiteral("%1-leave-the-grid").arg(k)))
            << kind << "leave" << 1;
    }
}

// Stores one good line, then makes a new line and leaves it without typing. The new line has no
// item, which for a touched line is refused with a message, as cancelDiscardsARefusedLine() shows;
// here it must vanish without a word.
void tst_DocumentEntry::untouchedNewLineIsDropped()
{
    QFETCH(Kind, kind);
    QFETCH(QString, path);
    QFETCH(int, rows);
    DocumentEntryForm* form = newDocument(kind);
    QVERIFY(form);
    storeLine(form, kind);
    ui::DataGrid* grid = form->grdLines();
    grid->setFocus();
    // Drops whatever was said while the document was being built, so the check for silence further
    // down covers the keys alone.
    f->prompter->clear();
    if (path == QLatin1String("page-down-ctrl-ins")) {
        QTest::keyClick(grid, Qt::Key_PageDown);
        QTest::keyClick(grid, Qt::Key_Insert, Qt::ControlModifier);
    } else if (path == QLatin1String("ctrl-ins-ctrl-ins")) {
        // The two-key paths check nothing between the keys, only that they end with the stored
        // line and one fresh line.
        QTest::keyClick(grid, Qt::Key_Insert, Qt::ControlModifier);
        QTest::keyClick(grid, Qt::Key_Insert, Qt::ControlModifier);
    } else {
        QTest::keyClick(grid, Qt::Key_Insert, Qt::ControlModifier);
        // Proves the new line was really there. Without this, the final count of 1 would also pass
        // if Ctrl+Ins had done nothing.
        QCOMPARE(grid->model()->rowCount(), 2);
        if (path == QLatin1String("up")) {
            QTest::keyClick(grid, Qt::Key_Up);
        } else if (path == QLatin1String("click")) {
            // Row 0 is the stored line. The rectangle is in the viewport's coordinates, so the
            // click has to go to the viewport and not to the grid.
            const QRect first = grid->visualRect(grid->model()->index(0, 0));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, first.center());
        } else {
            // The period box is in the document's header, outside the grid, and the reason given
            // makes the focus arrive as it would by Tab.
            form->editPeriod()->setFocus(Qt::TabFocusReason);
        }
    }
    TransactionsFixture::settle();
    QVERIFY2(f->prompter->texts().isEmpty(), qPrintable(f->prompter->lastText()));
    QCOMPARE(grid->model()->rowCount(), rows);
    // The dataset's state tells what the row count cannot: Insert means the fresh line is still
    // pending, Browse means that no unstored line is left behind.
    if (rows == 2)
        QCOMPARE(form->lines().state(), db::Dataset::State::Insert);
    else
        QCOMPARE(form->lines().state(), db::Dataset::State::Browse);
}

// Two different rules are broken so that both kinds of refusal are covered: the receipt line is
// whole except for a cost below zero, and the other two lines lack their item. The texts are
// compared whole, including the carriage return before the hint.
void tst_DocumentEntry::cancelDiscardsARefusedLine_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("receipt-negative-unit-cost")
        << Kind::Receipt
        << "Field 'Unit Cost' must not be less than zero...\rMake changes or press Esc to undo";
    QTest::newRow("adjustment-no-item")
        << Kind::Adjustment
        << "Field 'Item no.' must have a value...\rMake changes or press Esc to undo";
    QTest::newRow("usage-no-item")
        << Kind::Usage
        << "Field 'Item no.' must have a value...\rMake changes or press Esc to undo";
}

// Makes a line that cannot be stored, lets Ctrl+Ins run into the refusal, and then presses Cancel.
// Cancel must not try to store the line again, which would bring a second message, and must leave
// no line of this document in the database.
void tst_DocumentEntry::cancelDiscardsARefusedLine()
{
    QFETCH(Kind, kind);
    QFETCH(QString, refusal);
    DocumentEntryForm* form = newDocument(kind);
    QVERIFY(form);
    // Read while the form is still open, because the query at the end needs the key after Cancel
    // has closed the screen.
    const int key = form->header().asInteger(kind == Kind::Receipt ? QStringLiteral("ReceiptID")
            : kind == Kind::Adjustment                             ? QStringLiteral("AdjustmentID")
                                                                   : QStringLiteral("UsageID"));
    form->mnuNewLineClick();
    db::Table& line = form->lines();
    // The quantity makes the line a touched one. Without it Ctrl+Ins would drop the line silently
    // and no refusal would come.
    line.field(namesOf(kind).quantityField).setAsFloat(3);
    if (kind == Kind::Receipt) {
        form->chooseItem(1, pantrio::DocumentRules::ItemChoice::ByNumber);
        // Item and quantity are in order here, so the negative cost is the one thing left to
        // refuse.
        line.field(namesOf(kind).costField).setAsFloat(-1);
    }
    ui::DataGrid* grid = form->grdLines();
    grid->setFocus();
    f->prompter->clear();
    QTest::keyClick(grid, Qt::Key_Insert, Qt::ControlModifier); // storing the line is refused
    QCOMPARE(f->prompter->texts(), QStringList { refusal });
    QTest::mouseClick(form->btnCancel(), Qt::LeftButton, {});
    TransactionsFixture::settle();
    QCOMPARE(f->prompter->texts(), QStringList { refusal }); // no second box
    QVERIFY(!form->isVisible());
    const QString lineTable = kind == Kind::Receipt ? QStringLiteral("IRecDet")
        : kind == Kind::Adjustment                  ? QStringLiteral("IAdjDet")
                                                    : QStringLiteral("IUsageDet");
    const QString keyField = kind == Kind::Receipt ? QStringLiteral("ReceiptID")
        : kind == Kind::Adjustment                 ? QStringLiteral("AdjustmentID")
                                                   : QStringLiteral("UsageID");
    // Asks the line table itself for rows under the document's key, since a hidden form alone
    // would not show that nothing was stored. Table and field names go into the text, and the key
    // is bound as :K.
    QCOMPARE(f->value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :K")
                          .arg(f->n(qPrintable(lineTable)), f->n(qPrintable(keyField))),
                  { key })
                 .toInt(),
        0);
}

// A digit and F2 are two ways to start editing a cell, and both must meet the same message. Key
// and modifiers travel as plain integers and are turned back into Qt's types in the test.
void tst_DocumentEntry::postedCellsStayShut_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    const QString receipt = QStringLiteral(
        "Posted receipts cannot be changed...\r\rTo undo a receipt after posting, you must "
        "\"reverse\" it (enter it again with the opposite amount).");
    const QString adjustment = QStringLiteral(
        "Posted adjustments cannot be changed...\r\rTo undo an adjustment after posting, you "
        "must \"reverse\" it (enter it again with the opposite amount).");
    QTest::newRow("receipt-typing") << Kind::Receipt << receipt << int(Qt::Key_5) << 0;
    QTest::newRow("receipt-f2") << Kind::Receipt << receipt << int(Qt::Key_F2) << 0;
    QTest::newRow("adjustment-typing") << Kind::Adjustment << adjustment << int(Qt::Key_7) << 0;
}

// Opens a posted document from its list, puts the cursor on the quantity and presses the key. One
// message must appear, no editor may open, and the line must be left as it was.
void tst_DocumentEntry::postedCellsStayShut()
{
    QFETCH(Kind, kind);
    QFETCH(QString, message);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    // The document has to be in the tables before the list is asked to open it by key.
    const int id = addPosted(kind);
    auto* list = f->app->form<DocumentListForm>(namesOf(kind).list);
    QVERIFY(list);
    list->openDocument(id);
    auto* form = f->onlyOpen<DocumentEntryForm>();
    QVERIFY(form && TransactionsFixture::activate(form));
    ui::DataGrid* grid = form->grdLines();
    grid->setFocus();
    // Row 0 is the single line addPosted() wrote.
    grid->setCurrentIndex(grid->model()->index(0, form->quantityColumn()));
    f->prompter->clear();
    QTest::keyClick(grid, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    TransactionsFixture::settle();
    QCOMPARE(f->prompter->texts(), QStringList { message });
    QCOMPARE(QApplication::focusWidget(), grid); // no cell editor
    // The digits in the data, 5 and 7, both differ from the stored 4, so a key that slipped
    // through would show in this value.
    QCOMPARE(form->lines().asFloat(namesOf(kind).quantityField), 4.0);
    QCOMPARE(form->lines().state(), db::Dataset::State::Browse);
}

// Crosses the three kinds with four ways of opening the cell, giving twelve rows with names such
// as "receipt-alt-down".
void tst_DocumentEntry::descriptionListPicksTheItem_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("opening");
    for (Kind kind : { Kind::Receipt, Kind::Adjustment, Kind::Usage }) {
        const char* k = kind == Kind::Receipt ? "receipt"
            : kind == Kind::Adjustment        ? "adjustment"
                                              : "usage";
        for (const char* how : { "f2", "alt-down", "space", "click" })
            QTest::newRow(qPrintable(QStringLiteral("%1-%2").arg(k, how)))
                << kind << QString::fromLatin1(how);
    }
}

// Opens the item list from the description cell and picks an item that the line does not have yet.
// The pick has to arrive twice: as the ItemID in the dataset and as the description shown in the
// cell.
void tst_DocumentEntry::descriptionListPicksTheItem()
{
    QFETCH(Kind, kind);
    QFETCH(QString, opening);
    DocumentEntryForm* form = newDocument(kind);
    QVERIFY(form);
    form->mnuNewLineClick();
    form->lines().field(namesOf(kind).quantityField).setAsFloat(2);
    ui::DataGrid* grid = form->grdLines();
    grid->setFocus();
    const QModelIndex cell = grid->model()->index(0, form->descriptionColumn());
    grid->setCurrentIndex(cell);
    if (opening == QLatin1String("f2"))
        QTest::keyClick(grid, Qt::Key_F2);
    else if (opening == QLatin1String("alt-down"))
        QTest::keyClick(grid, Qt::Key_Down, Qt::AltModifier);
    else if (opening == QLatin1String("space"))
        QTest::keyClick(grid, Qt::Key_Space);
    else
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
    // A click on the current cell opens it once no double-click can follow.
    ui::LookupCombo* combo = nullptr;
    // The macro tries again until the combo exists, which covers the delayed opening after a
    // click, and the assignment inside it keeps the pointer found. The extra parentheses mark the
    // assignment as meant. That the list is dropped down is waited for separately, as the combo
    // may exist before its list shows.
    QTRY_VERIFY((combo = grid->findChild<ui::LookupCombo*>(QStringLiteral("cboLineItem"))));
    QTRY_VERIFY(combo->isDroppedDown());
    // Looked up by text, so the test does not depend on the order in which the items are listed.
    const int eggs = combo->findText(QStringLiteral("Eggs"));
    QVERIFY(eggs >= 0);
    // Moves the highlight in the dropped-down list as the arrow keys would; the closing call that
    // follows is what accepts it.
    combo->view()->setCurrentIndex(combo->model()->index(eggs, 0));
    combo->closeUpAccepting();
    TransactionsFixture::settle();
    // The line was new and had no item, so 2 can only have come from the list.
    QCOMPARE(form->lines().asInteger(QStringLiteral("ItemID")), 2);
    QCOMPARE(grid->model()->index(0, form->descriptionColumn()).data().toString(),
        QStringLiteral("Eggs"));
}

void tst_DocumentEntry::headerListsTakeOnlyTheirRows_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::newRow("receipt") << Kind::Receipt;
    QTest::newRow("adjustment") << Kind::Adjustment;
    QTest::newRow("usage") << Kind::Usage;
}

// Types a real location's name with digits run on to it. The combo may end up on a listed location
// or on none, but the run as a whole must reach neither the box nor the header.
void tst_DocumentEntry::headerListsTakeOnlyTheirRows()
{
    QFETCH(Kind, kind);
    // Added before the form is opened, so that it is among the locations the combo offers.
    // Together with "Kitchen" from init() the valid keys are 1 and 2.
    f->addLocation({ .id = 2, .name = QStringLiteral("Main Kitchen") });
    DocumentEntryForm* form = newDocument(kind);
    QVERIFY(form);
    ui::LookupCombo* location = form->cboLocation();
    QVERIFY(!location->isEditable());
    ui::focusControl(location);
    // Fast typing picks a listed location by its name, and never becomes a text of its own.
    QTest::keyClicks(location, QStringLiteral("Main Kitchen1001"));
    TransactionsFixture::settle();
    // Several outcomes are allowed because the search by typing may match, change or lose its pick
    // along the way. What counts is that the text is empty or one of the list's own.
    QVERIFY2(location->currentText().isEmpty() || location->findText(location->currentText()) >= 0,
        qPrintable(location->currentText()));
    QVERIFY(location->currentText() != QLatin1String("Main Kitchen1001"));
    // The same rule seen from the data: the header holds no location or one of the two that exist.
    const QVariant chosen = form->header().field(QStringLiteral("WarehouseID")).value();
    QVERIFY(chosen.isNull() || chosen.toInt() == 1 || chosen.toInt() == 2);
    // The quantity column is wide enough for the largest quantity with seven decimals.
    ui::DataGrid* grid = form->grdLines();
    QVERIFY(grid->columnWidth(form->quantityColumn())
        > grid->fontMetrics().horizontalAdvance(QStringLiteral("-999999999.123457")));
}

// The vendor list shows the name in its first column and the number in its second. The row is
// found by name and the number read from the same row, so a mix-up between the rows would show.
void tst_DocumentEntry::vendorListShowsNumbers()
{
    DocumentEntryForm* form = newDocument(Kind::Receipt);
    QVERIFY(form);
    auto* vendor = form->findChild<ui::LookupCombo*>(QStringLiteral("cboVendor"));
    QVERIFY(vendor);
    const int farm = vendor->findText(QStringLiteral("Farm"));
    QVERIFY(farm >= 0);
    QAbstractItemModel* listed = vendor->view()->model();
    QVERIFY(listed->columnCount() >= 2);
    QCOMPARE(listed->index(farm, 1).data().toString(), QStringLiteral("V10"));
    // The model having the number is not enough: the drop-down has to be a table view, and its
    // second column must not be hidden.
    auto* table = qobject_cast<QTableView*>(vendor->view());
    QVERIFY(table && !table->isColumnHidden(1));
}

// Three rows for each kind: from the posted screen ending in Cancel, from there ending in OK, and
// from the list ending in Cancel. The question mentions unit costs for receipts and usages but not
// for adjustments.
void tst_DocumentEntry::reversalKeepsTheOriginalAndCancelTakesItBack_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("fromScreen"); // "&Reverse..." of the posted screen, or the list's
    QTest::addColumn<bool>("cancel"); // the reversal's screen ends with Cancel, or OK
    QTest::addColumn<bool>("namesCosts"); // the question speaks of unit costs
    for (Kind kind : { Kind::Receipt, Kind::Adjustment, Kind::Usage }) {
        const char* k = kind == Kind::Receipt ? "receipt"
            : kind == Kind::Adjustment        ? "adjustment"
                                              : "usage";
        const bool costs = kind != Kind::Adjustment;
        QTest::newRow(qPrintable(QStringLiteral("%1-screen-cancel").arg(k)))
            << kind << true << true << costs;
        QTest::newRow(qPrintable(QStringLiteral("%1-screen-ok").arg(k)))
            << kind << true << false << costs;
        QTest::newRow(qPrintable(QStringLiteral("%1-list-cancel").arg(k)))
            << kind << false << true << costs;
    }
}

// Reverses a posted document while an unrelated new one is open, then ends the reversal's screen
// with Cancel or OK. Cancel must remove the reversal from the database and from the list, OK must
// keep it, and the original must be there either way.
void tst_DocumentEntry::reversalKeepsTheOriginalAndCancelTakesItBack()
{
    QFETCH(Kind, kind);
    QFETCH(bool, fromScreen);
    QFETCH(bool, cancel);
    QFETCH(bool, namesCosts);
    const QString keyField = kind == Kind::Receipt ? QStringLiteral("ReceiptID")
        : kind == Kind::Adjustment                 ? QStringLiteral("AdjustmentID")
                                                   : QStringLiteral("UsageID");
    const int original = addPosted(kind);
    auto* list = f->app->form<DocumentListForm>(namesOf(kind).list);
    QVERIFY(list);
    list->bringUp();
    // Another entry screen is open meanwhile.
    DocumentEntryForm* other = newDocument(kind);
    QVERIFY(other);
    // The unrelated document has a key of its own, which the reversal's key is compared with below
    // so that the two cannot be confused.
    const int otherKey = other->header().asInteger(keyField);
    // Finds the visible entry screen that shows the given key, or null. The header is tested for
    // being open and not empty before its key is read, which passes over screens that have no
    // document. The cast on the last return gives both returns the same type, as the lambda's
    // deduced result needs.
    const auto screens = [this, &keyField](int key) {
        for (auto* form :
            f->app->findChildren<DocumentEntryForm*>(QString(), Qt::FindDirectChildrenOnly))
            if (form->isVisible() && form->header().isActive() && !form->header().isEmpty()
                && form->header().asInteger(keyField) == key)
                return form;
        return static_cast<DocumentEntryForm*>(nullptr);
    };
    f->prompter->clear();
    // Queued before the reversal is started, because the question is asked while the click or the
    // action is still being handled.
    f->prompter->queue(Answer::Ok);
    if (fromScreen) {
        list->openDocument(original);
        DocumentEntryForm* posted = screens(original);
        QVERIFY(posted && TransactionsFixture::activate(posted));
        QTest::mouseClick(posted->btnReverse(), Qt::LeftButton, {});
    } else {
        // The list's action takes no key, so the list has to stand on the original first.
        QVERIFY(list->locateKey(keyField, original));
        list->actReverse()->trigger();
    }
    QCOMPARE(f->prompter->texts().size(), 1);
    // Compares both ways: the words must be there for receipts and usages and must be missing for
    // adjustments.
    QCOMPARE(f->prompter->lastText().contains(QLatin1String("unit costs")), namesCosts);
    const int reversal = list->table().asInteger(keyField); // the list stands on the reversal
    QVERIFY(reversal != original && reversal != otherKey);
    DocumentEntryForm* screen = screens(reversal);
    QVERIFY(screen);
    QList<int> listed;
    // Walks the list from the first row to the end to collect the keys. This moves the list off
    // the reversal, which is why its key was read before and why later checks locate rows by key.
    for (list->table().first(); !list->table().eof(); list->table().next())
        listed << list->table().asInteger(keyField);
    QVERIFY2(listed.contains(original) && listed.contains(reversal),
        qPrintable(QStringLiteral("%1 listed").arg(listed.size())));
    // One query serves both documents, with the key bound at each call: the reversal must count 0
    // after Cancel and 1 after OK, the original 1 in both cases.
    const QString count = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :K")
                              .arg(f->n(qPrintable(headerTableOf(kind))), f->n(qPrintable(keyField)));
    if (cancel) {
        screen->btnCancelClick();
        QCOMPARE(f->value(count, { reversal }).toInt(), 0);
        QVERIFY(!list->locateKey(keyField, reversal));
    } else {
        screen->btnOKClick();
        QCOMPARE(f->value(count, { reversal }).toInt(), 1);
    }
    QCOMPARE(f->value(count, { original }).toInt(), 1);
    QVERIFY(list->locateKey(keyField, original));
}

// In en_US the comma groups by thousands, so "1,250.00" is 1250, while "12,50" is no proper group
// and is refused rather than read as 1250 or 12.5. In de_DE the two signs change places, so
// "12,50" is 12.5 and "1.250,00" is 1250.
void tst_DocumentEntry::numberCells_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("costColumn"); // the unit cost rather than the quantity
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QVariant>("stored"); // null: refused as no number
    // A default-made QVariant is null, which the test reads as "refused", something that no
    // number, zero included, could stand for.
    const QVariant refused;
    QTest::newRow("receipt-cost-comma-decimal-refused")
        << Kind::Receipt << "en_US" << true << "12,50" << refused;
    QTest::newRow("receipt-cost-grouped")
        << Kind::Receipt << "en_US" << true << "1,250.00" << QVariant(1250.0);
    QTest::newRow("receipt-cost-two-points-refused")
        << Kind::Receipt << "en_US" << true << "1.2.3" << refused;
    QTest::newRow("receipt-quantity-comma-refused")
        << Kind::Receipt << "en_US" << false << "1,5" << refused;
    QTest::newRow("receipt-quantity-two-points-refused")
        << Kind::Receipt << "en_US" << false << "1.2.3" << refused;
    QTest::newRow("receipt-cost-decimal-comma-locale")
        << Kind::Receipt << "de_DE" << true << "12,50" << QVariant(12.5);
    QTest::newRow("receipt-cost-decimal-comma-grouped")
        << Kind::Receipt << "de_DE" << true << "1.250,00" << QVariant(1250.0);
    // The point is the grouping sign in this locale, yet single digits between points are no
    // thousands, so the text is still no number.
    QTest::newRow("receipt-quantity-decimal-comma-two-points-refused")
        << Kind::Receipt << "de_DE" << false << "1.2.3" << refused;
    QTest::newRow("adjustment-quantity-comma-refused")
        << Kind::Adjustment << "en_US" << false << "12,50" << refused;
    QTest::newRow("adjustment-quantity-two-points-refused")
        << Kind::Adjustment << "en_US" << false << "1.2.3" << refused;
    // Shows grouping and a sign together: the text is read as -1000, and an adjustment's quantity
    // may be negative.
    QTest::newRow("adjustment-quantity-negative-grouped")
        << Kind::Adjustment << "en_US" << false << "-1,000" << QVariant(-1000.0);
    QTest::newRow("usage-quantity-comma-refused")
        << Kind::Usage << "en_US" << false << "12,50" << refused;
    QTest::newRow("usage-quantity-two-points-refused")
        << Kind::Usage << "en_US" << false << "1.2.3" << refused;
    QTest::newRow("usage-quantity-decimal-comma-locale")
        << Kind::Usage << "de_DE" << false << "1,5" << QVariant(1.5);
}

// Types one text into one cell under the row's locale. A refused text must be quoted in a single
// message and leave the field null; an accepted one must arrive silently with its value, and a
// cost must also survive storing.
void tst_DocumentEntry::numberCells()
{
    QFETCH(Kind, kind);
    QFETCH(QString, locale);
    QFETCH(bool, costColumn);
    QFETCH(QString, typed);
    QFETCH(QVariant, stored);
    // A default-made QLocale copies the current default, so this remembers what to go back to. The
    // new default is set before the form is made, so that the form is built and used under it.
    const QLocale before;
    QLocale::setDefault(QLocale(locale));
    // The default locale belongs to the whole process, and the checks below return early when they
    // fail. The guard puts it back on each way out, so later rows and tests do not inherit it.
    const auto back = qScopeGuard([&before] { QLocale::setDefault(before); });
    DocumentEntryForm* form = newDocument(kind);
    QVERIFY(form);
    form->mnuNewLineClick();
    const QString field = costColumn ? namesOf(kind).costField : namesOf(kind).quantityField;
    db::Table& line = form->lines();
    if (costColumn) {
        // Enter in the last column stores the line: it has the rest.
        line.field(namesOf(kind).quantityField).setAsFloat(1);
        form->chooseItem(1, pantrio::DocumentRules::ItemChoice::ByNumber);
    }
    f->prompter->clear();
    typeInto(form, field, typed);
    if (stored.isNull()) {
        QCOMPARE(f->prompter->texts(), QStringList { NotANumber.arg(typed) });
        // The field had no value before the typing, and Escape in typeInto() undid the editor, so
        // null shows that no part of the text was kept.
        QVERIFY(line.isNull(field));
        return;
    }
    QVERIFY2(f->prompter->texts().isEmpty(), qPrintable(f->prompter->lastText()));
    if (costColumn) {
        // The cost is taken into the line; storing it is the next step's (the line may have
        // columns after the cost).
        QCOMPARE(line.asFloat(field), stored.toDouble());
        line.post();
        // Reads the line back from the tables, which shows that the cost was stored as typed and
        // not merely held by the form.
        const auto lines = f->receiptLines(form->header().asInteger(QStringLiteral("ReceiptID")));
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.at(0).cost.toDouble(), stored.toDouble());
    } else {
        QCOMPARE(line.asFloat(field), stored.toDouble());
    }
}

// Quantity and cost each have a range of a thousand million either way, and their product one of a
// million million. The rows sit on a limit or beyond it, to show that the limits themselves are
// allowed. The figures group with commas, so the rows count on a default locale that does so too.
void tst_DocumentEntry::rangeOfALine_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("costTyped"); // typed first; empty: none
    QTest::addColumn<QString>("quantityTyped");
    QTest::addColumn<QString>("message"); // empty: taken
    const QString quantityRange = QStringLiteral(
        "Field 'Quantity' must be between -1,000,000,000 and 1,000,000,000...\rMake changes or "
        "press Esc to undo");
    const QString costRange = QStringLiteral(
        "Field 'Unit Cost' must be between -1,000,000,000 and 1,000,000,000...\rMake changes or "
        "press Esc to undo");
    const QString amountRange
        = QStringLiteral("The line's quantity times its unit cost must be between "
                         "-1,000,000,000,000 and 1,000,000,000,000...\rMake changes or press Esc "
                         "to undo");
    // The product would be out of range as well, but the quantity is beyond its own limit and that
    // is the one message expected.
    QTest::newRow("receipt-ten-to-the-twelve-eggs-refused") << Kind::Receipt << "10000"
                                                            << "1000000000000" << quantityRange;
    QTest::newRow("receipt-largest-quantity-taken") << Kind::Receipt << ""
                                                    << "1000000000" << QString();
    QTest::newRow("receipt-cost-beyond-refused") << Kind::Receipt << "1000000000.01"
                                                 << "" << costRange;
    // Both figures are within their own ranges, but 10,000 x 100,000,001 = 1,000,000,010,000,
    // which is 10,000 over the limit for the product.
    QTest::newRow("receipt-product-beyond-refused") << Kind::Receipt << "10,000.00"
                                                    << "100000001" << amountRange;
    // 10,000 x 100,000,000 is exactly 1,000,000,000,000 and is taken.
    QTest::newRow("receipt-product-at-limit-taken") << Kind::Receipt << "10,000.00"
                                                    << "100000000" << QString();
    QTest::newRow("adjustment-quantity-beyond-refused") << Kind::Adjustment << ""
                                                        << "-1000000001" << quantityRange;
    QTest::newRow("usage-quantity-beyond-refused") << Kind::Usage << ""
                                                   << "1000000000000" << quantityRange;
}

// Types the cost, then the quantity, each only if the row gives one. The line gets no item and is
// not posted by the test, so the range has to be checked as the cell is left and not first when
// the line is stored.
void tst_DocumentEntry::rangeOfALine()
{
    QFETCH(Kind, kind);
    QFETCH(QString, costTyped);
    QFETCH(QString, quantityTyped);
    QFETCH(QString, message);
    DocumentEntryForm* form = newDocument(kind);
    QVERIFY(form);
    form->mnuNewLineClick();
    f->prompter->clear();
    if (!costTyped.isEmpty())
        typeInto(form, namesOf(kind).costField, costTyped);
    // Keeps the cost's typing out of the comparison below, which is then about the quantity alone.
    // A row with a cost only keeps its messages, because there they are the result.
    if (!quantityTyped.isEmpty())
        f->prompter->clear();
    if (!quantityTyped.isEmpty())
        typeInto(form, namesOf(kind).quantityField, quantityTyped);
    // The field typed last is the one whose outcome the row describes.
    const QString field
        = quantityTyped.isEmpty() ? namesOf(kind).costField : namesOf(kind).quantityField;
    if (message.isEmpty()) {
        QCOMPARE(f->prompter->texts(), QStringList());
        QVERIFY(!form->lines().isNull(field));
    } else {
        QCOMPARE(f->prompter->texts(), QStringList { message });
        // A refused quantity must not stay in the line. This also holds when the cost before it
        // was accepted and only the product is too large.
        if (!quantityTyped.isEmpty())
            QVERIFY(form->lines().isNull(namesOf(kind).quantityField));
    }
}

QTEST_MAIN(tst_DocumentEntry)
#include "tst_DocumentEntry.moc"
