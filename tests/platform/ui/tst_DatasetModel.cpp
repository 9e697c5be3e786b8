/*
 * Checks ui::DatasetModel as a table model over a db::Table: the texts it shows, the way it
 * follows the table through filters, edits and inserts, and the way it writes cells back. init
 * gives each test three items sorted by ItemNo and five columns; a test then changes the table or
 * the model and reads the other side. The tests on big lists add 16000 rows by SQL and make the
 * table read again, because the model may then start from an estimated row count that has to
 * settle on the true end. Several tests keep a QAbstractItemModelTester attached, which fails the
 * test when the model's signals and row counts do not fit together.
 */
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Format.h"
#include "tests/platform/ui/UiFixture.h"

#include <QAbstractItemModelTester>
#include <QHash>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

namespace {

/** Drags the view's scroll bar to its end until the end no longer moves (a few turns). */
void scrollToTheEnd(QTableView& view)
{
    // No row count equals -1, so the first round always runs.
    int rows = -1;
    // Stops after a round that leaves the row count unchanged, and after ten rounds at the latest,
    // so a count that keeps moving cannot hang the test.
    for (int round = 0; round < 10 && view.model()->rowCount() != rows; ++round) {
        rows = view.model()->rowCount();
        // Handling events between scrolls lets rows arrive and the view lay them out, which can
        // move the bottom further down; hence several turns before the count is compared again.
        for (int turn = 0; turn < 3; ++turn) {
            view.scrollToBottom();
            QCoreApplication::processEvents();
        }
    }
}

} // namespace

class tst_DatasetModel : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void testerSurvivesDatasetChanges();
    void displayTexts_data();
    void displayTexts();
    void lookupColumn();
    void lookupColumnTakesTheFormat();
    void editedRowShowsBuffer();
    void emptyAndClosed();
    void newRowIsAnExtraLastRow();
    void setDataEditsTheRow();
    void keptColumnReadsAndWritesBesideTheDataset();
    void bigListEndsOnItsTrueLastRow_data();
    void bigListEndsOnItsTrueLastRow();
    void estimateBeyondTheRowsEndsOnTheTrueLastRow_data();
    void estimateBeyondTheRowsEndsOnTheTrueLastRow();
    void lookupsReadTogetherShowEachRowsOwn();
    void searchDeepInABigListShowsItsRow();

private:
    // The model comes last because it points to both tables; in reverse order it is destroyed
    // before them, and they before the fixture.
    std::unique_ptr<UiFixture> f;
    std::unique_ptr<db::Table> items;
    std::unique_ptr<db::Table> types;
    std::unique_ptr<ui::DatasetModel> model;
    /** To the last row as a user goes there: the view scrolled down to its end (the end may
     *  move as the estimated rows come and are then counted), or Ctrl+End on the cursor; the
     *  last row, `lastNo`, then stands last of `rows`. */
    void goToTheEnd(bool byView, int rows, const QString& lastNo);
};

void tst_DatasetModel::init()
{
    f = std::make_unique<UiFixture>();
    PANTRIO_REQUIRE_DB(f->tdb);
    f->createTables();
    // The three prices are positive, negative and zero, to cover each form of the money format.
    // The item numbers rise with the ids, so zero-based row r holds ItemID r + 1 until a test
    // changes the order.
    f->addItem(1, QStringLiteral("100"), QStringLiteral("Soup"), 1, 1234.5);
    f->addItem(2, QStringLiteral("101"), QStringLiteral("Bread"), 2, -2.25);
    f->addItem(3, QStringLiteral("102"), QStringLiteral("Apples"), 9, 0);
    items = std::make_unique<db::Table>(*f->tdb, QStringLiteral("Item"));
    items->setIndexName(QStringLiteral("ItemNo"));
    items->open();
    types = std::make_unique<db::Table>(*f->tdb, QStringLiteral("ItemType"));
    types->open();
    model = std::make_unique<ui::DatasetModel>(items.get());
    // The tests address columns by position: 0 item number, 1 price, 2 date added, 3 suspended, 4
    // type name.
    model->addColumn(QStringLiteral("ItemNo"), QStringLiteral("Item no."));
    model->addColumn(
        QStringLiteral("UnitPrice"), QStringLiteral("Unit Price"), 80, ui::Formats::Money);
    model->addColumn(
        QStringLiteral("Added"), QStringLiteral("Added"), 80, ui::Formats::HistoryDate);
    model->addColumn(QStringLiteral("Suspended"), QStringLiteral("Suspended"));
    // The item's ItemTypeID is looked for in the key field of types, and TypeName of the row found
    // is shown.
    model->addLookupColumn(QStringLiteral("ItemTypeID"), QStringLiteral("Type"), *types,
        QStringLiteral("ItemTypeID"), QStringLiteral("TypeName"));
}

void tst_DatasetModel::cleanup()
{
    // The model goes before the two tables it reads, and the fixture with the database goes last.
    model.reset();
    items.reset();
    types.reset();
    f.reset();
}

void tst_DatasetModel::testerSurvivesDatasetChanges()
{
    QAbstractItemModelTester tester(
        model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model->rowCount(), 3);
    // Only Soup has type 1, so one row is left.
    items->setFilter(QStringLiteral("(ItemTypeID = 1)"));
    items->setFiltered(true);
    QCOMPARE(model->rowCount(), 1);
    items->setFiltered(false);
    // Ordered by description the rows are Apples, Bread, Soup, so the first one shows number 102.
    items->setIndexName(QStringLiteral("ITEMDESCRIPTION1"));
    QCOMPARE(model->data(model->index(0, 0)).toString(), QStringLiteral("102"));
    // The table is still ordered by description here. The checks that follow compare only row
    // counts, so it does not matter where the new row lands or which row is first when one is
    // removed.
    items->append();
    items->field("ItemID").setAsInteger(4);
    items->field("ItemNo").setAsString(QStringLiteral("099"));
    items->post();
    QCOMPARE(model->rowCount(), 4);
    items->first();
    items->remove();
    QCOMPARE(model->rowCount(), 3);
    items->refresh();
    // A closed table must leave the model with no rows, and opening it again must bring them back
    // without a new model.
    items->close();
    QCOMPARE(model->rowCount(), 0);
    items->open();
    QCOMPARE(model->rowCount(), 3);
}

void tst_DatasetModel::displayTexts_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("expected");
    // Rows are in ItemNo order, so rows 0, 1 and 2 are Soup, Bread and Apples with prices 1234.5,
    // -2.25 and 0.
    QTest::newRow("money") << 0 << 1 << "1,234.50";
    QTest::newRow("money-negative") << 1 << 1 << "(2.25)";
    QTest::newRow("money-zero") << 2 << 1 << "0.00";
    QTest::newRow("date") << 0 << 2 << "01 Mar 26";
    QTest::newRow("boolean-false") << 0 << 3 << "False";
    QTest::newRow("boolean-true") << 1 << 3 << "True";
}

void tst_DatasetModel::displayTexts()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, expected);
    QCOMPARE(model->data(model->index(row, column)).toString(), expected);
    // The alignment may carry a vertical flag as well, so it is masked before the comparison. It
    // is taken from the price column whatever column the data line names.
    QCOMPARE(model->data(model->index(row, 1), Qt::TextAlignmentRole).value<Qt::Alignment>()
            & Qt::AlignRight,
        Qt::AlignRight);
}

void tst_DatasetModel::lookupColumnTakesTheFormat()
{
    // A second cursor on the item table itself serves as lookup source: each row finds its own
    // ItemID there and shows that row's price.
    db::Table prices(*f->tdb, QStringLiteral("Item"));
    prices.open();
    ui::DatasetModel::Column price;
    price.field = QStringLiteral("ItemID");
    price.title = QStringLiteral("Price");
    // The format applies to the value looked up, not to the ItemID that the column is bound to.
    price.format = ui::Formats::Money;
    price.lookupDataset = &prices;
    price.lookupKeyField = QStringLiteral("ItemID");
    price.lookupResultField = QStringLiteral("UnitPrice");
    const int c = model->addColumn(price);
    QCOMPARE(model->data(model->index(0, c)).toString(), QStringLiteral("1,234.50"));
    QCOMPARE(model->data(model->index(1, c)).toString(), QStringLiteral("(2.25)"));
    // Read again, the lookup shows the new value.
    db::Table t(*f->tdb, QStringLiteral("Item"));
    t.open();
    QVERIFY(t.locate(QStringLiteral("ItemID"), 1));
    t.edit();
    t.field(QStringLiteral("UnitPrice")).setAsCurrency(db::Currency::fromDouble(7));
    t.post();
    // The new price was written through another table, and prices still holds what it read before.
    // The old text stays until prices is refreshed.
    QCOMPARE(model->data(model->index(0, c)).toString(), QStringLiteral("1,234.50"));
    prices.refresh();
    QCOMPARE(model->data(model->index(0, c)).toString(), QStringLiteral("7.00"));
}

void tst_DatasetModel::lookupColumn()
{
    QCOMPARE(model->data(model->index(0, 4)).toString(), QStringLiteral("Meals"));
    QCOMPARE(model->data(model->index(1, 4)).toString(), QStringLiteral("Supplies"));
    QVERIFY(model->data(model->index(2, 4)).toString().isEmpty()); // type 9 does not exist
    // The value role gives the key stored in the item, 1, while the display role gives the name
    // found for it.
    QCOMPARE(model->data(model->index(0, 4), ui::DatasetModel::ValueRole).toInt(), 1);
    // A renamed type shows once the lookup cursor is read again.
    db::Table t(*f->tdb, QStringLiteral("ItemType"));
    t.open();
    QVERIFY(t.locate(QStringLiteral("ItemTypeID"), 1));
    t.edit();
    t.field("TypeName").setAsString(QStringLiteral("Dinners"));
    t.post();
    t.close();
    // The rename was made through a separate table, so types has to read again before the model
    // can show it.
    types->refresh();
    QCOMPARE(model->data(model->index(0, 4)).toString(), QStringLiteral("Dinners"));
    QCOMPARE(model->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Type"));
}

void tst_DatasetModel::editedRowShowsBuffer()
{
    QAbstractItemModelTester tester(
        model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(items->moveTo(1));
    // Created before the edit begins, so it catches a change signalled by the edit or by the field
    // assignment.
    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
    items->edit();
    items->field("ItemNo").setAsString(QStringLiteral("X"));
    QVERIFY(!changed.isEmpty());
    QCOMPARE(model->data(model->index(1, 0)).toString(), QStringLiteral("X"));
    // Cancelling drops the buffer, and the row shows its stored number again.
    items->cancel();
    QCOMPARE(model->data(model->index(1, 0)).toString(), QStringLiteral("101"));
}

void tst_DatasetModel::newRowIsAnExtraLastRow()
{
    QAbstractItemModelTester tester(
        model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Counts full resets. A reset makes views lose their selection and current cell, so a plain
    // edit and its cancel must not cause one.
    QSignalSpy resets(model.get(), &QAbstractItemModel::modelReset);
    QVERIFY(items->moveTo(1));
    items->edit(); // an edit changes no row: no reset
    items->cancel();
    QCOMPARE(resets.count(), 0);
    // The row being entered stands after the three stored ones, at row 3, and becomes the current
    // row.
    items->append();
    QCOMPARE(model->rowCount(), 4);
    QCOMPARE(model->currentRow(), 3);
    // 050 sorts before 100, yet the row stays last while it is being entered; it moves to its
    // sorted place only once it is posted.
    items->field("ItemNo").setAsString(QStringLiteral("050"));
    QCOMPARE(model->data(model->index(3, 0)).toString(), QStringLiteral("050"));
    QCOMPARE(model->data(model->index(1, 0)).toString(), QStringLiteral("101")); // untouched
    // Writing through the model into the new row must go into the insert already under way and not
    // begin an edit of a stored row.
    QVERIFY(model->setData(model->index(3, 1), 5.5));
    QCOMPARE(items->state(), db::Dataset::State::Insert); // still the same new row
    items->field("ItemID").setAsInteger(9);
    items->post();
    QCOMPARE(model->rowCount(), 4);
    QCOMPARE(model->data(model->index(0, 0)).toString(), QStringLiteral("050")); // in its place
    // The current row follows the posted record from row 3 to row 0.
    QCOMPARE(model->currentRow(), 0);
    // An append that is cancelled takes its extra row away again, so the count returns to 4.
    items->append();
    items->cancel();
    QCOMPARE(model->rowCount(), 4);
}

void tst_DatasetModel::emptyAndClosed()
{
    items->close();
    // Built while the table is closed, to show that the model picks up the opening by itself later
    // on.
    ui::DatasetModel closed(items.get());
    closed.addColumn(QStringLiteral("ItemNo"), QStringLiteral("Item no."));
    QAbstractItemModelTester tester(
        &closed, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(closed.rowCount(), 0);
    // With no rows index(0, 0) is an invalid index, and data must answer it with an invalid value.
    QVERIFY(!closed.data(closed.index(0, 0)).isValid());
    items->open();
    QCOMPARE(closed.rowCount(), 3);
    QCOMPARE(closed.findRow(QStringLiteral("ItemNo"), QStringLiteral("102")), 2);
    // A row is found by its whole value: 10 is only the beginning of all three numbers, so the
    // answer is -1.
    QCOMPARE(closed.findRow(QStringLiteral("ItemNo"), QStringLiteral("10")), -1);
}

void tst_DatasetModel::setDataEditsTheRow()
{
    QVERIFY(model->flags(model->index(0, 0)) & Qt::ItemIsEditable);
    QVERIFY(!(model->flags(model->index(0, 4)) & Qt::ItemIsEditable)); // lookup columns are not
    // Writing to a row other than the current one first moves the table's cursor there and puts
    // that row into edit. The value is stored only by the post below.
    QVERIFY(model->setData(model->index(2, 0), QStringLiteral("777")));
    QCOMPARE(items->state(), db::Dataset::State::Edit);
    QCOMPARE(items->recNo(), 2);
    items->post();
    // Reads through a separate table, so the number must really have been stored, and in item 3.
    db::Table check(*f->tdb, QStringLiteral("Item"));
    check.open();
    QVERIFY(check.locate(QStringLiteral("ItemNo"), QStringLiteral("777")));
    QCOMPARE(check.asInteger(QStringLiteral("ItemID")), 3);
    // Read-only mode refuses the write even in a column that could be edited before.
    model->setReadOnly(true);
    QVERIFY(!model->setData(model->index(0, 0), QStringLiteral("1")));
}

void tst_DatasetModel::keptColumnReadsAndWritesBesideTheDataset()
{
    // Values a screen keeps by ItemID, shown and written through the model.
    QHash<int, QString> kept { { 2, QStringLiteral("two") } };
    // This column has no field in the table; its own functions supply and take the values.
    ui::DatasetModel::Column c;
    c.field = QStringLiteral("Kept");
    c.title = QStringLiteral("Kept");
    // Called with a row number, which need not be the table's current row, so the id is fetched
    // through the model. A row without a kept value gives an invalid variant and shows as empty
    // text.
    c.read = [&](int row) -> QVariant {
        const int id = model->value(row, QStringLiteral("ItemID")).toInt();
        return kept.contains(id) ? QVariant(kept.value(id)) : QVariant();
    };
    // Applies to the display text only: the value role still gives "two" where the cell shows
    // "TWO".
    c.show = [](const QVariant& v) { return v.toString().toUpper(); };
    const int col = model->addColumn(c);
    QAbstractItemModelTester tester(
        model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QStringList shown;
    for (int r = 0; r < model->rowCount(); ++r)
        shown << model->index(r, col).data().toString();
    QCOMPARE(shown, (QStringList { "", "TWO", "" })); // by ItemNo: Soup, Bread, Apples
    QCOMPARE(model->index(1, col).data(ui::DatasetModel::ValueRole).toString(), "two");
    // Without a write it is read-only; with one, a write puts the row into edit first.
    QVERIFY(!(model->flags(model->index(0, col)) & Qt::ItemIsEditable));
    QVERIFY(!model->setData(model->index(0, col), QStringLiteral("x")));
    // The function receives the value but no row. It can take the id from the table because the
    // model has already moved the cursor to the row and put it into edit.
    model->column(col).write = [&](const QVariant& v) {
        QCOMPARE(items->state(), db::Dataset::State::Edit);
        kept.insert(items->asInteger(QStringLiteral("ItemID")), v.toString());
    };
    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
    QVERIFY(model->flags(model->index(2, col)) & Qt::ItemIsEditable);
    // Row 2 is item 3, so "three" is kept under key 3 and reads back as "THREE".
    QVERIFY(model->setData(model->index(2, col), QStringLiteral("three")));
    QCOMPARE(kept.value(3), QStringLiteral("three"));
    QCOMPARE(items->recNo(), 2);
    QVERIFY(!changed.isEmpty());
    QCOMPARE(model->index(2, col).data().toString(), QStringLiteral("THREE"));
    // Ends the edit that the write began.
    items->cancel();
}

// The tests defined further down run as well, since QtTest finds them through the private slots
// declared in the class.
QTEST_MAIN(tst_DatasetModel)
#include "tst_DatasetModel.moc"

void tst_DatasetModel::bigListEndsOnItsTrueLastRow_data()
{
    // With all rows the count is 3 + 16000 = 16003. The generated type is 1 for odd numbers and 2
    // for even ones, so the filter keeps 8000 of them plus Soup, 8001 in all, and the last one
    // kept is number 15999.
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("byView"); // scrolled to the end in a view, or last() on the cursor
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("lastNo");
    // 16000 rows more, of types 1 and 2 in turn, numbered after the three of init().
    QTest::newRow("filtered, scrolled") << QStringLiteral("(ItemTypeID = 1)") << true << 8001
                                        << QStringLiteral("Z115999");
    QTest::newRow("filtered, last") << QStringLiteral("(ItemTypeID = 1)") << false << 8001
                                    << QStringLiteral("Z115999");
    QTest::newRow("all, scrolled") << QString() << true << 16003 << QStringLiteral("Z116000");
    QTest::newRow("all, last") << QString() << false << 16003 << QStringLiteral("Z116000");
}

void tst_DatasetModel::bigListEndsOnItsTrueLastRow()
{
    QFETCH(QString, filter);
    QFETCH(bool, byView);
    QFETCH(int, rows);
    QFETCH(QString, lastNo);
    {
        // The block ends the transaction's life before the table reads the new rows.
        db::Transaction txn(*f->tdb);
        // Ids start at 11, clear of the first three. The letter Z sorts after the digits, and
        // adding 100000 gives every number six digits, so text order equals numeric order. The
        // doubled percent sign becomes a single one, the remainder operator, before the statement
        // runs.
        f->tdb->exec(QStringLiteral(
            "INSERT INTO \"Item\" (\"ItemID\", \"ItemNo\", \"ItemDescription\", \"ItemTypeID\") "
            "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 16000) "
            "SELECT x + 10, 'Z' || CAST(100000 + x AS VARCHAR(20)), 'Item', 2 - x %% 2 FROM c")
                         .replace(QLatin1String("%%"), QLatin1String("%")));
        txn.commit();
    }
    if (!filter.isEmpty()) {
        items->setFilter(filter);
        items->setFiltered(true);
    } else {
        // The rows were inserted by SQL and not through this table, so it has to read again to see
        // them.
        items->refresh();
    }
    // Asks only for some rows, since the count may still be an estimate at this point.
    QVERIFY(model->rowCount() > 0);
    goToTheEnd(byView, rows, lastNo);
    // A failed check inside goToTheEnd returns from that method only, so the caller must test for
    // failure and stop as well.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(model->index(rows - 1, 0).data().toString(), lastNo);
    // One past the last row must not exist, or the list would end in rows that are not there.
    QVERIFY(!model->index(rows, 0).isValid());
}

void tst_DatasetModel::goToTheEnd(bool byView, int rows, const QString& lastNo)
{
    if (byView) {
        QTableView view;
        view.setModel(model.get());
        view.resize(400, 300);
        view.show();
        scrollToTheEnd(view);
        QCOMPARE(model->rowCount(), rows);
        // A point just above the lower edge of the viewport. Once the view is scrolled to its end,
        // the row under it must be the true last one, not an empty estimated one.
        const QModelIndex bottom = view.indexAt(QPoint(1, view.viewport()->height() - 2));
        QVERIFY(bottom.isValid());
        QCOMPARE(bottom.row(), rows - 1);
        QCOMPARE(bottom.data().toString(), lastNo);
    } else {
        items->last();
        // Gives the model the chance to finish work left to the event loop before its rows are
        // counted.
        QCoreApplication::processEvents();
        QCOMPARE(model->rowCount(), rows);
        QCOMPARE(model->currentRow(), rows - 1);
        // Model and cursor are checked separately: the cursor must stand on the last record, and
        // the model must give it the last row number.
        QCOMPARE(items->field("ItemNo").asString(), lastNo);
    }
}

void tst_DatasetModel::estimateBeyondTheRowsEndsOnTheTrueLastRow_data()
{
    QTest::addColumn<int>("deleted"); // of the 16000 added, from the 2001st on
    QTest::addColumn<bool>("byView"); // scrolled to the end in a view, or last() on the cursor
    // The estimate still says about 16000: fewer rows than an exact count's bound, or more.
    QTest::newRow("fewer than the bound, scrolled") << 12000 << true;
    QTest::newRow("fewer than the bound, last") << 12000 << false;
    QTest::newRow("still many, scrolled") << 4000 << true;
    QTest::newRow("still many, last") << 4000 << false;
}

void tst_DatasetModel::estimateBeyondTheRowsEndsOnTheTrueLastRow()
{
    QFETCH(int, deleted);
    QFETCH(bool, byView);
    {
        db::Transaction txn(*f->tdb);
        f->tdb->exec(QStringLiteral(
            "INSERT INTO \"Item\" (\"ItemID\", \"ItemNo\", \"ItemDescription\", \"ItemTypeID\") "
            "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 16000) "
            "SELECT x + 10, 'Z' || CAST(100000 + x AS VARCHAR(20)), 'Item', 1 FROM c"));
        txn.commit();
    }
    // On PostgreSQL the planner's row figures come from ANALYZE. It runs before the deletion so
    // that they describe the full table.
    if ((TestDatabase::backendName() == QLatin1String("postgres")))
        f->tdb->exec(QStringLiteral("ANALYZE \"Item\""));
    // Rows go from the middle of the table: the row ids' span, and the planner's figures until
    // the server analyses the table again, still say 16003.
    f->tdb->exec(QStringLiteral("DELETE FROM \"Item\" WHERE \"ItemID\" > 2010 AND \"ItemID\" <= %1")
                     .arg(2010 + deleted));
    const int rows = 16003 - deleted;
    items->refresh();
    // If the model began with the true count, the rest would prove nothing about correcting an
    // estimate. PostgreSQL is left out of this check.
    if (!(TestDatabase::backendName() == QLatin1String("postgres")))
        QVERIFY(model->rowCount() != rows); // the estimate, not the count
    goToTheEnd(byView, rows, QStringLiteral("Z116000"));
    if (QTest::currentTestFailed())
        return;
    // The rows before the gap and after it stand where they are.
    QCOMPARE(model->index(3 + 1999, 0).data().toString(), QStringLiteral("Z102000"));
    // Row 2003 is the first one after the gap. The number is padded to five digits: 2001 + 4000 =
    // 6001 gives Z106001, and 2001 + 12000 = 14001 gives Z114001.
    QCOMPARE(model->index(3 + 2000, 0).data().toString(),
        QStringLiteral("Z1%1").arg(2001 + deleted, 5, 10, QLatin1Char('0')));
    QCOMPARE(model->index(rows - 1, 0).data().toString(), QStringLiteral("Z116000"));
    QVERIFY(!model->index(rows, 0).isValid());
}

void tst_DatasetModel::lookupsReadTogetherShowEachRowsOwn()
{
    // 90 items more, of types 1, 2, 7 (which no type row has) and none in turn.
    {
        db::Transaction txn(*f->tdb);
        // The CASE has no ELSE, so a remainder of 3 leaves the type null.
        f->tdb->exec(QStringLiteral(
            "INSERT INTO \"Item\" (\"ItemID\", \"ItemNo\", \"ItemDescription\", \"ItemTypeID\") "
            "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 90) "
            "SELECT x + 10, 'L' || CAST(100 + x AS VARCHAR(20)), 'Item', "
            "CASE x %% 4 WHEN 0 THEN 1 WHEN 1 THEN 2 WHEN 2 THEN 7 END FROM c")
                         .replace(QLatin1String("%%"), QLatin1String("%")));
        txn.commit();
    }
    items->refresh();
    // A second column over the same lookup and keys: read by the same reading.
    const int typeNo = model->addLookupColumn(QStringLiteral("ItemTypeID"),
        QStringLiteral("Type no."), *types, QStringLiteral("ItemTypeID"),
        QStringLiteral("ItemTypeID"));
    const QHash<int, QString> names { { 1, QStringLiteral("Meals") },
        { 2, QStringLiteral("Supplies") } };
    // The expected texts come from the row's own ItemTypeID, so a result handed to the wrong row
    // is noticed. Unknown and null types must both show empty text.
    const auto check = [&](int row) {
        const QVariant type = model->value(row, QStringLiteral("ItemTypeID"));
        const bool known = !type.isNull() && names.contains(type.toInt());
        QCOMPARE(model->index(row, 4).data().toString(),
            known ? names.value(type.toInt()) : QString());
        QCOMPARE(model->index(row, typeNo).data().toString(),
            known ? type.toString() : QString());
    };
    QCOMPARE(model->rowCount(), 93);
    // From the middle first (the rows after it are looked up with it), then from the top.
    for (int row = 50; row < 93; ++row)
        check(row);
    for (int row = 0; row < 93; ++row)
        check(row);
    // A renamed type shows under its new name in every row.
    QVERIFY(types->locate(QStringLiteral("ItemTypeID"), 2));
    types->edit();
    types->field("TypeName").setAsString(QStringLiteral("Stores"));
    types->post();
    int renamed = 0;
    for (int row = 0; row < 93; ++row) {
        if (model->value(row, QStringLiteral("ItemTypeID")).toInt() == 2) {
            QCOMPARE(model->index(row, 4).data().toString(), QStringLiteral("Stores"));
            ++renamed;
        }
    }
    // Of the 90 rows those with remainder 1, from 1 to 89, have type 2: 23 rows, and Bread makes
    // 24. The check makes sure the loop compared a good number of rows.
    QVERIFY(renamed > 20);
}

void tst_DatasetModel::searchDeepInABigListShowsItsRow()
{
    {
        db::Transaction txn(*f->tdb);
        f->tdb->exec(QStringLiteral(
            "INSERT INTO \"Item\" (\"ItemID\", \"ItemNo\", \"ItemDescription\", \"ItemTypeID\") "
            "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 16000) "
            "SELECT x + 10, 'Z' || CAST(100000 + x AS VARCHAR(20)), 'Item', 1 FROM c"));
        txn.commit();
    }
    items->refresh();
    // Taken before any move down the list, to show that the model starts with fewer rows than the
    // table has.
    const int shown = model->rowCount();
    QVERIFY(shown < 16003); // an estimate, shown in part
    // A search lands on a row far below the rows shown: the grid shows it where it stands.
    QVERIFY(items->locate(QStringLiteral("ItemNo"), QStringLiteral("Z110000")));
    QCoreApplication::processEvents();
    // The three first items come before Z100001, so Z110000, the 10000th generated row, stands at
    // 3 + 9999 = 10002.
    QCOMPARE(model->currentRow(), 3 + 9999);
    QCOMPARE(model->index(3 + 9999, 0).data().toString(), QStringLiteral("Z110000"));
    QVERIFY(model->rowCount() > 3 + 9999);
    if (TestDatabase::backendName() == QLatin1String("sqlite")) {
        // All the estimated rows came (the span of the row ids), without counting them.
        bool exact = true;
        QCOMPARE(model->rowCount(), items->estimatedRecordCount(&exact));
        QVERIFY(!exact);
        // Showing a row deep in the list must not have cost a full count of the records.
        QVERIFY(!items->isRecordCountKnown());
    }
    // The end is still the true end.
    items->last();
    QCoreApplication::processEvents();
    // Going to the last record replaces the estimate with the true count, 3 + 16000, whose last
    // row number is 16002.
    QCOMPARE(model->rowCount(), 16003);
    QCOMPARE(model->currentRow(), 16002);
}
