#include "pantrio/main/RightsCheck.h"

#include "pantrio/rights/UserRights.h"
#include "platform/os/Trace.h"
#include "platform/ui/Application.h"
#include "platform/ui/Prompter.h"

namespace pantrio {

RightsCheck::RightsCheck(db::Database& db, UserName userName, QObject* parent)
    : QObject(parent)
    , m_db(db)
    , m_userName(std::move(userName))
{
    setObjectName(QStringLiteral("RightsCheck"));
}

RightsCheck::~RightsCheck()
{
    if (ui::Application* app = ui::Application::instance())
        app->clearService<AccessCheck>(this);
}

bool RightsCheck::allows(const QString& accessKey, const QString& caption)
{
    try {
        Rights::UserRights rights(m_db);
        if (rights.allows(m_userName(), accessKey))
            return true;
        os::trace(QStringLiteral("Refused '%1' to '%2'").arg(accessKey, m_userName()));
        ui::Prompter::current().error(rights.refusal(accessKey, caption));
    } catch (const std::exception& e) {
        // Rights that cannot be read allow nothing; the user learns why.
        ui::Prompter::current().error(QString::fromUtf8(e.what()));
    }
    return false;
}

bool RightsCheck::holds(const QString& accessKey)
{
    try {
        return Rights::UserRights(m_db).allows(m_userName(), accessKey);
    } catch (const std::exception&) {
        return false; // rights that cannot be read allow nothing; the command is not offered
    }
}

void RightsCheck::install(db::Database& db, UserName userName, QObject* owner)
{
    ui::Application* app = ui::Application::instance();
    if (!app || app->service<AccessCheck>())
        return;
    // One per database: a later opening sets the one made before again.
    auto* check = owner->findChild<RightsCheck*>(QString(), Qt::FindDirectChildrenOnly);
    if (!check)
        check = new RightsCheck(db, std::move(userName), owner);
    app->setService<AccessCheck>(check);
}

} // namespace pantrio
