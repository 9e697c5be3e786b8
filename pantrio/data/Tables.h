#pragma once

#include "platform/db/TableDef.h"

#include <QList>
#include <QString>

/** Pantrio's tables: the definition of each of them (fields in order with types and sizes,
 *  indexes with names as stored, fields and options) and the coded values stored in fields.
 *  TDataModulePantrio brings the database to these definitions at start-up. */
namespace pantrio::Tables {

// Inventory documents and movements. The three document headers carry ReversalOf: the key of
// the posted document of their kind that they reverse, empty for an ordinary document.
const db::TableDef& IBalance();
const db::TableDef& IHist();
const db::TableDef& IReceipt();
const db::TableDef& IRecDet();
const db::TableDef& IAdjust();
const db::TableDef& IAdjDet();
const db::TableDef& IUsage();
const db::TableDef& IUsageDet();

// Master data
const db::TableDef& Item();
const db::TableDef& ItemType();
const db::TableDef& Warehse();
const db::TableDef& Vendor();
const db::TableDef& VContact();
const db::TableDef& VBalance();
const db::TableDef& Currency();
const db::TableDef& Bank();
const db::TableDef& Tax();
const db::TableDef& GLAccnt();
const db::TableDef& Salesman();
const db::TableDef& Company();

// One-row number-control tables (no indexes)
const db::TableDef& ItemCtl();
const db::TableDef& VendCtl();
const db::TableDef& ARInvCtl();

/** Every table, in the order the data module creates or upgrades them at start-up. */
const QList<const db::TableDef*>& all();
/** The definition of the named table (case-insensitive); null when it is not one of ours. */
const db::TableDef* find(const QString& tableName);

} // namespace pantrio::Tables

namespace pantrio {

/** IHist.TransType. Types Sale and Usage take the quantity out of stock, the others put it in. */
namespace TransType {
    enum : int {
        Adjust = 1,
        Sale = 2,
        POReceipt = 3,
        MfgReceipt = 4,
        Usage = 5,
    };
    /** "Adjust", "Sale", "PO Receipt", "Mfg Receipt", "Usage"; empty text for other values. */
    QString displayText(int transType);
    /** True for the types that take stock out (Sale, Usage). */
    bool takesOut(int transType);
} // namespace TransType

/** ItemType.CostingMethod. */
namespace CostingMethod {
    enum : int {
        WeightedAverage = 1, // Item.WgtAvgCost
        Standard = 2, // Item.StandardCost
    };
} // namespace CostingMethod

/** Company.ClientInvoiceLineItems. */
namespace ClientInvoiceLineItems {
    inline const QString Summarized = QStringLiteral("S"); // summarized by item
    inline const QString Detailed = QStringLiteral("D"); // detailed by delivery date
} // namespace ClientInvoiceLineItems

/** Company.InvoiceFormat. */
namespace InvoiceFormat {
    inline const QString Separate = QStringLiteral("S"); // separate invoice and statement
    inline const QString Integrated = QStringLiteral("I"); // integrated invoice and statement
} // namespace InvoiceFormat

} // namespace pantrio
