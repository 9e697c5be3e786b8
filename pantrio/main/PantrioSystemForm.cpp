/*
 * Provides the launcher window that a host program opens from its own menu, with buttons and menus
 * that start the inventory screens. Commands are QActions made by addAction, which wraps each step
 * in an error guard and, where a key is given, an access check; buttons and menu entries only
 * trigger them. The host calls Init with its window and SetMenu with a menu. Choosing the entry
 * then connects the data modules, installs the rights check and shows the window modally.
 * Startup::Application() is the shared object through which screens, help and services are
 * reached.
 */
#include "pantrio/main/PantrioSystemForm.h"

#include "pantrio/data/DataModulePantrio.h"
#include "pantrio/main/AboutBox.h"
#include "pantrio/main/RightsCheck.h"
#include "pantrio/main/Screens.h"
#include "pantrio/main/Startup.h"
#include "pantrio/masters/DialerInvForm.h"
#include "pantrio/shell/Components.h"
#include "pantrio/shell/Connection.h"
#include "pantrio/shell/MainServices.h"
#include "pantrio/transactions/TodayForm.h"
#include "platform/os/Trace.h"
#include "platform/print/PrinterService.h"
#include "platform/ui/Application.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Modal.h"

#include <QAction>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>
#include <functional>

namespace {

// Names an object for the trace line, as its class and object name. A null sender gives "(none)",
// so the routine can also be called without one.
QString senderName(QObject* sender)
{
    if (!sender)
        return QStringLiteral("(none)");
    return QStringLiteral("%1 '%2'").arg(
        QLatin1String(sender->metaObject()->className()), sender->objectName());
}

} // namespace

TFormPantrioSystem::TFormPantrioSystem(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FormPantrioSystem"));
    setWindowTitle(tr("Brovane Pantrio"));
    // The actions must come first: the buttons and menus copy their pointers, captions and enabled
    // states while being built. The progress bar can wait until createStatusBar, since the actions
    // that use it read the member only when triggered.
    createActions();
    createButtons();
    createMenus();
    createStatusBar();
    pantrio::Startup::Application().setService<pantrio::MainActions>(this);
    // F1 in the launcher opens the contents, as "Help Topics" does.
    ui::Application::setHelpTopic(this, pantrio::Help::Contents);
    FormPantrioSystemCreate();
}

TFormPantrioSystem::~TFormPantrioSystem()
{
    // The application object may already be gone when the window is destroyed, so it is looked up
    // and tested here. Withdrawing the service keeps others from reaching a deleted window through
    // MainActions.
    if (ui::Application* app = ui::Application::instance())
        app->clearService<pantrio::MainActions>(this);
}

void TFormPantrioSystem::FormPantrioSystemCreate()
{
    pantrio::Startup::ApplyCreationDefaults(logicalDpiX());
}

// ---- the host contract ----

void TFormPantrioSystem::Init(QWidget* host)
{
    // Both members are reset on each call, so a null host clears what an earlier call stored,
    // though the window keeps its earlier parent. A host that does not implement IHostInterface
    // leaves m_hostInterface null, which showModalSteps allows for.
    m_hostControl = host;
    m_hostInterface = nullptr;
    if (!host)
        return;
    m_hostInterface = qobject_cast<IHostInterface*>(host);
    // A window of the host's window, so that running it modally blocks the host only.
    setParent(host->window(), windowFlags() | Qt::Window);
}

void TFormPantrioSystem::SetMenu(QMenu& parent)
{
    // The entry belongs to the host's menu and is deleted with it. Passing this window as the
    // connection's context ends the connection if the window goes first, so the host's menu cannot
    // call into a deleted object.
    auto* entry = new QAction(tr("Pantrio"), &parent);
    entry->setObjectName(QStringLiteral("mnuPantrio"));
    connect(entry, &QAction::triggered, this, [this, entry] { FormPantrioSystemShowModal(entry); });
    parent.addAction(entry);
    m_menuEntry = entry;
}

// The date is ignored: the entry added by SetMenu does not depend on it.
void TFormPantrioSystem::PrepareMenuDate(const QDateTime&) { }

// One name is answered with true, compared exactly and with case; any other name gives false.
bool TFormPantrioSystem::GetIsModuleInstalled(const QString& name)
{
    return name == QLatin1String("ARSystem");
}

// ---- the show routine ----

void TFormPantrioSystem::FormPantrioSystemShowModal(QObject* sender)
{
    os::trace(
        QStringLiteral("FormPantrioSystemShowModal: sender %1, instance %2, application %3")
            .arg(senderName(sender), senderName(this), senderName(QCoreApplication::instance())));
    // Any error ends the routine with a plain box; the host goes on.
    ui::guarded(
        nullptr, [this] { showModalSteps(); }, ui::ErrorBox::Plain);
}

// Prepares everything the screens need and then shows the window. The steps depend on each other:
// the user name comes before the connection, and the data module before the rights check that
// reads from it. An exception from a step outside the inner guard leaves the routine before the
// window is shown.
void TFormPantrioSystem::showModalSteps()
{
    {
        // The hourglass while the data modules connect; the user works in the window later.
        ui::BusyCursor busy;
        ui::Application& app = pantrio::Startup::Application();
        // The user's name first: in client-server mode he signs on as his own server user.
        QString userName;
        // Without a host interface the name stays empty, and that empty name is what gets passed
        // on.
        if (m_hostInterface)
            m_hostInterface->GetCurrentUserName(userName);
        pantrio::SetHostUserName(userName);
        TDataModulePantrio* dm = pantrio::Startup::OpenDataModules(app);
        // Without data modules no window is shown. The early return also ends the busy cursor's
        // scope.
        if (!dm)
            return;
        new TfrmDialerInv(&app);
        app.setHelpFile(pantrio::Help::File);
        // The name is stored before the rights check is installed. The lambda reads it from the
        // data module each time it is called instead of keeping a copy, so a later change of
        // CurrentUserName is seen.
        dm->CurrentUserName = userName;
        pantrio::RightsCheck::install(
            *dm->Brovane, [dm] { return dm->CurrentUserName; }, dm);
        // The user's own choice, ticked in the window itself: what waits, at a glance.
        if (TodayForm::showAtStart() && pantrio::SecurityCheck(QStringLiteral("Today"), tr("Today")))
            ui::guarded(
                nullptr, [&app] { pantrio::Screens::ViewToday(app); }, ui::ErrorBox::Plain);
        os::trace(QStringLiteral("About to show FormPantrioSystem modally..."));
    }
    // This call stands outside the block above so that the busy cursor is already gone while the
    // window is in use.
    showModal();
}

void TFormPantrioSystem::showModal()
{
    // Modal to the host's window only: the screens it opens stay usable.
    setWindowModality(Qt::WindowModal);
    // The window opens on the screen that holds the host's control, or on its own screen when
    // there is no host. With no screen at all it keeps its size and position.
    if (const QScreen* screen = (m_hostControl ? m_hostControl->screen() : this->screen())) {
        // Wide enough for the whole menu bar.
        const QSize hint = sizeHint().expandedTo(minimumSizeHint());
        // The menu bar may need more room than the central widget. With a hint of 300 and a menu
        // bar of 420 the width becomes 436.
        resize(qMax(hint.width(), menuBar()->sizeHint().width() + 16), hint.height());
        // The resize has to come first, because rect() supplies half the new size. On an available
        // area of 1920 by 1040 at the origin, a window of 440 by 400 moves to 959 - 219 = 740 and
        // 519 - 199 = 320.
        move(screen->availableGeometry().center() - rect().center());
    }
    ui::runModalWindow(*this);
}

// ---- services ----

bool TFormPantrioSystem::PrinterDefined() { return print::PrinterService::isPrinterDefined(); }

QAction* TFormPantrioSystem::FindAction(const QString& name) const
{
    // The search goes by object name through all descendants, so it finds the actions made by
    // addAction and also the menu entries, which carry names of their own. An unknown name gives
    // null, which the caller must test.
    return findChild<QAction*>(name);
}

// ---- the window ----

QAction* TFormPantrioSystem::addAction(const char* objectName, const QString& caption,
    const char* accessKey, const QString& accessCaption, std::function<void()> step)
{
    auto* action = new QAction(caption, this);
    action->setObjectName(QLatin1String(objectName));
    // The key is copied into a QString because the lambda outlives this call.
    const QString key = accessKey ? QString::fromLatin1(accessKey) : QString();
    // A null key means that the command needs no access check. This is kept as a separate flag, so
    // an empty key string would still be checked.
    const bool checked = accessKey != nullptr;
    // The check runs at each trigger, not when the action is created, so it applies to the rights
    // at that moment. Button, menu entry and code that triggers the action all pass through here,
    // and a refusal ends the command before its step runs.
    connect(action, &QAction::triggered, this, [this, key, accessCaption, checked, step] {
        if (checked && !pantrio::SecurityCheck(key, accessCaption))
            return;
        // Long operations and screens alike: what stops them is shown in a plain box.
        ui::guarded(this, step, ui::ErrorBox::Plain);
    });
    return action;
}

// Each command ties an object name, a caption, an access key and a step together. The key is what
// SecurityCheck is asked about, so changing it changes which right governs the command, even if
// the caption stays the same. Where the access caption is an empty QString, SecurityCheck receives
// it empty.
void TFormPantrioSystem::createActions()
{
    ActionEditItems = addAction("ActionEditItems", tr("Edit Items"), "Items", QString(),
        [] { pantrio::Screens::EditItems(pantrio::Startup::Application()); });
    ActionEditOrganizationSetup = addAction("ActionEditOrganizationSetup",
        tr("Edit Organization Setup"), "YourCompany", tr("Your Company"),
        [] { pantrio::Screens::EditOrganizationSetup(pantrio::Startup::Application()); });
    ActionEditLocations = addAction("ActionEditLocations", tr("Edit Locations"), "Warehouses",
        QString(), [] { pantrio::Screens::EditLocations(pantrio::Startup::Application()); });
    ActionEditTaxes = addAction("ActionEditTaxes", tr("Edit Taxes"), "Taxes", QString(),
        [] { pantrio::Screens::EditTaxes(pantrio::Startup::Application()); });
    ActionEditBanks = addAction("ActionEditBanks", tr("Edit Banks"), "Banks", QString(),
        [] { pantrio::Screens::EditBanks(pantrio::Startup::Application()); });
    ActionEditCurrencies = addAction("ActionEditCurrencies", tr("Edit Currencies"), "Currencies",
        QString(), [] { pantrio::Screens::EditCurrencies(pantrio::Startup::Application()); });
    ActionEditItemTypes = addAction("ActionEditItemTypes", tr("Edit Item Types"), "ItemTypes",
        tr("Item Types"), [] { pantrio::Screens::EditItemTypes(pantrio::Startup::Application()); });
    ActionEditVendors = addAction("ActionEditVendors", tr("Edit Vendors"), "frmVendors",
        tr("Vendors"), [] { pantrio::Screens::EditVendors(pantrio::Startup::Application()); });
    ActionReceiveInventory = addAction("ActionReceiveInventory", tr("Receive Inventory"),
        "InvReceipts", tr("Inventory Receipts"),
        [] { pantrio::Screens::ReceiveInventory(pantrio::Startup::Application()); });
    ActionPostReceipts = addAction("ActionPostReceipts", tr("Post Receipts"), "frmInvReceipts",
        tr("Inventory Receipts"),
        [] { pantrio::Screens::PostReceipts(pantrio::Startup::Application()); });
    // Entering and posting adjustments use the same key, so one right governs both. Receiving and
    // posting receipts use two different keys.
    ActionEnterAdjustments = addAction("ActionEnterAdjustments", tr("Enter Inventory Adjustments"),
        "frmInvAdjustments", tr("Inventory Adjustments"),
        [] { pantrio::Screens::EnterAdjustments(pantrio::Startup::Application()); });
    ActionPostAdustments = addAction("ActionPostAdustments", tr("Post Adustments"),
        "frmInvAdjustments", tr("Inventory Adjustments"),
        [] { pantrio::Screens::PostAdjustments(pantrio::Startup::Application()); });
    ActionEditUsage
        = addAction("ActionEditUsage", tr("Edit Usage"), "frmUsages", tr("Inventory Usages"),
            [] { pantrio::Screens::EditUsage(pantrio::Startup::Application()); });
    ActionPostUsage = addAction("ActionPostUsage", tr("Post Usage"), "frmUsagesPost",
        tr("Usage Record Posting"),
        [] { pantrio::Screens::PostUsage(pantrio::Startup::Application()); });
    ActionEditInventory = addAction("ActionEditInventory", tr("Enter Inventory"),
        "frmEnterInventory", tr("Enter Inventory"),
        [] { pantrio::Screens::EnterInventory(pantrio::Startup::Application()); });
    ActionViewTotals
        = addAction("ActionViewTotals", tr("View Totals"), "InvTotals", tr("Inventory Totals"),
            [] { pantrio::Screens::ViewTotals(pantrio::Startup::Application()); });
    ActionViewHistory
        = addAction("ActionViewHistory", tr("View History"), "InvHistory", tr("Inventory History"),
            [] { pantrio::Screens::ViewHistory(pantrio::Startup::Application()); });
    ActionPrintReports = addAction("ActionPrintReports", tr("Print Reports..."), "frmInvReports",
        tr("frmInvReports"),
        [] { pantrio::Screens::PrintReports(pantrio::Startup::Application()); });
    // The null key lets this command run without an access check.
    ActionPrintBlankInventoryForm
        = addAction("ActionPrintBlankInventoryForm", tr("Blank Inventory Form"), nullptr, QString(),
            [] { pantrio::Screens::PrintBlankInventoryForm(pantrio::Startup::Application()); });
    ActionPrintUseFirst = addAction("ActionPrintUseFirst", tr("Use First..."), "frmUseFirst",
        tr("Use First"), [] { pantrio::Screens::PrintUseFirst(pantrio::Startup::Application()); });
    ActionPrintShelfLabels = addAction("ActionPrintShelfLabels", tr("Shelf Labels..."),
        "frmShelfLabels", tr("Shelf Labels"),
        [] { pantrio::Screens::PrintShelfLabels(pantrio::Startup::Application()); });
    // The lambda captures the window rather than the bar, because ProgressBar is still null while
    // the actions are being created.
    ActionSynchronizeItems
        = addAction("ActionSynchronizeItems", tr("Synchronize Items"), nullptr, QString(), [this] {
              pantrio::Screens::SynchronizeItems(pantrio::Startup::Application(), ProgressBar);
          });
    ActionSynchronizeLocations = addAction(
        "ActionSynchronizeLocations", tr("Synchronize Locations"), nullptr, QString(), [this] {
            pantrio::Screens::SynchronizeLocations(pantrio::Startup::Application(), ProgressBar);
        });
    ActionSynchronizeClients = addAction("ActionSynchronizeClients", tr("Synchronize Clients"),
        nullptr, QString(), [] {} /* does nothing */);
    ActionEditStockLevels
        = addAction("ActionEditStockLevels", tr("Stock Levels"), "StockLevels", tr("Stock Levels"),
            [] { pantrio::Screens::EditStockLevels(pantrio::Startup::Application()); });
    ActionPrintLowStock = addAction("ActionPrintLowStock", tr("Low Stock..."), "LowStock",
        tr("Low Stock"), [] { pantrio::Screens::PrintLowStock(pantrio::Startup::Application()); });
    ActionPrintOrderList
        = addAction("ActionPrintOrderList", tr("Order List..."), "OrderList", tr("Order List"),
            [] { pantrio::Screens::PrintOrderList(pantrio::Startup::Application()); });
    ActionViewToday = addAction("ActionViewToday", tr("Today"), "Today", tr("Today"),
        [] { pantrio::Screens::ViewToday(pantrio::Startup::Application()); });
    ActionUserRights = addAction("ActionUserRights", tr("User Rights..."), "UserRights",
        tr("User Rights"), [] { pantrio::Screens::UserRights(pantrio::Startup::Application()); });
    // Print Payments has no handler and is placed nowhere.
    ActionPrintPayments = new QAction(tr("Print Payments"), this);
    ActionPrintPayments->setObjectName(QStringLiteral("ActionPrintPayments"));
}

void TFormPantrioSystem::createButtons()
{
    // One row of the table below: the button's object name, the action it triggers and an optional
    // tooltip.
    struct Button {
        const char* name;
        QAction* action;
        const char* hint;
    };
    // The table's order is the order of the buttons on screen. QT_TR_NOOP only marks a hint for
    // translation; the lookup happens at tr(b.hint) when the button is built.
    const Button buttons[] = {
        { "btnReceiveInventory", ActionReceiveInventory, QT_TR_NOOP("Enter inventory receipts") },
        { "btnPostReceipts", ActionPostReceipts, QT_TR_NOOP("Post inventory receipts") },
        { "btnEnterInventory", ActionEditInventory,
            QT_TR_NOOP("Enter inventory and calculate usage") },
        { "btnEditUsage", ActionEditUsage, QT_TR_NOOP("Edit usage records") },
        { "btnPostUsage", ActionPostUsage, nullptr },
        { "btnEnterAdjustments", ActionEnterAdjustments,
            QT_TR_NOOP("Enter inventory adjustments") },
        { "btnPostAdjustments", ActionPostAdustments, QT_TR_NOOP("Post inventory adjustments") },
        { "btnPrintReports", ActionPrintReports, QT_TR_NOOP("Print inventory reports") },
    };
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("pnlMain"));
    auto* column = new QVBoxLayout;
    column->setSpacing(6);
    for (const Button& b : buttons) {
        auto* button = new QPushButton(b.action->text(), central);
        button->setObjectName(QLatin1String(b.name));
        button->setMinimumWidth(240);
        if (b.hint)
            button->setToolTip(tr(b.hint));
        // The state is copied once here, since the changed signal reports later changes only.
        button->setEnabled(b.action->isEnabled());
        // The click triggers the action instead of calling a screen, so the access check and the
        // error guard apply to buttons too.
        connect(button, &QPushButton::clicked, b.action, &QAction::trigger);
        // The action pointer is captured by value because b and the table end with this function.
        // With the button as context, the connection ends when the button is deleted.
        connect(b.action, &QAction::changed, button, [button, a = b.action] {
            button->setText(a->text());
            button->setEnabled(a->isEnabled());
        });
        column->addWidget(button);
    }

    auto* bottom = new QWidget(central);
    bottom->setObjectName(QStringLiteral("pnlBottom"));
    auto* bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 8, 0, 0);
    btnClose = new QPushButton(tr("Close"), bottom);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
    bottomLayout->addStretch();
    bottomLayout->addWidget(btnClose);

    auto* layout = new QVBoxLayout(central);
    auto* row = new QHBoxLayout;
    // The stretches on both sides keep the column of buttons centred, and the one below pushes the
    // Close row to the bottom as the window grows.
    row->addStretch();
    row->addLayout(column);
    row->addStretch();
    layout->addLayout(row);
    layout->addStretch();
    layout->addWidget(bottom);
    setCentralWidget(central);
}

namespace {

/** A menu entry with a caption of its own that runs the action (and follows its state). */
QAction* entryFor(QMenu* menu, QAction* action, const QString& caption, const char* name)
{
    // A separate entry is needed because adding the action itself would show the action's caption,
    // "Edit Items", where the Edit menu wants just "Items".
    auto* entry = menu->addAction(caption);
    entry->setObjectName(QLatin1String(name));
    entry->setEnabled(action->isEnabled());
    QObject::connect(entry, &QAction::triggered, action, &QAction::trigger);
    // Only the enabled state is followed; the entry keeps its own caption when the action's text
    // changes.
    QObject::connect(action, &QAction::changed, entry,
        [entry, action] { entry->setEnabled(action->isEnabled()); });
    return entry;
}

} // namespace

// Builds the menu bar from two kinds of entries: those from entryFor carry a shorter caption and
// forward to an action, while actions added directly show their own text and state. Either way the
// command runs through addAction's check and guard. Exit and the Help entries are connected here
// and need no right.
void TFormPantrioSystem::createMenus()
{
    QMenuBar* bar = menuBar();

    QMenu* file = bar->addMenu(tr("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    mnuExit = file->addAction(tr("E&xit"));
    mnuExit->setObjectName(QStringLiteral("mnuExit"));
    connect(mnuExit, &QAction::triggered, this, &QWidget::close);

    QMenu* edit = bar->addMenu(tr("&Edit"));
    edit->setObjectName(QStringLiteral("mnuEdit"));
    entryFor(edit, ActionEditItems, tr("Items"), "mnuEditItems");
    entryFor(edit, ActionEditVendors, tr("Vendors"), "mnuEditVendors");
    entryFor(edit, ActionEditStockLevels, tr("Stock Levels"), "mnuEditStockLevels");
    QMenu* other = edit->addMenu(tr("&Other"));
    other->setObjectName(QStringLiteral("mnuEditOther"));
    entryFor(other, ActionEditOrganizationSetup, tr("Organization Setup"), "mnuOrganizationSetup");
    other->addSeparator();
    entryFor(other, ActionEditBanks, tr("Banks"), "mnuBanks");
    entryFor(other, ActionEditCurrencies, tr("Currencies"), "mnuCurrencies");
    entryFor(other, ActionEditItemTypes, tr("Item Types"), "mnuItemTypes");
    entryFor(other, ActionEditLocations, tr("Locations"), "mnuLocations");
    entryFor(other, ActionEditTaxes, tr("Taxes"), "mnuTaxes");

    QMenu* view = bar->addMenu(tr("View"));
    view->setObjectName(QStringLiteral("mnuView"));
    entryFor(view, ActionViewTotals, tr("Totals"), "mnuViewTotals");
    entryFor(view, ActionViewHistory, tr("History"), "mnuViewHistory");
    entryFor(view, ActionViewToday, tr("Today"), "mnuViewToday");

    QMenu* utilities = bar->addMenu(tr("&Utilities"));
    utilities->setObjectName(QStringLiteral("mnuUtilities"));
    // The action itself goes into the menu, so its caption and enabled state follow without extra
    // connections.
    utilities->addAction(ActionReceiveInventory);
    utilities->addAction(ActionPostReceipts);
    utilities->addSeparator();
    utilities->addAction(ActionEditInventory);
    utilities->addAction(ActionPostUsage);
    utilities->addSeparator();
    utilities->addAction(ActionEnterAdjustments);
    utilities->addAction(ActionPostAdustments);
    utilities->addSeparator();
    QMenu* synchronize = utilities->addMenu(tr("Synchronize"));
    synchronize->setObjectName(QStringLiteral("mnuSynchronize"));
    entryFor(synchronize, ActionSynchronizeLocations, tr("Locations"), "mnuSynchronizeLocations");
    utilities->addSeparator();
    utilities->addAction(ActionUserRights);

    QMenu* printMenu = bar->addMenu(tr("&Print"));
    printMenu->setObjectName(QStringLiteral("mnuPrint"));
    printMenu->addAction(ActionPrintBlankInventoryForm);
    printMenu->addAction(ActionPrintShelfLabels);
    entryFor(printMenu, ActionPrintReports, tr("Reports..."), "mnuPrintReports");
    entryFor(printMenu, ActionPrintLowStock, tr("Low Stock..."), "mnuPrintLowStock");
    entryFor(printMenu, ActionPrintOrderList, tr("Order List..."), "mnuPrintOrderList");
    printMenu->addAction(ActionPrintUseFirst);

    QMenu* help = bar->addMenu(tr("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    mnuHelpTopics = help->addAction(tr("Help Topics"));
    mnuHelpTopics->setObjectName(QStringLiteral("mnuHelpTopics"));
    // Help entries bypass addAction, so they need a guard here. It uses the default error box
    // instead of the plain one.
    connect(mnuHelpTopics, &QAction::triggered, this,
        [this] { ui::guarded(this, [this] { mnuHelpTopicsClick(); }); });
    mnuAbout = help->addAction(tr("About"));
    mnuAbout->setObjectName(QStringLiteral("mnuAbout"));
    connect(mnuAbout, &QAction::triggered, this,
        [this] { ui::guarded(this, [this] { mnuAboutClick(); }); });
}

void TFormPantrioSystem::createStatusBar()
{
    QStatusBar* bar = statusBar();
    StatusPane1 = new QLabel(bar);
    StatusPane1->setObjectName(QStringLiteral("StatusPane1"));
    StatusPane2 = new QLabel(bar);
    StatusPane2->setObjectName(QStringLiteral("StatusPane2"));
    ProgressBar = new QProgressBar(bar);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    // The range matches the whole percentages from 0 to 100 that the synchronization reports.
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    ProgressBar->setTextVisible(false);
    ProgressBar->setMaximumWidth(160);
    // Equal stretch lets the two panes share the free width, while the permanent bar stays at the
    // right and is not covered by temporary messages.
    bar->addWidget(StatusPane1, 1);
    bar->addWidget(StatusPane2, 1);
    bar->addPermanentWidget(ProgressBar);
}

void TFormPantrioSystem::mnuHelpTopicsClick()
{
    ui::Application& app = pantrio::Startup::Application();
    // The file name is normally set while the window is being opened. It is filled in here only if
    // still empty, so a help file already chosen is kept.
    if (app.helpFile().isEmpty())
        app.setHelpFile(pantrio::Help::File);
    app.showHelp(pantrio::Help::Contents);
}

void TFormPantrioSystem::mnuAboutClick()
{
    // The dialog lives on the stack and is destroyed when execModal returns; the parent places it
    // over this window.
    AboutBox about(this);
    ui::execModal(about);
}
