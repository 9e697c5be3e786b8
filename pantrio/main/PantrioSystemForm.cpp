#include "pantrio/main/PantrioSystemForm.h"

#include "pantrio/data/DataModulePantrio.h"
#include "pantrio/data/LookUpsDataInv.h"
#include "pantrio/masters/DialerInvForm.h"
#include "pantrio/shell/HostIniInv.h"
#include "pantrio/shell/MainServicesInv.h"
#include "pantrio/main/AboutBoxInv.h"
#include "pantrio/main/ScreensInv.h"
#include "platform/os/Trace.h"
#include "platform/print/PrinterService.h"
#include "platform/ui/Application.h"
#include "platform/ui/FontFactor.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Prompter.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QUrl>
#include <QVBoxLayout>
#include <exception>

double FontFactor = 1.0;

namespace {

double g_pixelsPerInchOverride = 0;

/** The application object the plug-in made (null when the host brought its own). */
QPointer<ui::Application> g_ownApplication;

/** Registers the entry class when the library is loaded and removes it when it is unloaded;
 *  the count makes only the first load register and only the last unload unregister. */
int g_loadCount = 0;

struct PantrioSystemRegistration {
    PantrioSystemRegistration()
    {
        if (g_loadCount++ == 0) {
            plgint::RegisterClass(TFormPantrioSystem::RegisteredName(),
                []() -> QObject* { return new TFormPantrioSystem; });
        }
    }
    ~PantrioSystemRegistration()
    {
        if (--g_loadCount == 0) {
            plgint::UnRegisterClass(TFormPantrioSystem::RegisteredName());
            pantrio::SetMainActionProvider(nullptr);
            // The screens' code goes with the library: they cannot outlive it. When the
            // program itself is ending (no application any more) there is nothing to close.
            if (g_ownApplication && QCoreApplication::instance())
                delete g_ownApplication.data();
        }
    }
};
PantrioSystemRegistration g_registration;

QString errorText(const std::exception& e) { return QString::fromUtf8(e.what()); }

QString senderName(QObject* sender)
{
    if (!sender)
        return QStringLiteral("(none)");
    return QStringLiteral("%1 '%2'").arg(
        QLatin1String(sender->metaObject()->className()), sender->objectName());
}

/** Opens the help file's contents, or says clearly that the file is not there. */
void showHelpFile(const QString& helpFile, int topic)
{
    QString path = helpFile;
    if (QFileInfo(path).isRelative())
        path = QDir(QCoreApplication::applicationDirPath()).filePath(helpFile);
    if (!QFileInfo::exists(path)) {
        ui::Prompter::current().error(
            QCoreApplication::translate("TFormPantrioSystem", "The help file %1 cannot be found.")
                .arg(QDir::toNativeSeparators(path)));
        return;
    }
    os::trace(QStringLiteral("Help %1 topic %2").arg(path).arg(topic));
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
        ui::Prompter::current().error(QCoreApplication::translate(
            "TFormPantrioSystem", "No program is set up to show the help file %1.")
                                          .arg(QDir::toNativeSeparators(path)));
    }
}

} // namespace

TFormPantrioSystem::TFormPantrioSystem(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FormPantrioSystem"));
    setWindowTitle(tr("Brovane Pantrio"));
    createActions();
    createButtons();
    createMenus();
    createStatusBar();
    pantrio::SetMainActionProvider([this](const QString& name) { return FindAction(name); });
    FormPantrioSystemCreate();
}

TFormPantrioSystem::~TFormPantrioSystem()
{
    if (m_modalLoop)
        m_modalLoop->quit();
    if (pantrio::MainAction(QStringLiteral("ActionEditItems")) == ActionEditItems)
        pantrio::SetMainActionProvider(nullptr);
}

void TFormPantrioSystem::FormPantrioSystemCreate()
{
    pantrio::ApplyHostIniDefaults();
    const double dpi = g_pixelsPerInchOverride > 0 ? g_pixelsPerInchOverride : logicalDpiX();
    FontFactor = CalculateFontFactor(dpi);
    ui::setFontFactor(FontFactor);
}

double TFormPantrioSystem::CalculateFontFactor(double pixelsPerInch)
{
    return pixelsPerInch / 96.0;
}

void TFormPantrioSystem::OverridePixelsPerInch(double pixelsPerInch)
{
    g_pixelsPerInchOverride = pixelsPerInch;
}

// ---- the host contract ----

void TFormPantrioSystem::Init(QWidget* host)
{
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
    auto* entry = new QAction(tr("Pantrio"), &parent);
    entry->setObjectName(QStringLiteral("mnuPantrio"));
    connect(entry, &QAction::triggered, this, [this, entry] { FormPantrioSystemShowModal(entry); });
    parent.addAction(entry);
    m_menuEntry = entry;
}

void TFormPantrioSystem::PrepareMenuDate(const QDateTime&) { }

bool TFormPantrioSystem::GetIsModuleInstalled(const QString& name)
{
    return name == QLatin1String("ARSystem");
}

// ---- the show routine ----

ui::Application& TFormPantrioSystem::Application()
{
    if (ui::Application* app = ui::Application::instance())
        return *app;
    auto* app = new ui::Application;
    app->setTitle(QGuiApplication::applicationDisplayName().isEmpty()
            ? QStringLiteral("Brovane")
            : QGuiApplication::applicationDisplayName());
    app->setHelpHandler(&showHelpFile);
    g_ownApplication = app;
    return *app;
}

TDataModulePantrio* TFormPantrioSystem::DataModule()
{
    ui::Application* app = ui::Application::instance();
    return app ? app->findChild<TDataModulePantrio*>(QString(), Qt::FindDirectChildrenOnly)
               : nullptr;
}

void TFormPantrioSystem::FormPantrioSystemShowModal(QObject* sender)
{
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    bool busy = true;
    const auto restoreCursor = [&busy] {
        if (busy) {
            QApplication::restoreOverrideCursor();
            busy = false;
        }
    };
    os::trace(
        QStringLiteral("FormPantrioSystemShowModal: sender %1, instance %2, application %3")
            .arg(senderName(sender), senderName(this), senderName(QCoreApplication::instance())));
    os::trace(QStringLiteral("About to create the DataModulePantrio..."));
    try {
        ui::Application& app = Application();
        TDataModulePantrio* dm = DataModule();
        if (dm && dm->ConnectionAbandoned()) {
            // An earlier click found no usable data location; look again (and tell again)
            // rather than run on a module without a database.
            delete dm;
            dm = nullptr;
        }
        if (!dm)
            dm = new TDataModulePantrio(&app);
        if (dm->ConnectionAbandoned()) {
            restoreCursor();
            return;
        }
        // Unhandled errors stay with the platform's default handling (nothing to reset).
        if (!app.findChild<TdmLookUpsInv*>(QString(), Qt::FindDirectChildrenOnly)) {
            auto* lookups = new TdmLookUpsInv(*dm->Brovane, &app);
            pantrio::RegisterScreens(app, *dm, *lookups);
        }
        new TfrmDialerInv(&app);
        app.setHelpFile(QStringLiteral("Qorm.hlp"));
        os::trace(QStringLiteral("About to show FormPantrioSystem modally..."));
        QString userName;
        if (m_hostInterface)
            m_hostInterface->GetCurrentUserName(userName);
        dm->CurrentUserName = userName;
        restoreCursor();
        showModal();
    } catch (const std::exception& e) {
        restoreCursor();
        ui::Prompter::current().message(errorText(e));
    }
    restoreCursor();
}

void TFormPantrioSystem::showModal()
{
    setWindowModality(Qt::WindowModal);
    if (const QScreen* screen = (m_hostControl ? m_hostControl->screen() : this->screen())) {
        // Wide enough for the whole menu bar.
        const QSize hint = sizeHint().expandedTo(minimumSizeHint());
        resize(qMax(hint.width(), menuBar()->sizeHint().width() + 16), hint.height());
        move(screen->availableGeometry().center() - rect().center());
    }
    show();
    raise();
    activateWindow();
    QEventLoop loop;
    m_modalLoop = &loop;
    if (isVisible())
        loop.exec(QEventLoop::DialogExec);
    m_modalLoop = nullptr;
}

void TFormPantrioSystem::closeEvent(QCloseEvent* event)
{
    QMainWindow::closeEvent(event);
    if (event->isAccepted() && m_modalLoop)
        m_modalLoop->quit();
}

void TFormPantrioSystem::hideEvent(QHideEvent* event)
{
    QMainWindow::hideEvent(event);
    if (m_modalLoop)
        m_modalLoop->quit();
}

// ---- services ----

bool TFormPantrioSystem::SecurityCheck(const QString& accessKey, const QString& caption)
{
    return pantrio::SecurityCheck(accessKey, caption);
}

bool TFormPantrioSystem::PrinterDefined() { return print::PrinterService::isPrinterDefined(); }

QAction* TFormPantrioSystem::FindAction(const QString& name) const
{
    return findChild<QAction*>(name);
}

// ---- the window ----

QAction* TFormPantrioSystem::addAction(const char* objectName, const QString& caption,
    const char* accessKey, const QString& accessCaption, void (TFormPantrioSystem::*handler)())
{
    auto* action = new QAction(caption, this);
    action->setObjectName(QLatin1String(objectName));
    const QString key = accessKey ? QString::fromLatin1(accessKey) : QString();
    const bool checked = accessKey != nullptr;
    connect(action, &QAction::triggered, this, [this, key, accessCaption, checked, handler] {
        if (checked && !SecurityCheck(key, accessCaption))
            return;
        try {
            (this->*handler)();
        } catch (const std::exception& e) {
            ui::Prompter::current().message(errorText(e));
        }
    });
    return action;
}

void TFormPantrioSystem::createActions()
{
    using F = TFormPantrioSystem;
    ActionEditItems = addAction(
        "ActionEditItems", tr("Edit Items"), "Items", QString(), &F::ActionEditItemsExecute);
    ActionEditOrganizationSetup
        = addAction("ActionEditOrganizationSetup", tr("Edit Organization Setup"), "YourCompany",
            tr("Your Company"), &F::ActionEditOrganizationSetupExecute);
    ActionEditLocations = addAction("ActionEditLocations", tr("Edit Locations"), "Warehouses",
        QString(), &F::ActionEditLocationsExecute);
    ActionEditTaxes = addAction(
        "ActionEditTaxes", tr("Edit Taxes"), "Taxes", QString(), &F::ActionEditTaxesExecute);
    ActionEditBanks = addAction(
        "ActionEditBanks", tr("Edit Banks"), "Banks", QString(), &F::ActionEditBanksExecute);
    ActionEditCurrencies = addAction("ActionEditCurrencies", tr("Edit Currencies"), "Currencies",
        QString(), &F::ActionEditCurrenciesExecute);
    ActionEditItemTypes = addAction("ActionEditItemTypes", tr("Edit Item Types"), "ItemTypes",
        tr("Item Types"), &F::ActionEditItemTypesExecute);
    ActionEditVendors = addAction("ActionEditVendors", tr("Edit Vendors"), "frmVendors",
        tr("Vendors"), &F::ActionEditVendorsExecute);
    ActionReceiveInventory = addAction("ActionReceiveInventory", tr("Receive Inventory"),
        "InvReceipts", tr("Inventory Receipts"), &F::ActionReceiveInventoryExecute);
    ActionPostReceipts = addAction("ActionPostReceipts", tr("Post Receipts"), "frmInvReceipts",
        tr("Inventory Receipts"), &F::ActionPostReceiptsExecute);
    ActionEnterAdjustments = addAction("ActionEnterAdjustments", tr("Enter Inventory Adjustments"),
        "frmInvAdjustments", tr("Inventory Adjustments"), &F::ActionEnterAdjustmentsExecute);
    ActionPostAdustments = addAction("ActionPostAdustments", tr("Post Adustments"),
        "frmInvAdjustments", tr("Inventory Adjustments"), &F::ActionPostAdustmentsExecute);
    ActionEditUsage = addAction("ActionEditUsage", tr("Edit Usage"), "frmUsages",
        tr("Inventory Usages"), &F::ActionEditUsageExecute);
    ActionPostUsage = addAction("ActionPostUsage", tr("Post Usage"), "frmUsagesPost",
        tr("Usage Record Posting"), &F::ActionPostUsageExecute);
    ActionEditInventory = addAction("ActionEditInventory", tr("Enter Inventory"),
        "frmEnterInventory", tr("Enter Inventory"), &F::ActionEditInventoryExecute);
    ActionViewTotals = addAction("ActionViewTotals", tr("View Totals"), "InvTotals",
        tr("Inventory Totals"), &F::ActionViewTotalsExecute);
    ActionViewHistory = addAction("ActionViewHistory", tr("View History"), "InvHistory",
        tr("Inventory History"), &F::ActionViewHistoryExecute);
    ActionPrintReports = addAction("ActionPrintReports", tr("Print Reports..."), "frmInvReports",
        tr("frmInvReports"), &F::ActionPrintReportsExecute);
    ActionPrintBlankInventoryForm = addAction("ActionPrintBlankInventoryForm",
        tr("Blank Inventory Form"), nullptr, QString(), &F::ActionPrintBlankInventoryFormExecute);
    ActionSynchronizeItems = addAction("ActionSynchronizeItems", tr("Synchronize Items"), nullptr,
        QString(), &F::ActionSynchronizeItemsExecute);
    ActionSynchronizeLocations = addAction("ActionSynchronizeLocations",
        tr("Synchronize Locations"), nullptr, QString(), &F::ActionSynchronizeLocationsExecute);
    ActionSynchronizeClients = addAction("ActionSynchronizeClients", tr("Synchronize Clients"),
        nullptr, QString(), &F::ActionSynchronizeClientsExecute);
    // Print Payments has no handler and is placed nowhere.
    ActionPrintPayments = new QAction(tr("Print Payments"), this);
    ActionPrintPayments->setObjectName(QStringLiteral("ActionPrintPayments"));
}

void TFormPantrioSystem::createButtons()
{
    struct Button {
        const char* name;
        QAction* action;
        const char* hint;
    };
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
        button->setEnabled(b.action->isEnabled());
        connect(button, &QPushButton::clicked, b.action, &QAction::trigger);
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
    auto* entry = menu->addAction(caption);
    entry->setObjectName(QLatin1String(name));
    entry->setEnabled(action->isEnabled());
    QObject::connect(entry, &QAction::triggered, action, &QAction::trigger);
    QObject::connect(action, &QAction::changed, entry,
        [entry, action] { entry->setEnabled(action->isEnabled()); });
    return entry;
}

} // namespace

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

    QMenu* utilities = bar->addMenu(tr("&Utilities"));
    utilities->setObjectName(QStringLiteral("mnuUtilities"));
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

    QMenu* printMenu = bar->addMenu(tr("&Print"));
    printMenu->setObjectName(QStringLiteral("mnuPrint"));
    printMenu->addAction(ActionPrintBlankInventoryForm);
    entryFor(printMenu, ActionPrintReports, tr("Reports..."), "mnuPrintReports");

    QMenu* help = bar->addMenu(tr("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    mnuHelpTopics = help->addAction(tr("Help Topics"));
    mnuHelpTopics->setObjectName(QStringLiteral("mnuHelpTopics"));
    connect(mnuHelpTopics, &QAction::triggered, this, &TFormPantrioSystem::mnuHelpTopicsClick);
    mnuAbout = help->addAction(tr("About"));
    mnuAbout->setObjectName(QStringLiteral("mnuAbout"));
    connect(mnuAbout, &QAction::triggered, this, &TFormPantrioSystem::mnuAboutClick);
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
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    ProgressBar->setTextVisible(false);
    ProgressBar->setMaximumWidth(160);
    bar->addWidget(StatusPane1, 1);
    bar->addWidget(StatusPane2, 1);
    bar->addPermanentWidget(ProgressBar);
}

void TFormPantrioSystem::mnuHelpTopicsClick()
{
    ui::Application& app = Application();
    if (app.helpFile().isEmpty())
        app.setHelpFile(QStringLiteral("Qorm.hlp"));
    app.showHelp(0);
}

void TFormPantrioSystem::mnuAboutClick()
{
    TAboutBoxInv about(this);
    ui::execModal(about);
}

// ---- actions: each opens its screen (see ScreensInv) ----

void TFormPantrioSystem::ActionEditItemsExecute() { pantrio::Screens::EditItems(Application()); }
void TFormPantrioSystem::ActionEditOrganizationSetupExecute()
{
    pantrio::Screens::EditOrganizationSetup(Application());
}
void TFormPantrioSystem::ActionEditLocationsExecute()
{
    pantrio::Screens::EditLocations(Application());
}
void TFormPantrioSystem::ActionEditTaxesExecute() { pantrio::Screens::EditTaxes(Application()); }
void TFormPantrioSystem::ActionEditBanksExecute() { pantrio::Screens::EditBanks(Application()); }
void TFormPantrioSystem::ActionEditCurrenciesExecute()
{
    pantrio::Screens::EditCurrencies(Application());
}
void TFormPantrioSystem::ActionEditItemTypesExecute()
{
    pantrio::Screens::EditItemTypes(Application());
}
void TFormPantrioSystem::ActionEditVendorsExecute()
{
    pantrio::Screens::EditVendors(Application());
}
void TFormPantrioSystem::ActionReceiveInventoryExecute()
{
    pantrio::Screens::ReceiveInventory(Application());
}
void TFormPantrioSystem::ActionPostReceiptsExecute()
{
    pantrio::Screens::PostReceipts(Application());
}
void TFormPantrioSystem::ActionEnterAdjustmentsExecute()
{
    pantrio::Screens::EnterAdjustments(Application());
}
void TFormPantrioSystem::ActionPostAdustmentsExecute()
{
    pantrio::Screens::PostAdjustments(Application());
}
void TFormPantrioSystem::ActionEditUsageExecute() { pantrio::Screens::EditUsage(Application()); }
void TFormPantrioSystem::ActionPostUsageExecute() { pantrio::Screens::PostUsage(Application()); }
void TFormPantrioSystem::ActionEditInventoryExecute()
{
    pantrio::Screens::EnterInventory(Application());
}
void TFormPantrioSystem::ActionViewTotalsExecute() { pantrio::Screens::ViewTotals(Application()); }
void TFormPantrioSystem::ActionViewHistoryExecute()
{
    pantrio::Screens::ViewHistory(Application());
}
void TFormPantrioSystem::ActionPrintReportsExecute()
{
    pantrio::Screens::PrintReports(Application());
}
void TFormPantrioSystem::ActionPrintBlankInventoryFormExecute()
{
    pantrio::Screens::PrintBlankInventoryForm(Application());
}
void TFormPantrioSystem::ActionSynchronizeItemsExecute()
{
    pantrio::Screens::SynchronizeItems(Application(), ProgressBar);
}
void TFormPantrioSystem::ActionSynchronizeLocationsExecute()
{
    pantrio::Screens::SynchronizeLocations(Application(), ProgressBar);
}
void TFormPantrioSystem::ActionSynchronizeClientsExecute() { }
