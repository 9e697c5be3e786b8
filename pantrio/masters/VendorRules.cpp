/*
 * Holds the vendor and contact rules as free functions over cursors the caller passes in, keeping
 * no state beyond constant names. A new row is filled by startNewVendor and later vetted by
 * checkVendorRow before it is stored. guardCurrencyChange acts earlier, as a validation handler on
 * the currency field that counts invoices when the value differs. The contact functions share
 * fullName, so the name shown and the name required follow one rule. The rest converts web and
 * mail text, removes a vendor's dependent rows and fills in the filter and find dialogs.
 */
#include "pantrio/masters/VendorRules.h"

#include "pantrio/masters/ControlNumbers.h"
#include "pantrio/masters/StockLevelRules.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/ui/Errors.h"
#include "platform/ui/FieldError.h"

#include <QCoreApplication>

namespace pantrio::VendorRules {

namespace {
    // Free functions have no QObject context to inherit, so texts are looked up under this fixed
    // one; renaming it would detach existing translations.
    QString tr(const char* text) { return QCoreApplication::translate("VendorRules", text); }

    const QString VendorID = QStringLiteral("VendorID");
    const QString CurrencyID = QStringLiteral("CurrencyID");

    const ControlNumbers::Counters& vendorCounters()
    {
        static const ControlNumbers::Counters counters { QStringLiteral("VendCtl"),
            QStringLiteral("NextVendorNo"), QStringLiteral("NextVendorID") };
        return counters;
    }

    /** Runs `sql` with :VendorID bound (the program's own statement over its own names). */
    void execForVendor(db::Database& db, const QString& sql, const QVariant& vendorID)
    {
        db::Query q(db);
        q.setSql(sql);
        // The constant serves as both column name and parameter name, so it must stay equal to the
        // literal :VendorID in the statements.
        q.param(VendorID).setValue(vendorID);
        q.execSQL();
    }
} // namespace

void startNewVendor(db::Database& db, db::Dataset& vendor)
{
    const ControlNumbers::Taken n = ControlNumbers::allocate(db, vendorCounters());
    // An empty number means none was obtained: both fields then stay unset, and checkVendorRow
    // refuses the row for its missing number.
    if (!n.number.isEmpty()) {
        vendor.field(QStringLiteral("VendorNo")).setAsString(n.number);
        vendor.field(VendorID).setAsInteger(n.id);
    }
    const int currency = defaultCurrencyID(db);
    // Without a default the currency stays blank, and the user must choose one before
    // checkVendorRow lets the row through.
    if (currency > 0)
        vendor.field(CurrencyID).setAsInteger(currency);
    vendor.field(QStringLiteral("Suspended")).setAsBoolean(false);
}

int defaultCurrencyID(db::Database& db)
{
    db::Table company(db, QStringLiteral("Company"));
    company.setReadOnly(true);
    company.open();
    company.first();
    const int id = company.isEmpty() ? 0 : company.asInteger(QStringLiteral("DefaultCurrencyID"));
    company.close();
    return id;
}

// Checks on the row itself come before those that read the database, and the first failure throws,
// so one problem is reported at a time.
void checkVendorRow(db::Database& db, db::Dataset& vendor, db::Table& currencies)
{
    const QString number = vendor.asString(QStringLiteral("VendorNo"));
    if (number.isEmpty())
        throw ui::FieldError(
            tr("Field 'Vendor no.' must have a value"), &vendor, QStringLiteral("VendorNo"));
    if (vendor.asString(QStringLiteral("VendorName")).isEmpty())
        throw ui::FieldError(
            tr("Field 'Vendor Name' must have a value"), &vendor, QStringLiteral("VendorName"));
    // The refresh below needs an open cursor; it is left open for the caller.
    if (!currencies.isActive())
        currencies.open();
    const int currencyID = vendor.asInteger(CurrencyID);
    if (currencyID == 0)
        throw ui::FieldError(tr("Field 'Currency' must have a value"), &vendor, CurrencyID);
    // Read again: a currency deleted on another workstation must not be taken as existing.
    currencies.refresh();
    // Asking for the key itself makes this a plain existence test: null means no row matched.
    if (currencies.lookup({ CurrencyID }, { currencyID }, CurrencyID).isNull())
        throw ui::FieldError(tr("Currency no longer exists"), &vendor, CurrencyID);
    // The row's own VendorID goes along so that storing an existing vendor again does not clash
    // with its own number.
    if (ControlNumbers::isTakenByAnother(db, QStringLiteral("Vendor"), QStringLiteral("VendorNo"),
            number, VendorID, vendor.field(VendorID).value()))
        throw ui::FieldError(duplicateNumberMessage(), &vendor, QStringLiteral("VendorNo"));
}

QString duplicateNumberMessage() { return tr("Vendor no. already exists"); }

int invoiceCount(db::Database& db, int vendorID)
{
    db::Table invoices(db, QStringLiteral("APInv"));
    if (!invoices.exists())
        return 0; // no payables side in this database: nothing to protect
    const db::Dialect& d = db.dialect();
    db::Query q(db);
    q.setSql(QStringList { QStringLiteral("SELECT COUNT(*) AS Invoices FROM %1")
                               .arg(d.quoteIdentifier(QStringLiteral("APInv"))),
        QStringLiteral("WHERE %1=:VendorID").arg(d.quoteIdentifier(VendorID)) });
    q.param(VendorID).setAsInteger(vendorID);
    q.open();
    // COUNT without grouping yields exactly one row, even for no invoices, so no empty check is
    // needed.
    const int count = q.asInteger(QStringLiteral("Invoices"));
    q.close();
    return count;
}

void guardCurrencyChange(db::Database& db, db::Dataset& vendor)
{
    // The handler keeps a reference to the database, which must therefore outlive the cursor. Each
    // call adds another handler, so install it once per cursor.
    vendor.field(CurrencyID).onValidate.add([&db](db::Field& field, const QVariant& value) {
        db::Dataset& row = field.dataset();
        if (row.state() == db::Dataset::State::Insert)
            return;
        // During validation the field still holds the old currency and the argument carries the
        // new one. Clearing currency 3 compares 3 with 0 and goes on to the invoice count; null to
        // null compares 0 with 0 and returns without a query.
        const int now = field.asInteger();
        const int next = value.isNull() ? 0 : value.toInt();
        if (now == next)
            return;
        if (invoiceCount(db, row.asInteger(VendorID)) > 0)
            throw ui::UserError(tr("Currency cannot be changed... \rInvoice(s) already exist"));
    });
}

QVariant webPageToStore(const QString& typed, int fieldSize)
{
    QString page = typed.trimmed();
    for (const QLatin1String prefix : { QLatin1String("http://"), QLatin1String("https://") }) {
        if (page.startsWith(prefix, Qt::CaseInsensitive)) {
            page = page.mid(prefix.size());
            break;
        }
    }
    if (page.isEmpty())
        return QVariant();
    // A size of zero or less means no limit.
    return fieldSize > 0 ? page.left(fieldSize) : page;
}

QUrl mailUrl(const QString& address)
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    // As the path, the whole text is the recipient: "?" and "#" are encoded, not read as
    // headers or a fragment.
    url.setPath(address.trimmed(), QUrl::DecodedMode);
    return url;
}

QUrl webUrl(const QString& webPage)
{
    return QUrl(QStringLiteral("http://") + webPage.trimmed(), QUrl::TolerantMode);
}

QString fullName(const QString& firstName, const QString& lastName)
{
    // Two empty names give an empty string without a stray space, which checkContactRow relies on.
    if (!firstName.isEmpty() && !lastName.isEmpty())
        return firstName + QLatin1Char(' ') + lastName;
    return firstName.isEmpty() ? lastName : firstName;
}

void addFullNameField(db::Table& contacts)
{
    contacts.addCalculatedField(QStringLiteral("FullName"), db::FieldType::String, FullNameSize);
    // Names of 40 and 30 characters join to 71 and are cut to 60 here; the stored names are
    // untouched.
    contacts.onCalcFields.add([](db::Dataset& ds) {
        ds.field(QStringLiteral("FullName"))
            .setAsString(fullName(
                ds.asString(QStringLiteral("FirstName")), ds.asString(QStringLiteral("LastName")))
                             .left(FullNameSize));
    });
}

void checkContactRow(db::Dataset& contact)
{
    if (fullName(contact.asString(QStringLiteral("FirstName")),
            contact.asString(QStringLiteral("LastName")))
            .isEmpty())
        throw ui::FieldError(
            tr("Field 'Contact Name' must have a value"), &contact, QStringLiteral("FirstName"));
}

QString recordText(db::Dataset& vendor)
{
    return vendor.asString(QStringLiteral("VendorNo")) + QStringLiteral(": ")
        + vendor.asString(QStringLiteral("VendorName"));
}

void deleteDependents(db::Database& db, const QVariant& vendorID)
{
    db.connect();
    const db::Dialect& d = db.dialect();
    // Table names cannot be bound as parameters, so they are quoted into the text, while the
    // identifier is bound.
    for (const char* table : { "VBalance", "VContact" })
        execForVendor(db,
            QStringLiteral("DELETE FROM %1 WHERE %2 = :VendorID")
                .arg(d.quoteIdentifier(QLatin1String(table)), d.quoteIdentifier(VendorID)),
            vendorID);
    StockLevelRules::deleteVendorDependents(db, vendorID);
}

FilterForm::Setup filterSetup()
{
    FilterForm::Setup setup;
    setup.caption = tr("Vendors Filter");
    setup.lookupLabel = tr("Currency:");
    setup.keyField = CurrencyID;
    setup.displayField = QStringLiteral("CurrencyName");
    setup.yesExpression = QStringLiteral("(Suspended = true)");
    // startNewVendor writes an explicit false, so new vendors match this expression.
    setup.noExpression = QStringLiteral("(Suspended <> true)");
    return setup;
}

FindForm::Setup findSetup()
{
    FindForm::Setup setup;
    setup.caption = tr("Find Vendor");
    setup.numberLabel = tr("Vendor no.");
    setup.lookupLabel = tr("Name");
    setup.numberField = QStringLiteral("VendorNo");
    setup.keyField = VendorID;
    setup.displayField = QStringLiteral("VendorName");
    // Ends inside an open quote because it is only a prefix; translations must leave it open as
    // well.
    setup.notFoundPrefix = tr("Vendor no. '");
    return setup;
}

} // namespace pantrio::VendorRules
