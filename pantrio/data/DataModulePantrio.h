#pragma once

#include "platform/db/Session.h"
#include "platform/db/TableDef.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace db {
class Database;
class Query;
class Table;
class TableDef;
}

/** The main data module: the session and the connection to the shared database "Brovane",
 *  the organisation row, the control-table cursors and the host synchronisation queries.
 *
 *  Creating it starts the session, connects, and brings the database to Pantrio's schema:
 *  every table is created when missing and restructured when it differs from its definition,
 *  the organisation row is refreshed from the host's Config, and empty seeded tables get their
 *  default row. Errors are shown in plain boxes through ui::Prompter; the module exists afterwards
 *  in every case. When the data location is not usable the connection is abandoned (the
 * before-connect step told the user) and creation stops silently: ConnectionAbandoned() is then
 * true and the caller does not open the main window.
 *
 *  The ItemCtl row is not seeded here: the host owns that row. */
class TDataModulePantrio : public QObject {
    Q_OBJECT
public:
    /** Adjusts the session after its start-up, before the first connection: for a host or a
     *  test whose server is not reached through the installation values alone (its port). */
    using SessionSetup = std::function<void(db::Session&)>;

    /** Runs the whole creation; owner is the application object. */
    explicit TDataModulePantrio(QObject* owner = nullptr, const SessionSetup& sessionSetup = {});
    ~TDataModulePantrio() override;

    /** The only session of the plug-in; started before anything else of the module. */
    db::Session SessionPantrio;
    /** The database "Brovane" in SessionPantrio (child of this module). */
    db::Database* Brovane = nullptr;
    /** The "Mode" installation value as read at the last connection. */
    QString cMode;
    /** True when the default printer's paper is A4 (reports then print on A4). */
    bool QuickReportA4 = false;
    /** The name of the user signed on to the host (set by the show routine). */
    QString CurrentUserName;
    /** The installation values that placed the database when the module was made
     *  (pantrio::ConnectionSettings()). */
    QString ConnectionSettingsUsed;

    /** The organisation row (table Company), open after a complete creation. Every column is
     *  reached by name, for example tblCompany->asInteger("FiscalYear"). */
    db::Table* tblCompany = nullptr;
    /** The host's configuration row (host table Config); left open by the creation. */
    db::Table* tblConfig = nullptr;
    /** Control-table cursors (closed until a numbering step opens them). */
    db::Table* TableItemCtl = nullptr;
    db::Table* tblArInvCtl = nullptr;

    /** Host synchronisation of items: host items linked to an item whose name or price
     *  differs update that item; host items no item names; one new item. */
    db::Query* QueryUpdateItemFromItems = nullptr;
    db::Query* QueryGetItemsNotItem = nullptr;
    db::Query* QueryInsertItem = nullptr;
    /** Host synchronisation of locations. */
    db::Query* QueryUpdateWarehseFromLocatns = nullptr;
    db::Query* QueryGetLastWarehouseID = nullptr;
    db::Query* QuerySelectLocatnsNotInWarehse = nullptr;
    db::Query* QueryInsertLocationIntoWarehouse = nullptr;

    /** True when the before-connect step gave the connection up (data location not usable). */
    bool ConnectionAbandoned() const { return m_connectionAbandoned; }
    /** True when the database could not be reached (a damaged file, a server that refuses);
     *  the message was shown once. */
    bool ConnectionFailed() const { return m_connectionFailed; }
    /** False after an abandoned or failed connection: such a module serves no screen, and the
     *  show routine makes a new one on the next click. */
    bool IsUsable() const { return !m_connectionAbandoned && !m_connectionFailed; }
    /** True when every creation step ran (false after an abandoned connection or an error). */
    bool CreationCompleted() const { return m_creationCompleted; }

    /** Brings one table to its definition: creates it when missing, restructures it (keeping
     *  its rows) when its fields or indexes differ. A table error is shown in a plain message
     *  box and the call returns normally. A connection that fails or is abandoned is not a
     *  table error: its EngineError propagates. */
    void CreateOrUpdateTable(const db::TableDef& def);

private:
    void DataModulePantrioCreate();
    /** The organisation row made or refreshed, in one transaction (FillOrganisationRow). */
    void UpdateOrganisationRow();
    void FillOrganisationRow();
    void SeedWarehse();
    void SeedBank();
    void SeedCurrency();
    void DetectPaper();
    /** The SQL of the synchronisation queries, which depends on the backend's dialect. */
    void BrovaneConnected();
    QString configText(const QString& field);
    /** Closes every open cursor under root that works on Brovane (pending edits cancelled). */
    void CloseCursorsOnBrovane(QObject& root);

    bool m_connectionAbandoned = false;
    bool m_connectionFailed = false;
    bool m_creationCompleted = false;
    // While the start runs: every table's structure as stored, read together at its
    // beginning (lower-case names); a table made or changed meanwhile by another workstation
    // is looked at again by the create or restructure itself.
    std::optional<QHash<QString, db::TableDef>> m_stored;
    bool m_ownerDestroyed = false;
};
