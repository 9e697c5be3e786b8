/*
 * Builds rows for tests and reads results back through SQL. A field's value comes from the row
 * passed in, then from `defaults`; failing both, it is made up from the id or left out of the
 * statement. Documents are written as a header followed by numbered lines, and these writes go
 * through insert(), which reports the table to the `changed` callback when one is set. m_tdb has
 * to be set before the first call.
 */
#include "tests/support/TestData.h"

#include "platform/db/Currency.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

namespace {

// Presence decides, not the value: a given 0 or empty text still beats the fallback. With neither
// set, an item with id 12 gets "12" as its ItemNo.
template <class T> T either(const std::optional<T>& given, const std::optional<T>& fallback, T last)
{
    if (given)
        return *given;
    if (fallback)
        return *fallback;
    return last;
}

/** The field and value when the row or the defaults give one; nothing otherwise. */
template <class T>
void put(TestData::Values& v, const char* field, const std::optional<T>& given,
    const std::optional<T>& fallback)
{
    // When both are unset the field is not named in the insert at all, which differs from writing
    // a null.
    const std::optional<T>& value = given ? given : fallback;
    if (value)
        v.append({ QLatin1String(field), QVariant::fromValue(*value) });
}

} // namespace

void TestData::insert(const QString& table, const Values& values)
{
    Q_ASSERT(m_tdb);
    m_tdb->insert(table, values);
    written(table);
}

void TestData::written(const QString& table)
{
    // Called after the insert has returned, once per row, so a receipt with two lines reports
    // three times.
    if (changed)
        changed(table);
}

QVariant TestData::money(double amount)
{
    // Wraps the amount as db::Currency, so it is passed on as a currency value and not as a plain
    // double.
    return QVariant::fromValue(db::Currency::fromDouble(amount));
}

QList<TestData::Line> TestData::linesOf(const QList<QPair<int, double>>& itemsAndQuantities)
{
    QList<Line> out;
    // No cost on the line, so addLines() falls back to the cost of the document.
    for (const auto& [item, qty] : itemsAndQuantities)
        out.append({ item, qty, std::nullopt });
    return out;
}

QString TestData::q(const QString& name) const
{
    return m_tdb->db().dialect().quoteIdentifier(name);
}

// ---------------------------------------------------------------- master rows

void TestData::addItemType(const ItemType& row)
{
    const ItemType& d = defaults.itemType;
    Values v { { "ItemTypeID", row.id },
        { "TypeName", either(row.name, d.name, QStringLiteral("Type %1").arg(row.id)) } };
    put(v, "Inventory", row.stocked, d.stocked);
    put(v, "CostingMethod", row.costingMethod, d.costingMethod);
    insert(QStringLiteral("ItemType"), v);
}

void TestData::addItem(const Item& row)
{
    const Item& d = defaults.item;
    Values v { { "ItemID", row.id }, { "ItemNo", either(row.no, d.no, QString::number(row.id)) },
        { "ItemDescription",
            either(row.description, d.description, QStringLiteral("Item %1").arg(row.id)) } };
    put(v, "ItemTypeID", row.type, d.type);
    // Plain numbers, as another program may leave more places than a currency field keeps.
    put(v, "WgtAvgCost", row.average, d.average);
    put(v, "StandardCost", row.standard, d.standard);
    put(v, "UnitPrice", row.price, d.price);
    put(v, "Suspended", row.suspended, d.suspended);
    put(v, "TaxCodes", row.taxCodes, d.taxCodes);
    put(v, "Notes", row.notes, d.notes);
    insert(QStringLiteral("Item"), v);
}

void TestData::addVendor(const Vendor& row)
{
    const Vendor& d = defaults.vendor;
    Values v { { "VendorID", row.id },
        { "VendorNo", either(row.no, d.no, QString::number(row.id)) },
        { "VendorName", either(row.name, d.name, QStringLiteral("Vendor %1").arg(row.id)) } };
    put(v, "Suspended", row.suspended, d.suspended);
    put(v, "Phone", row.phone, d.phone);
    put(v, "Notes", row.notes, d.notes);
    // Zero means no currency: the field is left out, and `defaults` is not consulted for it.
    if (row.currency)
        v.append({ "CurrencyID", row.currency });
    insert(QStringLiteral("Vendor"), v);
}

void TestData::addLocation(const Location& row)
{
    // A location that already exists is left as it is, name included, so adding the same one
    // repeatedly does no harm; addUsage() relies on this.
    if (value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :W")
                  .arg(q(QStringLiteral("Warehse")), q(QStringLiteral("WarehouseID"))),
            { row.id })
            .toInt()
        > 0)
        return;
    insert(QStringLiteral("Warehse"),
        { { "WarehouseID", row.id },
            { "WarehouseName", row.name.value_or(QStringLiteral("Location %1").arg(row.id)) } });
}

void TestData::addCurrency(const Currency& row)
{
    insert(QStringLiteral("Currency"),
        { { "CurrencyID", row.id },
            { "CurrencyName", row.name.value_or(QStringLiteral("C%1").arg(row.id)) },
            { "ExchangeRate", row.rate } });
}

// Sets a stock figure directly, with no document or history row behind it.
void TestData::addBalance(int itemID, int warehouseID, double qty)
{
    insert(QStringLiteral("IBalance"),
        { { "ItemID", itemID }, { "WarehouseID", warehouseID }, { "QtyOnHand", qty } });
}

// ---------------------------------------------------------------- documents

namespace {

/** The date, year and period of a document header. */
struct Dating {
    QDate date;
    int year;
    int period;
};

// Each part falls back on its own. A row with only the date 2024-12-31 gets year 2024 and period
// 12, unless the defaults name others; giving the year 2025 as well changes the year and leaves
// the period at 12.
template <class Row> Dating datingOf(const Row& row, const Row& d, const QDate& fallback)
{
    const QDate date = row.date ? *row.date : d.date ? *d.date : fallback;
    return { date, either(row.year, d.year, date.year()),
        either(row.period, d.period, date.month()) };
}

} // namespace

void TestData::addLines(const char* table, const char* keyField, int id, const QList<Line>& lines,
    const std::optional<double>& cost)
{
    // Receipt lines keep their quantity in a differently named column from the other two line
    // tables.
    const bool receipt = QLatin1String(table) == QLatin1String("IRecDet");
    int seq = 0;
    for (const Line& line : lines) {
        // Numbering starts at 1 for each call, so a line added by hand after two of these
        // continues with 3.
        ++seq;
        const QVariant qty = line.qty.isNull() ? QVariant() : QVariant(line.qty.toDouble());
        Values v { { keyField, id }, { "Seq", seq }, { "ItemID", line.item },
            { receipt ? "QtyReceived" : "Quantity", qty } };
        // The line's own cost wins over the document's; with neither, UnitCost is left out.
        const std::optional<double> unitCost = line.cost ? line.cost : cost;
        if (unitCost)
            v.append({ "UnitCost", money(*unitCost) });
        insert(QLatin1String(table), v);
    }
}

void TestData::addReceipt(const Receipt& row)
{
    const Receipt& d = defaults.receipt;
    const Dating when = datingOf(row, d, QDate(2024, 3, 15));
    Values v { { "ReceiptID", row.id },
        { "ReceiptNo", either(row.no, d.no, QString::number(row.id)) }, { "GLYear", when.year },
        { "GLPeriod", when.period }, { "ReceiptDate", when.date } };
    // Empty counts as absent, so a row can pass an empty text to suppress a default order number.
    const QString po = either(row.po, d.po, QString());
    if (!po.isEmpty())
        v.append({ "PurchaseOrderNo", po });
    put(v, "VendorID", row.vendor, d.vendor);
    put(v, "WarehouseID", row.location, d.location);
    v.append({ "Posted", row.posted });
    // The header goes in before its lines, which refer to it by ReceiptID.
    insert(QStringLiteral("IReceipt"), v);
    addLines("IRecDet", "ReceiptID", row.id, row.lines, row.cost ? row.cost : d.cost);
}

void TestData::addAdjustment(const Adjustment& row)
{
    const Adjustment& d = defaults.adjustment;
    const Dating when = datingOf(row, d, QDate(2024, 4, 2));
    Values v { { "AdjustmentID", row.id }, { "GLYear", when.year }, { "GLPeriod", when.period },
        { "AdjDate", when.date } };
    put(v, "AdjDescription", row.description, d.description);
    put(v, "WarehouseID", row.location, d.location);
    v.append({ "Posted", row.posted });
    insert(QStringLiteral("IAdjust"), v);
    // Adjustments have no document cost: UnitCost is written just for lines that carry one.
    addLines("IAdjDet", "AdjustmentID", row.id, row.lines, std::nullopt);
}

void TestData::addUsage(const Usage& row)
{
    const Usage& d = defaults.usage;
    const Dating when = datingOf(row, d, QDate(2024, 5, 20));
    // Worked out once, because both the Warehse row and the header below must use the same
    // location.
    const std::optional<int> location = row.location ? row.location : d.location;
    if (defaults.usageAddsItsLocation && location)
        addLocation({ *location, std::nullopt });
    Values v { { "UsageID", row.id },
        { "UsageNo", either(row.no, d.no, QString::number(row.id)) } };
    if (location)
        v.append({ "WarehouseID", *location });
    put(v, "Description", row.description, d.description);
    v << Values { { "InventoryDate", when.date }, { "GLYear", when.year },
        { "GLPeriod", when.period }, { "Printed", false }, { "Posted", row.posted } };
    insert(QStringLiteral("IUsage"), v);
    addLines("IUsageDet", "UsageID", row.id, row.lines, row.cost ? row.cost : d.cost);
}

void TestData::addReceiptLine(int receiptID, int seq, int itemID, double qty, double cost)
{
    insert(QStringLiteral("IRecDet"),
        { { "ReceiptID", receiptID }, { "Seq", seq }, { "ItemID", itemID }, { "QtyReceived", qty },
            { "UnitCost", money(cost) } });
}

// The quantity is passed through unchanged, so a null stays null, and no UnitCost is written.
void TestData::addAdjustmentLine(int adjustmentID, int seq, int itemID, const QVariant& qty)
{
    insert(QStringLiteral("IAdjDet"),
        { { "AdjustmentID", adjustmentID }, { "Seq", seq }, { "ItemID", itemID },
            { "Quantity", qty } });
}

void TestData::addUsageLine(int usageID, int seq, int itemID, double qty, double cost)
{
    insert(QStringLiteral("IUsageDet"),
        { { "UsageID", usageID }, { "Seq", seq }, { "ItemID", itemID }, { "Quantity", qty },
            { "UnitCost", money(cost) } });
}

// ---------------------------------------------------------------- reading back

QVariant TestData::value(const QString& sql, const QVariantList& params)
{
    db::Query query(m_tdb->db());
    query.setSql(sql);
    const QList<db::Param*> ps = query.params();
    for (int i = 0; i < ps.size() && i < params.size(); ++i)
        ps[i]->setValue(params[i]);
    query.open();
    // The first field of the first row. No row gives a null QVariant, which toInt() in the callers
    // reads as 0.
    return query.isEmpty() ? QVariant() : query.fields().front()->value();
}

int TestData::count(const QString& table)
{
    return value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(q(table))).toInt();
}

std::optional<double> TestData::balance(int itemID, int warehouseID)
{
    const QVariant v = value(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :I AND %4 = :W")
                                 .arg(q(QStringLiteral("QtyOnHand")), q(QStringLiteral("IBalance")),
                                     q(QStringLiteral("ItemID")), q(QStringLiteral("WarehouseID"))),
        { itemID, warehouseID });
    // A missing row and a null quantity both come back as nullopt; a stored 0 comes back as 0.
    if (v.isNull())
        return std::nullopt;
    return v.toDouble();
}

QMap<QPair<int, int>, double> TestData::balances()
{
    db::Query query(m_tdb->db());
    query.setSql(QStringLiteral("SELECT * FROM %1").arg(q(QStringLiteral("IBalance"))));
    query.open();
    // Keyed by item, then warehouse. Should a pair occur twice, the row read last replaces the
    // earlier one.
    QMap<QPair<int, int>, double> out;
    for (query.first(); !query.eof(); query.next())
        out.insert({ query.asInteger(QStringLiteral("ItemID")),
                       query.asInteger(QStringLiteral("WarehouseID")) },
            query.asFloat(QStringLiteral("QtyOnHand")));
    return out;
}

QList<HistRow> TestData::history()
{
    db::Query query(m_tdb->db());
    // Sorted by IHistID, so a test can compare rows by their position in the list.
    query.setSql(QStringLiteral("SELECT * FROM %1 ORDER BY %2")
                     .arg(q(QStringLiteral("IHist")), q(QStringLiteral("IHistID"))));
    query.open();
    QList<HistRow> out;
    // Keeps null apart from 0, which asInteger() could not express: a null id means the history
    // row names no such document.
    const auto nullable = [&query](const char* f) {
        const QString name = QLatin1String(f);
        return query.isNull(name) ? QVariant() : query.field(name).value();
    };
    for (query.first(); !query.eof(); query.next()) {
        HistRow r;
        r.histID = query.asInteger(QStringLiteral("IHistID"));
        r.itemID = query.asInteger(QStringLiteral("ItemID"));
        r.warehouseID = query.asInteger(QStringLiteral("WarehouseID"));
        r.glYear = query.asInteger(QStringLiteral("GLYear"));
        r.glPeriod = query.asInteger(QStringLiteral("GLPeriod"));
        r.transType = query.asInteger(QStringLiteral("TransType"));
        r.date = query.asDate(QStringLiteral("TransDate"));
        r.quantity = query.asFloat(QStringLiteral("Quantity"));
        // Read as currency and handed out as a double, with null kept, so an absent cost is not
        // mistaken for a cost of 0.
        r.unitCost = query.isNull(QStringLiteral("UnitCost"))
            ? QVariant()
            : QVariant(query.asCurrency(QStringLiteral("UnitCost")).toDouble());
        r.description = query.asString(QStringLiteral("TransDescription"));
        r.receiptID = nullable("ReceiptID");
        r.adjustmentID = nullable("AdjustmentID");
        r.usageID = nullable("UsageID");
        r.arInvoiceID = nullable("ARInvoiceID");
        out << r;
    }
    return out;
}

bool TestData::isPosted(const QString& table, const QString& keyField, int id)
{
    db::Query query(m_tdb->db());
    query.setSql(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :K")
                     .arg(q(QStringLiteral("Posted")), q(table), q(keyField)));
    query.param(QStringLiteral("K")).setAsInteger(id);
    query.open();
    // False for a missing document as well as an unposted one. The isEmpty() test comes first so
    // that Posted is read only when there is a row.
    return !query.isEmpty() && query.asBoolean(QStringLiteral("Posted"));
}
