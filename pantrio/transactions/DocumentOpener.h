#pragma once

namespace pantrio {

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
