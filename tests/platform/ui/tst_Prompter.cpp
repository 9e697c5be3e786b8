/*
 * Opens a real message box through ui::Prompter::current() and reads back what it holds. A timer
 * callback inspects the box and closes it while the error call is still waiting for an answer.
 */
#include "platform/ui/Prompter.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

/** The prompter of a running program: QMessageBox. */
class tst_Prompter : public QObject {
    Q_OBJECT
private slots:
    void messagesArePlainText_data();
    void messagesArePlainText();
};

void tst_Prompter::messagesArePlainText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    // A value quoted from a file or a box that looks like markup is shown as it stands.
    QTest::newRow("markup") << "Item no. '<b>x</b>' not found"
                            << "Item no. '<b>x</b>' not found";
    QTest::newRow("image") << "'<img src=\"http://example.invalid/a.png\">' not found"
                           << "'<img src=\"http://example.invalid/a.png\">' not found";
    // A carriage return with a line feed counts as one break, and so does a carriage return alone:
    // three lines stay three lines.
    QTest::newRow("line-breaks") << "one\r\ntwo\rthree"
                                 << "one\ntwo\nthree";
}

void tst_Prompter::messagesArePlainText()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    // Starts as the opposite of the expected value, so a callback that never reaches the box fails
    // the comparison.
    Qt::TextFormat format = Qt::RichText;
    QString boxText;
    // Must be queued before error(), which blocks until the box is closed; the callback then runs
    // in the box's own event loop.
    QTimer::singleShot(0, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        format = box->textFormat();
        boxText = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    ui::Prompter::current().error(text);
    QCOMPARE(format, Qt::PlainText);
    QCOMPARE(boxText, shown);
}

QTEST_MAIN(tst_Prompter)
#include "tst_Prompter.moc"
