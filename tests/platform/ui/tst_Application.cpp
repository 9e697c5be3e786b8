#include "platform/ui/Application.h"
#include "platform/ui/Modal.h"
#include "platform/ui/ScriptedModal.h"

#include <QDialog>
#include <QPushButton>
#include <QTest>

class tst_Application : public QObject {
    Q_OBJECT
private slots:
    void owns_and_finds_forms();
    void factories_open_forms_by_name();
    void modal_dialogs_run_through_the_seam();
};

void tst_Application::owns_and_finds_forms()
{
    ui::Application app;
    QCOMPARE(ui::Application::instance(), &app);
    app.setTitle(QStringLiteral("Brovane"));
    QCOMPARE(app.title(), QStringLiteral("Brovane"));
    auto* form = new QWidget;
    form->setObjectName(QStringLiteral("frmItemsInv"));
    app.adopt(form);
    QVERIFY(form->isWindow());
    QCOMPARE(form->parentWidget(), &app);
    QCOMPARE(app.findForm(QStringLiteral("frmItemsInv")), form);
    QCOMPARE(app.findForm<QDialog>(QStringLiteral("frmItemsInv")), nullptr);
    QCOMPARE(app.findForm(QStringLiteral("frmOther")), nullptr);
    ui::Application::showForm(form);
    QVERIFY(form->isVisible());
    QVERIFY(!app.isVisible()); // the owner stays hidden
    int topic = -1;
    app.setHelpFile(QStringLiteral("Qorm.hlp"));
    app.setHelpHandler([&](const QString& file, int t) {
        QCOMPARE(file, QStringLiteral("Qorm.hlp"));
        topic = t;
    });
    app.showHelp(710);
    QCOMPARE(topic, 710);
}

void tst_Application::factories_open_forms_by_name()
{
    ui::Application app;
    int made = 0;
    app.registerForm(QStringLiteral("frmItemTypesInv"), [&](ui::Application& owner) {
        ++made;
        return new QWidget(&owner, Qt::Window);
    });
    QVERIFY(app.hasFactory(QStringLiteral("frmItemTypesInv")));
    QWidget* first = app.form(QStringLiteral("frmItemTypesInv"));
    QVERIFY(first);
    QCOMPARE(first->objectName(), QStringLiteral("frmItemTypesInv"));
    QCOMPARE(app.form(QStringLiteral("frmItemTypesInv")), first); // found, not made again
    QCOMPARE(made, 1);
    QCOMPARE(app.form(QStringLiteral("frmUnknown")), nullptr);
    delete first;
    QVERIFY(app.form(QStringLiteral("frmItemTypesInv")) != nullptr);
    QCOMPARE(made, 2);
}

void tst_Application::modal_dialogs_run_through_the_seam()
{
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Items Filter"));
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    {
        ui::ScriptedModal modal;
        QVERIFY(ui::hasModalHandler());
        modal.queue([&](QDialog& d) {
            QVERIFY(d.isVisible());
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        QCOMPARE(ui::execModal(dialog), int(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());
        QCOMPARE(ui::execModal(dialog), int(QDialog::Rejected)); // no script: closed as Escape
        QCOMPARE(modal.titles(), QStringList({ "Items Filter", "Items Filter" }));
    }
    QVERIFY(!ui::hasModalHandler());
}

QTEST_MAIN(tst_Application)
#include "tst_Application.moc"
