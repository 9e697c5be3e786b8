/*
 * Keeps the installation's settings in the registry and an ini file, and turns the registry values
 * into a configured session and database. Reading and writing share keyPath() and one value name,
 * so configureConnection() finds what useDatabaseFolder() stored. It only sets up the two objects;
 * connecting is left to the caller.
 */
#include "host/Installation.h"

#include "platform/db/Database.h"
#include "platform/db/Session.h"
#include "platform/os/IniFile.h"
#include "platform/os/Registry.h"
#include "platform/os/Shell.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace host {

namespace {
    const QString ValueName = QStringLiteral("Brovane");
    QString keyPath(const QString& subKey)
    {
        return QStringLiteral("\\Software\\DBIsam\\") + subKey;
    }
} // namespace

QString GetRegString(const QString& subKey)
{
    QString value = os::Registry::readString(keyPath(subKey), ValueName);
    // Only "Alias" has a second value name to fall back on. SetRegString() writes the first name,
    // so a newly stored alias takes precedence.
    if (value.isEmpty() && subKey == QLatin1String("Alias"))
        value = os::Registry::readString(keyPath(subKey), QStringLiteral("Bro Vane"));
    return value;
}

bool SetRegString(const QString& subKey, const QString& value)
{
    return os::Registry::writeString(keyPath(subKey), ValueName, value);
}

QString iniPath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Qorm.ini"));
}

void ensureIniFile()
{
    if (QFileInfo::exists(iniPath()))
        return;
    os::IniFile ini(iniPath());
    ini.writeString(
        QStringLiteral("General"), QStringLiteral("DialerPort"), QStringLiteral("com1"));
}

bool useDatabaseFolder(const QString& folder)
{
    // Stored as an absolute path, since a relative one would depend on the working directory of
    // the run that reads it.
    const QString absolute = QDir::toNativeSeparators(QFileInfo(folder).absoluteFilePath());
    // The && stops at the first failure: when "Mode" cannot be written, "Alias" keeps its old
    // value.
    return SetRegString(QStringLiteral("Mode"), QStringLiteral("F"))
        && SetRegString(QStringLiteral("Alias"), absolute);
}

bool configureConnection(db::Session& session, db::Database& database, QString* why)
{
    session.privateDir = os::tempFolder();
    const QString alias = GetRegString(QStringLiteral("Alias"));
    if (alias.isEmpty()) {
        *why = QCoreApplication::translate("Brovane", "No database has been defined yet.");
        return false;
    }
    // Only an exact "C" selects the server; an absent or different value leads to the local
    // branch.
    if (GetRegString(QStringLiteral("Mode")) == QLatin1String("C")) {
        session.type = db::Session::Type::Remote;
        const QString address = GetRegString(QStringLiteral("Server IP"));
        // An empty setting leaves the session's own address in place; the user below is handled
        // alike.
        if (!address.isEmpty())
            session.remoteAddress = address;
        session.remoteConnection
            = GetRegString(QStringLiteral("Connection")) == QLatin1String("Internet")
            ? db::Session::RemoteConnection::Internet
            : db::Session::RemoteConnection::Lan;
        const QString port = GetRegString(QStringLiteral("Server Port")).trimmed();
        session.remotePort = port.isEmpty() ? DefaultServerPort : port.toInt();
        const QString user = GetRegString(QStringLiteral("Server User"));
        if (!user.isEmpty())
            session.remoteUser = user;
        // Here the alias names a database on the server, so it is not checked as a folder on this
        // computer.
        database.setFolder(alias);
        database.setRemoteDatabaseName(alias);
        return true;
    }
    session.type = db::Session::Type::Local;
    if (!QDir(alias).exists()) {
        *why = QCoreApplication::translate("Brovane", "The database folder %1 does not exist.")
                   .arg(alias);
        return false;
    }
    database.setFolder(alias);
    database.setFileName(QStringLiteral("Brovane.db"));
    return true;
}

} // namespace host
