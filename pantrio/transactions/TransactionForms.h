#pragma once

#include <QString>
#include <functional>

class TdmLookUpsInv;

namespace db {
class Database;
}

namespace ui {
class Application;
}

namespace pantrio {

/** Registers with the application object the factories of the document screens by component
 *  name: the receipt list "frmInvReceipts" with its filter and find dialogs, the adjustment
 *  list "frmInvAdjustments" with its filter dialog, and the usage list "frmUsages" with its
 *  filter and find dialogs and its kept posting dialog "frmUsagesPost", the levels of many
 *  items "frmStockLevels" and the Today window "frmToday". The screens work on
 *  `database` with the lookups (both outlive them); `quickReportA4` is the paper of the printed
 *  lists; `currentUser` gives the signed-on user's name for the usage list's audit rows. */
void registerTransactionForms(ui::Application& app, db::Database& database, TdmLookUpsInv& lookups,
    bool quickReportA4, std::function<QString()> currentUser = {});

} // namespace pantrio
