#pragma once

#include "hostapi/Plgint.h"
#include "pantrio/shell/MainServices.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;

/** Pantrio's entry class and main window: the host creates it by name ("TFormPantrioSystem"),
 *  hands it its window and a menu, and the menu entry "Pantrio" opens this launcher over the
 *  shared database. Its actions open the program's screens, which the application object
 *  owns and keeps while the host runs; it offers its actions to them (MainActions) through
 *  the application object while it lives. The scale factor it sets at creation is
 *  ui::fontFactor(). What is not about widgets (the application object, the data modules,
 *  the screens' registration) is the start-up's (pantrio::Startup); where the window stands
 *  in the plug-in's life is written down in pantrio/plugin/PantrioPlugin.h. */
class TFormPantrioSystem : public QMainWindow, public IPlugInModule, public pantrio::MainActions {
    Q_OBJECT
    Q_INTERFACES(IPlugInModule)
public:
    /** The name the class is registered under, and that the plug-in's metadata gives. */
    static QString RegisteredName() { return QStringLiteral("TFormPantrioSystem"); }

    explicit TFormPantrioSystem(QWidget* parent = nullptr);
    ~TFormPantrioSystem() override;

    // IPlugInModule
    void Init(QWidget* host) override;
    void SetMenu(QMenu& parent) override;
    void PrepareMenuDate(const QDateTime& date) override;
    bool GetIsModuleInstalled(const QString& name) override;

    /** The menu entry's click: creates the data modules on first use, a new dialer, and runs
     *  the window modally (to the host window only) until it is closed. Errors end it with a
     *  plain message box; the host continues. */
    void FormPantrioSystemShowModal(QObject* sender);

    /** True when the default printer has a name. */
    static bool PrinterDefined();

    // MainActions
    QAction* mainAction(const QString& name) const override { return FindAction(name); }

    QWidget* HostControl() const { return m_hostControl.data(); }
    IHostInterface* HostInterface() const { return m_hostInterface; }
    /** The menu entry SetMenu made. */
    QAction* MenuEntry() const { return m_menuEntry.data(); }
    /** The main window's action by object name (for example "ActionPostUsage"). */
    QAction* FindAction(const QString& name) const;

    // Actions (object names as their member names).
    QAction* ActionEditItems = nullptr;
    QAction* ActionEditOrganizationSetup = nullptr;
    QAction* ActionEditLocations = nullptr;
    QAction* ActionEditTaxes = nullptr;
    QAction* ActionEditBanks = nullptr;
    QAction* ActionEditCurrencies = nullptr;
    QAction* ActionEditItemTypes = nullptr;
    QAction* ActionEditVendors = nullptr;
    QAction* ActionReceiveInventory = nullptr;
    QAction* ActionPostReceipts = nullptr;
    QAction* ActionEnterAdjustments = nullptr;
    QAction* ActionPostAdustments = nullptr;
    QAction* ActionEditUsage = nullptr;
    QAction* ActionPostUsage = nullptr;
    QAction* ActionEditInventory = nullptr;
    QAction* ActionViewTotals = nullptr;
    QAction* ActionViewHistory = nullptr;
    QAction* ActionPrintReports = nullptr;
    QAction* ActionPrintBlankInventoryForm = nullptr;
    QAction* ActionPrintUseFirst = nullptr;
    QAction* ActionPrintShelfLabels = nullptr;
    QAction* ActionSynchronizeItems = nullptr;
    QAction* ActionSynchronizeLocations = nullptr;
    QAction* ActionSynchronizeClients = nullptr;
    QAction* ActionPrintPayments = nullptr;
    QAction* ActionEditStockLevels = nullptr;
    QAction* ActionPrintLowStock = nullptr;
    QAction* ActionPrintOrderList = nullptr;
    QAction* ActionViewToday = nullptr;
    /** Utilities > "User Rights...": who may do what (access key "UserRights"). */
    QAction* ActionUserRights = nullptr;
    QAction* mnuHelpTopics = nullptr;
    QAction* mnuAbout = nullptr;
    QAction* mnuExit = nullptr;

    QPushButton* btnClose = nullptr;
    QLabel* StatusPane1 = nullptr;
    QLabel* StatusPane2 = nullptr;
    /** Driven by the host synchronisations. */
    QProgressBar* ProgressBar = nullptr;

private:
    void FormPantrioSystemCreate();
    /** The show routine's steps after the cursor: data modules, dialer, user name, the modal
     *  run. */
    void showModalSteps();
    void createActions();
    void createButtons();
    void createMenus();
    void createStatusBar();
    /** The action with its caption; accessKey null: no SecurityCheck. Its step (what the
     *  action does, see ScreensInv) runs inside the action boundary (ui::guarded). */
    QAction* addAction(const char* objectName, const QString& caption, const char* accessKey,
        const QString& accessCaption, std::function<void()> step);
    void showModal();

    void mnuHelpTopicsClick();
    void mnuAboutClick();

    QPointer<QWidget> m_hostControl;
    IHostInterface* m_hostInterface = nullptr;
    QPointer<QAction> m_menuEntry;
};
