/*
 * Registers nine screen factories with the application under literal "frm..." names, the keys by
 * which the screens are later asked for. The overload taking the data module only unpacks it; the
 * other one builds the lambdas from a database, the lookups, a company cursor and the paper
 * setting. Database, lookups and company are held as bare pointers, so their owner must keep them
 * alive for as long as a factory may run or a screen is open.
 */
#include "pantrio/masters/MasterFormsInv.h"

#include "pantrio/data/DataModulePantrio.h"
#include "pantrio/masters/BanksInvForm.h"
#include "pantrio/masters/CompanyForm.h"
#include "pantrio/masters/CurrenciesInvForm.h"
#include "pantrio/masters/ItemSearchInvForm.h"
#include "pantrio/masters/ItemTypesInvForm.h"
#include "pantrio/masters/ItemsFilterForm.h"
#include "pantrio/masters/ItemsFindForm.h"
#include "pantrio/masters/ItemsInvForm.h"
#include "pantrio/masters/TaxesInvForm.h"
#include "pantrio/shell/MainServicesInv.h"
#include "platform/ui/Application.h"

namespace pantrio {

void registerMasterForms(
    ui::Application& app, TDataModulePantrio& dataModule, TdmLookUpsInv& lookups)
{
    Q_ASSERT(dataModule.Brovane);
    // QuickReportA4 is passed as a plain bool, so the factories keep the value it has now; a later
    // change in the data module does not reach them.
    registerMasterForms(
        app, *dataModule.Brovane, lookups, dataModule.tblCompany, dataModule.QuickReportA4);
}

void registerMasterForms(ui::Application& app, db::Database& database, TdmLookUpsInv& lookups,
    db::Table* company, bool quickReportA4)
{
    db::Database* db = &database;
    TdmLookUpsInv* lk = &lookups;
    app.registerForm(
        QStringLiteral("frmItemsInv"), [db, lk, quickReportA4](ui::Application& owner) -> QWidget* {
            auto* list = new TfrmItemsInv(*db, *lk, &owner);
            list->setQuickReportA4(quickReportA4);
            // The main action is sought each time a list is built, and the list goes without it
            // when none is found.
            if (QAction* synchronize = MainAction(QStringLiteral("ActionSynchronizeItems")))
                list->setSynchronizeAction(synchronize);
            return list;
        });
    // The filter and find screens work from the lookups alone, so no database is captured for
    // them.
    app.registerForm(QStringLiteral("frmItemsFilter"),
        [lk](ui::Application& owner) -> QWidget* { return new TfrmItemsFilter(*lk, &owner); });
    app.registerForm(QStringLiteral("frmItemsFind"),
        [lk](ui::Application& owner) -> QWidget* { return new TfrmItemsFind(*lk, &owner); });
    app.registerForm(
        QStringLiteral("frmItemSearchInv"), [db, lk](ui::Application& owner) -> QWidget* {
            return new TfrmItemSearchInv(*db, *lk, &owner);
        });
    app.registerForm(QStringLiteral("frmItemTypesInv"),
        [db, lk, quickReportA4](ui::Application& owner) -> QWidget* {
            auto* list = new TfrmItemTypesInv(*db, *lk, &owner);
            list->setQuickReportA4(quickReportA4);
            return list;
        });
    app.registerForm(
        QStringLiteral("frmCurrenciesInv"), [db, lk](ui::Application& owner) -> QWidget* {
            return new TfrmCurrenciesInv(*db, *lk, &owner);
        });
    app.registerForm(QStringLiteral("frmBanksInv"), [db, lk](ui::Application& owner) -> QWidget* {
        return new TfrmBanksInv(*db, *lk, &owner);
    });
    app.registerForm(QStringLiteral("frmTaxesInv"), [db, lk](ui::Application& owner) -> QWidget* {
        return new TfrmTaxesInv(*db, *lk, &owner);
    });
    // The company pointer may be null, and the factory passes it on unchecked for the screen to
    // deal with.
    app.registerForm(
        QStringLiteral("frmCompany"), [db, lk, company](ui::Application& owner) -> QWidget* {
            return new TfrmCompany(*db, *lk, company, &owner);
        });
}

} // namespace pantrio
