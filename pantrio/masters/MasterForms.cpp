/*
 * Fills the application's register of screens with a factory for each master-data screen, keyed by
 * the constants in Components. The short overload takes the database, the company cursor and the
 * paper setting from the data module and hands them to the long one, which does the registering.
 * Each factory is a lambda that holds what its screen needs and builds it with the application it
 * is given as owner. A screen comes into being when its factory is called, so the database and the
 * lookups must still exist then.
 */
#include "pantrio/masters/MasterForms.h"

#include "pantrio/data/DataModulePantrio.h"
#include "pantrio/masters/BanksInvForm.h"
#include "pantrio/masters/CompanyForm.h"
#include "pantrio/masters/CurrenciesInvForm.h"
#include "pantrio/masters/DialerInvForm.h"
#include "pantrio/masters/ItemSearchInvForm.h"
#include "pantrio/masters/ItemTypesInvForm.h"
#include "pantrio/masters/ItemsFilterForm.h"
#include "pantrio/masters/ItemsFindForm.h"
#include "pantrio/masters/ItemsInvForm.h"
#include "pantrio/masters/TaxesInvForm.h"
#include "pantrio/masters/VendorsForm.h"
#include "pantrio/masters/WarehousesInvForm.h"
#include "pantrio/shell/Components.h"
#include "pantrio/shell/MainServices.h"
#include "platform/ui/Application.h"

namespace pantrio {

void registerMasterForms(
    ui::Application& app, TDataModulePantrio& dataModule, TdmLookUpsInv& lookups)
{
    // Brovane is dereferenced in the call below, so the data module must have its database before
    // the screens are registered.
    Q_ASSERT(dataModule.Brovane);
    registerMasterForms(
        app, *dataModule.Brovane, lookups, dataModule.tblCompany, dataModule.QuickReportA4);
}

void registerMasterForms(ui::Application& app, db::Database& database, TdmLookUpsInv& lookups,
    db::Table* company, bool quickReportA4)
{
    // The lambdas copy these pointers; capturing the reference parameters by value would copy the
    // objects themselves.
    db::Database* db = &database;
    TdmLookUpsInv* lk = &lookups;
    app.registerForm(
        pantrio::Components::ItemsInv, [db, lk, quickReportA4](ui::Application& owner) -> QWidget* {
            auto* list = new TfrmItemsInv(*db, *lk, &owner);
            list->setQuickReportA4(quickReportA4);
            // Looked up when the list is built, not at registration, so the action may be created
            // later; if there is none, the list is returned without it.
            if (QAction* synchronize = MainAction(QStringLiteral("ActionSynchronizeItems")))
                list->setSynchronizeAction(synchronize);
            return list;
        });
    app.registerForm(pantrio::Components::ItemsFilter,
        [lk](ui::Application& owner) -> QWidget* { return new TfrmItemsFilter(*lk, &owner); });
    app.registerForm(pantrio::Components::ItemsFind,
        [lk](ui::Application& owner) -> QWidget* { return new TfrmItemsFind(*lk, &owner); });
    app.registerForm(
        pantrio::Components::ItemSearchInv, [db, lk](ui::Application& owner) -> QWidget* {
            return new TfrmItemSearchInv(*db, *lk, &owner);
        });
    app.registerForm(pantrio::Components::ItemTypesInv,
        [db, lk, quickReportA4](ui::Application& owner) -> QWidget* {
            auto* list = new TfrmItemTypesInv(*db, *lk, &owner);
            list->setQuickReportA4(quickReportA4);
            return list;
        });
    app.registerForm(
        pantrio::Components::CurrenciesInv, [db, lk](ui::Application& owner) -> QWidget* {
            return new TfrmCurrenciesInv(*db, *lk, &owner);
        });
    app.registerForm(pantrio::Components::BanksInv, [db, lk](ui::Application& owner) -> QWidget* {
        return new TfrmBanksInv(*db, *lk, &owner);
    });
    app.registerForm(pantrio::Components::TaxesInv, [db, lk](ui::Application& owner) -> QWidget* {
        return new TfrmTaxesInv(*db, *lk, &owner);
    });
    app.registerForm(
        pantrio::Components::WarehousesInv, [db, lk](ui::Application& owner) -> QWidget* {
            return new TfrmWarehousesInv(*db, *lk, &owner);
        });
    app.registerForm(
        pantrio::Components::Vendors, [db, lk, quickReportA4](ui::Application& owner) -> QWidget* {
            auto* list = new TfrmVendors(*db, *lk, &owner);
            list->setQuickReportA4(quickReportA4);
            return list;
        });
    // This screen takes neither the database nor the lookups, so its factory captures nothing.
    app.registerForm(pantrio::Components::DialerInv,
        [](ui::Application& owner) -> QWidget* { return new TfrmDialerInv(&owner); });
    // A null company is handed on as it is; otherwise the screen works on the shared cursor
    // itself, not on a copy.
    app.registerForm(
        pantrio::Components::Company, [db, lk, company](ui::Application& owner) -> QWidget* {
            return new TfrmCompany(*db, *lk, company, &owner);
        });
}

} // namespace pantrio
