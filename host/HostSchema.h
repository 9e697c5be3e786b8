#pragma once

#include "platform/db/TableDef.h"

#include <QList>
#include <QString>

namespace db {
class Database;
}

/** The stand-in host's own tables, in the shared database beside Pantrio's. */
namespace host {

/** Every host table, in creation order: Config, Items, Locatns, Customer, CusType, Logo,
 *  ARInv, APInv, APCheq, ARPmt, History.
 *
 *  History.Tran_Date holds the local date and time as text, best "yyyy-MM-dd hh:mm:ss" (the
 *  engine has no date-and-time type; up to 30 characters, so an ISO text with milliseconds
 *  and offset fits too); Logo.Logo holds a PNG image, base64-encoded. */
QList<db::TableDef> hostTableDefs();

/** The definition of one host table (case-insensitive name); an empty definition when the
 *  name is not a host table. */
db::TableDef hostTableDef(const QString& tableName);

/** Creates every missing host table and brings an existing one whose structure differs to its
 *  definition, keeping its rows; then seeds the inventory's control row (seedItemCtl). Throws
 *  db::EngineError when the database refuses. */
void createHostTables(db::Database& db);

/** The first item and receipt numbers the seeded control row gives. */
inline constexpr int FirstItemNo = 1001;
inline constexpr int FirstReceiptNo = 1001;

/** Seeds the inventory module's control table ItemCtl with its single row, as the host's
 *  installation does: items and receipts numbered from 1001, keys from 1. The table is made
 *  when missing; a row already there is left alone. */
void seedItemCtl(db::Database& db);

/** Fills empty host tables with a small organisation's data: the Config row (Postal_Format
 *  "USA"), a few dozen meal items over every meal code (one with an unknown code, one without a
 *  price), several locations (one with a five-digit identifier), customer types and customers.
 *  Tables that already hold rows are left alone. Creates missing tables first. */
void createSampleData(db::Database& db);

} // namespace host
