#pragma once

class QProgressBar;
class TDataModulePantrio;
class TdmLookUpsInv;

namespace ui {
class Application;
}

namespace pantrio {

/** Registers the factory of every screen the main window opens, by component name, with the
 *  application object that owns them; the screens work on the data module's database with the
 *  lookups, which both outlive them. */
void RegisterScreens(ui::Application& app, TDataModulePantrio& dm, TdmLookUpsInv& lookups);

/** What the main window's actions do once the access hook allowed them: find (or create) the
 *  one screen by its component name among the application's screens and show it without
 *  blocking, with each action's own further steps. A screen whose class the program lacks is
 *  not opened. */
namespace Screens {
    void EditItems(ui::Application& app);
    void EditOrganizationSetup(ui::Application& app);
    /** Utilities > User Rights...: the one rights screen. */
    void UserRights(ui::Application& app);
    void EditLocations(ui::Application& app);
    void EditTaxes(ui::Application& app);
    void EditBanks(ui::Application& app);
    void EditCurrencies(ui::Application& app);
    void EditItemTypes(ui::Application& app);
    void EditVendors(ui::Application& app);
    void ReceiveInventory(ui::Application& app);
    void PostReceipts(ui::Application& app);
    void EnterAdjustments(ui::Application& app);
    void PostAdjustments(ui::Application& app);
    void EditUsage(ui::Application& app);
    void PostUsage(ui::Application& app);
    void EnterInventory(ui::Application& app);
    void ViewTotals(ui::Application& app);
    void ViewHistory(ui::Application& app);
    void PrintReports(ui::Application& app);
    void PrintBlankInventoryForm(ui::Application& app);
    void EditStockLevels(ui::Application& app);
    void PrintLowStock(ui::Application& app);
    void PrintOrderList(ui::Application& app);
    /** Opens the Today window with fresh figures. */
    void ViewToday(ui::Application& app);
    /** Print > Use First...: the use-first list's dialog, on a location (0: all). */
    void PrintUseFirst(ui::Application& app, int warehouseID = 0);
    void PrintShelfLabels(ui::Application& app);
    void SynchronizeItems(ui::Application& app, QProgressBar* progress);
    void SynchronizeLocations(ui::Application& app, QProgressBar* progress);
} // namespace Screens

} // namespace pantrio
