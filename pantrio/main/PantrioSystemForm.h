#pragma once

#include "hostapi/Plgint.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>

class QAction;
class QEventLoop;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;

namespace ui {
class Application;
}
class TDataModulePantrio;

/** Screen pixels per inch / 96, set when the main window is created; screens multiply their
 *  sizes by it when it is not 1. */
extern double FontFactor;

/** Pantrio's entry class and main window: the host creates it by name ("TFormPantrioSystem"),
 *  hands it its window and a menu, and the menu entry "Pantrio" opens this launcher over the
 *  shared database. Its actions open the program's screens, which the application object
 *  owns and keeps while the host runs. */
class TFormPantrioSystem : public QMainWindow, public IPlugInModule {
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

    /** The access hook: always allows. */
    static bool SecurityCheck(const QString& accessKey, const QString& caption);
    /** True when the default printer has a name. */
    static bool PrinterDefined();
    /** dpi / 96. */
    static double CalculateFontFactor(double pixelsPerInch);
    /** Makes new main windows take this many pixels per inch instead of the screen's
     *  (0 restores the screen's). */
    static void OverridePixelsPerInch(double pixelsPerInch);

    /** The application object that owns the screens and data modules; made by the plug-in
     *  when the host has none. */
    static ui::Application& Application();
    /** The main data module; null before the first click. */
    static TDataModulePantrio* DataModule();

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
    QAction* ActionSynchronizeItems = nullptr;
    QAction* ActionSynchronizeLocations = nullptr;
    QAction* ActionSynchronizeClients = nullptr;
    QAction* ActionPrintPayments = nullptr;
    QAction* mnuHelpTopics = nullptr;
    QAction* mnuAbout = nullptr;
    QAction* mnuExit = nullptr;

    QPushButton* btnClose = nullptr;
    QLabel* StatusPane1 = nullptr;
    QLabel* StatusPane2 = nullptr;
    /** Driven by the host synchronisations. */
    QProgressBar* ProgressBar = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void FormPantrioSystemCreate();
    void createActions();
    void createButtons();
    void createMenus();
    void createStatusBar();
    /** The action with its caption; accessKey null: no SecurityCheck. */
    QAction* addAction(const char* objectName, const QString& caption, const char* accessKey,
        const QString& accessCaption, void (TFormPantrioSystem::*handler)());
    void showModal();

    void ActionEditItemsExecute();
    void ActionEditOrganizationSetupExecute();
    void ActionEditLocationsExecute();
    void ActionEditTaxesExecute();
    void ActionEditBanksExecute();
    void ActionEditCurrenciesExecute();
    void ActionEditItemTypesExecute();
    void ActionEditVendorsExecute();
    void ActionReceiveInventoryExecute();
    void ActionPostReceiptsExecute();
    void ActionEnterAdjustmentsExecute();
    void ActionPostAdustmentsExecute();
    void ActionEditUsageExecute();
    void ActionPostUsageExecute();
    void ActionEditInventoryExecute();
    void ActionViewTotalsExecute();
    void ActionViewHistoryExecute();
    void ActionPrintReportsExecute();
    void ActionPrintBlankInventoryFormExecute();
    void ActionSynchronizeItemsExecute();
    void ActionSynchronizeLocationsExecute();
    void ActionSynchronizeClientsExecute();
    void mnuHelpTopicsClick();
    void mnuAboutClick();

    QPointer<QWidget> m_hostControl;
    IHostInterface* m_hostInterface = nullptr;
    QPointer<QAction> m_menuEntry;
    QEventLoop* m_modalLoop = nullptr;
};
