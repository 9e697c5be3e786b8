#include "pantrio/data/DataModulePantrio.h"

#include "pantrio/data/Tables.h"
#include "pantrio/shell/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/EngineError.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/os/Trace.h"
#include "platform/print/PrinterService.h"
#include "platform/ui/Guard.h"

#include <QDate>
#include <utility>

namespace {

/** Table and seeding errors are shown in a plain box, and the creation goes on or ends. */
void showPlain(std::exception_ptr error) { ui::showException(nullptr, error, ui::ErrorBox::Plain); }

bool isConnectionError(const db::EngineError& e)
{
    return e.code() == db::ConnectionAbandoned || e.code() == db::ConnectionFailed
        || e.code() == db::ConnectionLost;
}

/** The field is empty: null, or a text without characters. */
bool isEmptyField(db::Field& field)
{
    return field.isNull() || (field.type() == db::FieldType::String && field.asString().isEmpty());
}

/** Host values copied into a shorter field keep what fits, as the host's own modules do. */
void setTextFitting(db::Field& field, const QString& text)
{
    field.setAsString(field.size() > 0 ? text.left(field.size()) : text);
}

bool usesDatabase(db::Dataset& ds, db::Database& database)
{
    if (auto* table = qobject_cast<db::Table*>(&ds))
        return &table->database() == &database;
    if (auto* query = qobject_cast<db::Query*>(&ds))
        return &query->database() == &database;
    return false;
}

/** Abandons a pending edit so that no record lock outlives a failed step. */
void cancelEditing(db::Dataset& ds) noexcept
{
    try {
        if (ds.isEditing())
            ds.cancel();
    } catch (...) {
        // the step's own error is the one the user sees
    }
}

} // namespace

TDataModulePantrio::TDataModulePantrio(QObject* owner, const SessionSetup& sessionSetup)
    : QObject(owner)
{
    setObjectName(QStringLiteral("DataModulePantrio"));
    SessionPantrio.name = QStringLiteral("SessionPantrio");

    Brovane = new db::Database(SessionPantrio, QStringLiteral("Brovane"), this);
    Brovane->setObjectName(QStringLiteral("Brovane"));
    Brovane->setBeforeConnect(
        [this](db::Database& database) { return pantrio::BrovaneBeforeConnect(database, cMode); });
    connect(Brovane, &db::Database::connected, this, &TDataModulePantrio::BrovaneConnected);
    if (owner) {
        // The owner deletes its children in creation order, this module (and the connection)
        // before the lookup module and the screens, whose cursors would then close on a
        // connection that is gone. The owner signals before it deletes any child: close every
        // cursor on Brovane then.
        connect(owner, &QObject::destroyed, this, [this](QObject* going) {
            m_ownerDestroyed = true;
            CloseCursorsOnBrovane(*going);
        });
    }

    const auto table = [this](const char* component, const QString& tableName) {
        auto* t = new db::Table(*Brovane, tableName, this);
        t->setObjectName(QLatin1String(component));
        return t;
    };
    tblCompany = table("tblCompany", pantrio::Tables::Company().name());
    tblConfig = table("tblConfig", QStringLiteral("Config"));
    TableItemCtl = table("TableItemCtl", pantrio::Tables::ItemCtl().name());
    tblArInvCtl = table("tblArInvCtl", pantrio::Tables::ARInvCtl().name());

    const auto query = [this](const char* component) {
        auto* q = new db::Query(*Brovane, this);
        q->setObjectName(QLatin1String(component));
        return q;
    };
    QueryUpdateItemFromItems = query("QueryUpdateItemFromItems");
    QueryGetItemsNotItem = query("QueryGetItemsNotItem");
    QueryInsertItem = query("QueryInsertItem");
    QueryUpdateWarehseFromLocatns = query("QueryUpdateWarehseFromLocatns");
    QueryGetLastWarehouseID = query("QueryGetLastWarehouseID");
    QuerySelectLocatnsNotInWarehse = query("QuerySelectLocatnsNotInWarehse");
    QueryInsertLocationIntoWarehouse = query("QueryInsertLocationIntoWarehouse");

    // The session starts when the module is loaded, before the creation step.
    ConnectionSettingsUsed = pantrio::ConnectionSettings();
    pantrio::SessionPantrioStartup(SessionPantrio, cMode);
    if (sessionSetup)
        sessionSetup(SessionPantrio);

    DataModulePantrioCreate();
}

TDataModulePantrio::~TDataModulePantrio()
{
    // The owner's other cursors were closed when the owner began to go (see the constructor);
    // a module deleted on its own closes them now. This module's cursors and the connection
    // are released here: the session is a member, gone by the time QObject deletes children.
    if (parent() && !m_ownerDestroyed)
        CloseCursorsOnBrovane(*parent());
    CloseCursorsOnBrovane(*this);
    qDeleteAll(findChildren<db::Dataset*>(Qt::FindDirectChildrenOnly));
    delete Brovane;
}

void TDataModulePantrio::CloseCursorsOnBrovane(QObject& root)
{
    for (db::Dataset* ds : root.findChildren<db::Dataset*>()) {
        if (!ds->isActive() || !usesDatabase(*ds, *Brovane))
            continue;
        cancelEditing(*ds);
        try {
            const db::Dataset::EventBlocker block(*ds);
            ds->close();
        } catch (...) {
            // the connection is going away; a cursor that cannot close has nothing to keep
        }
    }
}

void TDataModulePantrio::CreateOrUpdateTable(const db::TableDef& def)
{
    Brovane->connect(); // a failed or abandoned connection is not this table's error
    try {
        if (m_stored) {
            const auto stored = m_stored->constFind(def.name().toLower());
            if (stored == m_stored->constEnd())
                def.create(*Brovane);
            else if (db::TableDef::needsRestructure(def.compareWith(*stored)))
                def.restructure(*Brovane);
        } else if (!def.exists(*Brovane)) {
            def.create(*Brovane);
        } else if (db::TableDef::needsRestructure(def.compare(*Brovane))) {
            def.restructure(*Brovane);
        }
    } catch (const db::EngineError& e) {
        if (isConnectionError(e))
            throw;
        showPlain(std::current_exception());
    } catch (...) {
        showPlain(std::current_exception());
    }
}

void TDataModulePantrio::DataModulePantrioCreate()
{
    const os::TraceMethod trace("TDataModulePantrio::DataModulePantrioCreate");
    using namespace pantrio;
    try {
        Brovane->connect();
        QStringList names;
        for (const db::TableDef* def : Tables::all())
            names << def->name();
        m_stored = Brovane->storedTables(names);
        CreateOrUpdateTable(Tables::Item());
        CreateOrUpdateTable(Tables::ItemCtl());
        CreateOrUpdateTable(Tables::ItemType());
        CreateOrUpdateTable(Tables::Company());

        UpdateOrganisationRow();

        for (const db::TableDef* def : {
                 &Tables::Tax(),
                 &Tables::Salesman(),
                 &Tables::IAdjDet(),
                 &Tables::IAdjust(),
                 &Tables::IHist(),
                 &Tables::IRecDet(),
                 &Tables::IReceipt(),
                 &Tables::IBalance(),
                 &Tables::Warehse(),
                 &Tables::Vendor(),
                 &Tables::VBalance(),
                 &Tables::VContact(),
                 &Tables::VendCtl(),
                 &Tables::IUsage(),
                 &Tables::IUsageDet(),
                 &Tables::ARInvCtl(),
             })
            CreateOrUpdateTable(*def);

        SeedWarehse();
        CreateOrUpdateTable(Tables::Bank());
        SeedBank();
        CreateOrUpdateTable(Tables::Currency());
        SeedCurrency();
        CreateOrUpdateTable(Tables::GLAccnt());
        // The program's own tables (best-before dates, ...) come after the given ones.
        for (const db::TableDef* def : Tables::all())
            if (def->name().startsWith(QLatin1String("Pantrio")))
                CreateOrUpdateTable(*def);
        m_stored.reset();

        tblCompany->open();
    } catch (const db::EngineError& e) {
        m_stored.reset();
        cancelEditing(*tblCompany);
        if (e.code() == db::ConnectionAbandoned) {
            m_connectionAbandoned = true;
            return;
        }
        // A database that cannot be reached (a damaged file, a server that refuses) is told
        // once, here; the module is then of no use and the show routine makes a new one on
        // the next click.
        m_connectionFailed = !Brovane->isConnected();
        showPlain(std::current_exception());
        return;
    } catch (...) {
        m_stored.reset();
        cancelEditing(*tblCompany);
        showPlain(std::current_exception());
        return;
    }

    DetectPaper();
    m_creationCompleted = true;
}

QString TDataModulePantrio::configText(const QString& field)
{
    // An empty Config gives empty values, as the fields of no row read.
    if (tblConfig->isEmpty())
        return QString();
    return tblConfig->asString(field);
}

void TDataModulePantrio::UpdateOrganisationRow()
{
    // Under the database's write lock from the look to the store: of two workstations starting
    // on a new database at the same moment, one makes the row and the other finds it made.
    db::Transaction tx(*Brovane);
    try {
        FillOrganisationRow();
    } catch (...) {
        cancelEditing(*tblCompany);
        throw;
    }
    tx.commit();
}

void TDataModulePantrio::FillOrganisationRow()
{
    // The start writes here: a damaged table is refused before it is written into.
    Brovane->checkTables({ pantrio::Tables::Company().name() });
    tblCompany->open();
    if (tblCompany->isEmpty()) {
        tblCompany->append();
    } else {
        tblCompany->first();
        tblCompany->edit();
    }
    if (!tblConfig->isActive())
        tblConfig->open();
    tblConfig->first();

    db::Table& company = *tblCompany;
    company.field(QStringLiteral("CompanyNo")).setAsInteger(1);
    setTextFitting(
        company.field(QStringLiteral("CompanyName")), configText(QStringLiteral("Organizatn")));
    setTextFitting(
        company.field(QStringLiteral("AddressLine1")), configText(QStringLiteral("Org_Addr")));
    setTextFitting(company.field(QStringLiteral("AddressLine2")),
        configText(QStringLiteral("Org_City")) + QLatin1Char(' ')
            + configText(QStringLiteral("Org_State")) + QLatin1Char(' ')
            + configText(QStringLiteral("Org_ZIP")));
    setTextFitting(company.field(QStringLiteral("Phone")), configText(QStringLiteral("Org_Phone")));

    if (isEmptyField(company.field(QStringLiteral("FiscalYear"))))
        company.field(QStringLiteral("FiscalYear")).setAsInteger(QDate::currentDate().year());
    if (isEmptyField(company.field(QStringLiteral("DefaultCurrencyID"))))
        company.field(QStringLiteral("DefaultCurrencyID")).setAsInteger(1);
    if (isEmptyField(company.field(QStringLiteral("DefaultNetDays"))))
        company.field(QStringLiteral("DefaultNetDays")).setAsInteger(30);
    if (isEmptyField(company.field(QStringLiteral("ClientInvoiceLineItems"))))
        company.field(QStringLiteral("ClientInvoiceLineItems"))
            .setAsString(pantrio::ClientInvoiceLineItems::Summarized);
    if (isEmptyField(company.field(QStringLiteral("InvoiceFormat"))))
        company.field(QStringLiteral("InvoiceFormat"))
            .setAsString(pantrio::InvoiceFormat::Separate);

    company.post();
    company.close();
}

void TDataModulePantrio::SeedWarehse()
{
    // Looked at and made under the database's write lock: of two workstations starting on a
    // new database at the same moment, one makes the row and the other finds it made.
    Brovane->checkTables({ pantrio::Tables::Warehse().name() });
    db::Transaction tx(*Brovane);
    db::Table warehse(*Brovane, pantrio::Tables::Warehse().name());
    warehse.open();
    if (warehse.isEmpty()) {
        warehse.append();
        warehse.field(QStringLiteral("WarehouseID")).setAsInteger(1);
        warehse.field(QStringLiteral("WarehouseName")).setAsString(tr("Office"));
        try {
            warehse.post();
        } catch (...) {
            cancelEditing(warehse);
            throw;
        }
    }
    warehse.close();
    tx.commit();
}

void TDataModulePantrio::SeedBank()
{
    // Looked at and made under the database's write lock: of two workstations starting on a
    // new database at the same moment, one makes the row and the other finds it made.
    Brovane->checkTables({ pantrio::Tables::Bank().name() });
    db::Transaction tx(*Brovane);
    db::Table bank(*Brovane, pantrio::Tables::Bank().name());
    bank.open();
    if (bank.isEmpty()) {
        bank.append();
        bank.field(QStringLiteral("BankID")).setAsInteger(1);
        bank.field(QStringLiteral("BankName")).setAsString(tr("Meal Preparation Account"));
        bank.field(QStringLiteral("CurrencyID")).setAsInteger(1);
        try {
            bank.post();
        } catch (...) {
            cancelEditing(bank);
            throw;
        }
    }
    bank.close();
    tx.commit();
}

void TDataModulePantrio::SeedCurrency()
{
    // Looked at and made under the database's write lock: of two workstations starting on a
    // new database at the same moment, one makes the row and the other finds it made.
    Brovane->checkTables({ pantrio::Tables::Currency().name() });
    db::Transaction tx(*Brovane);
    db::Table currency(*Brovane, pantrio::Tables::Currency().name());
    currency.open();
    if (currency.isEmpty()) {
        // The host's country code; "UK " carries a trailing space and is compared exactly.
        if (!tblConfig->isActive())
            tblConfig->open();
        const QString postalFormat = configText(QStringLiteral("Postal_Format"));
        QString name;
        if (postalFormat == QLatin1String("USA"))
            name = tr("US $");
        else if (postalFormat == QLatin1String("CAN"))
            name = tr("Canadian $");
        else if (postalFormat == QLatin1String("UK "))
            name = tr("Pounds");

        currency.append();
        currency.field(QStringLiteral("CurrencyID")).setAsInteger(1);
        currency.field(QStringLiteral("ExchangeRate")).setAsFloat(1.0);
        currency.field(QStringLiteral("CurrencyName")).setAsString(name);
        try {
            currency.post();
        } catch (...) {
            cancelEditing(currency);
            throw;
        }
    }
    currency.close();
    tx.commit();
}

void TDataModulePantrio::DetectPaper()
{
    QuickReportA4 = false;
    try {
        QuickReportA4 = print::PrinterService::isA4();
    } catch (...) {
        // A printer that cannot tell its paper leaves the reports on Letter.
        QuickReportA4 = false;
    }
    os::trace(QStringLiteral("QuickReportA4 = %1").arg(QuickReportA4 ? "true" : "false"));
}

void TDataModulePantrio::BrovaneConnected()
{
    const db::Dialect& dialect = Brovane->dialect();
    // Names are quoted as the tables were created, so that both backends find them.
    const auto n
        = [&dialect](const char* name) { return dialect.quoteIdentifier(QLatin1String(name)); };
    const auto c = [&n](const char* table, const char* column) {
        return n(table) + QLatin1Char('.') + n(column);
    };
    // The host item an item mirrors: ItemNo holds the host's Item_ID in decimal; an ItemNo
    // that is not a whole number links to nothing.
    const QString itemNoAsId = dialect.safeIntegerCast(c("Item", "ItemNo"));
    const QString meal = c("Items", "Meal");

    // Empty values compare as '' and 0, so an item without a name or price still follows
    // the host.
    QueryUpdateItemFromItems->close();
    QueryUpdateItemFromItems->setSql(QStringList {
        QStringLiteral("UPDATE %1 SET %2 = %3, %4 = %5,")
            .arg(n("Item"), n("ItemDescription"), c("Items", "Meal_Item"), n("UnitPrice"),
                c("Items", "Billed_Amount")),
        QStringLiteral("%1 = CASE WHEN %2 = 'B' THEN 1 WHEN %2 = 'L' THEN 2 WHEN %2 = 'D' THEN 3 "
                       "WHEN %2 = 'MF' THEN 4 WHEN %2 = 'SF' THEN 5 ELSE 6 END")
            .arg(n("ItemTypeID"), meal),
        QStringLiteral("FROM %1").arg(n("Items")),
        QStringLiteral("WHERE %1 = %2").arg(c("Items", "Item_ID"), itemNoAsId),
        QStringLiteral("AND ((COALESCE(%1, '') <> COALESCE(%2, '')) "
                       "OR (COALESCE(%3, 0.00) <> COALESCE(%4, 0.00)))")
            .arg(c("Items", "Meal_Item"), c("Item", "ItemDescription"), c("Items", "Billed_Amount"),
                c("Item", "UnitPrice")),
    });

    // The price is read as a double: SQLite stores whole amounts as integers, and a result
    // column must not take its type from whichever row comes first.
    QueryGetItemsNotItem->close();
    QueryGetItemsNotItem->setSql(QStringList {
        QStringLiteral("SELECT %1, %2, CAST(%3 AS DOUBLE PRECISION) AS %4, %5")
            .arg(c("Items", "Item_ID"), c("Items", "Meal_Item"), c("Items", "Billed_Amount"),
                n("Billed_Amount"), meal),
        QStringLiteral("FROM %1 LEFT OUTER JOIN %2 ON %3 = %4")
            .arg(n("Items"), n("Item"), c("Items", "Item_ID"), itemNoAsId),
        QStringLiteral("WHERE %1 IS NULL").arg(c("Item", "ItemNo")),
        QStringLiteral("ORDER BY %1").arg(c("Items", "Item_ID")),
    });

    QueryInsertItem->close();
    QueryInsertItem->setSql(QStringList {
        QStringLiteral("INSERT INTO %1").arg(n("Item")),
        QStringLiteral("(%1, %2, %3, %4, %5, %6)")
            .arg(n("ItemID"), n("ItemNo"), n("ItemDescription"), n("UnitPrice"), n("ItemTypeID"),
                n("Suspended")),
        QStringLiteral("VALUES (:ItemID, :ItemNo, :ItemDescription, :UnitPrice, :ItemTypeID, %1)")
            .arg(dialect.booleanLiteral(false)),
    });

    QueryUpdateWarehseFromLocatns->close();
    QueryUpdateWarehseFromLocatns->setSql(QStringList {
        QStringLiteral("UPDATE %1 SET %2 = %3")
            .arg(n("Warehse"), n("WarehouseName"), c("Locatns", "Location")),
        QStringLiteral("FROM %1").arg(n("Locatns")),
        QStringLiteral("WHERE %1 = %2")
            .arg(c("Warehse", "Location_ID"), c("Locatns", "Location_ID")),
    });

    QueryGetLastWarehouseID->close();
    QueryGetLastWarehouseID->setSql(QStringLiteral("SELECT MAX(%1) AS %2 FROM %3")
                                        .arg(n("WarehouseID"), n("LastID"), n("Warehse")));

    // Locations added by hand have no Location_ID; NOT IN over a list holding NULL would
    // match nothing, so they are left out of the list.
    QuerySelectLocatnsNotInWarehse->close();
    QuerySelectLocatnsNotInWarehse->setSql(QStringList {
        QStringLiteral("SELECT %1, %2 FROM %3").arg(n("Location_ID"), n("Location"), n("Locatns")),
        QStringLiteral("WHERE (%1 NOT IN (SELECT %1 FROM %2 WHERE %1 IS NOT NULL))")
            .arg(n("Location_ID"), n("Warehse")),
        QStringLiteral("ORDER BY %1").arg(n("Location_ID")),
    });

    QueryInsertLocationIntoWarehouse->close();
    QueryInsertLocationIntoWarehouse->setSql(
        QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (:WarehouseID, :Location, :Location_ID)")
            .arg(n("Warehse"), n("WarehouseID"), n("WarehouseName"), n("Location_ID")));
}
