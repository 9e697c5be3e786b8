/*
 * Exercises ui::Application as the owner of forms, form factories, services and help topics,
 * together with the calls that run dialogs and windows modally. Most tests make their own
 * Application on the stack, so what one registers does not reach the next. Modal calls block, so
 * whatever ends them is queued or scheduled beforehand. The help test sends real key events and
 * checks both sides: the topics the handler was asked for and the presses that got through to the
 * control.
 */
#include "platform/ui/Application.h"
#include "platform/ui/Modal.h"
#include "platform/ui/ScriptedModal.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Greeter and Counter are two unrelated interfaces, so the service test can show that setting or
// clearing one leaves the other alone.
struct Greeter {
    virtual ~Greeter() = default;
    virtual QString greeting() const = 0;
};
struct Counter {
    virtual ~Counter() = default;
    virtual int count() const = 0;
};
struct Hello : Greeter {
    QString greeting() const override { return QStringLiteral("hello"); }
};
struct Seven : Counter {
    int count() const override { return 7; }
};

/** A control that counts the F1 presses that reach it. */
class KeyCounter : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    int f1Presses = 0;

protected:
    // Counts the key before the line edit handles it, so a count of zero means that the event was
    // taken before it got here.
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_F1)
            ++f1Presses;
        QLineEdit::keyPressEvent(event);
    }
};

} // namespace

class tst_Application : public QObject {
    Q_OBJECT
private slots:
    void ownsAndFindsForms();
    void factoriesOpenFormsByName();
    void modalDialogsRunThroughTheSeam();
    void servicesAreFoundByTheirInterface();
    void modalWindowRunsUntilHiddenOrGone_data();
    void modalWindowRunsUntilHiddenOrGone();
    void f1OpensTheTopicOfWhereItIsPressed_data();
    void f1OpensTheTopicOfWhereItIsPressed();
};

void tst_Application::ownsAndFindsForms()
{
    ui::Application app;
    QCOMPARE(ui::Application::instance(), &app);
    app.setTitle(QStringLiteral("Brovane"));
    QCOMPARE(app.title(), QStringLiteral("Brovane"));
    auto* form = new QWidget;
    form->setObjectName(QStringLiteral("frmItemsInv"));
    // adopt() makes the form a child of the application but keeps it a top-level window. As its
    // QObject parent, the application deletes it, so the test does not.
    app.adopt(form);
    QVERIFY(form->isWindow());
    QCOMPARE(form->parentWidget(), &app);
    QCOMPARE(app.findForm(QStringLiteral("frmItemsInv")), form);
    // The name matches, but the form is a plain QWidget, so a lookup typed as QDialog has to give
    // null.
    QCOMPARE(app.findForm<QDialog>(QStringLiteral("frmItemsInv")), nullptr);
    QCOMPARE(app.findForm(QStringLiteral("frmOther")), nullptr);
    ui::Application::showForm(form);
    QVERIFY(form->isVisible());
    QVERIFY(!app.isVisible()); // the owner stays hidden
    // Starts at a value that no call passes, so the comparison below fails if the handler does not
    // run. A failing QCOMPARE inside the handler returns from the lambda only, before topic is
    // set.
    int topic = -1;
    app.setHelpFile(QStringLiteral("Qorm.hlp"));
    app.setHelpHandler([&](const QString& file, int t) {
        QCOMPARE(file, QStringLiteral("Qorm.hlp"));
        topic = t;
    });
    app.showHelp(710);
    QCOMPARE(topic, 710);
}

void tst_Application::factoriesOpenFormsByName()
{
    ui::Application app;
    int made = 0;
    app.registerForm(QStringLiteral("frmItemTypesInv"), [&](ui::Application& owner) {
        ++made;
        // The factory sets no object name. The name compared below is therefore given by form(),
        // and it is what later lookups go by.
        return new QWidget(&owner, Qt::Window);
    });
    QVERIFY(app.hasFactory(QStringLiteral("frmItemTypesInv")));
    QWidget* first = app.form(QStringLiteral("frmItemTypesInv"));
    QVERIFY(first);
    QCOMPARE(first->objectName(), QStringLiteral("frmItemTypesInv"));
    QCOMPARE(app.form(QStringLiteral("frmItemTypesInv")), first); // found, not made again
    QCOMPARE(made, 1);
    QCOMPARE(app.form(QStringLiteral("frmUnknown")), nullptr);
    // Deleting the form from outside must leave no stale pointer behind: the next request runs the
    // factory again and made goes from 1 to 2.
    delete first;
    QVERIFY(app.form(QStringLiteral("frmItemTypesInv")) != nullptr);
    QCOMPARE(made, 2);
}

void tst_Application::modalDialogsRunThroughTheSeam()
{
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Items Filter"));
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    {
        // The handler is in place only while this object lives, hence the inner block: after its
        // closing brace hasModalHandler() must be false again.
        ui::ScriptedModal modal;
        QVERIFY(ui::hasModalHandler());
        // Queued before execModal() because that call does not return until the dialog ends. The
        // script runs while the dialog is shown, and its click on OK leads through accept() to the
        // Accepted result. One script serves one run, so the second execModal() finds none.
        modal.queue([&](QDialog& d) {
            QVERIFY(d.isVisible());
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        QCOMPARE(ui::execModal(dialog), int(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());
        QCOMPARE(ui::execModal(dialog), int(QDialog::Rejected)); // no script: closed as Escape
        // The title is recorded for both runs, with a script or without.
        QCOMPARE(modal.titles(), QStringList({ "Items Filter", "Items Filter" }));
    }
    QVERIFY(!ui::hasModalHandler());
}

void tst_Application::servicesAreFoundByTheirInterface()
{
    ui::Application app;
    QVERIFY(!app.service<Greeter>());
    Hello hello;
    Seven seven;
    // The template argument is the key: the object is stored under Greeter, not under its own type
    // Hello, and is found by asking for Greeter.
    app.setService<Greeter>(&hello);
    app.setService<Counter>(&seven);
    QCOMPARE(app.service<Greeter>()->greeting(), QStringLiteral("hello"));
    QCOMPARE(app.service<Counter>()->count(), 7);
    // Only the one still set is removed by its owner.
    Hello other;
    app.setService<Greeter>(&other);
    // By now other has replaced hello, so this call must change nothing. It lets an owner that
    // goes away late clear its own entry without removing its successor's.
    app.clearService<Greeter>(&hello);
    QCOMPARE(app.service<Greeter>(), static_cast<Greeter*>(&other));
    app.clearService<Greeter>(&other);
    QVERIFY(!app.service<Greeter>());
    QCOMPARE(app.service<Counter>(), static_cast<Counter*>(&seven));
}

void tst_Application::modalWindowRunsUntilHiddenOrGone_data()
{
    QTest::addColumn<int>("ending");
    QTest::newRow("closed") << 0;
    QTest::newRow("hidden") << 1;
    QTest::newRow("destroyed") << 2;
}

void tst_Application::modalWindowRunsUntilHiddenOrGone()
{
    QFETCH(int, ending);
    // On the heap because one of the endings deletes the window during its modal run. The QPointer
    // turns null when that happens, which is how the test tells the endings apart afterwards.
    QPointer<QMainWindow> window = new QMainWindow;
    bool wasModal = false;
    // Scheduled first, since runModalWindow() blocks. The zero timer fires once events are
    // processed inside that call, when the window should already be the active modal one.
    QTimer::singleShot(0, window, [&wasModal, window, ending] {
        wasModal = QApplication::activeModalWidget() == window;
        if (ending == 0)
            window->close();
        else if (ending == 1)
            window->hide();
        else
            delete window.data();
    });
    ui::runModalWindow(*window);
    QVERIFY(wasModal);
    QCOMPARE(window.isNull(), ending == 2);
    // Closing or hiding does not delete the window, so in those two cases it is still there to be
    // checked and must be deleted here.
    if (window) {
        QVERIFY(!window->isVisible());
        QCOMPARE(window->windowModality(), Qt::ApplicationModal);
        delete window.data();
    }
}

void tst_Application::f1OpensTheTopicOfWhereItIsPressed_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("modifiers");
    // A list holding 0 is not the same as an empty one. With 0 the handler was asked for topic 0
    // and the control saw no key; with an empty list the handler was not asked and the control
    // counted one press.
    QTest::addColumn<QList<int>>("topics"); // the topics asked for; none: the key goes on
    QTest::newRow("control-of-a-screen") << "screen" << 0 << QList<int> { 710 };
    QTest::newRow("keypad-f1") << "screen" << int(Qt::KeypadModifier) << QList<int> { 710 };
    // The dialog has no topic of its own, so that of the screen that owns it, 710, applies.
    QTest::newRow("dialog-a-screen-owns") << "dialog" << 0 << QList<int> { 710 };
    QTest::newRow("dialog-with-its-own-topic") << "dialog-topic" << 0 << QList<int> { 720 };
    QTest::newRow("our-window-without-a-topic") << "untopiced" << 0 << QList<int> { 0 };
    QTest::newRow("window-given-a-topic-by-its-name") << "named" << 0 << QList<int> { 760 };
    // Topic 770 is set on the window itself and wins over 760, which is registered for its object
    // name.
    QTest::newRow("own-topic-before-its-names") << "named-with-topic" << 0 << QList<int> { 770 };
    // This window was not adopted, yet help answers because a topic was set on it, even though
    // that topic is 0. The host window in the next row has neither, so its F1 is left alone.
    QTest::newRow("window-not-ours-with-a-topic") << "foreign-topic" << 0 << QList<int> { 0 };
    QTest::newRow("the-hosts-window") << "host" << 0 << QList<int> {};
    QTest::newRow("shift-f1-is-something-else")
        << "screen" << int(Qt::ShiftModifier) << QList<int> {};
}

void tst_Application::f1OpensTheTopicOfWhereItIsPressed()
{
    QFETCH(QString, where);
    QFETCH(int, modifiers);
    QFETCH(QList<int>, topics);
    ui::Application app;
    QList<int> asked;
    app.setHelpHandler([&asked](const QString&, int topic) { asked << topic; });

    auto* screen = new QWidget;
    app.adopt(screen);
    ui::Application::setHelpTopic(screen, 710);
    auto* screenBox = new KeyCounter(screen);
    auto* dialog = new QDialog(screen);
    auto* dialogBox = new KeyCounter(dialog);
    auto* untopiced = new QWidget;
    app.adopt(untopiced);
    auto* untopicedBox = new KeyCounter(untopiced);
    QWidget foreign; // a window of the host's that opens the contents (the launcher)
    ui::Application::setHelpTopic(&foreign, 0);
    auto* foreignBox = new KeyCounter(&foreign);
    QWidget host;
    auto* hostBox = new KeyCounter(&host);

    KeyCounter* target = screenBox;
    if (where == QLatin1String("dialog")) {
        target = dialogBox;
    } else if (where == QLatin1String("dialog-topic")) {
        ui::Application::setHelpTopic(dialog, 720);
        target = dialogBox;
    } else if (where == QLatin1String("untopiced")) {
        target = untopicedBox;
    } else if (where.startsWith(QLatin1String("named"))) {
        // The name is given after adopt(), so the topic must be found by the name the window has
        // when the key is pressed. Both rows starting with "named" come through here, and only one
        // adds a topic of its own.
        untopiced->setObjectName(QStringLiteral("frmItemTypesFilter"));
        app.setHelpTopicFor(QStringLiteral("frmItemTypesFilter"), 760);
        if (where == QLatin1String("named-with-topic"))
            ui::Application::setHelpTopic(untopiced, 770);
        target = untopicedBox;
    } else if (where == QLatin1String("foreign-topic")) {
        target = foreignBox;
    } else if (where == QLatin1String("host")) {
        target = hostBox;
    }
    // For dialogBox, window() is the dialog and not the screen, so only the window under test is
    // shown.
    target->window()->show();
    QTest::keyClick(target, Qt::Key_F1, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(asked, topics);
    // Help answered the key, or it went on to the control.
    QCOMPARE(target->f1Presses, topics.isEmpty() ? 1 : 0);
}

QTEST_MAIN(tst_Application)
#include "tst_Application.moc"
