/*
 * Plays an outside host against the built plug-in library: it reads the metadata, loads the
 * library, gets the entry class from the registry, hands it a host window and a menu, clicks the
 * entry and finally unloads. The tests form one sequence and pass the loader, instance, module and
 * menu on through members, so they must run in the order declared. The plug-in's own classes are
 * known here only by name, through the object tree and the two interfaces.
 */
#include "host/HostSchema.h"
#include "hostapi/Plgint.h"
#include "platform/db/Database.h"
#include "platform/db/Session.h"
#include "platform/os/Registry.h"

#include <QAction>
#include <QApplication>
#include <QJsonObject>
#include <QMenu>
#include <QMessageBox>
#include <QPluginLoader>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <dlfcn.h>
#include <memory>

namespace {

/** A host window that offers the host interface. */
class HostWindow : public QWidget, public IHostInterface {
    Q_OBJECT
    Q_INTERFACES(IHostInterface)
public:
    void GetCurrentUserName(QString& userName) override
    {
        // Counts how often the plug-in asks for the user, which the tests expect once per click
        // and not at all before the first one.
        ++calls;
        userName = QStringLiteral("tester");
    }
    int calls = 0;
};

// Looks at direct children only and compares class names as text, so the plug-in's headers are not
// needed. inherits() also counts subclasses.
int countChildren(QObject* owner, const char* className)
{
    int n = 0;
    for (QObject* child : owner->children())
        n += child->inherits(className) ? 1 : 0;
    return n;
}

QWidget* topLevel(const QString& objectName)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == objectName)
            return w;
    }
    return nullptr;
}

} // namespace

/** The host's side of the contract, exactly as an outside host uses it: metadata, load,
 *  FindClass, qobject_cast, Init, SetMenu, and the menu entry. */
class tst_PlugInContract : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void metadataNamesTheEntryClass();
    void loadingRegistersTheEntryClass();
    void setMenuAppendsOneEntry();
    void isModuleInstalled_data();
    void isModuleInstalled();
    void clickingTwiceMakesDataModulesOnceAndADialerEachTime();
    void opensWithoutHostInterface();
    void unloadingUnregisters();

private:
    /** Triggers the entry and closes the main window as soon as it runs modally; every message
     *  box that appears instead is recorded and closed. True when the window opened. */
    bool clickAndClose(QAction* entry);

    QTemporaryDir m_dir;
    std::unique_ptr<QPluginLoader> m_loader;
    std::unique_ptr<HostWindow> m_host;
    // Turns null when the object is deleted, also when a parent deletes it. m_module is a plain
    // pointer to the same object and is valid only while this one is set.
    QPointer<QObject> m_instance;
    IPlugInModule* m_module = nullptr;
    std::unique_ptr<QMenu> m_menu;
    QStringList m_messages;
};

void tst_PlugInContract::initTestCase()
{
    QVERIFY(m_dir.isValid());
    {
        // The block closes the database and then the session before the plug-in opens the same
        // folder.
        db::Session session;
        db::Database database(session, QStringLiteral("Brovane"));
        database.setFolder(m_dir.path());
        host::createSampleData(database);
    }
    // Both values are stored under "Brovane", the name that the database above and the host
    // window's title also carry.
    QVERIFY(os::Registry::writeString(QStringLiteral("\\Software\\DBIsam\\Mode"),
        QStringLiteral("Brovane"), QStringLiteral("F")));
    QVERIFY(os::Registry::writeString(
        QStringLiteral("\\Software\\DBIsam\\Alias"), QStringLiteral("Brovane"), m_dir.path()));
    m_loader = std::make_unique<QPluginLoader>(QStringLiteral(PANTRIO_PLUGIN_DIR "/libpantrio.so"));
    // Qt keeps plug-ins loaded unless told otherwise; this host lets it go again.
    m_loader->setLoadHints(QLibrary::LoadHints());
}

void tst_PlugInContract::metadataNamesTheEntryClass()
{
    const QJsonObject meta = m_loader->metaData();
    QVERIFY2(!meta.isEmpty(), qPrintable(m_loader->errorString()));
    // Qt puts the plug-in's own JSON under the "MetaData" key, beside entries that it adds itself,
    // so the description sits one level down.
    QCOMPARE(meta.value(QStringLiteral("MetaData"))
                 .toObject()
                 .value(QStringLiteral("Description"))
                 .toString(),
        QStringLiteral("TFormPantrioSystem"));
    // Reading the metadata must not run any of the plug-in's code.
    QVERIFY(!m_loader->isLoaded());
}

void tst_PlugInContract::loadingRegistersTheEntryClass()
{
    // Checked before the load, so that the factory found afterwards can only come from loading.
    // Loading alone must register it: instance() is not called.
    QVERIFY(!plgint::FindClass(QStringLiteral("TFormPantrioSystem")));
    QVERIFY2(m_loader->load(), qPrintable(m_loader->errorString()));
    const plgint::ClassFactory factory = plgint::FindClass(QStringLiteral("TFormPantrioSystem"));
    QVERIFY(factory);
    m_instance = factory();
    QVERIFY(m_instance);
    m_module = qobject_cast<IPlugInModule*>(m_instance.data());
    QVERIFY(m_module);
}

void tst_PlugInContract::setMenuAppendsOneEntry()
{
    QVERIFY(m_module);
    m_host = std::make_unique<HostWindow>();
    m_host->setWindowTitle(QStringLiteral("Brovane"));
    m_host->show();
    // Init comes before SetMenu, so the module knows its host by the time it adds the entry.
    m_module->Init(m_host.get());
    m_menu = std::make_unique<QMenu>(QStringLiteral("Modules"));
    // An entry that is already there shows that SetMenu appends and does not clear or reorder the
    // menu.
    m_menu->addAction(QStringLiteral("Existing"));
    m_module->SetMenu(*m_menu);
    const QList<QAction*> actions = m_menu->actions();
    QCOMPARE(actions.size(), 2);
    QCOMPARE(actions.first()->text(), QStringLiteral("Existing"));
    QCOMPARE(actions.last()->text(), QStringLiteral("Pantrio"));
    QCOMPARE(m_host->calls, 0); // nothing else happens until the entry is clicked
}

void tst_PlugInContract::isModuleInstalled_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("installed");
    // Only the exact name counts as installed; the other rows vary its case, spacing and content.
    QTest::newRow("ARSystem") << QStringLiteral("ARSystem") << true;
    QTest::newRow("lower-case") << QStringLiteral("arsystem") << false;
    QTest::newRow("space-inserted") << QStringLiteral("AR System") << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("other-module") << QStringLiteral("APSystem") << false;
}

void tst_PlugInContract::isModuleInstalled()
{
    QFETCH(QString, name);
    QFETCH(bool, installed);
    QVERIFY(m_module);
    QCOMPARE(m_module->GetIsModuleInstalled(name), installed);
}

bool tst_PlugInContract::clickAndClose(QAction* entry)
{
    bool opened = false;
    QTimer closer;
    closer.setInterval(20);
    // trigger() does not return while a modal window is open, so the closing has to come from a
    // timer that fires inside that window's event loop. Message boxes are tested first because
    // they too are the active modal widget. Each tick closes one window, and the next tick deals
    // with whatever lies beneath it.
    connect(&closer, &QTimer::timeout, this, [this, &opened] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            m_messages.append(box->text());
            box->reject();
            return;
        }
        QWidget* main = QApplication::activeModalWidget();
        if (main && main->objectName() == QLatin1String("FormPantrioSystem") && main->isVisible()) {
            opened = true;
            main->close();
        }
    });
    // Must be running before trigger(), which blocks. If no modal window appears, trigger()
    // returns and the result stays false.
    closer.start();
    entry->trigger();
    closer.stop();
    return opened;
}

void tst_PlugInContract::clickingTwiceMakesDataModulesOnceAndADialerEachTime()
{
    QVERIFY(m_menu);
    QAction* entry = m_menu->actions().last();

    QVERIFY(clickAndClose(entry));
    // m_messages is not cleared between clicks, so a message from an earlier click fails the later
    // checks as well.
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1Char('\n'))));
    QWidget* application = topLevel(QStringLiteral("Application"));
    QVERIFY(application);
    QCOMPARE(countChildren(application, "TDataModulePantrio"), 1);
    QCOMPARE(countChildren(application, "TdmLookUpsInv"), 1);
    QCOMPARE(countChildren(application, "TfrmDialerInv"), 1);
    QCOMPARE(m_host->calls, 1);
    // Kept to compare after the second click: a count of 1 alone would not tell a reused data
    // module from one that was deleted and made again.
    QObject* dataModule = application->findChild<QObject*>(QStringLiteral("DataModulePantrio"));

    QVERIFY(clickAndClose(entry));
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1Char('\n'))));
    QCOMPARE(countChildren(application, "TDataModulePantrio"), 1);
    QCOMPARE(countChildren(application, "TdmLookUpsInv"), 1);
    QCOMPARE(countChildren(application, "TfrmDialerInv"), 2);
    QCOMPARE(application->findChild<QObject*>(QStringLiteral("DataModulePantrio")), dataModule);
    QCOMPARE(m_host->calls, 2);
    QVERIFY(m_host->isVisible()); // the host keeps running
}

void tst_PlugInContract::opensWithoutHostInterface()
{
    const plgint::ClassFactory factory = plgint::FindClass(QStringLiteral("TFormPantrioSystem"));
    QVERIFY(factory);
    // A second instance from the same factory, independent of m_instance, which still lives.
    QPointer<QObject> second = factory();
    auto* module = qobject_cast<IPlugInModule*>(second.data());
    QVERIFY(module);
    // A plain QWidget without IHostInterface, so the plug-in has nobody to ask for the user name
    // and must open without a message all the same.
    QWidget plainHost;
    plainHost.show();
    module->Init(&plainHost);
    QMenu menu;
    module->SetMenu(menu);
    QCOMPARE(menu.actions().size(), 1);
    QVERIFY(clickAndClose(menu.actions().first()));
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1Char('\n'))));
    delete second.data(); // a child of plainHost after Init; gone before plainHost
}

void tst_PlugInContract::unloadingUnregisters()
{
    QVERIFY(m_instance);
    // The instance and the menu go before unload(), because their destruction may still need code
    // that lies in the library.
    delete m_instance.data();
    m_menu.reset();
    QVERIFY(m_loader->unload());
    const QByteArray path = m_loader->fileName().toLocal8Bit();
    // With RTLD_NOLOAD, dlopen loads nothing and returns a handle only if the library is still in
    // memory. That handle adds a reference, which dlclose gives back.
    if (void* resident = dlopen(path.constData(), RTLD_NOW | RTLD_NOLOAD)) {
        dlclose(resident);
        // glibc never unloads a library that holds GNU unique symbols (static locals of inline
        // functions): its finalization then only runs when the process ends.
        QSKIP("the plug-in stays resident after unload (its code holds GNU unique symbols; "
              "build with -fno-gnu-unique to let it go)");
    }
    // Reached only when the library has really left memory, so its registration must have gone
    // with it.
    QVERIFY(!plgint::FindClass(QStringLiteral("TFormPantrioSystem")));
}

// Needs a full QApplication, since the tests show windows and menus.
QTEST_MAIN(tst_PlugInContract)
#include "tst_PlugInContract.moc"
