#pragma once

#include "pantrio/shell/MainServices.h"

#include <QObject>
#include <QString>
#include <functional>

namespace db {
class Database;
}

namespace pantrio {

/** The access hook's answers from the rights kept in the database (Rights::UserRights) for
 *  the user signed on to the host; a refusal tells the user which command it stops and which
 *  role has the right. Set with the application object while it lives, unless a site's own
 *  AccessCheck is set already. */
class RightsCheck : public QObject, public AccessCheck {
    Q_OBJECT
public:
    using UserName = std::function<QString()>;
    RightsCheck(db::Database& db, UserName userName, QObject* parent);
    ~RightsCheck() override;

    bool allows(const QString& accessKey, const QString& caption) override;
    bool holds(const QString& accessKey) override;

    /** Sets one up for the database, owned by `owner`, when the application has no AccessCheck
     *  yet. */
    static void install(db::Database& db, UserName userName, QObject* owner);

private:
    db::Database& m_db;
    UserName m_userName;
};

} // namespace pantrio
