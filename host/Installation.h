#pragma once

#include <QString>

namespace db {
class Database;
class Session;
}

/** The host's installation values: the registry key "\Software\DBIsam\" + sub-key of the
 *  current user, value "Brovane", and the ini file "Qorm.ini" beside the program. */
namespace host {

/** The value "Brovane" under "\Software\DBIsam\" + subKey; empty when absent. */
QString GetRegString(const QString& subKey);
/** Writes the value "Brovane" under "\Software\DBIsam\" + subKey, creating the key; false when
 *  the key cannot be opened (the caller says "Error in Opening Brovane Key"). */
bool SetRegString(const QString& subKey, const QString& value);

/** "Qorm.ini" in the program's folder. */
QString iniPath();
/** Writes a fresh Qorm.ini when there is none. */
void ensureIniFile();

/** Points the installation at the database in folder (file server). False when a value could
 *  not be written. */
bool useDatabaseFolder(const QString& folder);

/** The database server's port when "Server Port" names none. */
inline constexpr int DefaultServerPort = 12005;

/** Sets session and database from the installation values: file server (an SQLite file
 *  Brovane.db in the "Alias" folder) unless "Mode" is "C" (the server at "Server IP", port
 *  "Server Port" or DefaultServerPort, user "Server User", database named by "Alias"). False
 *  (with why) when the values name no database. */
bool configureConnection(db::Session& session, db::Database& database, QString* why);

} // namespace host
