/*
 * Turns the program's commands into screens that are found or created through the application
 * object and then shown. RegisterScreens hands that object the factories, so it has to run before
 * a command can ask for a screen by its component name. Most commands in the Screens namespace
 * fill in a Steps value and pass it to open(), which applies re-read, filter reset, showing and
 * row move in that order. The others run a post command, an inquiry, a modal dialog or a host
 * synchronisation directly, and the print dialogs and synchronisations take their database from
 * the data module kept under the application object.
 */
#include "pantrio/main/Screens.h"

#include "pantrio/browse/BrowseTargets.h"
#include "pantrio/browse/FilterForm.h"
#include "pantrio/browse/ListForm.h"
#include "pantrio/data/DataModulePantrio.h"
#include "pantrio/data/LookUpsDataInv.h"
#include "pantrio/inquiry/InquiryForm.h"
#include "pantrio/inquiry/InquiryForms.h"
#include "pantrio/main/HostSync.h"
#include "pantrio/main/UserRightsForm.h"
#include "pantrio/masters/MasterForms.h"
#include "pantrio/reports/BlankInventoryReportSelectionForm.h"
#include "pantrio/reports/InvReportsForm.h"
#include "pantrio/shell/Components.h"
#include "pantrio/shell/MainServices.h"
#include "pantrio/transactions/EnterInventoryForm.h"
#include "pantrio/transactions/ReorderListForm.h"
#include "pantrio/transactions/StockLevelsForm.h"
#include "pantrio/transactions/TodayForm.h"
#include "pantrio/transactions/ShelfLabelsForm.h"
#include "pantrio/transactions/TransactionForms.h"
#include "pantrio/transactions/UseFirstForm.h"
#include "platform/db/Table.h"
#include "platform/ui/Application.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Modal.h"

#include <QCoreApplication>
#include <QDialog>
#include <QProgressBar>
#include <QWidget>

namespace pantrio {

namespace {

    // Looks only among the direct children of the application object, so the data module must be
    // parented to it. Callers dereference Brovane without a test of their own, because a missing
    // module or a null Brovane ends here as a UserError.
    TDataModulePantrio& dataModule(ui::Application& app)
    {
        auto* dm = app.findChild<TDataModulePantrio*>(QString(), Qt::FindDirectChildrenOnly);
        if (!dm || !dm->Brovane)
            throw ui::UserError(
                QCoreApplication::translate("ScreensInv", "The Pantrio database is not open."));
        return *dm;
    }

    /** What an action does with its screen besides showing it. */
    struct Steps {
        bool reReadIfExisted = false; // the screen existed: re-read its table
        bool resetFilter = false; // reset its filter dialog, clear the mark, filter off
        QString filterDialog; // for screens that are not lists
        // Also needed for a list to be shown through bringUp(); without it open() takes the plain
        // showing path.
        bool showStepIfVisible = true; // visible: run its show step again
        bool firstRow = false; // then move its table to the first row
        // When false, open() uses show(), raise() and activateWindow() instead of bringUp() or
        // showForm().
        bool restoreIfMinimised = true;
    };

    // A ListForm resets itself and returns early, so filterDialog counts only for other screens.
    // For those the dialog is looked up with findForm(), and one that is not found is skipped; the
    // mark and the filter are still cleared on a FilterTarget.
    void resetFilterOf(ui::Application& app, QWidget* form, const Steps& steps)
    {
        if (auto* list = qobject_cast<ListForm*>(form)) {
            list->resetFilter();
            return;
        }
        if (!steps.filterDialog.isEmpty()) {
            if (auto* dialog = app.findForm<FilterForm>(steps.filterDialog))
                dialog->btnResetClick();
        }
        if (auto* target = dynamic_cast<FilterTarget*>(form)) {
            target->setFilterMark(false);
            target->setFiltered(false);
        }
    }

    /** Finds or creates the screen, runs the steps and shows it without blocking; null when
     *  the program has no such screen. */
    QWidget* open(ui::Application& app, const QString& component, const Steps& steps = {})
    {
        // Must be read before app.form(), which creates a missing screen; asked afterwards it
        // would be true for a new screen too, and its table would be re-read at once.
        const bool existed = app.findFormWidget(component) != nullptr;
        QWidget* form = app.form(component);
        if (!form)
            return nullptr;
        auto* list = qobject_cast<ListForm*>(form);
        if (existed && steps.reReadIfExisted && list)
            list->table().refresh();
        if (steps.resetFilter)
            resetFilterOf(app, form, steps);
        // With default steps a list goes through bringUp() and the block below is skipped.
        // Clearing either flag sends even a list to the else branch.
        if (list && steps.showStepIfVisible && steps.restoreIfMinimised) {
            list->bringUp();
        } else {
            // Tested before the screen is shown, so a hidden or new one does not get its show step
            // from here. Qt counts a minimised window as visible, so that one does. A screen that
            // is both FilterTarget and ShowStep runs the step once, as FilterTarget.
            if (steps.showStepIfVisible && form->isVisible()) {
                if (auto* target = dynamic_cast<FilterTarget*>(form))
                    target->runShowStep();
                else if (auto* step = dynamic_cast<ShowStep*>(form))
                    step->runShowStep(); // the organisation screen re-reads its row
            }
            if (steps.restoreIfMinimised) {
                ui::Application::showForm(form);
            } else {
                // show() does not clear a window's minimised state, which is why this path serves
                // restoreIfMinimised = false.
                form->show();
                form->raise();
                form->activateWindow();
            }
        }
        // Comes after the re-read and the showing, so the first row is the one current when open()
        // returns.
        if (steps.firstRow && list)
            list->table().first();
        return form;
    }

    Steps listSteps()
    {
        Steps s;
        s.reReadIfExisted = true;
        s.resetFilter = true;
        return s;
    }

} // namespace

// Brovane must be set before this call, as it is dereferenced here. The lambdas hold dm by
// reference, so dm has to outlive every use of the registered factories; in return they read
// CurrentUserName when called, and a name set later is seen.
void RegisterScreens(ui::Application& app, TDataModulePantrio& dm, TdmLookUpsInv& lookups)
{
    registerMasterForms(app, dm, lookups);
    registerReportForms(app, dm, lookups);
    registerTransactionForms(
        app, *dm.Brovane, lookups, dm.QuickReportA4, [&dm] { return dm.CurrentUserName; });
    registerEnterInventoryForm(app, *dm.Brovane);
    registerInquiryForms(app, *dm.Brovane, lookups, dm.QuickReportA4);
    app.registerForm(Components::UserRights, [&dm](ui::Application& owner) -> QWidget* {
        return new UserRightsForm(
            *dm.Brovane, [&dm] { return dm.CurrentUserName; }, &owner);
    });
}

namespace {

    /** open() under the hourglass, as most actions run. */
    void openBusy(ui::Application& app, const QString& component, const Steps& steps = {})
    {
        ui::BusyCursor busy;
        open(app, component, steps);
    }

    /** A document or inquiry list: re-read when it existed, its filter dialog reset. */
    void openFilteredList(ui::Application& app, const QString& component, const QString& filter)
    {
        // For an existing receipts list this gives: refresh the table, reset the filter, bring the
        // list up. A new list skips only the refresh.
        Steps s = listSteps();
        s.filterDialog = filter;
        openBusy(app, component, s);
    }

    /** Runs the post command of the screen (created, not shown); no cursor change. */
    void runPostCommandOf(ui::Application& app, const QString& component)
    {
        // app.form() may give null, and dynamic_cast of null is null, so an unknown screen and one
        // without a PostCommand both end here with nothing done.
        if (auto* post = dynamic_cast<PostCommand*>(app.form(component)))
            post->runPostCommand();
    }

} // namespace

namespace Screens {

    void EditItems(ui::Application& app)
    {
        // Only the filter is reset; reReadIfExisted stays false, so open() does not refresh the
        // table itself.
        Steps s;
        s.resetFilter = true;
        openBusy(app, Components::ItemsInv, s);
    }

    void EditOrganizationSetup(ui::Application& app) { openBusy(app, Components::Company); }
    void UserRights(ui::Application& app) { openBusy(app, Components::UserRights); }
    void EditLocations(ui::Application& app) { openBusy(app, Components::WarehousesInv); }
    void EditTaxes(ui::Application& app) { openBusy(app, Components::TaxesInv); }
    void EditBanks(ui::Application& app) { openBusy(app, Components::BanksInv); }
    void EditCurrencies(ui::Application& app) { openBusy(app, Components::CurrenciesInv); }

    void EditItemTypes(ui::Application& app)
    {
        Steps s;
        s.firstRow = true;
        openBusy(app, Components::ItemTypesInv, s);
    }

    void EditVendors(ui::Application& app)
    {
        // The vendors list keeps its state: no show step, no filter reset.
        Steps s;
        s.showStepIfVisible = false;
        openBusy(app, Components::Vendors, s);
    }

    void ReceiveInventory(ui::Application& app)
    {
        openFilteredList(app, Components::InvReceipts, Components::InvReceiptsFilter);
    }

    void PostReceipts(ui::Application& app) { runPostCommandOf(app, Components::InvReceipts); }

    void EnterAdjustments(ui::Application& app)
    {
        openFilteredList(app, Components::InvAdjustments, Components::InvAdjustmentsFilter);
    }

    void PostAdjustments(ui::Application& app)
    {
        runPostCommandOf(app, Components::InvAdjustments);
    }

    // Calls open() directly, so no hourglass is shown, and the default steps ask for neither a
    // re-read nor a filter reset.
    void EditUsage(ui::Application& app) { open(app, Components::Usages); }

    void PostUsage(ui::Application& app)
    {
        // The registered screen decides the route: a QDialog is run modally, anything else has to
        // offer a PostCommand, and null does nothing.
        QWidget* form = app.form(Components::UsagesPost);
        if (auto* dialog = qobject_cast<QDialog*>(form)) {
            // The dialog is kept; it counts the unposted usage anew on each showing.
            if (ui::execModal(*dialog) == QDialog::Accepted) {
                // findForm() and the isActive() test limit the refresh to a usage list that
                // already exists with its table open; otherwise posting leaves the list alone.
                if (auto* list = app.findForm<ListForm>(Components::Usages);
                    list && list->table().isActive())
                    list->table().refresh();
            }
        } else if (auto* post = dynamic_cast<PostCommand*>(form)) {
            post->runPostCommand();
        }
    }

    void EnterInventory(ui::Application& app)
    {
        Steps s;
        // An entry screen that is already visible comes forward as it stands, without its show
        // step being run again.
        s.showStepIfVisible = false;
        openBusy(app, Components::EnterInventory, s);
    }

    void ViewTotals(ui::Application& app)
    {
        ui::BusyCursor busy;
        // Goes to the inquiry's own openUnfiltered() instead of open(), so no Steps apply here.
        if (auto* inquiry = app.form<InquiryForm>(Components::InvTotals))
            inquiry->openUnfiltered();
    }

    void ViewHistory(ui::Application& app)
    {
        ui::BusyCursor busy;
        if (auto* inquiry = app.form<InquiryForm>(Components::InvHistory))
            inquiry->openUnfiltered();
    }

    void PrintReports(ui::Application& app)
    {
        Steps s;
        // With both flags off, a visible report screen keeps its state and is only raised and
        // activated.
        s.showStepIfVisible = false;
        s.restoreIfMinimised = false;
        openBusy(app, Components::InvReports, s);
    }

    void PrintBlankInventoryForm(ui::Application& app)
    {
        // Fetched first, so a database that is not open raises the UserError before the selection
        // dialog is started.
        TDataModulePantrio& dm = dataModule(app);
        TFormBlankInventoryReportSelection::Execute(*dm.Brovane, dm.QuickReportA4);
    }

    void EditStockLevels(ui::Application& app)
    {
        ui::BusyCursor busy;
        const bool existed = app.findFormWidget(Components::StockLevels) != nullptr;
        auto* form = app.form<StockLevelsForm>(Components::StockLevels);
        if (!form)
            return;
        // Reloads only a form that existed and holds no changes; with edits pending it is shown as
        // the user left it. A new form is not reloaded from here.
        if (existed && !form->hasChanges())
            form->reload();
        ui::Application::showForm(form);
    }

    void PrintLowStock(ui::Application& app)
    {
        TDataModulePantrio& dm = dataModule(app);
        ReorderListForm::Execute(*dm.Brovane, dm.QuickReportA4, ReorderListForm::Kind::LowStock);
    }

    void PrintOrderList(ui::Application& app)
    {
        TDataModulePantrio& dm = dataModule(app);
        ReorderListForm::Execute(*dm.Brovane, dm.QuickReportA4, ReorderListForm::Kind::OrderList);
    }

    void ViewToday(ui::Application& app)
    {
        auto* today = app.form<TodayForm>(Components::Today);
        if (!today)
            return;
        // Runs on each call, also for a screen just created, and before the showing, so the
        // figures are renewed by the time it appears.
        today->refresh();
        ui::Application::showForm(today);
    }

    void PrintUseFirst(ui::Application& app, int warehouseID)
    {
        TDataModulePantrio& dm = dataModule(app);
        UseFirstForm::ExecuteFor(*dm.Brovane, dm.QuickReportA4, warehouseID);
    }

    void PrintShelfLabels(ui::Application& app)
    {
        TDataModulePantrio& dm = dataModule(app);
        ShelfLabelsForm::Execute(*dm.Brovane, dm.QuickReportA4);
    }

    void SynchronizeItems(ui::Application& app, QProgressBar* progress)
    {
        // The progress bar may be null; its top-level window is passed along with it, and null
        // takes that place when there is no bar.
        HostSync::SynchronizeItems(
            dataModule(app), progress, progress ? progress->window() : nullptr);
    }

    void SynchronizeLocations(ui::Application& app, QProgressBar* progress)
    {
        HostSync::SynchronizeLocations(
            dataModule(app), progress, progress ? progress->window() : nullptr);
    }

} // namespace Screens

} // namespace pantrio
