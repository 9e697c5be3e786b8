#include "pantrio/transactions/TransactionForms.h"

#include "pantrio/shell/Components.h"
#include "pantrio/transactions/InvAdjustmentsFilterForm.h"
#include "pantrio/transactions/InvAdjustmentsForm.h"
#include "pantrio/transactions/InvReceiptsFilterForm.h"
#include "pantrio/transactions/InvReceiptsFindForm.h"
#include "pantrio/transactions/InvReceiptsForm.h"
#include "pantrio/transactions/StockLevelsForm.h"
#include "pantrio/transactions/TodayForm.h"
#include "pantrio/transactions/UsagesFilterForm.h"
#include "pantrio/transactions/UsagesFindForm.h"
#include "pantrio/transactions/UsagesForm.h"
#include "pantrio/transactions/UsagesPostForm.h"
#include "platform/ui/Application.h"

namespace pantrio {

void registerTransactionForms(ui::Application& app, db::Database& database, TdmLookUpsInv& lookups,
    bool quickReportA4, std::function<QString()> currentUser)
{
    db::Database* db = &database;
    TdmLookUpsInv* lk = &lookups;
    app.registerForm(
        Components::InvReceipts, [db, lk, quickReportA4](ui::Application& owner) -> QWidget* {
            auto* list = new TfrmInvReceipts(*db, *lk, &owner);
            list->setQuickReportA4(quickReportA4);
            return list;
        });
    app.registerForm(Components::InvReceiptsFilter, [lk](ui::Application& owner) -> QWidget* {
        return new TfrmInvReceiptsFilter(*lk, &owner);
    });
    app.registerForm(Components::InvReceiptsFind,
        [](ui::Application& owner) -> QWidget* { return new TfrmInvReceiptsFind(&owner); });
    app.registerForm(
        Components::InvAdjustments, [db, lk, quickReportA4](ui::Application& owner) -> QWidget* {
            auto* list = new TfrmInvAdjustments(*db, *lk, &owner);
            list->setQuickReportA4(quickReportA4);
            return list;
        });
    app.registerForm(Components::InvAdjustmentsFilter, [lk](ui::Application& owner) -> QWidget* {
        return new TfrmInvAdjustmentsFilter(*lk, &owner);
    });
    app.registerForm(Components::Usages,
        [db, lk, quickReportA4, currentUser](ui::Application& owner) -> QWidget* {
            auto* list = new TfrmUsages(*db, *lk, currentUser, &owner);
            list->setQuickReportA4(quickReportA4);
            return list;
        });
    app.registerForm(Components::UsagesFilter,
        [lk](ui::Application& owner) -> QWidget* { return new TfrmUsagesFilter(*lk, &owner); });
    app.registerForm(Components::UsagesFind,
        [](ui::Application& owner) -> QWidget* { return new TfrmUsagesFind(&owner); });
    app.registerForm(Components::UsagesPost,
        [db](ui::Application& owner) -> QWidget* { return new TfrmUsagesPost(*db, &owner); });
    app.registerForm(Components::StockLevels,
        [db](ui::Application& owner) -> QWidget* { return new StockLevelsForm(*db, &owner); });
    app.registerForm(Components::Today, [db, quickReportA4](ui::Application& owner) -> QWidget* {
        auto* today = new TodayForm(*db, quickReportA4, &owner);
        // Sections of other parts of the program go here: today->addSection(...).
        return today;
    });
}

} // namespace pantrio
