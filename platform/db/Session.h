#pragma once

#include <QString>

namespace db {

/** The settings every table and query of one program share: lock retries, the private
 *  folder for temporary files, and where a remote server is. One per process. */
class Session {
public:
    enum class Type { Local, Remote };
    enum class RemoteConnection { Lan, Internet }; // Internet requires an encrypted connection

    QString name;
    int lockRetryCount = 15;
    int lockWaitMs = 100; // between retries
    int progressSteps = 20;
    QString privateDir; // temporary files
    Type type = Type::Local;
    QString remoteAddress = QStringLiteral("127.0.0.1");
    int remotePort = 12005;
    RemoteConnection remoteConnection = RemoteConnection::Lan;
    QString remoteUser; // the password never lives here: the server's own means supply it
};

} // namespace db
