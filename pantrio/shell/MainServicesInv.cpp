/*
 * Keeps two process-wide callbacks, one deciding access and one finding actions, and sends each
 * question to whichever is installed at that moment.
 */
#include "pantrio/shell/MainServicesInv.h"

#include "platform/os/Trace.h"

namespace pantrio {

namespace {

    std::function<QAction*(const QString&)>& provider()
    {
        static std::function<QAction*(const QString&)> p;
        return p;
    }

    std::function<bool(const QString&, const QString&)>& securityHook()
    {
        static std::function<bool(const QString&, const QString&)> h;
        return h;
    }

} // namespace

bool SecurityCheck(const QString& accessKey, const QString& caption)
{
    os::trace(QStringLiteral("SecurityCheck '%1' '%2'").arg(accessKey, caption));
    // An empty std::function throws std::bad_function_call when called, so it is tested first; the
    // trace above is written either way.
    return securityHook() ? securityHook()(accessKey, caption) : true;
}

void SetSecurityCheckHook(std::function<bool(const QString&, const QString&)> hook)
{
    securityHook() = std::move(hook);
}

QAction* MainAction(const QString& name) { return provider() ? provider()(name) : nullptr; }

void SetMainActionProvider(std::function<QAction*(const QString& name)> p)
{
    provider() = std::move(p);
}

} // namespace pantrio
