#pragma once

#include <functional>

namespace pantrio {

/** An entry screen that can be told that the stored document it shows is new to the user (a
 *  reversal just made for it): Cancel (the button, or "No" to the close box's question) then
 *  runs `takeBack`, as Cancel takes back any new document; OK keeps it. */
class NewDocumentScreen {
public:
    virtual ~NewDocumentScreen() = default;
    virtual void takeBackOnCancel(std::function<void()> takeBack) = 0;
};

/** A document list that opens one of its documents by key, as its Edit command does. The
 *  inquiry screens find the list by its component name among the application's screens and
 *  open the source document of a movement through this interface. */
class DocumentOpener {
public:
    virtual ~DocumentOpener() = default;
    /** Opens the document's entry screen (read-only when it is posted); ui::UserError when the
     *  document no longer exists. */
    virtual void openDocument(int documentID) = 0;
};

} // namespace pantrio
