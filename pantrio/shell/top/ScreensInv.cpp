/*
 * Opens the program's screens and runs its post, print and synchronize commands for the main
 * window's actions. RegisterScreens comes first, since the commands ask the application for forms
 * by name. Most commands fill in a Steps and pass it to open(), which finds or creates the form,
 * re-reads it or resets its filter, shows it and may move to the first row. Posting goes straight
 * to the form's PostCommand, while the blank form and the synchronizing work on the open data
 * module.
 */
#include "pantrio/shell/top/ScreensInv.h"

#include "pantrio/data/DataModulePantrio.h"
#include "pantrio/data/LookUpsDataInv.h"
#include "pantrio/masters/BrowseTargetsInv.h"
#include "pantrio/masters/CompanyForm.h"
#include "pantrio/masters/FilterFormInv.h"
#include "pantrio/masters/ListFormInv.h"
#include "pantrio/masters/MasterFormsInv.h"
#include "pantrio/reports/BlankInventoryReportSelectionForm.h"
#include "pantrio/reports/InvReportsForm.h"
#include "pantrio/shell/MainServicesInv.h"
#include "pantrio/shell/top/HostSyncInv.h"
#include "platform/db/Table.h"
#include "platform/ui/Application.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Modal.h"

#include <QCoreApplication>
#include <QDialog>
#include <QProgressBar>
#include <QWidget>
#include <stdexcept>

namespace pantrio {

namespace {

    // Searches only the direct children of the application and returns a reference that the caller
    // does not own. Throwing here, also when the module has no database, spares the callers a null
    // test.
    TDataModulePantrio& dataModule(ui::Application& app)
    {
        auto* dm = app.findChild<TDataModulePantrio*>(QString(), Qt::FindDirectChildrenOnly);
        if (!dm || !dm->Brovane)
            throw std::runtime_error(
                QCoreApplication::translate("ScreensInv", "The Pantrio database is not open.")
                    .toStdString());
        return *dm;
    }

    /** What an action does with its screen besides showing it. */
    struct Steps {
        // Acts only on a TfrmListInv; other screens ignore it.
        bool reReadIfExisted = false; // the screen existed: re-read its table
        bool resetFilter = false; // reset its filter dialog, clear the mark, filter off
        const char* filterDialog = nullptr; // for screens that are not lists
        // Together with restoreIfMinimised this sends a list through bringUp(); turning either off
        // makes open() show it step by step.
        bool showStepIfVisible = true; // visible: run its show step again
        bool firstRow = false; // then move its table to the first row
        bool restoreIfMinimised = true;
    };

    // A list resets itself and needs no dialog name. For other screens the dialog is reset only if
    // it already exists, since findForm creates nothing, and the mark and filter are then cleared
    // on the screen itself.
    void resetFilterOf(ui::Application& app, QWidget* form, const Steps& steps)
    {
        if (auto* list = qobject_cast<TfrmListInv*>(form)) {
            list->resetFilter();
            return;
        }
        if (steps.filterDialog) {
            if (auto* dialog = app.findForm<TfrmFilterInv>(QLatin1String(steps.filterDialog)))
                dialog->btnResetClick();
        }
        // FilterTarget is reached with dynamic_cast from the widget, so a screen that does not
        // implement it is passed over.
        if (auto* target = dynamic_cast<FilterTarget*>(form)) {
            target->setFilterMark(false);
            target->setFiltered(false);
        }
    }

    /** Finds or creates the screen, runs the steps and shows it without blocking; null when
     *  the program has no such screen. */
    QWidget* open(ui::Application& app, const char* name, const Steps& steps = {})
    {
        const QString component = QLatin1String(name);
        // Must be asked before app.form(), which creates a missing screen and would make the
        // answer always true.
        const bool existed = app.findFormWidget(component) != nullptr;
        QWidget* form = app.form(component);
        if (!form)
            return nullptr;
        auto* list = qobject_cast<TfrmListInv*>(form);
        if (existed && steps.reReadIfExisted && list)
            list->table().refresh();
        if (steps.resetFilter)
            resetFilterOf(app, form, steps);
        if (list && steps.showStepIfVisible && steps.restoreIfMinimised) {
            list->bringUp();
        } else {
            // A hidden or new screen is left out here; only one already on display has its show
            // step run again.
            if (steps.showStepIfVisible && form->isVisible()) {
                if (auto* target = dynamic_cast<FilterTarget*>(form))
                    target->runShowStep();
                else if (auto* company = qobject_cast<TfrmCompany*>(form))
                    company->runShowStep(); // re-reads the organisation row
            }
            if (steps.restoreIfMinimised) {
                // The other branch leaves a minimised window's state alone and only shows, raises
                // and activates it.
                ui::Application::showForm(form);
            } else {
                form->show();
                form->raise();
                form->activateWindow();
            }
        }
        // Done last, so that no step above can move the table off the first row again.
        if (steps.firstRow && list)
            list->table().first();
        return form;
    }

    // The common start for the receipts, adjustments, totals and history screens; each adds the
    // name of its own filter dialog.
    Steps listSteps()
    {
        Steps s;
        s.reReadIfExisted = true;
        s.resetFilter = true;
        return s;
    }

} // namespace

void RegisterScreens(ui::Application& app, TDataModulePantrio& dm, TdmLookUpsInv& lookups)
{
    registerMasterForms(app, dm, lookups);
    registerReportForms(app, dm, lookups);
}

namespace Screens {

    void EditItems(ui::Application& app)
    {
        // A named local lives until the function returns and so spans the whole of open(); an
        // unnamed temporary would end on this line.
        ui::BusyCursor busy;
        Steps s;
        // No filter dialog is named, as resetFilterOf needs one only for a screen that is not a
        // list. The table is not re-read either.
        s.resetFilter = true;
        open(app, "frmItemsInv", s);
    }

    void EditOrganizationSetup(ui::Application& app)
    {
        ui::BusyCursor busy;
        open(app, "frmCompany");
    }

    void EditLocations(ui::Application& app)
    {
        ui::BusyCursor busy;
        open(app, "frmWarehousesInv");
    }

    void EditTaxes(ui::Application& app)
    {
        ui::BusyCursor busy;
        open(app, "frmTaxesInv");
    }

    void EditBanks(ui::Application& app)
    {
        ui::BusyCursor busy;
        open(app, "frmBanksInv");
    }

    void EditCurrencies(ui::Application& app)
    {
        ui::BusyCursor busy;
        open(app, "frmCurrenciesInv");
    }

    void EditItemTypes(ui::Application& app)
    {
        ui::BusyCursor busy;
        Steps s;
        s.firstRow = true;
        open(app, "frmItemTypesInv", s);
    }

    void EditVendors(ui::Application& app)
    {
        ui::BusyCursor busy;
        // The vendors list keeps its state: no show step, no filter reset.
        Steps s;
        // Turning this off also keeps open() from calling bringUp(), so the list is shown with
        // showForm() alone.
        s.showStepIfVisible = false;
        open(app, "frmVendors", s);
    }

    void ReceiveInventory(ui::Application& app)
    {
        ui::BusyCursor busy;
        Steps s = listSteps();
        s.filterDialog = "frmInvReceiptsFilter";
        open(app, "frmInvReceipts", s);
    }

    void PostReceipts(ui::Application& app)
    {
        // The form is created if need be but not shown by this function. A null form fails the
        // cast as well, and the command then does nothing.
        QWidget* receipts = app.form(QStringLiteral("frmInvReceipts"));
        if (auto* post = dynamic_cast<PostCommand*>(receipts))
            post->runPostCommand();
    }

    void EnterAdjustments(ui::Application& app)
    {
        ui::BusyCursor busy;
        Steps s = listSteps();
        s.filterDialog = "frmInvAdjustmentsFilter";
        open(app, "frmInvAdjustments", s);
    }

    void PostAdjustments(ui::Application& app)
    {
        QWidget* adjustments = app.form(QStringLiteral("frmInvAdjustments"));
        if (auto* post = dynamic_cast<PostCommand*>(adjustments))
            post->runPostCommand();
    }

    void EditUsage(ui::Application& app) { open(app, "frmUsages"); }

    // A dialog is run modally, so this call blocks until it closes. Only a form that is not a
    // QDialog is asked for its PostCommand, and a missing form does nothing.
    void PostUsage(ui::Application& app)
    {
        QWidget* form = app.form(QStringLiteral("frmUsagesPost"));
        if (auto* dialog = qobject_cast<QDialog*>(form))
            ui::execModal(*dialog);
        else if (auto* post = dynamic_cast<PostCommand*>(form))
            post->runPostCommand();
    }

    void EnterInventory(ui::Application& app)
    {
        ui::BusyCursor busy;
        Steps s;
        s.showStepIfVisible = false;
        open(app, "FormEnterInventory", s);
    }

    void ViewTotals(ui::Application& app)
    {
        ui::BusyCursor busy;
        Steps s = listSteps();
        s.filterDialog = "frmInvTotalsFilter";
        open(app, "frmInvTotals", s);
    }

    void ViewHistory(ui::Application& app)
    {
        ui::BusyCursor busy;
        Steps s = listSteps();
        s.filterDialog = "frmInvHistoryFilter";
        open(app, "frmInvHistory", s);
    }

    void PrintReports(ui::Application& app)
    {
        ui::BusyCursor busy;
        Steps s;
        s.showStepIfVisible = false;
        // Takes the branch of open() that leaves the window state as the user set it.
        s.restoreIfMinimised = false;
        open(app, "frmInvReports", s);
    }

    void PrintBlankInventoryForm(ui::Application& app)
    {
        // Fetched before the selection form starts, so a closed database ends the command with the
        // exception from dataModule().
        TDataModulePantrio& dm = dataModule(app);
        TFormBlankInventoryReportSelection::Execute(*dm.Brovane, dm.QuickReportA4);
    }

    void SynchronizeItems(ui::Application& app, QProgressBar* progress)
    {
        // The progress bar is optional: its window becomes the last argument, and without a bar
        // both are null. SynchronizeLocations follows the same rule.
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
