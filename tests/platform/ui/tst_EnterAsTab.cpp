#include "platform/ui/EnterAsTab.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

class tst_EnterAsTab : public QObject {
    Q_OBJECT
private slots:
    void enterMovesLikeTab();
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
    for (QWidget* w : { static_cast<QWidget*>(first), static_cast<QWidget*>(combo),
             static_cast<QWidget*>(memo), static_cast<QWidget*>(last) })
        layout->addWidget(w);
    new ui::EnterAsTab(&window);
    QWidget outside; // a window without the filter keeps Enter
    auto* outsideEdit = new QLineEdit(&outside);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    first->setFocus();
    QTest::keyClick(first, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), combo);
    QTest::keyClick(combo, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(QApplication::focusWidget(), memo);
    QTest::keyClicks(memo, QStringLiteral("a"));
    QTest::keyClick(memo, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), memo); // a memo takes Enter as a line break
    QCOMPARE(memo->toPlainText(), QStringLiteral("a\n"));
    QVERIFY(!ui::EnterAsTab::keepsEnter(combo));
    combo->showPopup();
    QVERIFY(ui::EnterAsTab::keepsEnter(combo)); // an open list keeps Enter to choose
    combo->hidePopup();

    outside.show();
    outside.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&outside));
    outsideEdit->setFocus();
    QTest::keyClick(outsideEdit, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), outsideEdit);
}

QTEST_MAIN(tst_EnterAsTab)
#include "tst_EnterAsTab.moc"
