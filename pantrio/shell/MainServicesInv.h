#pragma once

#include <QString>
#include <functional>

class QAction;

namespace pantrio {

/** The access hook every action and several screens ask before they open something: the
 *  access key and a caption to show. It always allows. */
bool SecurityCheck(const QString& accessKey, const QString& caption);
/** Puts a decision of its own in place of "always allow" (tests, a site's access rules); null
 *  restores it. */
void SetSecurityCheckHook(
    std::function<bool(const QString& accessKey, const QString& caption)> hook);

/** A screen whose post command the main window's actions run: the receipt and adjustment
 *  lists (Post Receipts, Post Adustments) and the usage posting. */
class PostCommand {
public:
    virtual ~PostCommand() = default;
    virtual void runPostCommand() = 0;
};

/** The main window's action of that name (for example "ActionPostUsage",
 *  "ActionSynchronizeItems"), for the screens that run one of its commands; null while no
 *  main window exists. */
QAction* MainAction(const QString& name);
/** Installed by the main window (null removes it). */
void SetMainActionProvider(std::function<QAction*(const QString& name)> provider);

} // namespace pantrio
