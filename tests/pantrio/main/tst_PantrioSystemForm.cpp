/*
 * Drives the plug-in's main window through the host menu entry and the window's own actions,
 * against a sample database in a temporary folder, with prompts and modal dialogs answered by
 * scripts. Two kinds of state outlive a single case: the registry values that say where the
 * database is, and the data module and screens kept under the plug-in's application object. The
 * slots therefore depend on the order in which they are declared: the first case that connects
 * demands that no data module exists yet, and later ones use the module that earlier ones left.
 */
#include "host/HostSchema.h"
#include "pantrio/browse/ListForm.h"
#include "pantrio/data/DataModulePantrio.h"
#include "pantrio/data/LookUpsDataInv.h"
#include "pantrio/inquiry/InquiryForm.h"
#include "pantrio/main/AboutBox.h"
#include "pantrio/main/PantrioSystemForm.h"
#include "pantrio/main/Startup.h"
#include "pantrio/masters/CompanyForm.h"
#include "pantrio/shell/HostIni.h"
#include "pantrio/shell/MainServices.h"
#include "pantrio/transactions/PostForm.h"
#include "pantrio/transactions/SelectDeleteDateInvForm.h"
#include "pantrio/transactions/UsagesForm.h"
#include "platform/db/Database.h"
#include "platform/db/Session.h"
#include "platform/db/Table.h"
#include "platform/os/IniFile.h"
#include "platform/os/Registry.h"
#include "platform/print/PrinterService.h"
#include "platform/ui/Application.h"
#include "platform/ui/FontFactor.h"
#include "platform/ui/ScriptedModal.h"
#include "platform/ui/ScriptedPrompter.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <memory>

namespace {

// Plays a host that implements the host interface. Q_INTERFACES makes that interface reachable by
// qobject_cast from a QWidget pointer, not just by a cast that knows this class.
class HostWindow : public QWidget, public IHostInterface {
    Q_OBJECT
    Q_INTERFACES(IHostInterface)
public:
    void GetCurrentUserName(QString& userName) override { userName = QStringLiteral("tester"); }
};

const QString NotDefined = QStringLiteral(
    "The Brovane database has not been defined. The application can not continue. Brovane will "
    "now terminate...");

// A null value removes the entry and a string writes it, so QString() gives the state in which no
// location is defined. The entry is not put back afterwards: each case that opens through the host
// menu sets what it needs.
void setRegistry(const QString& subKey, const QString& value)
{
    const QString key = QStringLiteral("\\Software\\DBIsam\\") + subKey;
    if (value.isNull())
        QVERIFY(os::Registry::removeValue(key, QStringLiteral("Brovane")));
    else
        QVERIFY(os::Registry::writeString(key, QStringLiteral("Brovane"), value));
}

/** The entries of a menu: texts, "-" for separators, "Title>" then the sub-entries indented. */
QStringList describe(const QList<QAction*>& actions, const QString& indent = QString())
{
    // Texts keep their "&" marks, and each level adds two spaces, so "Banks" under "&Other" comes
    // out with four.
    QStringList out;
    for (QAction* a : actions) {
        if (a->isSeparator()) {
            out << indent + QStringLiteral("-");
        } else if (a->menu()) {
            out << indent + a->text() + QLatin1Char('>');
            out << describe(a->menu()->actions(), indent + QStringLiteral("  "));
        } else {
            out << indent + a->text();
        }
    }
    return out;
}

/** A site's access rules for a test: records every question ("key|caption") and gives the
 *  answer it was made with, for as long as it lives. */
class RecordingAccess : public pantrio::AccessCheck {
public:
    // Registers itself as the application's access rules, so it applies from its declaration to
    // the end of the scope; the destructor withdraws it, or a later question would go to a dead
    // object.
    explicit RecordingAccess(bool answer)
        : m_answer(answer)
    {
        pantrio::Startup::Application().setService<pantrio::AccessCheck>(this);
    }
    ~RecordingAccess() override
    {
        pantrio::Startup::Application().clearService<pantrio::AccessCheck>(this);
    }
    bool allows(const QString& accessKey, const QString& caption) override
    {
        asked << accessKey + QLatin1Char('|') + caption;
        return m_answer;
    }
    QStringList asked;

private:
    bool m_answer;
};

/** The plug-in's entry class as the host sets it up: created, given the host's window and a
 *  menu that receives the entry. */
struct HostedModule {
    explicit HostedModule(QWidget& host)
        : form(new TFormPantrioSystem)
    {
        form->Init(&host);
        form->SetMenu(menu);
    }
    // Init made the form a child of the host window, so this has to run while the host still
    // exists: declare the host first. Deleting a child takes it out of its parent, which then does
    // not delete it a second time. The menu outlives the form, since members are destroyed after
    // this body.
    ~HostedModule() { delete form; }
    QMenu menu;
    TFormPantrioSystem* form;
};

} // namespace

/** The main window: creation, layout, actions and the show routine. */
class tst_PantrioSystemForm : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void fontFactor_data();
    void fontFactor();
    void windowLayout();
    void printerDefined();
    void menus();
    void actions_data();
    void actions();
    void refusedAccessOpensNothing();

    // Qt Test runs these slots in the order of declaration. A new case that opens the database
    // belongs after this one, which checks that no data module exists when it starts.
    void damagedDatabaseIsToldOnceAndTriedAfresh();
    void undefinedLocationOpensNoWindowUntilDefined();
    void userNameComesFromHost();
    void opensWithEmptyUserNameWithoutHostInterface();
    void listOpensUnfilteredAndOutlivesTheMainWindow();
    void countAndInquiryScreensOpenFromTheirActions();
    void usageScreensOpenFromTheirActions();
    void openOrganizationScreenReReadsItsRow();
    void changedDatabaseOptionsTakeEffectOnNextOpening();
    void creationFillsTheSampleDataEntry();
    void blankInventoryFormIsModalAndGone();
    void helpTopicsWithoutHelpFileSaysSo();
    void aboutBox();

private:
    /** Clicks the entry; closes the main window once it runs modally. True when it opened. */
    bool clickAndClose(TFormPantrioSystem& form);

    QTemporaryDir m_data;
};

// The ini path is redirected before the first form is constructed, because constructing a form
// writes to that file. The session and database are local, so they are gone before the cases open
// or copy the database file.
void tst_PantrioSystemForm::initTestCase()
{
    QVERIFY(m_data.isValid());
    pantrio::SetHostIniPath(m_data.filePath(QStringLiteral("Qorm.ini")));
    db::Session session;
    db::Database database(session, QStringLiteral("Brovane"));
    database.setFolder(m_data.path());
    host::createSampleData(database);
}

// Undoes the resolution that fontFactor sets, so that the forms of later cases are not built with
// it.
void tst_PantrioSystemForm::cleanup() { pantrio::Startup::OverridePixelsPerInch(0); }

// trigger() does not return while the form runs modally, so the closing has to come from inside
// that event loop: every 20 ms the timer looks whether the form is the active modal widget and, if
// so, notes it and closes it. When the click ends without opening the window, no tick sees it and
// the result is false.
bool tst_PantrioSystemForm::clickAndClose(TFormPantrioSystem& form)
{
    bool opened = false;
    QTimer closer;
    closer.setInterval(20);
    connect(&closer, &QTimer::timeout, this, [&opened, &form] {
        if (QApplication::activeModalWidget() == &form) {
            opened = true;
            form.close();
        }
    });
    closer.start();
    form.MenuEntry()->trigger();
    closer.stop();
    return opened;
}

// The factor is the resolution divided by 96: 120 / 96 = 1.25 and 144 / 96 = 1.5.
void tst_PantrioSystemForm::fontFactor_data()
{
    QTest::addColumn<double>("dpi");
    QTest::addColumn<double>("factor");
    QTest::newRow("120-dpi") << 120.0 << 1.25;
    QTest::newRow("96-dpi") << 96.0 << 1.0;
    QTest::newRow("144-dpi") << 144.0 << 1.5;
}

// The override comes before the form is constructed, and the global factor is read after it;
// fontFactorFor gives the same result for an explicit resolution.
void tst_PantrioSystemForm::fontFactor()
{
    QFETCH(double, dpi);
    QFETCH(double, factor);
    pantrio::Startup::OverridePixelsPerInch(dpi);
    TFormPantrioSystem form;
    QCOMPARE(ui::fontFactor(), factor);
    QCOMPARE(ui::fontFactorFor(dpi), factor);
}

// The three lists run in parallel: entry i names a button, its caption and its hint. An empty
// hint, as for btnPostUsage, is an expectation too: that button has no tool tip.
void tst_PantrioSystemForm::windowLayout()
{
    TFormPantrioSystem form;
    QCOMPARE(form.windowTitle(), QStringLiteral("Brovane Pantrio"));
    const QStringList names
        = { "btnReceiveInventory", "btnPostReceipts", "btnEnterInventory", "btnEditUsage",
              "btnPostUsage", "btnEnterAdjustments", "btnPostAdjustments", "btnPrintReports" };
    const QStringList captions
        = { "Receive Inventory", "Post Receipts", "Enter Inventory", "Edit Usage", "Post Usage",
              "Enter Inventory Adjustments", "Post Adustments", "Print Reports..." };
    const QStringList hints = { "Enter inventory receipts", "Post inventory receipts",
        "Enter inventory and calculate usage", "Edit usage records", "",
        "Enter inventory adjustments", "Post inventory adjustments", "Print inventory reports" };
    QList<QPushButton*> buttons;
    for (int i = 0; i < names.size(); ++i) {
        auto* b = form.findChild<QPushButton*>(names[i]);
        QVERIFY2(b, qPrintable(names[i]));
        QCOMPARE(b->text(), captions[i]);
        QCOMPARE(b->toolTip(), hints[i]);
        buttons << b;
    }
    // Tab order runs down the column.
    form.show();
    for (int i = 0; i + 1 < buttons.size(); ++i) {
        // Other widgets may sit between two buttons in the focus chain, so the walk skips to the
        // next push button. The chain is a ring, so the loop ends at the latest back at the button
        // it started from.
        QWidget* next = buttons[i]->nextInFocusChain();
        while (next && !qobject_cast<QPushButton*>(next))
            next = next->nextInFocusChain();
        QCOMPARE(next, buttons[i + 1]);
    }
    QVERIFY(form.btnClose);
    QCOMPARE(form.btnClose->text(), QStringLiteral("Close"));
    QVERIFY(form.StatusPane1 && form.StatusPane2 && form.ProgressBar);
    QCOMPARE(form.ProgressBar->value(), 0);
    QCOMPARE(form.StatusPane1->parentWidget(), form.statusBar());
    QTest::mouseClick(form.btnClose, Qt::LeftButton);
    QVERIFY(!form.isVisible());
}

// The override stands in for the system's printer, so the result does not depend on the machine:
// no name means no printer, a name means there is one. It is cleared at the end for the cases
// after this.
void tst_PantrioSystemForm::printerDefined()
{
    print::PrinterService::setOverride(QString());
    QVERIFY(!TFormPantrioSystem::PrinterDefined());
    print::PrinterService::setOverride(
        QStringLiteral("Kitchen LaserJet"), print::PrinterService::PaperA4);
    QVERIFY(TFormPantrioSystem::PrinterDefined());
    print::PrinterService::clearOverride();
}

// Compares the whole menu bar at once, so an entry that is added, moved or renamed fails here. The
// menus are a selection of the actions: Synchronize lists only Locations, though actions for items
// and clients exist as well, and there is no entry for Edit Usage.
void tst_PantrioSystemForm::menus()
{
    TFormPantrioSystem form;
    const QStringList expected = {
        "&File>",
        "  E&xit",
        "&Edit>",
        "  Items",
        "  Vendors",
        "  Stock Levels",
        "  &Other>",
        "    Organization Setup",
        "    -",
        "    Banks",
        "    Currencies",
        "    Item Types",
        "    Locations",
        "    Taxes",
        "View>",
        "  Totals",
        "  History",
        "  Today",
        "&Utilities>",
        "  Receive Inventory",
        "  Post Receipts",
        "  -",
        "  Enter Inventory",
        "  Post Usage",
        "  -",
        "  Enter Inventory Adjustments",
        "  Post Adustments",
        "  -",
        "  Synchronize>",
        "    Locations",
        "  -",
        "  User Rights...",
        "&Print>",
        "  Blank Inventory Form",
        "  Shelf Labels...",
        "  Reports...",
        "  Low Stock...",
        "  Order List...",
        "  Use First...",
        "&Help>",
        "  Help Topics",
        "  About",
    };
    QCOMPARE(describe(form.menuBar()->actions()), expected);
}

// accessCaption is what the rules are asked with, not the action's caption, and it may be empty.
// Neither it nor the key identifies an action: entering and posting adjustments share both, while
// receiving and posting receipts share just the caption.
void tst_PantrioSystemForm::actions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("accessKey"); // null: no access check
    QTest::addColumn<QString>("accessCaption");
    // A null key becomes a null QString, which the test tells from an empty one with isNull();
    // that is how a row says that no question is asked.
    const auto row
        = [](const char* name, const char* caption, const char* key, const char* keyCaption) {
              QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(caption)
                                  << (key ? QString::fromLatin1(key) : QString())
                                  << QString::fromLatin1(keyCaption);
          };
    row("ActionEditItems", "Edit Items", "Items", "");
    row("ActionEditOrganizationSetup", "Edit Organization Setup", "YourCompany", "Your Company");
    row("ActionEditLocations", "Edit Locations", "Warehouses", "");
    row("ActionEditTaxes", "Edit Taxes", "Taxes", "");
    row("ActionEditBanks", "Edit Banks", "Banks", "");
    row("ActionEditCurrencies", "Edit Currencies", "Currencies", "");
    row("ActionEditItemTypes", "Edit Item Types", "ItemTypes", "Item Types");
    row("ActionEditVendors", "Edit Vendors", "frmVendors", "Vendors");
    row("ActionReceiveInventory", "Receive Inventory", "InvReceipts", "Inventory Receipts");
    row("ActionPostReceipts", "Post Receipts", "frmInvReceipts", "Inventory Receipts");
    row("ActionEnterAdjustments", "Enter Inventory Adjustments", "frmInvAdjustments",
        "Inventory Adjustments");
    row("ActionPostAdustments", "Post Adustments", "frmInvAdjustments", "Inventory Adjustments");
    row("ActionEditUsage", "Edit Usage", "frmUsages", "Inventory Usages");
    row("ActionPostUsage", "Post Usage", "frmUsagesPost", "Usage Record Posting");
    row("ActionEditInventory", "Enter Inventory", "frmEnterInventory", "Enter Inventory");
    row("ActionViewTotals", "View Totals", "InvTotals", "Inventory Totals");
    row("ActionViewHistory", "View History", "InvHistory", "Inventory History");
    row("ActionPrintReports", "Print Reports...", "frmInvReports", "frmInvReports");
    row("ActionUserRights", "User Rights...", "UserRights", "User Rights");
    row("ActionPrintBlankInventoryForm", "Blank Inventory Form", nullptr, "");
    row("ActionPrintUseFirst", "Use First...", "frmUseFirst", "Use First");
    row("ActionPrintShelfLabels", "Shelf Labels...", "frmShelfLabels", "Shelf Labels");
    row("ActionSynchronizeItems", "Synchronize Items", nullptr, "");
    row("ActionSynchronizeLocations", "Synchronize Locations", nullptr, "");
    row("ActionSynchronizeClients", "Synchronize Clients", nullptr, "");
    row("ActionPrintPayments", "Print Payments", nullptr, "");
}

// Access is refused, so the trigger proves the question without opening a screen. For
// "ActionEditVendors" the one expected entry is "frmVendors|Vendors"; a second question would fail
// the comparison too.
void tst_PantrioSystemForm::actions()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, accessKey);
    QFETCH(QString, accessCaption);
    TFormPantrioSystem form;
    QAction* action = form.FindAction(name);
    QVERIFY2(action, qPrintable(name));
    QCOMPARE(action->text(), caption);
    QCOMPARE(pantrio::MainAction(name), action);
    if (accessKey.isNull())
        return; // these run without asking (and do their work: not triggered here)
    RecordingAccess access(false);
    action->trigger();
    QCOMPARE(access.asked, QStringList { accessKey + QLatin1Char('|') + accessCaption });
}

// Screens and data modules are children of the application object, so an unchanged number of
// children shows that none was added. The blank inventory form and the synchronize actions are
// left out because they run without asking.
void tst_PantrioSystemForm::refusedAccessOpensNothing()
{
    TFormPantrioSystem form;
    ui::Application& app = pantrio::Startup::Application();
    const int before = int(app.children().size());
    RecordingAccess access(false);
    for (QAction* a : form.findChildren<QAction*>()) {
        if (a->objectName().startsWith(QLatin1String("Action"))
            && a != form.ActionPrintBlankInventoryForm
            && !a->objectName().startsWith(QLatin1String("ActionSynchronize")))
            a->trigger();
    }
    QCOMPARE(int(app.children().size()), before);
    QVERIFY(!QApplication::overrideCursor());
}

void tst_PantrioSystemForm::damagedDatabaseIsToldOnceAndTriedAfresh()
{
    QVERIFY(!pantrio::Startup::DataModule()); // the first case that opens the database
    QTemporaryDir damaged;
    const QString file = damaged.filePath(QStringLiteral("Brovane.db"));
    {
        // Writes 200 times 29 characters, 5800 bytes of plain text; the end of the scope closes
        // the file, so they are written out before the database engine opens it.
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        for (int i = 0; i < 200; ++i)
            f.write("This is not a database file. ");
    }
    setRegistry(QStringLiteral("Mode"), QStringLiteral("F"));
    setRegistry(QStringLiteral("Alias"), damaged.path());
    HostWindow host;
    host.show();
    HostedModule module(host);
    TFormPantrioSystem* form = module.form;
    for (int click = 1; click <= 2; ++click) {
        ui::ScriptedPrompter prompter;
        QVERIFY(!clickAndClose(*form));
        // The engine's words, once: not again by the lookup module.
        QCOMPARE(prompter.prompts().size(), 1);
        // Either the file's path or the engine's phrase is enough, as the wording is the engine's
        // own.
        QVERIFY2(prompter.texts().first().contains(QDir::toNativeSeparators(file))
                || prompter.texts().first().contains(QLatin1String("not a database")),
            qPrintable(prompter.texts().first()));
        QCOMPARE(prompter.prompts().first().icon, ui::Prompter::Icon::None);
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(pantrio::Startup::DataModule()->ConnectionFailed());
        QVERIFY(!pantrio::Startup::Application().findChild<TdmLookUpsInv*>(
            QString(), Qt::FindDirectChildrenOnly));
    }
    // The file mended: the next click connects afresh and opens the window.
    QVERIFY(QFile::remove(file));
    // QFile::copy does not overwrite, which is why the damaged file was removed first.
    QVERIFY(QFile::copy(m_data.filePath(QStringLiteral("Brovane.db")), file));
    {
        ui::ScriptedPrompter prompter;
        QVERIFY(clickAndClose(*form));
        QVERIFY2(
            prompter.prompts().isEmpty(), qPrintable(prompter.texts().join(QLatin1Char('\n'))));
        QVERIFY(pantrio::Startup::DataModule()->IsUsable());
        QCOMPARE(pantrio::Startup::Application()
                     .findChildren<TDataModulePantrio*>(QString(), Qt::FindDirectChildrenOnly)
                     .size(),
            1);
    }
    // The cases after this one start without data modules, as this one did (no screen was
    // opened on these).
    ui::Application& app = pantrio::Startup::Application();
    // Both modules are deleted before the temporary folder goes out of scope, so the database file
    // in it is no longer in use when the folder is removed. A search that finds nothing gives
    // null, and deleting null does nothing.
    delete app.findChild<TdmLookUpsInv*>(QString(), Qt::FindDirectChildrenOnly);
    delete pantrio::Startup::DataModule();
}

// Without an "Alias" entry the click tells once that the database is undefined and opens nothing,
// but leaves a data module marked as abandoned. The next click must not be stopped by that mark.
// The module connected at the end is the one the later cases start from.
void tst_PantrioSystemForm::undefinedLocationOpensNoWindowUntilDefined()
{
    setRegistry(QStringLiteral("Mode"), QStringLiteral("F"));
    setRegistry(QStringLiteral("Alias"), QString());
    HostWindow host;
    host.show();
    HostedModule module(host);
    TFormPantrioSystem* form = module.form;
    {
        ui::ScriptedPrompter prompter;
        QVERIFY(!clickAndClose(*form));
        QCOMPARE(prompter.texts(), QStringList { NotDefined });
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(pantrio::Startup::DataModule());
        QVERIFY(pantrio::Startup::DataModule()->ConnectionAbandoned());
    }
    // Once the location is defined, the next click connects and opens the window.
    setRegistry(QStringLiteral("Alias"), m_data.path());
    {
        ui::ScriptedPrompter prompter;
        QVERIFY(clickAndClose(*form));
        QVERIFY2(
            prompter.prompts().isEmpty(), qPrintable(prompter.texts().join(QLatin1Char('\n'))));
        QVERIFY(!pantrio::Startup::DataModule()->ConnectionAbandoned());
        QCOMPARE(pantrio::Startup::Application()
                     .findChildren<TDataModulePantrio*>(QString(), Qt::FindDirectChildrenOnly)
                     .size(),
            1);
    }
}

// Follows the name from the host window to the data module: Init finds the interface, and once the
// window has opened, CurrentUserName holds "tester".
void tst_PantrioSystemForm::userNameComesFromHost()
{
    setRegistry(QStringLiteral("Mode"), QStringLiteral("F"));
    setRegistry(QStringLiteral("Alias"), m_data.path());
    HostWindow host;
    host.show();
    auto* form = new TFormPantrioSystem;
    form->Init(&host);
    // The cast matters because IHostInterface is the second base: its address within the object
    // differs from the widget's, and the interface pointer has to be compared with the converted
    // one.
    QCOMPARE(form->HostInterface(), static_cast<IHostInterface*>(&host));
    QCOMPARE(form->parentWidget(), &host); // a window of the host's: modal to it only
    QMenu menu;
    form->SetMenu(menu);
    ui::ScriptedPrompter prompter;
    QVERIFY(clickAndClose(*form));
    QCOMPARE(form->windowModality(), Qt::WindowModal);
    QVERIFY(pantrio::Startup::DataModule());
    QCOMPARE(pantrio::Startup::DataModule()->CurrentUserName, QStringLiteral("tester"));
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY2(prompter.prompts().isEmpty(), qPrintable(prompter.texts().join(QLatin1Char('\n'))));
    delete form;
}

// The case before left "tester" in the data module, and unchanged options keep that module, so an
// empty name here shows that opening replaces the old one.
void tst_PantrioSystemForm::opensWithEmptyUserNameWithoutHostInterface()
{
    setRegistry(QStringLiteral("Mode"), QStringLiteral("F"));
    setRegistry(QStringLiteral("Alias"), m_data.path());
    QWidget plainHost;
    plainHost.show();
    auto* form = new TFormPantrioSystem;
    form->Init(&plainHost);
    QVERIFY(!form->HostInterface());
    QMenu menu;
    form->SetMenu(menu);
    ui::ScriptedPrompter prompter;
    QVERIFY(clickAndClose(*form));
    QCOMPARE(pantrio::Startup::DataModule()->CurrentUserName, QString());
    QVERIFY(prompter.prompts().isEmpty());
    delete form;
}

// Lists belong to the application object and not to the main window, so they survive the form that
// opened them. A second trigger returns the same list, with filter and mark taken off.
void tst_PantrioSystemForm::listOpensUnfilteredAndOutlivesTheMainWindow()
{
    QVERIFY(pantrio::Startup::DataModule()); // made by the cases before
    ui::Application& app = pantrio::Startup::Application();
    {
        TFormPantrioSystem form;
        form.ActionEditItems->trigger();
        auto* list = app.findForm<ListForm>(QStringLiteral("frmItemsInv"));
        QVERIFY(list);
        QVERIFY(list->isVisible());
        QCOMPARE(list->parent(), &app);
        // Filtered while open: the action shows it unfiltered again.
        list->setFilterExpression(QStringLiteral("(Suspended = true)"));
        list->setFiltered(true);
        list->setFilterMark(true);
        form.ActionEditItems->trigger();
        QCOMPARE(app.findForm<ListForm>(QStringLiteral("frmItemsInv")), list);
        QVERIFY(!list->isFiltered());
        QVERIFY(!list->filterMark());
        QVERIFY(!QApplication::overrideCursor());

        {
            db::Table itemTypes(
                *pantrio::Startup::DataModule()->Brovane, QStringLiteral("ItemType"));
            itemTypes.open();
            // Adds just the types that are missing. More than one row is needed, or last() below
            // would already stand on row 0 and the return to the first row would prove nothing.
            for (const auto& [id, name] :
                { std::pair { 1, "Breakfast" }, { 2, "Lunch" }, { 3, "Dinner" } }) {
                if (itemTypes.locate(QStringLiteral("ItemTypeID"), id))
                    continue;
                itemTypes.append();
                itemTypes.field(QStringLiteral("ItemTypeID")).setAsInteger(id);
                itemTypes.field(QStringLiteral("TypeName")).setAsString(QLatin1String(name));
                itemTypes.post();
            }
        }
        form.ActionEditItemTypes->trigger();
        auto* types = app.findForm<ListForm>(QStringLiteral("frmItemTypesInv"));
        QVERIFY(types);
        QVERIFY(types->isVisible());
        types->table().last();
        form.ActionEditItemTypes->trigger(); // visible: shown again, on its first row
        QCOMPARE(types->table().recNo(), 0);
    }
    // The main window is gone; the lists stay open.
    QVERIFY(app.findForm<ListForm>(QStringLiteral("frmItemsInv"))->isVisible());
    app.findForm<ListForm>(QStringLiteral("frmItemsInv"))->close();
    app.findForm<ListForm>(QStringLiteral("frmItemTypesInv"))->close();
}

// Closing the count screen hides it without destroying it: the next trigger shows the same object
// again. The two inquiry screens go through one set of steps, with the window title checked as
// well, because it must not go on saying that a filter is active.
void tst_PantrioSystemForm::countAndInquiryScreensOpenFromTheirActions()
{
    QVERIFY(pantrio::Startup::DataModule()); // made by the cases before
    ui::Application& app = pantrio::Startup::Application();
    TFormPantrioSystem form;
    form.ActionEditInventory->trigger();
    QWidget* count = app.findFormWidget(QStringLiteral("FormEnterInventory"));
    QVERIFY(count && count->isVisible());
    QCOMPARE(count->windowTitle(), QStringLiteral("Enter Inventory"));
    count->close();
    form.ActionEditInventory->trigger();
    QCOMPARE(app.findFormWidget(QStringLiteral("FormEnterInventory")), count);
    QVERIFY(count->isVisible());
    count->close();

    for (const char* name : { "frmInvTotals", "frmInvHistory" }) {
        QAction* action = name == QLatin1String("frmInvTotals") ? form.ActionViewTotals
                                                                : form.ActionViewHistory;
        action->trigger();
        auto* inquiry = app.findForm<InquiryForm>(QLatin1String(name));
        QVERIFY2(inquiry && inquiry->isVisible(), name);
        // Filtered while open: the action shows it unfiltered again.
        inquiry->setFilterExpression(QStringLiteral("(ItemID = 1)"));
        inquiry->setFiltered(true);
        inquiry->setFilterMark(true);
        action->trigger();
        QCOMPARE(app.findForm<InquiryForm>(QLatin1String(name)), inquiry);
        QVERIFY(!inquiry->isFiltered());
        QVERIFY(!inquiry->filterMark());
        QVERIFY(!inquiry->windowTitle().contains(QStringLiteral("Filtered")));
        QVERIFY(!QApplication::overrideCursor());
        inquiry->close();
    }
}

// Each queued function handles one modal dialog, in order, and has to be queued before the trigger
// that runs the dialog, because the trigger returns only when the dialog has ended.
void tst_PantrioSystemForm::usageScreensOpenFromTheirActions()
{
    TDataModulePantrio* dm = pantrio::Startup::DataModule();
    QVERIFY(dm); // made by the cases before
    ui::Application& app = pantrio::Startup::Application();
    TFormPantrioSystem form;
    ui::ScriptedPrompter prompter;
    ui::ScriptedModal modal;
    form.ActionEditUsage->trigger();
    auto* list = app.findForm<TfrmUsages>(QStringLiteral("frmUsages"));
    QVERIFY(list && list->isVisible());
    QCOMPARE(list->windowTitle(), QStringLiteral("Inventory Usage"));
    form.ActionEditUsage->trigger();
    QCOMPARE(app.findForm<TfrmUsages>(QStringLiteral("frmUsages")), list);

    // "Post Usage" runs the kept posting dialog; the list's "Post..." reaches the same one.
    QStringList titles;
    modal.queue([&titles](QDialog& d) { titles << d.windowTitle(); });
    form.ActionPostUsage->trigger();
    // Looked up after the first run: the dialog stays alive after it ends, and the second function
    // checks that the list reaches this very object.
    QDialog* kept = qobject_cast<QDialog*>(app.findFormWidget(QStringLiteral("frmUsagesPost")));
    QVERIFY(kept);
    modal.queue([&titles, kept](QDialog& d) {
        titles << d.windowTitle();
        QCOMPARE(&d, kept);
    });
    list->actPost()->trigger();
    QCOMPARE(
        titles, (QStringList { "Post Inventory Usage Records", "Post Inventory Usage Records" }));

    // A delete by date writes the signed-on user's name into the host's audit row.
    const QDate day(1999, 1, 4);
    db::Database& db = *dm->Brovane;
    db.exec(QStringLiteral("INSERT INTO IUsage (UsageID, UsageNo, WarehouseID, InventoryDate, "
                           "GLYear, GLPeriod, Posted) VALUES (987654, '987654', 1, ?, 1999, 1, ?)"),
        { day, false });
    // Set here because an earlier case left the name empty, and the audit row is checked for it.
    dm->CurrentUserName = QStringLiteral("tester");
    modal.queue([day](QDialog& d) {
        // The cast relies on the date dialog being the next modal dialog to appear; the Yes queued
        // below answers the prompt.
        static_cast<TFormSelectDeleteDateInv&>(d).setDate(day);
        d.accept();
    });
    prompter.queue(ui::Prompter::Answer::Yes);
    list->actDeleteByDate()->trigger();
    db::Table history(db, QStringLiteral("History"));
    history.open();
    QVERIFY(history.locate(QStringLiteral("Event_Date"), day));
    QCOMPARE(history.asString(QStringLiteral("User")), QStringLiteral("tester"));
    // Removes the audit row again, as the database is shared with the later cases.
    history.remove();
    QVERIFY(!QApplication::overrideCursor());
    list->close();
}

// The second trigger meets a screen that is already visible and must still read the row again;
// otherwise the field would show the old TaxNo.
void tst_PantrioSystemForm::openOrganizationScreenReReadsItsRow()
{
    QVERIFY(pantrio::Startup::DataModule()); // made by the cases before
    ui::Application& app = pantrio::Startup::Application();
    TFormPantrioSystem form;
    form.ActionEditOrganizationSetup->trigger();
    auto* company = app.findForm<TfrmCompany>(QStringLiteral("frmCompany"));
    QVERIFY(company);
    QVERIFY(company->isVisible());

    // Another workstation changes the row while the screen is open and untouched.
    {
        // A second table on the same database object plays the other workstation; its change goes
        // round the screen's own table.
        db::Table other(*pantrio::Startup::DataModule()->Brovane, QStringLiteral("Company"));
        other.open();
        other.edit();
        other.field(QStringLiteral("TaxNo")).setAsString(QStringLiteral("BN-4711"));
        other.post();
    }
    form.ActionEditOrganizationSetup->trigger(); // visible: its show step runs again
    QCOMPARE(app.findForm<TfrmCompany>(QStringLiteral("frmCompany")), company);
    QCOMPARE(company->editTaxNo()->text(), QStringLiteral("BN-4711"));
    company->close();
}

// Unchanged options keep the module, while a changed "Alias" replaces it at the next opening. The
// steps go from the shared folder to a copy and back again, which also leaves the later cases on
// the shared database.
void tst_PantrioSystemForm::changedDatabaseOptionsTakeEffectOnNextOpening()
{
    setRegistry(QStringLiteral("Mode"), QStringLiteral("F"));
    setRegistry(QStringLiteral("Alias"), m_data.path());
    // Declared first, so the folder is removed last, after the database has been switched back to
    // m_data.
    QTemporaryDir other;
    QVERIFY(QFile::copy(m_data.filePath(QStringLiteral("Brovane.db")),
        other.filePath(QStringLiteral("Brovane.db"))));
    HostWindow host;
    host.show();
    HostedModule module(host);
    TFormPantrioSystem* form = module.form;
    ui::ScriptedPrompter prompter;
    QVERIFY(clickAndClose(*form));
    ui::Application& app = pantrio::Startup::Application();
    QCOMPARE(pantrio::Startup::DataModule()->Brovane->folder(), m_data.path());
    form->ActionEditItems->trigger();
    // A QPointer turns null when its widget is destroyed, so the check below tells a destroyed
    // list from one that was just hidden.
    QPointer<QWidget> list = app.findFormWidget(QStringLiteral("frmItemsInv"));
    QVERIFY(list && list->isVisible());

    // Unchanged options: the same module serves the next opening, the list stays open.
    TDataModulePantrio* before = pantrio::Startup::DataModule();
    QVERIFY(clickAndClose(*form));
    QCOMPARE(pantrio::Startup::DataModule(), before);
    QVERIFY(list && list->isVisible());

    // Changed: the screens on the old database close and the next opening connects afresh.
    setRegistry(QStringLiteral("Alias"), other.path());
    QVERIFY(clickAndClose(*form));
    QVERIFY(!list);
    QCOMPARE(pantrio::Startup::DataModule()->Brovane->folder(), other.path());
    QCOMPARE(
        app.findChildren<TDataModulePantrio*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
    QCOMPARE(app.findChildren<TdmLookUpsInv*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
    form->ActionEditItems->trigger(); // the screens work on the new database
    QVERIFY(app.findFormWidget(QStringLiteral("frmItemsInv"))->isVisible());
    app.findFormWidget(QStringLiteral("frmItemsInv"))->close();

    setRegistry(QStringLiteral("Alias"), m_data.path());
    QVERIFY(clickAndClose(*form));
    QCOMPARE(pantrio::Startup::DataModule()->Brovane->folder(), m_data.path());
    QVERIFY2(prompter.prompts().isEmpty(), qPrintable(prompter.texts().join(QLatin1Char('\n'))));
}

// Removes the ini first, so the entry can come only from the constructor. The value is the
// program's folder with "Data" added in native separators: a program in /opt/app gives
// /opt/app/Data.
void tst_PantrioSystemForm::creationFillsTheSampleDataEntry()
{
    const QString ini = m_data.filePath(QStringLiteral("Qorm.ini"));
    QFile::remove(ini);
    TFormPantrioSystem form;
    QCOMPARE(
        os::IniFile(ini).readString(QStringLiteral("Companies"), QStringLiteral("Sample Data")),
        QDir::toNativeSeparators(QCoreApplication::applicationDirPath()) + QDir::separator()
            + QStringLiteral("Data"));
}

// Access is granted here, yet the list of questions must stay empty, since this action does not
// ask. Afterwards no top-level widget of the dialog's class may be left; the class is tested by
// name, so its type need not be known here.
void tst_PantrioSystemForm::blankInventoryFormIsModalAndGone()
{
    QVERIFY(pantrio::Startup::DataModule());
    TFormPantrioSystem form;
    ui::ScriptedModal modal;
    RecordingAccess access(true);
    form.ActionPrintBlankInventoryForm->trigger(); // the script-less dialog is cancelled
    QCOMPARE(modal.titles(), QStringList { QStringLiteral("Blank Inventory Report Criteria") });
    QVERIFY(access.asked.isEmpty()); // no access check for this one
    const QWidgetList windows = QApplication::topLevelWidgets();
    QVERIFY(std::none_of(windows.begin(), windows.end(),
        [](QWidget* w) { return w->inherits("TFormBlankInventoryReportSelection"); }));
}

// The expected path is the program's folder followed by help/Qorm, turned into native separators
// as a whole, since the message is compared exactly.
void tst_PantrioSystemForm::helpTopicsWithoutHelpFileSaysSo()
{
    TFormPantrioSystem form;
    ui::ScriptedPrompter prompter;
    form.mnuHelpTopics->trigger();
    // No help pages beside the test program: the help file's folder is named.
    const QString path = QDir::toNativeSeparators(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("help/Qorm")));
    QCOMPARE(prompter.texts(),
        QStringList { QStringLiteral("The help file %1 cannot be found.").arg(path) });
}

// The texts are collected inside the queued function, while the dialog is running; the click on
// btnClose is what ends it. The "&" in "&Close" is part of the button's text.
void tst_PantrioSystemForm::aboutBox()
{
    TFormPantrioSystem form;
    ui::ScriptedModal modal;
    QStringList seen;
    modal.queue([&seen](QDialog& d) {
        auto* about = qobject_cast<AboutBox*>(&d);
        QVERIFY(about);
        seen << about->ProductName->text() << about->Version->text() << about->btnClose->text();
        QVERIFY(!about->ProgramIcon->pixmap().isNull());
        QVERIFY(!about->Attribution->text().isEmpty());
        QTest::mouseClick(about->btnClose, Qt::LeftButton);
    });
    form.mnuAbout->trigger();
    QCOMPARE(modal.titles(), QStringList { QStringLiteral("About...") });
    QCOMPARE(seen, (QStringList { "Brovane Pantrio Plug-In", "Version 1.0.2.1", "&Close" }));
}

QTEST_MAIN(tst_PantrioSystemForm)
#include "tst_PantrioSystemForm.moc"
