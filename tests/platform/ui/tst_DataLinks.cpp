/*
 * Checks the links that tie Qt input widgets to the fields of a dataset, by typing, clicking and
 * moving the focus as a user would. init makes a new database with two items and cleanup drops it
 * again, so edits do not carry over from one test to the next. A test puts widgets in the shared
 * window, links them to the shared items cursor, then compares what the widget shows with what the
 * field holds. Typed text stays pending until the focus leaves or FieldLink::updateRecord is
 * called, while check boxes and radio buttons write at the click.
 */
#include "platform/db/EngineError.h"
#include "platform/ui/DataLinks.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Format.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/ScriptedPrompter.h"
#include "tests/platform/ui/UiFixture.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>

class tst_DataLinks : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void lineEditFollowsAndWrites();
    void refusedEditReverts();
    void numberBoxFormatsAndChecks_data();
    void numberBoxFormatsAndChecks();
    void integerBoxRefusesWhatItCannotHold_data();
    void integerBoxRefusesWhatItCannotHold();
    void fieldRefusalKeepsFocus();
    void checkBoxAndRadioGroupWriteAtOnce();
    void radioGroupOnCodes();
    void refusedChoiceShowsTheStoredOne();
    void memoWrittenByUpdateRecord();
    void lookupComboShowsChoosesAndClears();
    void readOnlyDataset();
    void dateSpinAndComboLinks();

private:
    // The cursors below are opened on this fixture's database, so it is declared before them and
    // goes last.
    std::unique_ptr<UiFixture> f;
    std::unique_ptr<db::Table> items;
    std::unique_ptr<db::Table> types;
    std::unique_ptr<QWidget> window;
    // Nothing is handed this object, yet the messages raised during a test are found in it, so it
    // has to exist before a link can raise one.
    std::unique_ptr<ui::ScriptedPrompter> prompter;
};

void tst_DataLinks::init()
{
    f = std::make_unique<UiFixture>();
    PANTRIO_REQUIRE_DB(f->tdb);
    // Small lock limits let refusedEditReverts, which runs into a lock held by a second cursor,
    // get its refusal quickly.
    f->tdb.session().lockRetryCount = 1;
    f->tdb.session().lockWaitMs = 1;
    f->createTables();
    // The arguments are id, number, description, type and price. Many tests depend on these
    // values, such as "Soup" with type 1 and price 1234.5 for the first record.
    f->addItem(1, QStringLiteral("100"), QStringLiteral("Soup"), 1, 1234.5);
    f->addItem(2, QStringLiteral("101"), QStringLiteral("Bread"), 2, 3);
    items = std::make_unique<db::Table>(*f->tdb, QStringLiteral("Item"));
    // Ordering by ItemNo makes "100" (Soup) the current record after open and "101" (Bread) the
    // one that next() reaches.
    items->setIndexName(QStringLiteral("ItemNo"));
    items->open();
    types = std::make_unique<db::Table>(*f->tdb, QStringLiteral("ItemType"));
    types->open();
    window = std::make_unique<QWidget>();
    // The window takes ownership of the layout. addTo calls window->layout() without a check, so
    // this has to come before the first widget.
    new QVBoxLayout(window.get());
    prompter = std::make_unique<ui::ScriptedPrompter>();
}

void tst_DataLinks::cleanup()
{
    // The order matters: the widgets go before the cursors their links refer to, and the cursors
    // before the fixture whose database they use. Resetting an empty pointer does nothing, so this
    // also works when init stopped early.
    window.reset();
    prompter.reset();
    items.reset();
    types.reset();
    f.reset();
}

// Makes a widget of type W as a child of the window and adds it to the layout. The window owns it,
// so the pointer is good until cleanup resets the window.
template <class W> W* addTo(QWidget* window)
{
    auto* w = new W(window);
    window->layout()->addWidget(w);
    return w;
}

/** A radio group of two buttons with the ids given, in the test window. */
struct TwoRadios {
    QButtonGroup* group;
    QRadioButton* first;
    QRadioButton* second;
};
TwoRadios twoRadios(QWidget* window, int firstID, int secondID)
{
    // A button group is no widget and takes no place in the layout. The window is its parent so
    // that it is deleted along with the buttons.
    auto* group = new QButtonGroup(window);
    auto* first = addTo<QRadioButton>(window);
    auto* second = addTo<QRadioButton>(window);
    // The ids matter to the tests: ButtonGroupLink matches them with the field's value, directly
    // or through a list of codes.
    group->addButton(first, firstID);
    group->addButton(second, secondID);
    return { group, first, second };
}

// Follows one edit from the first key to the post: typing puts the dataset in Edit state and
// leaves the field alone, Tab writes the text to the field, and post saves the record.
void tst_DataLinks::lineEditFollowsAndWrites()
{
    auto* edit = addTo<QLineEdit>(window.get());
    // A second box gives Tab somewhere to go. With one widget alone the focus would not leave it,
    // and nothing would be written.
    auto* other = addTo<QLineEdit>(window.get());
    new ui::LineEditLink(edit, *items, QStringLiteral("ItemDescription"));
    window->show();
    window->activateWindow();
    // Keyboard focus takes effect in an active window, and activation arrives through the event
    // loop, so the test waits for it before it uses setFocus.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QCOMPARE(edit->text(), QStringLiteral("Soup"));
    // The test sets no limit itself, so the 40 comes from the link.
    QCOMPARE(edit->maxLength(), 40);
    items->next();
    // Moving the cursor is enough to change the text; the test does not tell the link to read
    // again.
    QCOMPARE(edit->text(), QStringLiteral("Bread"));

    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("s"));
    QCOMPARE(items->state(), db::Dataset::State::Edit);
    QVERIFY(ui::FieldLink::hasPendingChanges(*items));
    QCOMPARE(
        items->asString(QStringLiteral("ItemDescription")), QStringLiteral("Bread")); // not yet
    QTest::keyClick(edit, Qt::Key_Tab); // leaving writes
    QCOMPARE(items->asString(QStringLiteral("ItemDescription")), QStringLiteral("Breads"));
    QVERIFY(!ui::FieldLink::hasPendingChanges(*items));
    items->post();
    QCOMPARE(edit->text(), QStringLiteral("Breads"));
    // The field name is given in lower case here and in mixed case above, so controlFor has to
    // match names without regard to case.
    QCOMPARE(ui::FieldLink::controlFor(items.get(), QStringLiteral("itemdescription")), edit);
    Q_UNUSED(other);
    QVERIFY(prompter->prompts().isEmpty());
}

// A second cursor holds the lock on the same record, so the edit that the first key asks for is
// refused. The user gets one error message and the box goes back to the stored text.
void tst_DataLinks::refusedEditReverts()
{
    auto* edit = addTo<QLineEdit>(window.get());
    new ui::LineEditLink(edit, *items, QStringLiteral("ItemDescription"));
    window->show();
    db::Table holder(*f->tdb, QStringLiteral("Item"));
    holder.open();
    QVERIFY(holder.locate(QStringLiteral("ItemID"), 1));
    holder.edit(); // holds the record lock
    // This one key sets off the whole chain: the link tries to start an edit, the lock refuses it,
    // the prompter gets the message, and the "x" does not stay in the box.
    QTest::keyClicks(edit, QStringLiteral("x"));
    QCOMPARE(prompter->prompts().size(), 1);
    QCOMPARE(prompter->prompts().first().icon, ui::Prompter::Icon::Error);
    QVERIFY(!prompter->lastText().isEmpty());
    QCOMPARE(items->state(), db::Dataset::State::Browse);
    QCOMPARE(edit->text(), QStringLiteral("Soup"));
    // Were the refused text still pending, a later updateRecord would try to write it.
    QVERIFY(!ui::FieldLink::hasPendingChanges(*items));
    holder.cancel();
}

// An empty message means that the text is accepted and "stored" is its value. Refused rows have
// 1234.5, the price from init, because a refusal must leave the field as it was.
void tst_DataLinks::numberBoxFormatsAndChecks_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<double>("stored");
    QTest::newRow("plain") << "12.5"
                           << "" << 12.5;
    QTest::newRow("grouped") << "1,000.25"
                             << "" << 1000.25;
    QTest::newRow("parentheses-negative") << "(3)"
                                          << "" << -3.0;
    QTest::newRow("letters-refused") << "abc"
                                     << "'abc' is not a valid floating point value" << 1234.5;
    QTest::newRow("nan-refused") << "nan"
                                 << "'nan' is not a valid floating point value" << 1234.5;
    QTest::newRow("inf-refused") << "inf"
                                 << "'inf' is not a valid floating point value" << 1234.5;
    QTest::newRow("minus-inf-refused") << "-inf"
                                       << "'-inf' is not a valid floating point value" << 1234.5;
    QTest::newRow("inf-in-parentheses-refused")
        << "(inf)"
        << "'(inf)' is not a valid floating point value" << 1234.5;
    // 1e300 is a proper double, so reading the text as a number is not enough; it is refused
    // because the currency field cannot hold it.
    QTest::newRow("beyond-currency-range-refused")
        << "1e300"
        << "'1e300' is not a valid floating point value" << 1234.5;
}

// Calls updateRecord directly instead of leaving the box, so a refusal reaches the caller as a
// UserError and not as a prompt.
void tst_DataLinks::numberBoxFormatsAndChecks()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(double, stored);
    auto* edit = addTo<QLineEdit>(window.get());
    auto* other = addTo<QLineEdit>(window.get());
    auto* link = new ui::LineEditLink(edit, *items, QStringLiteral("UnitPrice"));
    // The display format gives the grouped "1,234.50" seen below while the box is not being
    // edited; the edit format is set apart from it.
    link->setDisplayFormat(ui::Formats::Money);
    link->setEditFormat(ui::Formats::MoneyEdit);
    window->show();
    QCOMPARE(edit->text(), QStringLiteral("1,234.50"));
    // The typed text has to replace the whole price. Without the selection "12.5" would be added
    // to the text already shown.
    edit->selectAll();
    QTest::keyClicks(edit, typed);
    // Typing alone brings no complaint, since a half-typed text such as "(3" could not pass yet.
    // The check comes with the write.
    QCOMPARE(prompter->prompts().size(), 0);
    bool thrown = false;
    try {
        ui::FieldLink::updateRecord(*items);
    } catch (const ui::UserError& e) {
        thrown = true;
        QCOMPARE(e.message(), message);
        // The error names the box it came from, so whoever catches it can send the user back
        // there.
        QCOMPARE(e.focus(), edit);
    }
    // The comparisons in the catch block do not run when nothing is thrown. This line makes a
    // refused row fail in that case.
    QCOMPARE(thrown, !message.isEmpty());
    QCOMPARE(items->asCurrency(QStringLiteral("UnitPrice")).toDouble(), stored);
    Q_UNUSED(other);
}

// For refused rows "stored" is a mere filler, because the test then compares with the value read
// before typing.
void tst_DataLinks::integerBoxRefusesWhatItCannotHold_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<int>("stored");
    QTest::newRow("whole-number") << "2" << false << 2;
    // 2147483647 is the largest signed 32-bit integer. The row "beyond-32-bits" is one more and
    // has to be refused, not wrapped round to a negative number.
    QTest::newRow("largest") << "2147483647" << false << 2147483647;
    QTest::newRow("fraction") << "2.5" << true << 0;
    QTest::newRow("beyond-32-bits") << "2147483648" << true << 0;
    QTest::newRow("far-beyond") << "1e20" << true << 0;
    QTest::newRow("nan") << "nan" << true << 0;
}

void tst_DataLinks::integerBoxRefusesWhatItCannotHold()
{
    QFETCH(QString, typed);
    QFETCH(bool, refused);
    QFETCH(int, stored);
    auto* edit = addTo<QLineEdit>(window.get());
    new ui::LineEditLink(edit, *items, QStringLiteral("ItemTypeID"));
    window->show();
    // This is 1, the type init gave the first item. A refused text must leave it unchanged.
    const int before = items->asInteger(QStringLiteral("ItemTypeID"));
    edit->selectAll();
    QTest::keyClicks(edit, typed);
    bool thrown = false;
    try {
        ui::FieldLink::updateRecord(*items);
    } catch (const ui::UserError& e) {
        thrown = true;
        QCOMPARE(e.message(), QStringLiteral("'%1' is not a valid integer value").arg(typed));
    }
    QCOMPARE(thrown, refused);
    QCOMPARE(items->asInteger(QStringLiteral("ItemTypeID")), refused ? before : stored);
}

// A handler on the field refuses the value while the focus is moving to another box. The message
// is shown, the focus comes back to the first box, and the field keeps "100".
void tst_DataLinks::fieldRefusalKeepsFocus()
{
    auto* edit = addTo<QLineEdit>(window.get());
    auto* other = addTo<QLineEdit>(window.get());
    new ui::LineEditLink(edit, *items, QStringLiteral("ItemNo"));
    // The handler sees the new value before it is stored, and throwing is how it refuses. The lone
    // "9" typed below is enough to set it off.
    items->field(QStringLiteral("ItemNo")).onValidate.add([](db::Field&, const QVariant& v) {
        if (v.toString().startsWith(QLatin1Char('9')))
            throw db::EngineError(db::GeneralError, QStringLiteral("No nines"));
    });
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("9"));
    // Typing raised nothing so far; losing the focus starts the write and with it the handler.
    other->setFocus();
    QCOMPARE(prompter->texts(), QStringList { QStringLiteral("No nines") });
    // The focus need not be back as soon as setFocus returns, so this line keeps trying while
    // events are processed.
    QTRY_COMPARE(QApplication::focusWidget(), edit);
    QCOMPARE(items->asString(QStringLiteral("ItemNo")), QStringLiteral("100"));
}

// Unlike a line edit, these controls have no pending stage: the field has its new value right
// after the click, with no change of focus and no updateRecord.
void tst_DataLinks::checkBoxAndRadioGroupWriteAtOnce()
{
    auto* box = addTo<QCheckBox>(window.get());
    new ui::CheckBoxLink(box, *items, QStringLiteral("Suspended"));
    auto* group = new QButtonGroup(window.get());
    auto* meals = addTo<QRadioButton>(window.get());
    auto* supplies = addTo<QRadioButton>(window.get());
    group->addButton(meals, 1);
    group->addButton(supplies, 2);
    new ui::ButtonGroupLink(group, *items, QStringLiteral("ItemTypeID"));
    window->show();
    QVERIFY(!box->isChecked());
    QVERIFY(meals->isChecked());
    QTest::mouseClick(box, Qt::LeftButton);
    QCOMPARE(items->state(), db::Dataset::State::Edit);
    QVERIFY(items->asBoolean(QStringLiteral("Suspended")));
    QTest::mouseClick(supplies, Qt::LeftButton);
    QCOMPARE(items->asInteger(QStringLiteral("ItemTypeID")), 2);
    items->cancel();
    // cancel puts the old values back in the record, and both controls must follow without being
    // clicked.
    QVERIFY(!box->isChecked());
    QVERIFY(meals->isChecked());
    items->edit();
    // An exclusive QButtonGroup, which is the default, does not let its checked button simply be
    // unchecked. Showing no choice at all is therefore a case of its own.
    items->field(QStringLiteral("ItemTypeID")).setAsInteger(7); // no button stands for 7
    QVERIFY(!meals->isChecked() && !supplies->isChecked());
    items->cancel();
}

void tst_DataLinks::radioGroupOnCodes()
{
    const auto [group, pst, gst] = twoRadios(window.get(), 0, 1);
    // The list pairs button ids with field texts: id 0 stands for "100" and id 1 for "101". A
    // click on the second button thus writes "101" and not "1".
    new ui::ButtonGroupLink(group, *items, QStringLiteral("ItemNo"),
        { { 0, QStringLiteral("100") }, { 1, QStringLiteral("101") } });
    window->show();
    QVERIFY(pst->isChecked()); // the first item's number is 100
    QTest::mouseClick(gst, Qt::LeftButton);
    QCOMPARE(items->state(), db::Dataset::State::Edit);
    QCOMPARE(items->asString(QStringLiteral("ItemNo")), QStringLiteral("101"));
    items->field(QStringLiteral("ItemNo")).clear(); // an empty field: no button
    QVERIFY(!pst->isChecked() && !gst->isChecked());
    items->field(QStringLiteral("ItemNo")).setAsString(QStringLiteral("100"));
    QVERIFY(pst->isChecked());
    items->field(QStringLiteral("ItemNo")).setAsString(QStringLiteral("102")); // no button
    QVERIFY(!pst->isChecked() && !gst->isChecked());
    items->cancel();
}

// The button is already checked on screen when the field refuses the value, so the link has to
// report the refusal and then set the group back to what the field holds.
void tst_DataLinks::refusedChoiceShowsTheStoredOne()
{
    const auto [group, meals, supplies] = twoRadios(window.get(), 1, 2);
    new ui::ButtonGroupLink(group, *items, QStringLiteral("ItemTypeID"));
    items->field(QStringLiteral("ItemTypeID")).onValidate.add([](db::Field&, const QVariant& v) {
        if (v.toInt() == 2)
            throw ui::UserError(QStringLiteral("Not that one"));
    });
    window->show();
    QVERIFY(meals->isChecked());
    // The click comes through Qt's event handling, which an exception must not cross. The
    // UserError therefore shows up in the prompter and not here.
    QTest::mouseClick(supplies, Qt::LeftButton);
    QCOMPARE(prompter->texts(), QStringList { "Not that one" });
    QCOMPARE(items->asInteger(QStringLiteral("ItemTypeID")), 1);
    QVERIFY(meals->isChecked()); // the stored choice shows again
    QVERIFY(!ui::FieldLink::hasPendingChanges(*items));
    items->cancel();
}

// Text typed in a memo waits like that of a line edit. The focus stays in the memo here, so
// updateRecord is what brings the text into the field.
void tst_DataLinks::memoWrittenByUpdateRecord()
{
    auto* memo = addTo<QPlainTextEdit>(window.get());
    new ui::MemoLink(memo, *items, QStringLiteral("Notes"));
    window->show();
    QVERIFY(memo->toPlainText().isEmpty());
    memo->setFocus();
    QTest::keyClicks(memo, QStringLiteral("line one"));
    QTest::keyClick(memo, Qt::Key_Return); // Enter stays inside a memo
    QTest::keyClicks(memo, QStringLiteral("two"));
    QVERIFY(ui::FieldLink::hasPendingChanges(*items));
    ui::FieldLink::updateRecord(*items);
    items->post();
    // A second cursor reads the record from the table, so the check does not rest on what items
    // still holds in memory.
    db::Table check(*f->tdb, QStringLiteral("Item"));
    check.open();
    QVERIFY(check.locate(QStringLiteral("ItemID"), 1));
    QCOMPARE(check.asString(QStringLiteral("Notes")), QStringLiteral("line one\ntwo"));
}

// The combo shows TypeName from one table while the field holds ItemTypeID from another. The test
// goes through showing, clearing, choosing by key, cancelling, and closing the lookup table.
void tst_DataLinks::lookupComboShowsChoosesAndClears()
{
    auto* combo = addTo<ui::LookupCombo>(window.get());
    combo->setLookup(*types, QStringLiteral("ItemTypeID"), QStringLiteral("TypeName"));
    new ui::LookupComboLink(combo, *items, QStringLiteral("ItemTypeID"));
    window->show();
    QCOMPARE(combo->displayText(), QStringLiteral("Meals"));
    QCOMPARE(combo->keyAsInteger(), 1);
    items->next();
    QCOMPARE(combo->displayText(), QStringLiteral("Supplies"));
    combo->setFocus();
    // Delete empties the choice, and the field becomes null, not 0.
    QTest::keyClick(combo, Qt::Key_Delete);
    QVERIFY(combo->key().isNull());
    QVERIFY(combo->displayText().isEmpty());
    QCOMPARE(items->state(), db::Dataset::State::Edit);
    QVERIFY(items->isNull(QStringLiteral("ItemTypeID")));
    QTest::keyClick(combo, Qt::Key_Down); // keyboard choice in a closed list
    QVERIFY(!combo->key().isNull());
    // Which type the Down key picks is left open; what counts is that the field and the combo
    // agree on the key.
    QCOMPARE(items->asInteger(QStringLiteral("ItemTypeID")), combo->keyAsInteger());
    items->cancel();
    QCOMPARE(combo->displayText(), QStringLiteral("Supplies"));
    // A type added later appears once the lookup is read again.
    types->close();
    // The item still holds its type while the lookup table is closed, but there is no name to
    // show. Opening the table brings the name back without a move in items.
    QVERIFY(combo->displayText().isEmpty());
    types->open();
    QCOMPARE(combo->displayText(), QStringLiteral("Supplies"));
}

void tst_DataLinks::readOnlyDataset()
{
    // Set before the link is made, so the link finds the dataset read-only from the start and
    // passes that on to the box.
    items->setReadOnly(true);
    auto* edit = addTo<QLineEdit>(window.get());
    auto* link = new ui::LineEditLink(edit, *items, QStringLiteral("ItemDescription"));
    window->show();
    QVERIFY(link->isReadOnly());
    QVERIFY(edit->isReadOnly());
    // The key must neither start an edit nor change the text.
    QTest::keyClicks(edit, QStringLiteral("x"));
    QCOMPARE(items->state(), db::Dataset::State::Browse);
    QCOMPARE(edit->text(), QStringLiteral("Soup"));
}

// Three kinds of link share one record, so an edit begun through the spin box also takes the
// changes from the date box and the combo, and a single cancel undoes them.
void tst_DataLinks::dateSpinAndComboLinks()
{
    auto* date = addTo<QDateEdit>(window.get());
    date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    new ui::DateEditLink(date, *items, QStringLiteral("Added"));
    auto* spin = addTo<QSpinBox>(window.get());
    spin->setRange(0, 99);
    new ui::SpinBoxLink(spin, *items, QStringLiteral("ItemTypeID"));
    auto* combo = addTo<QComboBox>(window.get());
    combo->addItem(QStringLiteral("Soup"));
    combo->addItem(QStringLiteral("Stew"));
    new ui::ComboBoxLink(combo, *items, QStringLiteral("ItemDescription"));
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QCOMPARE(date->date(), QDate(2026, 3, 1));
    QCOMPARE(spin->value(), 1);
    QCOMPARE(combo->currentText(), QStringLiteral("Soup"));
    items->next();
    QCOMPARE(combo->currentIndex(), -1); // "Bread" is not a choice

    spin->setFocus();
    // Without the selection the 7 would join the 2 already shown instead of replacing it.
    spin->selectAll();
    QTest::keyClicks(spin, QStringLiteral("7"));
    QCOMPARE(items->state(), db::Dataset::State::Edit);
    date->setFocus();
    date->setDate(QDate(2026, 4, 2));
    combo->setCurrentIndex(1);
    // Qt sends activated when the user picks an entry, not when the index is set from code, so the
    // test sends it itself.
    emit combo->activated(1);
    ui::FieldLink::updateRecord(*items);
    QCOMPARE(items->asInteger(QStringLiteral("ItemTypeID")), 7);
    QCOMPARE(items->asDate(QStringLiteral("Added")), QDate(2026, 4, 2));
    QCOMPARE(items->asString(QStringLiteral("ItemDescription")), QStringLiteral("Stew"));
    date->setDate(date->minimumDate()); // the blank date empties the field
    ui::FieldLink::updateRecord(*items);
    QVERIFY(items->isNull(QStringLiteral("Added")));
    items->cancel();
    // The date went from 2 March to 2 April and then to blank. After cancel the box shows the
    // stored date of the second item again.
    QCOMPARE(date->date(), QDate(2026, 3, 2));
}

// Widgets need a QApplication, which this macro creates.
QTEST_MAIN(tst_DataLinks)
#include "tst_DataLinks.moc"
