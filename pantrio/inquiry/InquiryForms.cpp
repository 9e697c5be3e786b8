/*
 * Hands the application object one factory per inquiry screen; running a factory builds the screen
 * with the database, lookups and paper choice given at registration.
 */
#include "pantrio/inquiry/InquiryForms.h"

#include "pantrio/inquiry/InvHistoryForm.h"
#include "pantrio/inquiry/InvTotalsForm.h"
#include "pantrio/shell/Components.h"
#include "platform/ui/Application.h"

namespace pantrio {

void registerInquiryForms(
    ui::Application& app, db::Database& database, TdmLookUpsInv& lookups, bool quickReportA4)
{
    // The factories can run after this function has returned, so they hold copies: two pointers
    // and the flag.
    db::Database* db = &database;
    TdmLookUpsInv* lk = &lookups;
    app.registerForm(
        Components::InvHistory, [db, lk, quickReportA4](ui::Application& owner) -> QWidget* {
            auto* screen = new TfrmInvHistory(*db, *lk, &owner);
            screen->setQuickReportA4(quickReportA4);
            return screen;
        });
    app.registerForm(
        Components::InvTotals, [db, lk, quickReportA4](ui::Application& owner) -> QWidget* {
            auto* screen = new TfrmInvTotals(*db, *lk, &owner);
            screen->setQuickReportA4(quickReportA4);
            return screen;
        });
}

} // namespace pantrio
