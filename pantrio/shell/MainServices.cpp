/*
 * Passes access questions and action lookups to the services registered with the application
 * object. These are looked up afresh on each call, so nothing is kept here between calls.
 */
#include "pantrio/shell/MainServices.h"

#include "platform/os/Trace.h"
#include "platform/ui/Application.h"

namespace pantrio {

bool SecurityCheck(const QString& accessKey, const QString& caption)
{
    os::trace(QStringLiteral("SecurityCheck '%1' '%2'").arg(accessKey, caption));
    const ui::Application* app = ui::Application::instance();
    AccessCheck* check = app ? app->service<AccessCheck>() : nullptr;
    return check ? check->allows(accessKey, caption) : true;
}

bool HoldsRight(const QString& accessKey)
{
    const ui::Application* app = ui::Application::instance();
    AccessCheck* check = app ? app->service<AccessCheck>() : nullptr;
    // Grants the right when there is nothing to ask, as SecurityCheck does, but leaves no trace
    // line.
    return check ? check->holds(accessKey) : true;
}

QAction* MainAction(const QString& name)
{
    const ui::Application* app = ui::Application::instance();
    const MainActions* actions = app ? app->service<MainActions>() : nullptr;
    return actions ? actions->mainAction(name) : nullptr;
}

} // namespace pantrio
