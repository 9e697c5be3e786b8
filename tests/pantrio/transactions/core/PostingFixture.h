#pragma once

// A database with the tables postings read and write, plain row helpers for documents and
// master rows, and readers of what a posting leaves behind.

#include "pantrio/data/LotTables.h"
#include "pantrio/data/Tables.h"
#include "pantrio/transactions/core/AdjustmentPosting.h"
#include "pantrio/transactions/core/ReceiptPosting.h"
#include "pantrio/transactions/core/UsagePosting.h"
#include "platform/db/Currency.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "tests/support/TestDatabase.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QPair>
#include <QTest>
#include <QVariant>
#include <memory>
#include <optional>

/** The three posting kinds by name, for tables of kinds. */
namespace postingkinds {

enum class Kind { Receipt, Adjustment, Usage };

inline std::unique_ptr<pantrio::PostingKind> make(Kind k)
{
    switch (k) {
    case Kind::Receipt:
        return std::make_unique<pantrio::ReceiptPosting>();
    case Kind::Adjustment:
        return std::make_unique<pantrio::AdjustmentPosting>();
    case Kind::Usage:
        return std::make_unique<pantrio::UsagePosting>();
    }
    return nullptr;
}

inline const char* name(Kind k)
{
    switch (k) {
    case Kind::Receipt:
        return "receipt";
    case Kind::Adjustment:
        return "adjustment";
    case Kind::Usage:
        return "usage";
    }
    return "";
}

inline Kind fromName(const QString& n)
{
    if (n == QLatin1String("adjustment"))
        return Kind::Adjustment;
    if (n == QLatin1String("usage"))
        return Kind::Usage;
    return Kind::Receipt;
}

} // namespace postingkinds

Q_DECLARE_METATYPE(postingkinds::Kind)

/** One history row as read back. */
struct HistRow {
    int histID = 0;
    int itemID = 0;
    int warehouseID = 0;
    int glYear = 0;
    int glPeriod = 0;
    int transType = 0;
    QDate date;
    double quantity = 0;
    QVariant unitCost; // null when empty, else a double
    QString description;
    QVariant receiptID, adjustmentID, usageID, arInvoiceID; // null when empty
};

class PostingFixture {
public:
    std::unique_ptr<TestDatabase> tdb;

    /** False (the test then skips) when the backend is not available. */
    bool setUp()
    {
        tdb = std::make_unique<TestDatabase>();
        if (!tdb->available())
            return false;
        namespace T = pantrio::Tables;
        for (const db::TableDef* def : { &T::IHist(), &T::IBalance(), &T::Item(), &T::ItemType(),
                 &T::IReceipt(), &T::IRecDet(), &T::IAdjust(), &T::IAdjDet(), &T::IUsage(),
                 &T::IUsageDet(), &T::Vendor(), &T::Currency(), &T::Warehse(), &T::PantrioLot() })
            tdb->create(*def);
        return true;
    }

    db::Database& db() { return tdb->db(); }
    QString n(const QString& name) { return db().dialect().quoteIdentifier(name); }

    using Values = TestDatabase::Values;

    /** Inserts one row by statement (no cursor, no record lock). */
    void insert(const QString& table, const Values& values) { tdb->insert(table, values); }

    static QVariant money(double amount)
    {
        return QVariant::fromValue(db::Currency::fromDouble(amount));
    }

    // ---- master rows
    void addItemType(int id, bool stocked)
    {
        insert(QStringLiteral("ItemType"),
            { { "ItemTypeID", id }, { "TypeName", QStringLiteral("Type %1").arg(id) },
                { "Inventory", stocked }, { "CostingMethod", 1 } });
    }
    void addItem(int id, int itemTypeID, double average)
    {
        insert(QStringLiteral("Item"),
            { { "ItemID", id }, { "ItemNo", QString::number(id) },
                { "ItemDescription", QStringLiteral("Item %1").arg(id) },
                { "ItemTypeID", itemTypeID }, { "WgtAvgCost", money(average) },
                { "StandardCost", money(9.99) } });
    }
    void addCurrency(int id, double rate)
    {
        insert(QStringLiteral("Currency"),
            { { "CurrencyID", id }, { "CurrencyName", QStringLiteral("C%1").arg(id) },
                { "ExchangeRate", rate } });
    }
    /** currencyID 0 leaves the vendor without a currency. */
    void addVendor(int id, int currencyID)
    {
        Values v { { "VendorID", id }, { "VendorNo", QString::number(id) },
            { "VendorName", QStringLiteral("Vendor %1").arg(id) } };
        if (currencyID)
            v.append({ "CurrencyID", currencyID });
        insert(QStringLiteral("Vendor"), v);
    }
    void addBalance(int itemID, int warehouseID, double qty)
    {
        insert(QStringLiteral("IBalance"),
            { { "ItemID", itemID }, { "WarehouseID", warehouseID }, { "QtyOnHand", qty } });
    }

    // ---- documents
    void addReceipt(int id, int vendorID, int warehouseID, const QString& no = QString(),
        const QString& po = QString(), bool posted = false)
    {
        insert(QStringLiteral("IReceipt"),
            { { "ReceiptID", id }, { "ReceiptNo", no.isNull() ? QString::number(id) : no },
                { "GLYear", 2024 }, { "GLPeriod", 3 }, { "ReceiptDate", QDate(2024, 3, 15) },
                { "PurchaseOrderNo", po.isNull() ? QVariant() : QVariant(po) },
                { "VendorID", vendorID }, { "WarehouseID", warehouseID }, { "Posted", posted } });
    }
    void addReceiptLine(int receiptID, int seq, int itemID, double qty, double cost)
    {
        insert(QStringLiteral("IRecDet"),
            { { "ReceiptID", receiptID }, { "Seq", seq }, { "ItemID", itemID },
                { "QtyReceived", qty }, { "UnitCost", money(cost) } });
    }
    void addAdjustment(int id, int warehouseID,
        const QString& description = QStringLiteral("Count fix"), bool posted = false)
    {
        insert(QStringLiteral("IAdjust"),
            { { "AdjustmentID", id }, { "GLYear", 2024 }, { "GLPeriod", 4 },
                { "AdjDate", QDate(2024, 4, 2) }, { "AdjDescription", description },
                { "WarehouseID", warehouseID }, { "Posted", posted } });
    }
    /** A null qty leaves the line's quantity empty. */
    void addAdjustmentLine(int adjustmentID, int seq, int itemID, const QVariant& qty)
    {
        insert(QStringLiteral("IAdjDet"),
            { { "AdjustmentID", adjustmentID }, { "Seq", seq }, { "ItemID", itemID },
                { "Quantity", qty } });
    }
    /** The location, unless it is there already (usage posts only onto a location that
     *  exists). */
    void addLocation(int warehouseID)
    {
        if (value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :W")
                      .arg(n(QStringLiteral("Warehse")), n(QStringLiteral("WarehouseID"))),
                { warehouseID })
                .toInt()
            == 0)
            insert(QStringLiteral("Warehse"),
                { { "WarehouseID", warehouseID },
                    { "WarehouseName", QStringLiteral("Location %1").arg(warehouseID) } });
    }
    void addUsage(int id, int warehouseID, const QString& no = QString(), bool posted = false)
    {
        addLocation(warehouseID);
        insert(QStringLiteral("IUsage"),
            { { "UsageID", id }, { "UsageNo", no.isNull() ? QString::number(id) : no },
                { "WarehouseID", warehouseID }, { "Description", QStringLiteral("Kitchen") },
                { "InventoryDate", QDate(2024, 5, 20) }, { "GLYear", 2024 }, { "GLPeriod", 5 },
                { "Printed", false }, { "Posted", posted } });
    }
    void addUsageLine(int usageID, int seq, int itemID, double qty, double cost)
    {
        insert(QStringLiteral("IUsageDet"),
            { { "UsageID", usageID }, { "Seq", seq }, { "ItemID", itemID }, { "Quantity", qty },
                { "UnitCost", money(cost) } });
    }

    /** A document of the kind at the location with one line per (item, quantity); receipts
     *  at unit cost 1.00 + item / 100 from vendor 1. */
    void addDocument(
        postingkinds::Kind kind, int id, int warehouseID, const QList<QPair<int, double>>& lines)
    {
        using postingkinds::Kind;
        switch (kind) {
        case Kind::Receipt:
            addReceipt(id, 1, warehouseID);
            break;
        case Kind::Adjustment:
            addAdjustment(id, warehouseID);
            break;
        case Kind::Usage:
            addUsage(id, warehouseID);
            break;
        }
        int seq = 0;
        for (const auto& [item, qty] : lines) {
            ++seq;
            switch (kind) {
            case Kind::Receipt:
                addReceiptLine(id, seq, item, qty, 1.0 + item / 100.0);
                break;
            case Kind::Adjustment:
                addAdjustmentLine(id, seq, item, qty);
                break;
            case Kind::Usage:
                addUsageLine(id, seq, item, qty, 0.5);
                break;
            }
        }
    }

    // ---- reading back
    QVariant value(const QString& sql, const QVariantList& params = {})
    {
        db::Query q(db());
        q.setSql(sql);
        const QList<db::Param*> ps = q.params();
        for (int i = 0; i < ps.size() && i < params.size(); ++i)
            ps[i]->setValue(params[i]);
        q.open();
        return q.isEmpty() ? QVariant() : q.fields().front()->value();
    }

    /** The balance of the item at the location; none when there is no row. */
    std::optional<double> balance(int itemID, int warehouseID)
    {
        db::Query q(db());
        q.setSql(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :I AND %4 = :W")
                     .arg(n("QtyOnHand"), n("IBalance"), n("ItemID"), n("WarehouseID")));
        q.param(QStringLiteral("I")).setAsInteger(itemID);
        q.param(QStringLiteral("W")).setAsInteger(warehouseID);
        q.open();
        if (q.isEmpty())
            return std::nullopt;
        return q.asFloat(QStringLiteral("QtyOnHand"));
    }

    /** Every balance row: (item, location) -> quantity. */
    QMap<QPair<int, int>, double> balances()
    {
        db::Query q(db());
        q.setSql(QStringLiteral("SELECT * FROM %1").arg(n("IBalance")));
        q.open();
        QMap<QPair<int, int>, double> out;
        for (q.first(); !q.eof(); q.next())
            out.insert({ q.asInteger(QStringLiteral("ItemID")),
                           q.asInteger(QStringLiteral("WarehouseID")) },
                q.asFloat(QStringLiteral("QtyOnHand")));
        return out;
    }

    db::Currency average(int itemID)
    {
        db::Query q(db());
        q.setSql(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :I")
                     .arg(n("WgtAvgCost"), n("Item"), n("ItemID")));
        q.param(QStringLiteral("I")).setAsInteger(itemID);
        q.open();
        return q.asCurrency(QStringLiteral("WgtAvgCost"));
    }

    int itemCount()
    {
        return value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(n("Item"))).toInt();
    }

    bool isPosted(const QString& table, const QString& keyField, int id)
    {
        db::Query q(db());
        q.setSql(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :K")
                     .arg(n("Posted"), n(table), n(keyField)));
        q.param(QStringLiteral("K")).setAsInteger(id);
        q.open();
        return !q.isEmpty() && q.asBoolean(QStringLiteral("Posted"));
    }
    bool isPosted(const pantrio::PostingKind& kind, int id)
    {
        return isPosted(kind.headerTable(), kind.keyField(), id);
    }

    /** Every history row in the order written. */
    QList<HistRow> history()
    {
        db::Query q(db());
        q.setSql(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(n("IHist"), n("IHistID")));
        q.open();
        QList<HistRow> out;
        const auto nullable = [&q](const char* f) {
            const QString name = QLatin1String(f);
            return q.isNull(name) ? QVariant() : q.field(name).value();
        };
        for (q.first(); !q.eof(); q.next()) {
            HistRow r;
            r.histID = q.asInteger(QStringLiteral("IHistID"));
            r.itemID = q.asInteger(QStringLiteral("ItemID"));
            r.warehouseID = q.asInteger(QStringLiteral("WarehouseID"));
            r.glYear = q.asInteger(QStringLiteral("GLYear"));
            r.glPeriod = q.asInteger(QStringLiteral("GLPeriod"));
            r.transType = q.asInteger(QStringLiteral("TransType"));
            r.date = q.asDate(QStringLiteral("TransDate"));
            r.quantity = q.asFloat(QStringLiteral("Quantity"));
            r.unitCost = q.isNull(QStringLiteral("UnitCost"))
                ? QVariant()
                : QVariant(q.asCurrency(QStringLiteral("UnitCost")).toDouble());
            r.description = q.asString(QStringLiteral("TransDescription"));
            r.receiptID = nullable("ReceiptID");
            r.adjustmentID = nullable("AdjustmentID");
            r.usageID = nullable("UsageID");
            r.arInvoiceID = nullable("ARInvoiceID");
            out << r;
        }
        return out;
    }

    /** The history rows of one source document of the kind. */
    QList<HistRow> historyOf(postingkinds::Kind kind, int id)
    {
        QList<HistRow> out;
        for (const HistRow& r : history()) {
            const QVariant& source = kind == postingkinds::Kind::Receipt ? r.receiptID
                : kind == postingkinds::Kind::Adjustment                 ? r.adjustmentID
                                                                         : r.usageID;
            if (!source.isNull() && source.toInt() == id)
                out << r;
        }
        return out;
    }
};
