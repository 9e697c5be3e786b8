/*
 * Provides read-only cursors over the lookup tables and adds display texts built from stored
 * columns, such as one-line addresses, payment terms and full names. The constructor creates each
 * cursor closed, attaches calculated fields and their handlers, and opens just the item and item
 * type cursors; openIfClosed serves the rest on demand. A handler reads the stored fields from the
 * dataset it is given, builds the text and writes it through setCalculated, which cuts it to the
 * field's size.
 */
#include "pantrio/data/LookUpsDataInv.h"

#include "platform/db/Table.h"

#include <QStringList>

namespace {

// These sizes are declared on the calculated fields in the constructor, and setCalculated cuts at
// the declared size: a joined address of 120 characters keeps its first 100.
constexpr int AddressSize = 100;
constexpr int TermsSize = 60;
constexpr int FullNameSize = 60;
constexpr int AccountNameSize = 50;

/** The first line, then each later part that is not empty after ", " (so an empty first line
 *  gives a text that begins with ", "). */
QString joinAddress(db::Dataset& ds, const QString& firstLine, const QStringList& parts)
{
    QString address = ds.asString(firstLine);
    for (const QString& part : parts) {
        const QString text = ds.asString(part);
        // Skipping empty parts avoids doubled separators: "1 Main St", an empty second line and
        // "Troy" give "1 Main St, Troy".
        if (!text.isEmpty())
            address += QStringLiteral(", ") + text;
    }
    return address;
}

/** A calculated text field keeps what fits its size. */
void setCalculated(db::Dataset& ds, const QString& field, const QString& text)
{
    db::Field& f = ds.field(field);
    // A size of 0 means no limit here, so the text is then stored whole.
    f.setAsString(f.size() > 0 ? text.left(f.size()) : text);
}

// Up to 15 significant digits without trailing zeros, so 2.50 reads "2.5"; the decimal point is a
// dot in every locale.
QString numberText(double value) { return QString::number(value, 'g', 15); }

} // namespace

TdmLookUpsInv::TdmLookUpsInv(db::Database& database, QObject* owner)
    : QObject(owner)
{
    setObjectName(QStringLiteral("dmLookUpsInv"));

    // The new table is a child of this module, which therefore deletes it. A null index leaves the
    // index name unset, as for tblLogo.
    const auto cursor = [&](const char* component, const char* table, const char* index) {
        auto* t = new db::Table(database, QLatin1String(table), this);
        t->setObjectName(QLatin1String(component));
        t->setReadOnly(true);
        if (index)
            t->setIndexName(QLatin1String(index));
        return t;
    };
    tblItem = cursor("tblItem", "Item", "ItemDescription1");
    tblItemType = cursor("tblItemType", "ItemType", "TypeName1");
    tblWarehse = cursor("tblWarehse", "Warehse", "WarehouseName1");
    tblVendor = cursor("tblVendor", "Vendor", "VendorName1");
    tblCurrency = cursor("tblCurrency", "Currency", "CurrencyName1");
    tblBank = cursor("tblBank", "Bank", "BankName1");
    tblTax = cursor("tblTax", "Tax", "TaxName1");
    tblGLAccnt = cursor("tblGLAccnt", "GLAccnt", "AccountName1");
    tblSalesman = cursor("tblSalesman", "Salesman", "FullName");
    tblCustomer = cursor("tblCustomer", "Customer", "CustomerName1");
    tblCusType = cursor("tblCusType", "CusType", "TypeName1");
    tblLogo = cursor("tblLogo", "Logo", nullptr);

    // Fields and handlers are added while the cursor is still closed, so they are in place before
    // its first record is read.
    tblVendor->addCalculatedField(QStringLiteral("Address"), db::FieldType::String, AddressSize);
    tblVendor->addCalculatedField(QStringLiteral("Terms"), db::FieldType::String, TermsSize);
    tblVendor->onCalcFields.add([this](db::Dataset& ds) { tblVendorCalcFields(ds); });

    tblCustomer->addCalculatedField(QStringLiteral("Address"), db::FieldType::String, AddressSize);
    tblCustomer->addCalculatedField(
        QStringLiteral("ShipToAddress"), db::FieldType::String, AddressSize);
    tblCustomer->onCalcFields.add([this](db::Dataset& ds) { tblCustomerCalcFields(ds); });

    tblSalesman->addCalculatedField(
        QStringLiteral("FullName"), db::FieldType::String, FullNameSize);
    tblSalesman->onCalcFields.add([this](db::Dataset& ds) { tblSalesmanCalcFields(ds); });

    tblGLAccnt->addCalculatedField(
        QStringLiteral("AccountName30"), db::FieldType::String, AccountNameSize);
    tblGLAccnt->onCalcFields.add([this](db::Dataset& ds) { tblGLAccntCalcFields(ds); });

    // If either open throws, construction ends and the QObject base deletes the tables already
    // created.
    tblItem->open();
    tblItemType->open();
}

TdmLookUpsInv::~TdmLookUpsInv() = default;

// An open cursor is left untouched, so callers may repeat this call freely.
void TdmLookUpsInv::openIfClosed(db::Table& table)
{
    if (!table.isActive())
        table.open();
}

void TdmLookUpsInv::tblVendorCalcFields(db::Dataset& ds)
{
    setCalculated(ds, QStringLiteral("Address"),
        joinAddress(ds, QStringLiteral("AddressLine1"),
            { QStringLiteral("AddressLine2"), QStringLiteral("City"), QStringLiteral("StateProv"),
                QStringLiteral("ZipCode"), QStringLiteral("Country") }));

    // Empty days read as 0: "Net 0", "Delay 0".
    QString terms = tr("Terms: ");
    const double discPC = ds.asFloat(QStringLiteral("DiscPC"));
    // A zero, empty or negative discount drops this clause. With 2.5 percent, 10 discount days, 30
    // net days and no delay the text is "Terms: 2.5% 10   Net 30   Delay 0".
    if (discPC > 0) {
        terms += QStringLiteral("%1% %2   ")
                     .arg(numberText(discPC))
                     .arg(ds.asInteger(QStringLiteral("DiscDays")));
    }
    terms += tr("Net %1   Delay %2")
                 .arg(ds.asInteger(QStringLiteral("NetDays")))
                 .arg(ds.asInteger(QStringLiteral("DelayDays")));
    setCalculated(ds, QStringLiteral("Terms"), terms);
}

void TdmLookUpsInv::tblCustomerCalcFields(db::Dataset& ds)
{
    setCalculated(ds, QStringLiteral("Address"),
        joinAddress(ds, QStringLiteral("AddressLine1"),
            { QStringLiteral("AddressLine2"), QStringLiteral("City"), QStringLiteral("StateProv"),
                QStringLiteral("ZipCode"), QStringLiteral("Country") }));
    // Built from the ship-to columns alone, with no fallback to the main address: if all are
    // empty, the result is empty too.
    setCalculated(ds, QStringLiteral("ShipToAddress"),
        joinAddress(ds, QStringLiteral("ShipToAddressLine1"),
            { QStringLiteral("ShipToAddressLine2"), QStringLiteral("ShipToCity"),
                QStringLiteral("ShipToStateProv"), QStringLiteral("ShipToZipCode"),
                QStringLiteral("ShipToCountry") }));
}

void TdmLookUpsInv::tblSalesmanCalcFields(db::Dataset& ds)
{
    const QString first = ds.asString(QStringLiteral("FirstName"));
    const QString last = ds.asString(QStringLiteral("LastName"));
    // The space appears only between two names, so "Ann" and "Lee" give "Ann Lee", while "Lee"
    // alone has no leading space.
    const QString separator
        = (!first.isEmpty() && !last.isEmpty()) ? QStringLiteral(" ") : QString();
    setCalculated(ds, QStringLiteral("FullName"), first + separator + last);
}

void TdmLookUpsInv::tblGLAccntCalcFields(db::Dataset& ds)
{
    // The constructor declares this field with AccountNameSize, so longer account names are cut to
    // 50 characters.
    setCalculated(ds, QStringLiteral("AccountName30"), ds.asString(QStringLiteral("AccountName")));
}
