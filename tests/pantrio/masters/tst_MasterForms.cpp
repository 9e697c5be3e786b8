/*
 * Puts one test body through a table of nine screens. For each row, init builds a new fixture and
 * registers the form factories with its application object, the body asks that object for a form
 * by name and inspects the result, and cleanup drops the fixture. Since no fixture outlives its
 * row, no screen from an earlier row can satisfy a later lookup. The last step sends the screen's
 * help command to a handler that records the topic.
 */
#include "pantrio/masters/BanksInvForm.h"
#include "pantrio/masters/CompanyForm.h"
#include "pantrio/masters/CurrenciesInvForm.h"
#include "pantrio/masters/ItemSearchInvForm.h"
#include "pantrio/masters/ItemTypesInvForm.h"
#include "pantrio/masters/ItemsFilterForm.h"
#include "pantrio/masters/ItemsFindForm.h"
#include "pantrio/masters/ItemsInvForm.h"
#include "pantrio/masters/MasterForms.h"
#include "pantrio/masters/TaxesInvForm.h"
#include "tests/pantrio/masters/MastersFixture.h"

#include <QAction>
#include <QPushButton>
#include <QTest>

/** Every master screen is opened by its component name through the application object, owned
 *  by it, and found again by that name. */
class tst_MasterForms : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // The fixture has to exist before the registration, which dereferences its application,
        // database and lookups.
        MASTERS_FIXTURE(f);
        pantrio::registerMasterForms(*f->app, *f->tdb, *f->lookups, nullptr, false);
    }
    void cleanup() { f.reset(); }
    void screensByComponentName_data();
    void screensByComponentName();

private:
    std::unique_ptr<MastersFixture> f;
};

void tst_MasterForms::screensByComponentName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("helpTopic"); // 0: the screen has no help command
    QTest::newRow("items") << "frmItemsInv" << TfrmItemsInv::staticMetaObject.className() << "Items"
                           << 710;
    QTest::newRow("items-filter") << "frmItemsFilter"
                                  << TfrmItemsFilter::staticMetaObject.className() << "Items Filter"
                                  << 0;
    QTest::newRow("items-find") << "frmItemsFind" << TfrmItemsFind::staticMetaObject.className()
                                << "Find Item" << 0;
    QTest::newRow("item-search") << "frmItemSearchInv"
                                 << TfrmItemSearchInv::staticMetaObject.className() << "Item" << 0;
    QTest::newRow("item-types") << "frmItemTypesInv"
                                << TfrmItemTypesInv::staticMetaObject.className() << "Item Types"
                                << 760;
    QTest::newRow("currencies") << "frmCurrenciesInv"
                                << TfrmCurrenciesInv::staticMetaObject.className() << "Currencies"
                                << 430;
    QTest::newRow("banks") << "frmBanksInv" << TfrmBanksInv::staticMetaObject.className() << "Banks"
                           << 420;
    QTest::newRow("taxes") << "frmTaxesInv" << TfrmTaxesInv::staticMetaObject.className() << "Taxes"
                           << 270;
    QTest::newRow("organisation") << "frmCompany" << TfrmCompany::staticMetaObject.className()
                                  << "Your Organization" << 410;
}

void tst_MasterForms::screensByComponentName()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QString, caption);
    QFETCH(int, helpTopic);
    QVERIFY(f->app->hasFactory(name));
    // Nothing may answer to the name yet; otherwise the later lookups would not show that form()
    // made the screen.
    QVERIFY(!f->app->findFormWidget(name));
    QWidget* form = f->app->form(name);
    QVERIFY(form);
    QCOMPARE(QString::fromLatin1(form->metaObject()->className()), className);
    QCOMPARE(form->objectName(), name);
    // Both this and the next check are needed: a widget with a parent is normally embedded in it,
    // while these screens are owned by the application object and still stand as windows of their
    // own.
    QCOMPARE(form->parentWidget(), f->app.get());
    QVERIFY(form->isWindow());
    QCOMPARE(form->windowTitle(), caption);
    QCOMPARE(f->app->findFormWidget(name), form);
    QCOMPARE(f->app->form(name), form); // one screen of each kind
    QVERIFY(f->prompter->prompts().isEmpty());

    // A list rather than a single number, so that no call, one call and two calls give different
    // results.
    QList<int> topics;
    f->app->setHelpHandler([&topics](const QString&, int topic) { topics << topic; });
    // List screens offer help as an action, the organisation screen as a button. Any other form
    // triggers nothing, so the list stays empty, as a helpTopic of 0 expects; the items row must
    // give exactly { 710 }.
    if (auto* list = qobject_cast<ListForm*>(form))
        list->actHelp()->trigger();
    else if (auto* company = qobject_cast<TfrmCompany*>(form))
        company->btnHelp()->click();
    QCOMPARE(topics, helpTopic ? QList<int> { helpTopic } : QList<int> {});
}

QTEST_MAIN(tst_MasterForms)
#include "tst_MasterForms.moc"
