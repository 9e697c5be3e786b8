/*
 * Drives a ui::DataGrid over an Item table of thirty rows with simulated keys and clicks, and
 * checks that the grid's current cell, the table's cursor and the emitted signals agree. Every
 * test starts from the fixture, table and read-only grid that init builds, and cleanup takes them
 * down again. The row-entry tests drop that grid and build an EntryWindow over the same table,
 * because they need an editable grid with another widget to move the focus to. Tests that check
 * the focus wait for their window to become active before they send keys.
 */
#include "platform/ui/DataGrid.h"
#include "platform/ui/FontFactor.h"
#include "platform/ui/Format.h"
#include "tests/platform/ui/UiFixture.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QSignalSpy>
#include <QTest>

class tst_DataGrid : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void currentRowFollowsBothWays();
    void keysReachTheHooks();
    void enterMovesToNextColumnWhenEditable();
    void entryKeysWalkTheRows_data();
    void entryKeysWalkTheRows();
    void escapeUndoesTheRowAndLeavingIsTold();
    void columnsScaleWithFontFactor();
    void typingInACellEditsAndMovingStores();

private:
    // Declared in order of dependence: the table uses the fixture's database and the grid uses the
    // table, so members destroyed in reverse order never leave a user behind its source.
    std::unique_ptr<UiFixture> f;
    std::unique_ptr<db::Table> items;
    std::unique_ptr<ui::DataGrid> grid;
};

void tst_DataGrid::init()
{
    f = std::make_unique<UiFixture>();
    PANTRIO_REQUIRE_DB(f->tdb);
    f->createTables();
    // Numbers run from 101 to 130, all three digits long, so text order by ItemNo equals ItemID
    // order. Zero-based row r therefore holds ItemID r + 1, which the expected values below rely
    // on.
    for (int i = 1; i <= 30; ++i)
        f->addItem(i, QStringLiteral("%1").arg(100 + i), QStringLiteral("Item %1").arg(i), 1, i);
    items = std::make_unique<db::Table>(*f->tdb, QStringLiteral("Item"));
    items->setIndexName(QStringLiteral("ItemNo"));
    items->open();
    grid = std::make_unique<ui::DataGrid>();
    grid->setDataset(*items);
    grid->addColumn(QStringLiteral("ItemNo"), QStringLiteral("Item no."), 80);
    grid->addColumn(QStringLiteral("ItemDescription"), QStringLiteral("Description"), 200);
    grid->addColumn(
        QStringLiteral("UnitPrice"), QStringLiteral("Unit Price"), 90, ui::Formats::Money);
    grid->resize(400, 300);
    grid->show();
}

void tst_DataGrid::cleanup()
{
    // The grid goes first because it follows the table, and the table before the fixture whose
    // database it reads.
    grid.reset();
    items.reset();
    f.reset();
    // The font factor is shared beyond a single grid. Resetting it here, not in the test that
    // changes it, also covers a test that returns early on a failed check.
    ui::setFontFactor(1.0);
}

void tst_DataGrid::currentRowFollowsBothWays()
{
    QAbstractItemModelTester tester(
        grid->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(grid->currentIndex().row(), 0);
    // ItemID 25 stands in row 24, so a move made on the table must show up as the grid's current
    // and selected row.
    QVERIFY(items->locate(QStringLiteral("ItemID"), 25));
    QCOMPARE(grid->currentIndex().row(), 24);
    QVERIFY(grid->selectionModel()->isRowSelected(24, QModelIndex()));
    grid->setFocus();
    QTest::keyClick(grid.get(), Qt::Key_Up);
    QCOMPARE(items->recNo(), 23);
    QCOMPARE(items->asInteger(QStringLiteral("ItemID")), 24);
    // Two rows above the current row 23 is row 21, which holds ItemID 22. Choosing a row close to
    // the current one keeps the click inside the visible part of the grid.
    const QRect cell = grid->visualRect(grid->model()->index(grid->currentIndex().row() - 2, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(items->asInteger(QStringLiteral("ItemID")), 22);
    // Only items 29 and 30 pass the filter. Which of them becomes current is left open; grid and
    // table just have to agree.
    items->setFilter(QStringLiteral("(ItemID > 28)"));
    items->setFiltered(true);
    QCOMPARE(grid->model()->rowCount(), 2);
    QCOMPARE(grid->currentIndex().row(), items->recNo());
}

void tst_DataGrid::keysReachTheHooks()
{
    QSignalSpy activated(grid.get(), &ui::DataGrid::rowActivated);
    QSignalSpy inserted(grid.get(), &ui::DataGrid::insertRowRequested);
    QSignalSpy deleted(grid.get(), &ui::DataGrid::deleteRowRequested);
    QSignalSpy paged(grid.get(), &ui::DataGrid::pageDownPressed);
    QSignalSpy back(grid.get(), &ui::DataGrid::backtabPressed);
    // With the default enter mode, Return activates the row instead of moving to another column.
    QTest::keyClick(grid.get(), Qt::Key_Return);
    QTest::keyClick(grid.get(), Qt::Key_Insert, Qt::ControlModifier);
    QTest::keyClick(grid.get(), Qt::Key_Delete, Qt::ControlModifier);
    QTest::keyClick(grid.get(), Qt::Key_PageDown);
    QTest::keyClick(grid.get(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(activated.count(), 1);
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(deleted.count(), 1);
    QCOMPARE(paged.count(), 1);
    QCOMPARE(back.count(), 1);
    QVERIFY(items->recNo() > 0); // Page Down still paged
    int seen = 0;
    // The hook sees the key before the grid acts on it, and returning true swallows it. Return
    // thus raises seen to 1 while activated stays at 1.
    grid->keyHook = [&](QKeyEvent* e) {
        ++seen;
        return e->key() == Qt::Key_Return;
    };
    QTest::keyClick(grid.get(), Qt::Key_Return);
    QCOMPARE(seen, 1);
    QCOMPARE(activated.count(), 1); // consumed by the hook
    // A double click activates the row as Return does, and it does not pass through the key hook.
    QTest::mouseDClick(
        grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->currentIndex()).center());
    QCOMPARE(activated.count(), 2);
}

void tst_DataGrid::enterMovesToNextColumnWhenEditable()
{
    grid->setReadOnly(false);
    grid->setEnterMode(ui::DataGrid::EnterMode::NextColumn);
    grid->setCurrentIndex(grid->model()->index(0, 0));
    QTest::keyClick(grid.get(), Qt::Key_Return);
    QCOMPARE(grid->currentIndex().column(), 1);
    QTest::keyClick(grid.get(), Qt::Key_Return);
    QCOMPARE(grid->currentIndex().column(), 2);
}

namespace {

/** A grid rows are entered in, with a box before it that Shift+Tab goes back to. */
struct EntryWindow {
    // Must stay the first member: the box and the grid are created as its children, and it deletes
    // them when it is destroyed.
    QWidget window;
    QLineEdit* before = new QLineEdit(&window);
    ui::DataGrid* grid = new ui::DataGrid(&window);

    explicit EntryWindow(db::Dataset& rows)
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        layout->addWidget(grid);
        grid->setDataset(rows);
        grid->addColumn(QStringLiteral("ItemNo"), QStringLiteral("Item no."), 80);
        grid->addColumn(QStringLiteral("ItemDescription"), QStringLiteral("Description"), 200);
        grid->addColumn(QStringLiteral("UnitPrice"), QStringLiteral("Unit Price"), 90);
        grid->setReadOnly(false);
        grid->setEnterMode(ui::DataGrid::EnterMode::NextColumn);
        // Enter past the last column lands in column 1 of the next row, passing over the item
        // number in column 0.
        grid->setWrapColumn(1);
        grid->setBacktabTarget(before);
        window.resize(420, 300);
        window.show();
        window.activateWindow();
    }
};

} // namespace

void tst_DataGrid::entryKeysWalkTheRows_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("wantRow"); // -1: the focus went to the box before the grid
    QTest::addColumn<int>("wantColumn");
    QTest::addColumn<int>("appends");
    // Each line gives the key, its modifiers, the starting cell, the expected cell and the number
    // of append requests. Here Return in cell (4, 0) moves to (4, 1).
    QTest::newRow("enter-next-column") << int(Qt::Key_Return) << 0 << 4 << 0 << 4 << 1 << 0;
    QTest::newRow("enter-last-column-to-next-row-wrap-column")
        << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 4 << 2 << 5 << 1 << 0;
    // Row 29 is the last of thirty. Nothing answers the request for a new row in this test, so the
    // current cell stays at (29, 2).
    QTest::newRow("enter-past-last-row-appends") << int(Qt::Key_Return) << 0 << 29 << 2 << 29 << 2
                                                 << 1;
    QTest::newRow("page-down-appends-instead-of-paging")
        << int(Qt::Key_PageDown) << 0 << 3 << 1 << 3 << 1 << 1;
    // The wanted column is not read here, since the test returns once it has checked the focus.
    QTest::newRow("shift-tab-in-first-cell-goes-back")
        << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << 0 << 0 << -1 << 0 << 0;
    QTest::newRow("ctrl-enter-not-a-move") << int(Qt::Key_Return) << int(Qt::ControlModifier) << 2
                                           << 1 << 2 << 1 << 0;
}

void tst_DataGrid::entryKeysWalkTheRows()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, wantRow);
    QFETCH(int, wantColumn);
    QFETCH(int, appends);
    // Leaves the window's grid as the only one following the table.
    grid.reset();
    EntryWindow w(*items);
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    QSignalSpy appended(w.grid, &ui::DataGrid::appendRowRequested);
    w.grid->setFocus();
    // Moving the grid's current cell moves the table's cursor too, so the key starts from the same
    // row in both.
    w.grid->setCurrentIndex(w.grid->model()->index(row, column));
    QTest::keyClick(w.grid, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(appended.count(), appends);
    if (wantRow < 0) {
        QCOMPARE(QApplication::focusWidget(), w.before);
        return;
    }
    QCOMPARE(w.grid->currentIndex().row(), wantRow);
    QCOMPARE(w.grid->currentIndex().column(), wantColumn);
    QCOMPARE(items->recNo(), wantRow);
}

void tst_DataGrid::escapeUndoesTheRowAndLeavingIsTold()
{
    grid.reset();
    EntryWindow w(*items);
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    QSignalSpy left(w.grid, &ui::DataGrid::left);
    QSignalSpy doubleClicked(w.grid, &ui::DataGrid::cellDoubleClicked);
    w.grid->setFocus();
    w.grid->setCurrentIndex(w.grid->model()->index(2, 1));
    // The edit is begun on the table, so no cell editor is open and Escape goes to the grid
    // itself.
    items->edit();
    items->field(QStringLiteral("ItemDescription")).setAsString(QStringLiteral("changed"));
    QTest::keyClick(w.grid, Qt::Key_Escape);
    QCOMPARE(items->state(), db::Dataset::State::Browse);
    QCOMPARE(items->asString(QStringLiteral("ItemDescription")), QStringLiteral("Item 3"));
    QCOMPARE(left.count(), 0);
    QTest::mouseDClick(w.grid->viewport(), Qt::LeftButton, {},
        w.grid->visualRect(w.grid->currentIndex()).center());
    QCOMPARE(doubleClicked.count(), 1);
    QCOMPARE(QApplication::focusWidget(), w.grid); // no cell opened
    // Moving the focus to the box outside the grid is what counts as leaving; the Escape before it
    // did not.
    w.before->setFocus(Qt::MouseFocusReason);
    QCOMPARE(left.count(), 1);
}

void tst_DataGrid::columnsScaleWithFontFactor()
{
    ui::setFontFactor(1.25);
    ui::DataGrid scaled;
    scaled.setDataset(*items);
    // The factor was set before this grid was made. The shared grid got its columns at factor 1.0
    // and keeps 80 + 200 + 90 = 370.
    scaled.addColumn(QStringLiteral("ItemNo"), QStringLiteral("Item no."), 81);
    QCOMPARE(scaled.columnWidth(0), 101); // 81 × 1.25 = 101.25, rounded
    QCOMPARE(ui::scaledRound(16), 20);
    // 99 × 1.25 = 123.75, cut to 123 where rounding would give 124.
    QCOMPARE(ui::scaledTrunc(99), 123);
    QCOMPARE(grid->totalColumnWidth(), 370);
    QCOMPARE(grid->rowsHeight(12), 12 * grid->verticalHeader()->defaultSectionSize());
}

void tst_DataGrid::typingInACellEditsAndMovingStores()
{
    grid->setReadOnly(false);
    grid->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(grid.get()));
    QAbstractItemModelTester tester(
        grid->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 1));
    // Keys go to the widget that holds the focus inside the viewport if there is one, otherwise to
    // the grid.
    QTest::keyClicks(grid->viewport()->focusWidget() ? grid->viewport()->focusWidget() : grid.get(),
        QStringLiteral("Z"));
    QWidget* editor = QApplication::focusWidget();
    QVERIFY(editor && editor != grid.get());
    QTest::keyClick(editor, Qt::Key_Return); // commits the cell (queued by the delegate)
    QTRY_COMPARE(items->state(), db::Dataset::State::Edit);
    // The model already shows the new text although the row is still in edit and not yet stored.
    QCOMPARE(grid->model()->index(0, 1).data().toString(), QStringLiteral("Z"));
    QTest::keyClick(grid.get(), Qt::Key_Down); // leaving the row stores it
    QCOMPARE(items->state(), db::Dataset::State::Browse);
    QCOMPARE(grid->currentIndex().row(), items->recNo());
    QCOMPARE(grid->currentIndex().column(), 1);
    // A second table reads the row for itself, so this proves the text was stored and not just
    // held in the first table's edit buffer.
    db::Table check(*f->tdb, QStringLiteral("Item"));
    check.open();
    QVERIFY(check.locate(QStringLiteral("ItemID"), 1));
    QCOMPARE(check.asString(QStringLiteral("ItemDescription")), QStringLiteral("Z"));
}

// Supplies a main with a QApplication, which widgets need. The moc file is included below because
// the Q_OBJECT class is declared in this source file.
QTEST_MAIN(tst_DataGrid)
#include "tst_DataGrid.moc"
