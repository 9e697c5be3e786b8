/*
 * Lets a posting test set up documents, post them and read back the result. setUp creates the
 * tables, binds the inherited row builder to the new database and sets the defaults for fields a
 * test doesn't name. Tests then add items, balances and documents, run a PostingRunner on db(),
 * and compare history, balances, averages and posted flags. The postingkinds helpers turn a kind
 * into its posting object or its name, so one test body can run over several kinds.
 */
#pragma once

// A database with the tables postings read and write, rows through the test-data builder, and
// readers of what a posting leaves behind.

#include "pantrio/data/LotTables.h"
#include "pantrio/data/Tables.h"
#include "pantrio/transactions/core/AdjustmentPosting.h"
#include "pantrio/transactions/core/ReceiptPosting.h"
#include "pantrio/transactions/core/UsagePosting.h"
#include "platform/db/Currency.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "tests/support/TestData.h"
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

// Makes a new posting object that the caller owns. The switch covers every enumerator, so the null
// return is reached only by a value outside the enum. A new kind needs a case here, in name, in
// fromName and in addDocument.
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

// Reverses name for the three kinds. Text other than "adjustment" and "usage" gives Receipt, so an
// unknown name is not reported.
inline Kind fromName(const QString& n)
{
    if (n == QLatin1String("adjustment"))
        return Kind::Adjustment;
    if (n == QLatin1String("usage"))
        return Kind::Usage;
    return Kind::Receipt;
}

} // namespace postingkinds

// Lets a Kind be held in a QVariant, which a Qt Test data column of this type needs.
Q_DECLARE_METATYPE(postingkinds::Kind)

class PostingFixture : public TestData {
public:
    // Null until setUp has run; db(), n() and the readers built on them dereference it.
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
        // The builder can add rows only after this, so the tables are created first and the
        // defaults follow.
        bind(*tdb);
        defaults.itemType.costingMethod = 1;
        // A standard cost well away from averages such as 2.00 or 4.25, so a figure taken from the
        // wrong cost field stands out.
        defaults.item.standard = 9.99;
        defaults.adjustment.description = QStringLiteral("Count fix");
        defaults.usage.description = QStringLiteral("Kitchen");
        defaults.usageAddsItsLocation = true; // usage posts only onto a location that exists
        return true;
    }

    db::Database& db() { return tdb->db(); }
    QString n(const QString& name) { return db().dialect().quoteIdentifier(name); }

    /** A document of the kind at the location with one line per (item, quantity); receipts
     *  at unit cost 1.00 + item / 100 from vendor 1. */
    void addDocument(
        postingkinds::Kind kind, int id, int warehouseID, const QList<QPair<int, double>>& lines)
    {
        using postingkinds::Kind;
        switch (kind) {
        case Kind::Receipt:
            addReceipt({ .id = id, .vendor = 1, .location = warehouseID });
            break;
        case Kind::Adjustment:
            addAdjustment({ .id = id, .location = warehouseID });
            break;
        case Kind::Usage:
            addUsage({ .id = id, .location = warehouseID });
            break;
        }
        // Lines are numbered from 1 in list order. The list {11, 5}, {12, 3} becomes Seq 1 and 2,
        // and on a receipt the unit costs are 1.11 and 1.12, so each item can be told by its cost.
        // An empty list leaves a header without lines.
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

    // Reads the item's stored average straight from the table, so it shows what a posting wrote.
    // The result is a Currency, which prints with four decimals, as in "2.0000".
    db::Currency average(int itemID)
    {
        db::Query q(db());
        q.setSql(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :I")
                     .arg(n("WgtAvgCost"), n("Item"), n("ItemID")));
        q.param(QStringLiteral("I")).setAsInteger(itemID);
        q.open();
        return q.asCurrency(QStringLiteral("WgtAvgCost"));
    }

    int itemCount() { return count(QStringLiteral("Item")); }

    using TestData::isPosted;
    // Takes the table and key names from the kind, so a test needn't repeat them. The using line
    // above is needed because this overload would otherwise hide the inherited one it calls.
    bool isPosted(const pantrio::PostingKind& kind, int id)
    {
        return isPosted(kind.headerTable(), kind.keyField(), id);
    }

    /** The history rows of one source document of the kind. */
    QList<HistRow> historyOf(postingkinds::Kind kind, int id)
    {
        QList<HistRow> out;
        for (const HistRow& r : history()) {
            // Each history row has a separate source field for each kind, and only the one for the
            // kind asked about is looked at. Receipt 5 and usage 5 are therefore kept apart.
            const QVariant& source = kind == postingkinds::Kind::Receipt ? r.receiptID
                : kind == postingkinds::Kind::Adjustment                 ? r.adjustmentID
                                                                         : r.usageID;
            // The null test comes first because toInt() on a null QVariant gives 0, which would
            // match a document with id 0.
            if (!source.isNull() && source.toInt() == id)
                out << r;
        }
        return out;
    }
};
