#pragma once

class TdmLookUpsInv;

namespace db {
class Database;
}

namespace ui {
class Application;
}

namespace pantrio {

/** Registers with the application object the factories of the inquiry screens by their
 *  component names, "frmInvHistory" and "frmInvTotals" (their filter dialogs are made by the
 *  screens). They work on `database` with `lookups`, which must outlive them; `quickReportA4`
 *  is the paper of their printed lists. */
void registerInquiryForms(
    ui::Application& app, db::Database& database, TdmLookUpsInv& lookups, bool quickReportA4);

} // namespace pantrio
