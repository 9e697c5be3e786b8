/*
 * Describes the database as one function per table, each returning a static definition built on
 * its first call. all() collects their addresses, together with those of the program's own tables,
 * in the order in which start-up works through them, and find() searches that list by name. The
 * last part turns transaction type numbers into translated text and tells which types take stock
 * out. Documents are split into a head table and a line table that share the document's ID, and
 * control tables hold the next numbers.
 */
#include "pantrio/data/Tables.h"

#include "pantrio/data/BarcodeTables.h"
#include "pantrio/data/LotTables.h"
#include "pantrio/data/RightsTables.h"
#include "pantrio/data/StockTables.h"
#include "pantrio/data/TableParts.h"

#include <QCoreApplication>

namespace pantrio::Tables {

using namespace parts;

const db::TableDef& IBalance()
{
    // The two-field key allows one quantity per item and location. A search by location alone
    // cannot use that key, which starts with ItemID, hence the index on WarehouseID.
    static const db::TableDef def(QStringLiteral("IBalance"),
        {
            integer("ItemID"),
            integer("WarehouseID"),
            floating("QtyOnHand"),
        },
        {
            primary({ "ItemID", "WarehouseID" }),
            index("ITEMID", { "ItemID" }),
            index("WAREHOUSEID", { "WarehouseID" }),
        });
    return def;
}

const db::TableDef& IHist()
{
    // The key is a generated number because item, location and date together may repeat. The same
    // number closes PERIODDATEDESC, so rows of one date keep a definite order: of IHistID 7 and 8
    // on the same day, 8 comes first. ReceiptID, AdjustmentID, ARInvoiceID and UsageID name source
    // documents, and only UsageID among them has an index.
    static const db::TableDef def(QStringLiteral("IHist"),
        {
            autoInc("IHistID"),
            integer("ItemID"),
            integer("WarehouseID"),
            smallInt("GLYear"),
            smallInt("GLPeriod"),
            smallInt("TransType"),
            date("TransDate"),
            floating("Quantity"),
            currency("UnitCost"),
            string("TransDescription", 50),
            integer("ReceiptID"),
            integer("AdjustmentID"),
            integer("ARInvoiceID"),
            integer("UsageID"),
        },
        {
            primary({ "IHistID" }),
            index("ITEMIDPERIODDATE", { "ItemID", "GLYear", "GLPeriod", "TransDate" }),
            index("ITEMIDWHSEIDPERIODDATE",
                { "ItemID", "WarehouseID", "GLYear", "GLPeriod", "TransDate" }),
            descending("PERIODDATEDESC", { "GLYear", "GLPeriod", "TransDate", "IHistID" }),
            index("GLPERIOD", { "GLPeriod" }),
            index("GLYEAR", { "GLYear" }),
            index("ITEMID", { "ItemID" }),
            index("WAREHOUSEID", { "WarehouseID" }),
            index("TRANSTYPE", { "TransType" }),
            index("USAGEID", { "UsageID" }),
        });
    return def;
}

const db::TableDef& IReceipt()
{
    // ReceiptID is the unique key; the index on ReceiptNo accepts duplicates, so the table itself
    // does not refuse a repeated number. ReceiptNo is text and is compared as text: within one
    // date the descending index puts "9" before "10".
    static const db::TableDef def(QStringLiteral("IReceipt"),
        {
            integer("ReceiptID"),
            string("ReceiptNo", 10),
            smallInt("GLYear"),
            smallInt("GLPeriod"),
            date("ReceiptDate"),
            string("PurchaseOrderNo", 10),
            integer("VendorID"),
            integer("WarehouseID"),
            boolean("Posted"),
            integer("ReversalOf"),
        },
        {
            primary({ "ReceiptID" }),
            descending("PERIODDATEDESC", { "GLYear", "GLPeriod", "ReceiptDate", "ReceiptNo" }),
            index("RECEIPTNO", { "ReceiptNo" }),
            index("WAREHOUSEID", { "WarehouseID" }),
            index("POSTED", { "Posted" }),
            index("REVERSALOF", { "ReversalOf" }),
        });
    return def;
}

const db::TableDef& IRecDet()
{
    // Seq tells apart the lines of one receipt, so the same item may stand on several of them.
    // PantrioLot uses the same pair of fields for a line's date; a line given another Seq needs
    // its PantrioLot row changed along with it, or the date ends up with the wrong line.
    static const db::TableDef def(QStringLiteral("IRecDet"),
        {
            integer("ReceiptID"),
            integer("Seq"),
            integer("ItemID"),
            floating("QtyReceived"),
            currency("UnitCost"),
        },
        {
            primary({ "ReceiptID", "Seq" }),
            index("ITEMID", { "ItemID" }),
        });
    return def;
}

const db::TableDef& IAdjust()
{
    // Unlike a receipt, an adjustment has no separate text number, so AdjustmentID settles the
    // order within a date. Being an integer it sorts by value: in the descending index 10 comes
    // before 9.
    static const db::TableDef def(QStringLiteral("IAdjust"),
        {
            integer("AdjustmentID"),
            smallInt("GLYear"),
            smallInt("GLPeriod"),
            date("AdjDate"),
            string("AdjDescription", 50),
            integer("WarehouseID"),
            boolean("Posted"),
            integer("ReversalOf"),
        },
        {
            primary({ "AdjustmentID" }),
            descending("PERIODDATEDESC", { "GLYear", "GLPeriod", "AdjDate", "AdjustmentID" }),
            index("WAREHOUSEID", { "WarehouseID" }),
            index("POSTED", { "Posted" }),
            index("REVERSALOF", { "ReversalOf" }),
        });
    return def;
}

const db::TableDef& IAdjDet()
{
    // A line has neither location nor date of its own. Both are in the IAdjust row with the same
    // AdjustmentID, so a query of quantities by location has to join the two tables.
    static const db::TableDef def(QStringLiteral("IAdjDet"),
        {
            integer("AdjustmentID"),
            integer("Seq"),
            integer("ItemID"),
            floating("Quantity"),
        },
        {
            primary({ "AdjustmentID", "Seq" }),
            index("ITEMID", { "ItemID" }),
        });
    return def;
}

const db::TableDef& IUsage()
{
    // Neither index with UsageNo is unique, so the same number can be stored twice, even for one
    // customer. UsageNo is text, which also decides the order within a date in
    // INVENTORYDATEUSAGENODESC. GLYear and GLPeriod are indexed separately here, not as one
    // combined index as in IReceipt.
    static const db::TableDef def(QStringLiteral("IUsage"),
        {
            integer("UsageID"),
            integer("CustomerID"),
            string("UsageNo", 10),
            integer("WarehouseID"),
            string("Description", 60),
            date("InventoryDate"),
            currency("InvoiceAmount"),
            currency("PaidAmount"),
            currency("DiscTakenAmount"),
            currency("WriteOffAmount"),
            currency("Owing"),
            string("PurchaseOrderNo", 10),
            smallInt("GLPeriod"),
            smallInt("GLYear"),
            boolean("Printed"),
            boolean("Posted"),
            floating("ExchangeRate"),
            integer("ReversalOf"),
        },
        {
            primary({ "UsageID" }),
            index("CUSTOMERIDUSAGENO", { "CustomerID", "UsageNo" }),
            index("USAGENO", { "UsageNo" }),
            index("CUSTOMERID", { "CustomerID" }),
            index("GLYEAR", { "GLYear" }),
            index("GLPERIOD", { "GLPeriod" }),
            index("POSTED", { "Posted" }),
            index("PRINTED", { "Printed" }),
            descending("INVENTORYDATEUSAGENODESC", { "InventoryDate", "UsageNo" }),
            index("REVERSALOF", { "ReversalOf" }),
        });
    return def;
}

const db::TableDef& IUsageDet()
{
    // TaxCodes has the same size as in Item, so a value copied from there fits. ItemOvDesc takes
    // 50 characters against 40 for Item's ItemDescription, so an item's description fits whole as
    // well.
    static const db::TableDef def(QStringLiteral("IUsageDet"),
        {
            integer("UsageID"),
            integer("Seq"),
            floating("Quantity"),
            integer("ItemID"),
            currency("UnitCost"),
            string("TaxCodes", 3),
            string("ItemOvDesc", 50),
        },
        {
            primary({ "UsageID", "Seq" }),
            index("ITEMID", { "ItemID" }),
        });
    return def;
}

const db::TableDef& Item()
{
    // The lookup module orders its item cursor by ITEMDESCRIPTION1, so renaming that index here
    // means changing the order there. It ignores case, whereas ITEMNO respects it. ITEMNO also
    // accepts duplicates: only ItemID is kept unique by the definition.
    static const db::TableDef def(QStringLiteral("Item"),
        {
            integer("ItemID"),
            string("ItemNo", 20),
            string("ItemDescription", 40),
            integer("SalesGLAccountID"),
            integer("COGSGLAccountID"),
            integer("InventoryGLAccountID"),
            string("TaxCodes", 3),
            currency("UnitPrice"),
            currency("WgtAvgCost"),
            currency("StandardCost"),
            boolean("Suspended"),
            memo("Notes"),
            integer("ItemTypeID"),
        },
        {
            primary({ "ItemID" }),
            caseInsensitive("ITEMDESCRIPTION1", { "ItemDescription" }),
            index("ITEMTYPEID", { "ItemTypeID" }),
            index("INVENTORYGLACCOUNTID", { "InventoryGLAccountID" }),
            index("COGSGLACCOUNTID", { "COGSGLAccountID" }),
            index("SALESGLACCOUNTID", { "SalesGLAccountID" }),
            index("ITEMNO", { "ItemNo" }),
        });
    return def;
}

const db::TableDef& ItemType()
{
    // ItemTypeID is what Item refers to and what PantrioItemTypeShelfLife is keyed by, so a type's
    // number has to stay the same once items use it. TYPENAME1 serves the lookup list, sorted
    // without regard to case.
    static const db::TableDef def(QStringLiteral("ItemType"),
        {
            integer("ItemTypeID"),
            string("TypeName", 40),
            boolean("Inventory"),
            smallInt("CostingMethod"),
        },
        {
            primary({ "ItemTypeID" }),
            caseInsensitive("TYPENAME1", { "TypeName" }),
        });
    return def;
}

const db::TableDef& Warehse()
{
    // WarehouseID is the program's own key, used by balances, history and documents; Location_ID
    // is a separate column with an ordinary index. That index accepts duplicates, so the
    // definition does not stop two rows from naming the same location.
    static const db::TableDef def(QStringLiteral("Warehse"),
        {
            integer("WarehouseID"),
            string("WarehouseName", 50),
            integer("Location_ID"),
        },
        {
            primary({ "WarehouseID" }),
            caseInsensitive("WAREHOUSENAME1", { "WarehouseName" }),
            index("LOCATION_ID", { "Location_ID" }),
        });
    return def;
}

const db::TableDef& Vendor()
{
    // The Address and Terms fields of the lookup cursor are not columns here: they are calculated
    // for each row read and cannot be used in SQL against this table. VENDORNO accepts duplicates;
    // only VendorID is unique.
    static const db::TableDef def(QStringLiteral("Vendor"),
        {
            integer("VendorID"),
            string("VendorNo", 10),
            string("VendorName", 40),
            string("AddressLine1", 35),
            string("AddressLine2", 35),
            string("City", 35),
            string("StateProv", 20),
            string("ZipCode", 10),
            string("Country", 20),
            string("Contact", 40),
            string("Phone", 20),
            string("Fax", 20),
            string("EMail", 40),
            string("WebPage", 30),
            memo("Notes"),
            string("TaxNo", 12),
            string("DefaultInvDescription", 40),
            floating("DiscPC"),
            smallInt("DiscDays"),
            smallInt("NetDays"),
            smallInt("DelayDays"),
            integer("CurrencyID"),
            boolean("Suspended"),
        },
        {
            primary({ "VendorID" }),
            index("VENDORNO", { "VendorNo" }),
            caseInsensitive("VENDORNAME1", { "VendorName" }),
            index("CURRENCYID", { "CurrencyID" }),
        });
    return def;
}

const db::TableDef& VContact()
{
    // VendorID leads the key, which keeps one vendor's contacts together, and the generated
    // ContactID tells them apart. VENDORIDFULLNAME lists a single vendor's contacts by last and
    // then first name, while FULLNAME does so across vendors; both ignore case.
    static const db::TableDef def(QStringLiteral("VContact"),
        {
            integer("VendorID"),
            autoInc("ContactID"),
            string("LastName", 30),
            string("FirstName", 30),
            string("JobTitle", 40),
            string("BusinessPhone", 20),
            string("BusinessPhoneExt", 10),
            string("BusinessPhone2", 20),
            string("BusinessPhone2Ext", 10),
            string("HomePhone", 20),
            string("Fax", 20),
            string("Cellular", 20),
            string("Pager", 20),
            string("EMail", 40),
            memo("Notes"),
        },
        {
            primary({ "VendorID", "ContactID" }),
            caseInsensitive("FULLNAME", { "LastName", "FirstName" }),
            caseInsensitive("VENDORIDFULLNAME", { "VendorID", "LastName", "FirstName" }),
        });
    return def;
}

const db::TableDef& VBalance()
{
    // With VendorID as the whole key, a vendor has at most one balance. Since it is kept apart
    // from Vendor, a new balance does not touch the vendor's own row.
    static const db::TableDef def(QStringLiteral("VBalance"),
        {
            integer("VendorID"),
            currency("Balance"),
        },
        {
            primary({ "VendorID" }),
        });
    return def;
}

const db::TableDef& Currency()
{
    // Each of the six ledger account columns has an index of its own, so a search for the
    // currencies that use an account need not read the whole table. Mind the spelling:
    // GainLossExchangeGLAccntID has "Accnt" where the other five have "Account".
    static const db::TableDef def(QStringLiteral("Currency"),
        {
            integer("CurrencyID"),
            string("CurrencyName", 20),
            floating("ExchangeRate"),
            integer("GainLossExchangeGLAccntID"),
            integer("APGLAccountID"),
            integer("APDiscGLAccountID"),
            integer("ARGLAccountID"),
            integer("ARDiscGLAccountID"),
            integer("DfltWriteOffGLAccountID"),
        },
        {
            primary({ "CurrencyID" }),
            caseInsensitive("CURRENCYNAME1", { "CurrencyName" }),
            index("DFLTWRITEOFFGLACCOUNTID", { "DfltWriteOffGLAccountID" }),
            index("ARDISCGLACCOUNTID", { "ARDiscGLAccountID" }),
            index("ARGLACCOUNTID", { "ARGLAccountID" }),
            index("APDISCGLACCOUNTID", { "APDiscGLAccountID" }),
            index("APGLACCOUNTID", { "APGLAccountID" }),
            index("GAINLOSSEXCHANGEGLACCNTID", { "GainLossExchangeGLAccntID" }),
        });
    return def;
}

const db::TableDef& Bank()
{
    // CURRENCYID and BANKGLACCOUNTID are plain indexes, so several banks may share a currency or a
    // ledger account. They speed up searches but do not check that the row referred to exists.
    static const db::TableDef def(QStringLiteral("Bank"),
        {
            integer("BankID"),
            string("BankName", 40),
            integer("BankGLAccountID"),
            integer("CurrencyID"),
        },
        {
            primary({ "BankID" }),
            caseInsensitive("BANKNAME1", { "BankName" }),
            index("CURRENCYID", { "CurrencyID" }),
            index("BANKGLACCOUNTID", { "BankGLAccountID" }),
        });
    return def;
}

const db::TableDef& Tax()
{
    // TaxCode is a single character, while the TaxCodes columns of Item and IUsageDet hold up to
    // three. It has no index and no uniqueness rule; TaxID is the key.
    static const db::TableDef def(QStringLiteral("Tax"),
        {
            integer("TaxID"),
            string("TaxName", 20),
            floating("Rate"),
            string("TaxCode", 1),
            string("TaxDescription", 20),
            integer("TaxGLAccountID"),
        },
        {
            primary({ "TaxID" }),
            caseInsensitive("TAXNAME1", { "TaxName" }),
            index("TAXGLACCOUNTID", { "TaxGLAccountID" }),
        });
    return def;
}

const db::TableDef& GLAccnt()
{
    // GLAccount is text, so accounts sort character by character: "1000" comes before "200". Other
    // tables refer to the integer GLAccountID instead, so an account can be renumbered without
    // changing them.
    static const db::TableDef def(QStringLiteral("GLAccnt"),
        {
            integer("GLAccountID"),
            string("GLAccount", 10),
            string("AccountName", 50),
            memo("Notes"),
            smallInt("AccountType"),
            boolean("Suspended"),
        },
        {
            primary({ "GLAccountID" }),
            caseInsensitive("ACCOUNTNAME1", { "AccountName" }),
            index("GLACCOUNT", { "GLAccount" }),
        });
    return def;
}

const db::TableDef& Salesman()
{
    // The index FULLNAME covers two stored columns. The lookup cursor's field FullName is a
    // calculated one with a similar name; SQL has to use LastName and FirstName.
    static const db::TableDef def(QStringLiteral("Salesman"),
        {
            integer("SalesmanID"),
            string("LastName", 30),
            string("FirstName", 30),
            string("JobTitle", 40),
            string("BusinessPhone", 20),
            string("BusinessPhoneExt", 10),
            string("BusinessPhone2", 20),
            string("BusinessPhone2Ext", 10),
            string("HomePhone", 20),
            string("Fax", 20),
            string("Cellular", 20),
            string("Pager", 20),
            string("EMail", 40),
            memo("Notes"),
        },
        {
            primary({ "SalesmanID" }),
            caseInsensitive("FULLNAME", { "LastName", "FirstName" }),
        });
    return def;
}

const db::TableDef& Company()
{
    // Years and periods are kept in separate small integers, so a comparison has to take the year
    // first: period 12 of 2023 lies before period 1 of 2024. ApplicationVersion holds five
    // characters: "10.12" fits, "10.1.2" has six and does not. The key on CompanyNo prevents two
    // rows with the same number, not a second row with another.
    static const db::TableDef def(QStringLiteral("Company"),
        {
            smallInt("CompanyNo"),
            string("CompanyName", 40),
            smallInt("FiscalYear"),
            smallInt("DefaultPeriodYYYY"),
            smallInt("DefaultPeriodPP"),
            smallInt("WPeriodFromYYYY"),
            smallInt("WPeriodFromPP"),
            smallInt("WPeriodToYYYY"),
            smallInt("WPeriodToPP"),
            smallInt("EPeriodFromYYYY"),
            smallInt("EPeriodFromPP"),
            smallInt("EPeriodToYYYY"),
            smallInt("EPeriodToPP"),
            integer("DefaultCurrencyID"),
            memo("Notes"),
            boolean("APInvPONumbers"),
            boolean("APInvDescriptions"),
            integer("DfltSalesGLAccountID"),
            integer("DfltCOGSGLAccountID"),
            integer("DfltInventoryGLAccountID"),
            string("AddressLine1", 35),
            string("AddressLine2", 35),
            string("AddressLine3", 35),
            string("Phone", 20),
            string("TaxNo", 35),
            string("ARInvoiceMessage", 120),
            smallInt("ARInvoiceStyle"),
            boolean("ARInvoiceAustralia"),
            smallInt("ARInvoiceCopies"),
            string("ApplicationVersion", 5),
            smallInt("BackupOnExit"),
            integer("DefaultNetDays"),
            string("ClientInvoiceLineItems", 1),
            string("FunderInvoiceLineItems", 1),
            string("FunderInvoiceFormat", 1),
            string("InvoiceFormat", 1),
        },
        {
            primary({ "CompanyNo" }),
        });
    return def;
}

const db::TableDef& ItemCtl()
{
    // No key and no index: the table is meant for one row of counters, yet the definition does not
    // enforce that. NextInvReceiptNo is an integer whereas IReceipt keeps ReceiptNo as text, so
    // the number has to be converted when it is used.
    static const db::TableDef def(QStringLiteral("ItemCtl"),
        {
            integer("NextItemNo"),
            integer("NextItemID"),
            integer("NextInvAdjustmentID"),
            integer("NextInvReceiptID"),
            integer("NextInvReceiptNo"),
        },
        {});
    return def;
}

const db::TableDef& VendCtl()
{
    // Counters for VendorID and for the text VendorNo, again without a key, so nothing in the
    // definition prevents a second row.
    static const db::TableDef def(QStringLiteral("VendCtl"),
        {
            integer("NextVendorNo"),
            integer("NextVendorID"),
        },
        {});
    return def;
}

const db::TableDef& ARInvCtl()
{
    // Holds the next ID and the next number separately, as VendCtl does, because the two can run
    // apart.
    static const db::TableDef def(QStringLiteral("ARInvCtl"),
        {
            integer("NextInvoiceID"),
            integer("NextInvoiceNo"),
        },
        {});
    return def;
}

// A table left out of this list is also unknown to find(). The rights tables are named one by one
// rather than taken from rightsTables(), so a new one has to be added in both places. The first
// call builds every definition listed; the pointers refer to statics and must not be deleted.
const QList<const db::TableDef*>& all()
{
    // The data module's start-up order: the first four before the organisation row, the
    // documents and vendors next, then each seeded table just before its seed.
    static const QList<const db::TableDef*> tables {
        &Item(),
        &ItemCtl(),
        &ItemType(),
        &Company(),
        &Tax(),
        &Salesman(),
        &IAdjDet(),
        &IAdjust(),
        &IHist(),
        &IRecDet(),
        &IReceipt(),
        &IBalance(),
        &Warehse(),
        &Vendor(),
        &VBalance(),
        &VContact(),
        &VendCtl(),
        &IUsage(),
        &IUsageDet(),
        &ARInvCtl(),
        &Bank(),
        &Currency(),
        &GLAccnt(),
        &PantrioStockLevel(),
        &PantrioItemOrder(),
        &PantrioLot(),
        &PantrioItemShelfLife(),
        &PantrioItemTypeShelfLife(),
        &PantrioBarcode(),
        &PantrioRole(),
        &PantrioRoleKey(),
        &PantrioUserRole(),
    };
    return tables;
}

// Compares whole names without regard to case, so "itemctl" finds ItemCtl and never stops at Item.
// The search runs through all() in order, and "iadjdet" matches at the seventh entry. An unknown
// name gives null, which the caller has to test for; a pointer that is returned stays owned by its
// static.
const db::TableDef* find(const QString& tableName)
{
    for (const db::TableDef* def : all()) {
        if (def->name().compare(tableName, Qt::CaseInsensitive) == 0)
            return def;
    }
    return nullptr;
}

} // namespace pantrio::Tables

namespace pantrio::TransType {

// The text is looked up on each call, so it follows a translator installed later. Context and
// source texts are written as literals because Qt's lupdate collects them from the source;
// changing one here loses its existing translation.
QString displayText(int transType)
{
    switch (transType) {
    case Adjust:
        return QCoreApplication::translate("pantrio::TransType", "Adjust");
    case Sale:
        return QCoreApplication::translate("pantrio::TransType", "Sale");
    case POReceipt:
        return QCoreApplication::translate("pantrio::TransType", "PO Receipt");
    case MfgReceipt:
        return QCoreApplication::translate("pantrio::TransType", "Mfg Receipt");
    case Usage:
        return QCoreApplication::translate("pantrio::TransType", "Usage");
    // A number outside the five types gives an empty text instead of an error, so a history row
    // with an unknown type can still be shown.
    default:
        return QString();
    }
}

// Looks at the type only, never at a quantity: Adjust gives false even for an adjustment that
// lowers the stock. Unknown numbers give false too, so a new type that takes stock out has to be
// added here as well as in displayText().
bool takesOut(int transType) { return transType == Sale || transType == Usage; }

} // namespace pantrio::TransType
