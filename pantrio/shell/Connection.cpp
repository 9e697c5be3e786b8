#include "pantrio/shell/Connection.h"

#include "platform/db/Database.h"
#include "platform/db/Session.h"
#include "platform/os/Registry.h"
#include "platform/os/Shell.h"
#include "platform/os/Trace.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Prompter.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <exception>

namespace pantrio {

namespace {

    const QString ProductValue = QStringLiteral("Brovane");
    const QString ProductValueTwoWords = QStringLiteral("Bro Vane");
    const QString ClientServerMode = QStringLiteral("C");
    constexpr int MaxPrivateDirLength = 260;

    QString tr(const char* text) { return QCoreApplication::translate("ConnectionInv", text); }

    QString notDefinedMessage()
    {
        return tr("The Brovane database has not been defined. The application can not continue. "
                  "Brovane will now terminate...");
    }

    /** The "Alias" value, trying the product name in one word and then in two. */
    QString aliasFolder()
    {
        QString folder = DBIsamAlias(ProductValue);
        if (folder.isEmpty())
            folder = DBIsamAlias(ProductValueTwoWords);
        return folder;
    }

    /** The name of the user signed on to the host, as the show routine last gave it. */
    QString& hostUserName()
    {
        static QString name;
        return name;
    }

    /** The client-server settings of the session: address, port, connection type, user. */
    void applyRemoteSettings(db::Session& session)
    {
        session.type = db::Session::Type::Remote;
        const QString address = GetRegString(QStringLiteral("Server IP"), ProductValue);
        if (!address.isEmpty())
            session.remoteAddress = address;
        session.remoteConnection
            = GetRegString(QStringLiteral("Connection"), ProductValue) == QLatin1String("Internet")
            ? db::Session::RemoteConnection::Internet
            : db::Session::RemoteConnection::Lan;
        // An empty port is the default one; any other text that is not a port reaches the
        // engine as 0, which refuses it with a clear message.
        const QString port = GetRegString(QStringLiteral("Server Port"), ProductValue).trimmed();
        session.remotePort = port.isEmpty() ? DefaultServerPort : port.toInt();
        // The server's user is an installation value; its password is never kept here: the
        // server's own means (password file, service file, certificates) supply it.
        // Without one, each user signs on as his own server role: the host's user name, which
        // the server's rights are given to.
        const QString user = GetRegString(QStringLiteral("Server User"), ProductValue);
        if (!user.isEmpty())
            session.remoteUser = user;
        else if (!hostUserName().isEmpty())
            session.remoteUser = hostUserName();
    }

    /** The installation values that decide where the database is. */
    const QStringList& connectionSubKeys()
    {
        static const QStringList keys = { QStringLiteral("Mode"), QStringLiteral("Alias"),
            QStringLiteral("Server IP"), QStringLiteral("Server Port"),
            QStringLiteral("Server User"), QStringLiteral("Connection") };
        return keys;
    }

} // namespace

QString GetRegString(const QString& subKey, const QString& valueName)
{
    return os::Registry::readString(QStringLiteral("\\Software\\DBIsam\\") + subKey, valueName);
}

QString DBIsamAlias(const QString& valueName)
{
    return GetRegString(QStringLiteral("Alias"), valueName);
}

void SessionPantrioStartup(db::Session& session, QString& cMode)
{
    session.privateDir = os::tempFolder().left(MaxPrivateDirLength);
    cMode = GetRegString(QStringLiteral("Mode"), ProductValue);
    if (cMode == ClientServerMode)
        applyRemoteSettings(session);
    else
        session.type = db::Session::Type::Local;
    os::trace(QStringLiteral("Session started, mode '%1'").arg(cMode));
}

bool BrovaneBeforeConnect(db::Database& db, QString& cMode)
{
    ui::Prompter& prompter = ui::Prompter::current();
    try {
        cMode = GetRegString(QStringLiteral("Mode"), ProductValue);
        if (cMode == ClientServerMode) {
            // The session follows the mode read now, should it have changed since start-up.
            if (db.session().type != db::Session::Type::Remote)
                applyRemoteSettings(db.session());
            const QString folder = aliasFolder();
            if (folder.isEmpty()) {
                prompter.error(notDefinedMessage());
                return false;
            }
            db.setFolder(folder);
            db.setRemoteDatabaseName(folder);
            return true;
        }

        db.session().type = db::Session::Type::Local;
        const QString folder = aliasFolder();
        if (folder.isEmpty()) {
            prompter.error(notDefinedMessage());
            return false;
        }
        if (!QDir(folder).exists()) {
            prompter.error(tr("The Brovane database:\r\n%1\r\ndoes not appear to be valid. "
                              "Brovane will now terminate...")
                               .arg(folder));
            return false;
        }
        db.setFolder(folder);
        db.setFileName(QStringLiteral("Brovane.db"));
        return true;
    } catch (...) {
        ui::showException(nullptr, std::current_exception(), ui::ErrorBox::Plain);
        return false;
    }
}

void SetHostUserName(const QString& userName) { hostUserName() = userName; }

QString ConnectionSettings()
{
    QStringList values;
    for (const QString& subKey : connectionSubKeys())
        values << GetRegString(subKey, ProductValue);
    values << DBIsamAlias(ProductValueTwoWords);
    if (GetRegString(QStringLiteral("Server User"), ProductValue).isEmpty())
        values << hostUserName();
    return values.join(QLatin1Char('\n'));
}

} // namespace pantrio
