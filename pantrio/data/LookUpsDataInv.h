#pragma once

#include <QObject>

namespace db {
class Database;
class Dataset;
class Table;
}

/** The lookup data module: one read-only cursor over each reference table that screens and
 *  reports use to show a name for an identifier, fill a drop-down list or check that a
 *  referenced row still exists. No screen writes through these cursors.
 *
 *  tblItem and tblItemType are open from the start; a screen that needs another cursor opens
 *  it with openIfClosed(). Each cursor shows its rows as of its last opening or refresh.
 *
 *  Each cursor offers every field of its table (a superset of what screens read).
 *
 *  Data sources: lists and lookup controls bind to the cursor itself (the platform binds
 *  controls and grids to a dataset directly); dsItem() and the other ds accessors name that
 *  role and return the cursor.
 *
 *  Calculated fields (worked out for each row read): tblVendor Address (100) and Terms (60),
 *  tblCustomer Address (100) and ShipToAddress (100), tblSalesman FullName (60), tblGLAccnt
 *  AccountName30 (the account's name; lists show it AccountName30Width characters wide). */
class TdmLookUpsInv : public QObject {
    Q_OBJECT
public:
    /** Opens tblItem and tblItemType; throws db::EngineError when they cannot be opened.
     *  owner is the application object. */
    explicit TdmLookUpsInv(db::Database& database, QObject* owner = nullptr);
    ~TdmLookUpsInv() override;

    static constexpr int AccountName30Width = 30;

    /** Opens the cursor unless it is open; throws db::EngineError (for example when its table
     *  is missing). */
    static void openIfClosed(db::Table& table);

    db::Table* tblItem = nullptr; // Item, order "ItemDescription1"
    db::Table* tblItemType = nullptr; // ItemType, order "TypeName1"
    db::Table* tblWarehse = nullptr; // Warehse, order "WarehouseName1"
    db::Table* tblVendor = nullptr; // Vendor, order "VendorName1"
    db::Table* tblCurrency = nullptr; // Currency, order "CurrencyName1"
    db::Table* tblBank = nullptr; // Bank, order "BankName1"
    db::Table* tblTax = nullptr; // Tax, order "TaxName1"
    db::Table* tblGLAccnt = nullptr; // GLAccnt, order "AccountName1"
    db::Table* tblSalesman = nullptr; // Salesman, order "FullName"
    db::Table* tblCustomer = nullptr; // host table Customer, order "CustomerName1"
    db::Table* tblCusType = nullptr; // host table CusType, order "TypeName1"
    db::Table* tblLogo = nullptr; // host table Logo, no order

    db::Table* dsItem() const { return tblItem; }
    db::Table* dsItemType() const { return tblItemType; }
    db::Table* dsWarehse() const { return tblWarehse; }
    db::Table* dsVendor() const { return tblVendor; }
    db::Table* dsCurrency() const { return tblCurrency; }
    db::Table* dsBank() const { return tblBank; }
    db::Table* dsTax() const { return tblTax; }
    db::Table* dsGLAccnt() const { return tblGLAccnt; }
    db::Table* dsSalesman() const { return tblSalesman; }
    db::Table* dsCustomer() const { return tblCustomer; }
    db::Table* dsCusType() const { return tblCusType; }
    db::Table* dsLogo() const { return tblLogo; }

private:
    void tblVendorCalcFields(db::Dataset& ds);
    void tblCustomerCalcFields(db::Dataset& ds);
    void tblSalesmanCalcFields(db::Dataset& ds);
    void tblGLAccntCalcFields(db::Dataset& ds);
};
