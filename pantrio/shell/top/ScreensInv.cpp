#include "pantrio/shell/top/ScreensInv.h"

#include "platform/ui/Application.h"
#include "platform/ui/BusyCursor.h"

#include <QProgressBar>
#include <QWidget>

#include <optional>

namespace pantrio {

void RegisterScreens(ui::Application& app)
{
    Q_UNUSED(app);
}

namespace Screens {

namespace {

    /** Finds or creates the screen and shows it without blocking. */
    QWidget* open(ui::Application& app, const char* name)
    {
        QWidget* form = app.form(QLatin1String(name));
        if (form)
            ui::Application::showForm(form);
        return form;
    }

} // namespace

void EditItems(ui::Application& app)
{
    ui::BusyCursor busy;
    open(app, "frmItemsInv");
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
    open(app, "frmItemTypesInv");
}

void EditVendors(ui::Application& app)
{
    ui::BusyCursor busy;
    open(app, "frmVendors");
}

void ReceiveInventory(ui::Application& app)
{
    ui::BusyCursor busy;
    open(app, "frmInvReceipts");
}

void PostReceipts(ui::Application& app) { app.form(QStringLiteral("frmInvReceipts")); }

void EnterAdjustments(ui::Application& app)
{
    ui::BusyCursor busy;
    open(app, "frmInvAdjustments");
}

void PostAdjustments(ui::Application& app) { app.form(QStringLiteral("frmInvAdjustments")); }

void EditUsage(ui::Application& app) { open(app, "frmUsages"); }

void PostUsage(ui::Application& app) { app.form(QStringLiteral("frmUsagesPost")); }

void EnterInventory(ui::Application& app)
{
    ui::BusyCursor busy;
    open(app, "FormEnterInventory");
}

void ViewTotals(ui::Application& app)
{
    ui::BusyCursor busy;
    open(app, "frmInvTotals");
}

void ViewHistory(ui::Application& app)
{
    ui::BusyCursor busy;
    open(app, "frmInvHistory");
}

void PrintReports(ui::Application& app)
{
    ui::BusyCursor busy;
    if (QWidget* form = app.form(QStringLiteral("frmInvReports"))) {
        form->show();
        form->raise();
        form->activateWindow();
    }
}

void PrintBlankInventoryForm(ui::Application& app) { Q_UNUSED(app); }

void SynchronizeItems(ui::Application& app, QProgressBar* progress)
{
    Q_UNUSED(app);
    Q_UNUSED(progress);
}

void SynchronizeLocations(ui::Application& app, QProgressBar* progress)
{
    Q_UNUSED(app);
    Q_UNUSED(progress);
}

} // namespace Screens

} // namespace pantrio
