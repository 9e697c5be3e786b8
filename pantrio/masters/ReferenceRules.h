#pragma once

#include "pantrio/browse/DeleteChecks.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace db {
class Database;
class Dataset;
class Table;
} // namespace db

/** What the three reference tables shared with the host's other modules (currencies, banks,
 *  taxes) do that is not about widgets: the checks before a row is stored, in order, each a
 *  ui::FieldError naming its field; the numbering of a new row (the largest identifier plus
 *  one, 1 in an empty table; a changed row keeps its identifier), taken after the checks; and
 *  the searches that refuse a deletion, in order. */
namespace pantrio {

namespace CurrencyRules {
    /** CurrencyName must have a value; then a new row is numbered. */
    void checkCurrencyRow(db::Database& db, db::Dataset& currency);
    /** Banks, vendors, then the host's customers using the currency. */
    QList<IntegrityCheck> integrityChecks();
} // namespace CurrencyRules

namespace BankRules {
    /** BankName and CurrencyID must have a value, the currency must still exist in
     *  `currencies` (the lookup cursor); then a new row is numbered. */
    void checkBankRow(db::Database& db, db::Dataset& bank, db::Table& currencies);
    /** The host's AP cheques, then its AR payments drawn on the bank. */
    QList<IntegrityCheck> integrityChecks();
} // namespace BankRules

namespace TaxRules {
    /** TaxName, TaxCode and TaxDescription must have a value, Rate must not be zero (a
     *  negative rate is accepted); then a new row is numbered. */
    void checkTaxRow(db::Database& db, db::Dataset& tax);
    /** The host's customers (first tax, then second tax), then its invoices (likewise). */
    QList<IntegrityCheck> integrityChecks();
    /** "tax ": the refusal reads "Unable to delete tax '<name>'...". */
    QString refusalKind();
} // namespace TaxRules

} // namespace pantrio
