#pragma once

#include <QString>

namespace db {
class Session;
class Database;
}

namespace pantrio {

/** The installation value "\Software\DBIsam\" + subKey, value valueName, of the current user;
 *  empty when the key or value is absent. Never creates the key. */
QString GetRegString(const QString& subKey, const QString& valueName);
/** GetRegString("Alias", valueName). */
QString DBIsamAlias(const QString& valueName);

/** The server's port when the installation names none ("Server Port" empty or absent). */
inline constexpr int DefaultServerPort = 12005;

/** Session start-up: private folder, cMode, and for "C" the remote address, port ("Server
 *  Port", DefaultServerPort when absent), connection type and user ("Server User", else the
 *  host's user name given by SetHostUserName, else the server's default). */
void SessionPantrioStartup(db::Session& session, QString& cMode);

/** Runs before every connection of the database "Brovane": reads the mode again, sets the
 *  folder (file server: the SQLite file Brovane.db in the "Alias" folder) or the remote
 *  database name, and shows the data-location messages. False when the connection is
 *  abandoned (the message was shown). */
bool BrovaneBeforeConnect(db::Database& db, QString& cMode);

/** The name of the user signed on to the host (the show routine gives it before it connects):
 *  the server user of a client-server session whose installation names no "Server User". */
void SetHostUserName(const QString& userName);

/** Every installation value that decides where the database is, as one text: a data module
 *  made under other values no longer serves (the options changed since it connected). */
QString ConnectionSettings();

} // namespace pantrio
