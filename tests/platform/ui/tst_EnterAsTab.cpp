/*
 * Checks the helper that makes Enter move to the next field, as Tab does, in the window it is
 * attached to. Controls with a use of their own for Enter keep it: a memo, an open combo list and
 * a push button. The tests press real keys and look at where the focus ends up, which requires an
 * active window. They also compare this with keepsEnter, the function that tells whether a control
 * holds on to the key.
 */
#include "platform/ui/EnterAsTab.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>

class tst_EnterAsTab : public QObject {
    Q_OBJECT
private slots:
    void enterMovesLikeTab();
    void enterLeavesToggles_data();
    void enterLeavesToggles();
};

void tst_EnterAsTab::enterMovesLikeTab()
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* first = new QLineEdit(&window);
    auto* combo = new QComboBox(&window);
    combo->addItems({ QStringLiteral("a"), QStringLiteral("b") });
    auto* memo = new QPlainTextEdit(&window);
    auto* last = new QLineEdit(&window);
    // The list needs one common element type, hence the casts. Tab order follows the order in
    // which the widgets were created: first, combo, memo, last.
    for (QWidget* w : { static_cast<QWidget*>(first), static_cast<QWidget*>(combo),
             static_cast<QWidget*>(memo), static_cast<QWidget*>(last) })
        layout->addWidget(w);
    // It is given the window alone, yet has to act on keys pressed in the window's children.
    new ui::EnterAsTab(&window);
    QWidget outside; // a window without the filter keeps Enter
    auto* outsideEdit = new QLineEdit(&outside);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    first->setFocus();
    QTest::keyClick(first, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), combo);
    // Qt has two codes for this key, Key_Return for the main one and Key_Enter for the keypad.
    // Both have to move the focus.
    QTest::keyClick(combo, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(QApplication::focusWidget(), memo);
    QTest::keyClicks(memo, QStringLiteral("a"));
    QTest::keyClick(memo, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), memo); // a memo takes Enter as a line break
    QCOMPARE(memo->toPlainText(), QStringLiteral("a\n"));
    // The answer depends on the combo's state at the moment: no while the list is closed, yes
    // while it is open.
    QVERIFY(!ui::EnterAsTab::keepsEnter(combo));
    combo->showPopup();
    QVERIFY(ui::EnterAsTab::keepsEnter(combo)); // an open list keeps Enter to choose
    combo->hidePopup();

    outside.show();
    outside.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&outside));
    outsideEdit->setFocus();
    // The helper was attached to the other window, so here Enter must leave the focus where it is.
    QTest::keyClick(outsideEdit, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), outsideEdit);
}

void tst_EnterAsTab::enterLeavesToggles_data()
{
    // "moves" is used twice in the test: as the expected move of the focus and, negated, as the
    // expected answer of keepsEnter.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("moves");
    // A check box or radio button is a field like any other: Enter goes on to the next one
    // and leaves its state alone. A push button keeps Enter to press it.
    QTest::newRow("check-box-moves-on") << "check" << true;
    QTest::newRow("radio-button-moves-on") << "radio" << true;
    QTest::newRow("push-button-keeps-enter") << "push" << false;
}

void tst_EnterAsTab::enterLeavesToggles()
{
    QFETCH(QString, kind);
    QFETCH(bool, moves);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    QAbstractButton* button = nullptr;
    if (kind == QLatin1String("check"))
        button = new QCheckBox(QStringLiteral("Suspended"), &window);
    else if (kind == QLatin1String("radio"))
        button = new QRadioButton(QStringLiteral("Standard"), &window);
    else
        button = new QPushButton(QStringLiteral("OK"), &window);
    auto* next = new QLineEdit(&window);
    layout->addWidget(button);
    layout->addWidget(next);
    int clicks = 0;
    // A click that leaves the checked state unchanged would escape a look at isChecked, so clicks
    // are counted as well.
    connect(button, &QAbstractButton::clicked, &window, [&clicks] { ++clicks; });
    new ui::EnterAsTab(&window);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    const bool checkedBefore = button->isChecked();

    button->setFocus();
    QTest::keyClick(button, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget() == next, moves);
    QCOMPARE(ui::EnterAsTab::keepsEnter(button), !moves);
    // Only the kinds that pass Enter on must stay untouched. What the push button does with the
    // key is not checked beyond the focus staying put.
    if (moves) {
        QCOMPARE(button->isChecked(), checkedBefore);
        QCOMPARE(clicks, 0);
    }
}

QTEST_MAIN(tst_EnterAsTab)
#include "tst_EnterAsTab.moc"
