#pragma once

class TdmLookUpsInv;

namespace db {
class Database;
}

namespace ui {
class Application;
}

namespace pantrio {

/** Registers with the application object the factories of the document screens by component
 *  name: the receipt list "frmInvReceipts" with its filter and find dialogs, and the adjustment
 *  list "frmInvAdjustments" with its filter dialog. The screens work on `database` with the
 *  lookups (both outlive them); `quickReportA4` is the paper of the printed lists. */
void registerTransactionForms(
    ui::Application& app, db::Database& database, TdmLookUpsInv& lookups, bool quickReportA4);

} // namespace pantrio
