#pragma once

#include "pantrio/shell/FiscalPeriod.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class TDataModulePantrio;
class TdmLookUpsInv;

namespace db {
class Database;
class Dataset;
class Table;
} // namespace db

/** The sample kitchen's master data, each row stored as its screen stores it: numbered by the
 *  screen's own numbering and checked by its own checks (the rules of pantrio/masters). The rows
 *  are those of sample::kitchen. Refusals reach the caller as the rules throw them. */
namespace sample {

/** The organisation's current fiscal year and default period, as the organisation screen
 *  stores them (the data module's organisation row read again). */
void setCurrentPeriod(TDataModulePantrio& dm, const pantrio::FiscalPeriod& period);

/** The item types: the meal types 1 to 6 (refused unless they take those numbers), then the
 *  kitchen's own; returns the kitchen's types' identifiers in the order of
 *  kitchen::IngredientTypes. */
QList<int> makeItemTypes(db::Database& db);

/** The ledger accounts (numbered as the ledger numbers them, the largest plus one); returns
 *  their identifiers in the order of kitchen::Accounts. The organisation's default accounts
 *  are set to them. */
QList<int> makeAccounts(TDataModulePantrio& dm);

/** The taxes, posted to `taxAccount`. */
void makeTaxes(db::Database& db, int taxAccount);

/** The foreign currency the Canadian vendor bills in; returns its identifier. */
int makeCanadianDollar(db::Database& db);

/** The vendors with their contacts; returns their identifiers in the order of
 *  kitchen::Vendors. */
QList<int> makeVendors(db::Database& db, TdmLookUpsInv& lookups, int canadianDollar);

/** The ingredients, each with its type (`types` as makeItemTypes() gave them) and its
 *  accounts; returns their identifiers in the order of kitchen::Ingredients. */
QList<int> makeIngredients(
    db::Database& db, TdmLookUpsInv& lookups, const QList<int>& types, const QList<int>& accounts);

/** The ingredients' barcodes, given as the item screen gives them: each counted ingredient's
 *  own EAN-13 (company prefix 0614141, the ingredient's place as item reference), and the
 *  dairy's outer cases of six as GTIN-14 codes counting six a scan. Returns the unit codes in
 *  the order of kitchen::Ingredients (empty for the ingredients without one). */
QStringList makeBarcodes(db::Database& db, const QList<int>& ingredients);

/** What the organisation owes each vendor: its deliveries since `since`, not yet paid, in the
 *  vendor's currency (the host's payables keep the balance). */
void setVendorBalances(db::Database& db, const QList<int>& vendors, const QDate& since);

// ---- rows

/** The rows of `table` that `where` (empty: all) lets through. */
int countRows(db::Database& db, const QString& table, const QString& where = QString());

/** The integer `keyField` of the row of `table` whose `field` is `value`; 0 when none. */
int idOf(db::Database& db, const QString& table, const QString& keyField, const QString& field,
    const QString& value);

/** A name quoted in the database's way. */
QString quoted(db::Database& db, const QString& name);

} // namespace sample
