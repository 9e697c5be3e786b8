#pragma once

class TDataModulePantrio;
class TdmLookUpsInv;

namespace db {
class Database;
class Table;
} // namespace db

namespace ui {
class Application;
}

namespace pantrio {

/** Registers with the application object the factory of every master-data screen by its
 *  component name: "frmItemsInv", "frmItemsFilter", "frmItemsFind", "frmItemSearchInv",
 *  "frmItemTypesInv", "frmCurrenciesInv", "frmBanksInv", "frmTaxesInv" and "frmCompany". Each
 *  factory makes a screen owned by the application on the data module's database, with the
 *  lookup data module; both must outlive the screens. */
void registerMasterForms(
    ui::Application& app, TDataModulePantrio& dataModule, TdmLookUpsInv& lookups);

/** The same on a database of one's own: `company` is the shared organisation cursor the
 *  organisation screen re-reads after storing (null: none), `quickReportA4` the paper of the
 *  printed lists. */
void registerMasterForms(ui::Application& app, db::Database& database, TdmLookUpsInv& lookups,
    db::Table* company, bool quickReportA4);

} // namespace pantrio
