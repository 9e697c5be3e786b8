/*
 * Checks how ui::guarded turns exceptions from a step into messages for the user and a bool
 * result. The first test runs a table of outcomes, once for each kind of error box, and compares
 * the result, the texts and the icon. The second needs a real, active window, because it checks
 * the page, focus and selection left behind. In both, a ScriptedPrompter is made before guarded is
 * called and stands for the duration of the step.
 */
#include "platform/db/EngineError.h"
#include "platform/ui/Errors.h"
#include "platform/ui/FieldError.h"
#include "platform/ui/Guard.h"
#include "platform/ui/ScriptedPrompter.h"

#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <stdexcept>

class tst_Guard : public QObject {
    Q_OBJECT
private slots:
    void showsWhatAStepThrows_data();
    void showsWhatAStepThrows();
    void userErrorFocusesItsControlOnItsPage();
};

void tst_Guard::showsWhatAStepThrows_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("plain");
    for (const bool plain : { false, true }) {
        // The box kind becomes part of the row name, so the five outcomes give ten distinct rows,
        // such as "user-error-error-box" and "user-error-plain-box".
        const auto name = [plain](const char* row) {
            return QByteArray(row) + (plain ? "-plain-box" : "-error-box");
        };
        QTest::newRow(name("normal-end")) << 0 << QStringList() << true << plain;
        QTest::newRow(name("user-error"))
            << 1 << QStringList { "Field 'Item no.' must have a value" } << false << plain;
        // A silent abort differs from a normal end in the result alone: nothing is shown in either
        // case, but guarded returns false here.
        QTest::newRow(name("silent-abort")) << 2 << QStringList() << false << plain;
        QTest::newRow(name("engine-error"))
            << 3 << QStringList { "Record locked by another user" } << false << plain;
        QTest::newRow(name("other-exception"))
            << 4 << QStringList { "out of range" } << false << plain;
    }
}

void tst_Guard::showsWhatAStepThrows()
{
    QFETCH(int, kind);
    QFETCH(QStringList, texts);
    QFETCH(bool, ok);
    QFETCH(bool, plain);
    ui::ScriptedPrompter prompter;
    const bool ended = ui::guarded(
        nullptr,
        [kind] {
            switch (kind) {
            case 1:
                throw ui::UserError(QStringLiteral("Field 'Item no.' must have a value"));
            case 2:
                throw ui::SilentAbort();
            case 3:
                throw db::EngineError(
                    db::RecordLocked, QStringLiteral("Record locked by another user"));
            case 4:
                throw std::out_of_range("out of range");
            default:
                break;
            }
        },
        plain ? ui::ErrorBox::Plain : ui::ErrorBox::Error);
    QCOMPARE(ended, ok);
    QCOMPARE(prompter.texts(), texts);
    // Rows without an expected text run this loop zero times; the comparison of texts above covers
    // them.
    for (const auto& p : prompter.prompts())
        QCOMPARE(p.icon, plain ? ui::Prompter::Icon::None : ui::Prompter::Icon::Error);
}

void tst_Guard::userErrorFocusesItsControlOnItsPage()
{
    ui::ScriptedPrompter prompter;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* tabs = new QTabWidget(&window);
    layout->addWidget(tabs);
    auto* page1 = new QWidget;
    auto* page2 = new QWidget;
    auto* onFirst = new QLineEdit(page1);
    auto* onSecond = new QLineEdit(page2);
    // Gives the selection check at the end something to find; an empty field would have no text to
    // select.
    onSecond->setText(QStringLiteral("abc"));
    tabs->addTab(page1, QStringLiteral("General"));
    tabs->addTab(page2, QStringLiteral("Notes"));
    window.show();
    window.activateWindow();
    // Qt reports a focus widget only while one of the application's windows is active, so the
    // focus checks depend on this wait.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    onFirst->setFocus();
    ui::guarded(&window, [&] { throw ui::UserError(QStringLiteral("bad"), onSecond); });
    // Tab indexes start at 0, so 1 is the "Notes" page, which was hidden when the error was
    // thrown.
    QCOMPARE(tabs->currentIndex(), 1);
    QCOMPARE(QApplication::focusWidget(), onSecond);
    QCOMPARE(onSecond->selectedText(), QStringLiteral("abc"));
}

QTEST_MAIN(tst_Guard)
#include "tst_Guard.moc"
