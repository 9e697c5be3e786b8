#pragma once

#include <QString>
#include <QtGlobal>

class QAction;

namespace pantrio {

/** A site's access rules, set with the application object (ui::Application::setService): asked
 *  with an access key and a caption before an action or a screen opens something. */
class AccessCheck {
public:
    virtual ~AccessCheck() = default;
    virtual bool allows(const QString& accessKey, const QString& caption) = 0;
    /** The same answer without telling the user anything (for a command only offered to whoever
     *  may use it); allows by default. */
    virtual bool holds(const QString& accessKey)
    {
        Q_UNUSED(accessKey);
        return true;
    }
};

/** The access hook every action and several screens ask before they open something: the
 *  application's AccessCheck when one is set, else it allows. */
bool SecurityCheck(const QString& accessKey, const QString& caption);
/** The access hook's answer for `accessKey` without a word to the user: whether to offer a
 *  command at all. */
bool HoldsRight(const QString& accessKey);

/** The main window's actions, offered through the application object while the main window
 *  lives, for the screens that run one of its commands. */
class MainActions {
public:
    virtual ~MainActions() = default;
    /** The action of that object name; null when there is none. */
    virtual QAction* mainAction(const QString& name) const = 0;
};

/** The main window's action of that name (for example "ActionPostUsage",
 *  "ActionSynchronizeItems"), for the screens that run one of its commands; null while no
 *  main window exists. */
QAction* MainAction(const QString& name);

/** A screen whose post command the main window's actions run: the receipt and adjustment
 *  lists (Post Receipts, Post Adustments) and the usage posting. */
class PostCommand {
public:
    virtual ~PostCommand() = default;
    virtual void runPostCommand() = 0;
};

/** A screen whose show step the main window's actions run again when it is already visible,
 *  so that it re-reads its data (the organisation screen; the lists have it as FilterTarget). */
class ShowStep {
public:
    virtual ~ShowStep() = default;
    virtual void runShowStep() = 0;
};

/** The item a scanned barcode names, set with the application object by the floor that keeps
 *  the codes, for the screens below it (the item search takes a scan as the item it names). */
class BarcodeLookup {
public:
    virtual ~BarcodeLookup() = default;
    /** The existing item whose number is `code`, else the one with that barcode; 0 when none.
     *  `quantity` (when given) gets the barcode's scan quantity, 0 for an item number. */
    virtual int itemOfCode(const QString& code, double* quantity = nullptr) = 0;
};

} // namespace pantrio
