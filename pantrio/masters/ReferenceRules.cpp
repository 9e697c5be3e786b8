/*
 * Holds the checks, numbering and deletion searches for currencies, banks and taxes. Each check
 * function tests the fields in a fixed order and throws a FieldError at the first that fails, so
 * the user sees one message at a time. Only a row that passes goes on to numberNewRow, which
 * writes the identifier into the row itself. The integrityChecks functions just return lists of
 * table, key field and message for the deletion code to work through.
 */
#include "pantrio/masters/ReferenceRules.h"

#include "pantrio/shell/UtilsInv.h"
#include "platform/db/Table.h"
#include "platform/ui/FieldError.h"

#include <QCoreApplication>

namespace pantrio {

namespace {

    // Translations of these messages must be filed under the context "ReferenceRules".
    QString tr(const char* text) { return QCoreApplication::translate("ReferenceRules", text); }

    // The error carries the row and the field name along with the message, so its handler can tell
    // which field was refused. Text is not trimmed here.
    void requireText(db::Dataset& row, const char* field, const char* message)
    {
        const QString name = QLatin1String(field);
        if (row.asString(name).isEmpty())
            throw ui::FieldError(tr(message), &row, name);
    }

    /** A new row gets the largest identifier of its table plus one. */
    void numberNewRow(
        db::Database& db, db::Dataset& row, const QString& table, const QString& keyField)
    {
        // The state decides: with a largest identifier of 7 an inserted row gets 8, while a row
        // being edited keeps its own.
        if (row.state() == db::Dataset::State::Insert)
            row.field(keyField).setAsInteger(NextLargestPlusOne(db, table, keyField));
    }

} // namespace

namespace CurrencyRules {

    void checkCurrencyRow(db::Database& db, db::Dataset& currency)
    {
        requireText(currency, "CurrencyName", "Field 'Currency Name' must have a value");
        numberNewRow(db, currency, QStringLiteral("Currency"), QStringLiteral("CurrencyID"));
    }

    QList<IntegrityCheck> integrityChecks()
    {
        return { { QStringLiteral("Bank"), QStringLiteral("CurrencyID"),
                     tr("Bank(s) exist for this currency") },
            { QStringLiteral("Vendor"), QStringLiteral("CurrencyID"),
                tr("Vendor(s) exist for this currency") },
            { QStringLiteral("Customer"), QStringLiteral("CurrencyID"),
                tr("Customer(s) exist for this currency") } };
    }

} // namespace CurrencyRules

namespace BankRules {

    void checkBankRow(db::Database& db, db::Dataset& bank, db::Table& currencies)
    {
        requireText(bank, "BankName", "Field 'Bank Name' must have a value");
        const int currencyID = bank.asInteger(QStringLiteral("CurrencyID"));
        // Numbering starts at 1, so 0 can stand for no currency chosen.
        if (currencyID == 0)
            throw ui::FieldError(
                tr("Field 'Currency' must have a value"), &bank, QStringLiteral("CurrencyID"));
        // A closed cursor is opened here and left open. The lookup then asks for the key column
        // itself, so a null answer means that the row is missing, not that one of its fields is
        // empty.
        if (!currencies.isActive())
            currencies.open();
        // The lookup reads the table itself, so a currency deleted elsewhere is noticed.
        if (currencies
                .lookup(
                    { QStringLiteral("CurrencyID") }, { currencyID }, QStringLiteral("CurrencyID"))
                .isNull())
            throw ui::FieldError(
                tr("Currency no longer exists"), &bank, QStringLiteral("CurrencyID"));
        numberNewRow(db, bank, QStringLiteral("Bank"), QStringLiteral("BankID"));
    }

    QList<IntegrityCheck> integrityChecks()
    {
        return { { QStringLiteral("APCheq"), QStringLiteral("BankID"),
                     tr("AP cheque(s) exist for this bank") },
            { QStringLiteral("ARPmt"), QStringLiteral("BankID"),
                tr("AR payment(s) exist for this bank") } };
    }

} // namespace BankRules

namespace TaxRules {

    void checkTaxRow(db::Database& db, db::Dataset& tax)
    {
        requireText(tax, "TaxName", "Field 'Tax Name' must have a value");
        requireText(tax, "TaxCode", "Field 'Code' must have a value");
        requireText(tax, "TaxDescription", "Field 'Description' must have a value");
        // Compared with exactly zero, so 0.01 and -5 both pass.
        if (tax.asFloat(QStringLiteral("Rate")) == 0)
            throw ui::FieldError(
                tr("Field 'Rate' must have a value"), &tax, QStringLiteral("Rate"));
        numberNewRow(db, tax, QStringLiteral("Tax"), QStringLiteral("TaxID"));
    }

    QList<IntegrityCheck> integrityChecks()
    {
        // Customers and invoices each refer to a tax through two fields, so each table is searched
        // twice under one shared message.
        const QString customers = tr("Customer(s) exist for this tax");
        const QString invoices = tr("Invoice(s) exist for this tax");
        return { { QStringLiteral("Customer"), QStringLiteral("Tax1ID"), customers },
            { QStringLiteral("Customer"), QStringLiteral("Tax2ID"), customers },
            { QStringLiteral("ARInv"), QStringLiteral("Tax1ID"), invoices },
            { QStringLiteral("ARInv"), QStringLiteral("Tax2ID"), invoices } };
    }

    // The trailing space separates the word from the name that follows it in the refusal.
    QString refusalKind() { return tr("tax "); }

} // namespace TaxRules

} // namespace pantrio
