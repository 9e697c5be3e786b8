#pragma once

#include <QString>
#include <functional>

class QUrl;

namespace ui {
class Application;
}

/** The help file's pages. A help file named "Qorm.hlp" is the folder "help/Qorm" beside the
 *  host program: one HTML page per topic ("710.html"), the contents as "index.html". A page is
 *  shown by the user's web browser. */
namespace pantrio::HelpPages {

/** The folder holding the help files: "help" beside the running program, or the one set. */
QString Root();
/** Makes the pages come from `folder` (tests, a site that keeps them elsewhere); empty: beside
 *  the program again. */
void SetRoot(const QString& folder);

/** The folder of help file `helpFile` (the file's name without its extension, in Root()). */
QString FolderOf(const QString& helpFile);
/** The page of `topic` (0: the contents) in help file `helpFile`; it may not exist. */
QString PagePath(const QString& helpFile, int topic);

/** Opens the page of `topic` in the browser. A topic without a page opens the contents; a
 *  missing help file or a desktop that cannot show the page is told to the user, naming the
 *  file. */
void Show(const QString& helpFile, int topic);

/** Gives the windows that carry no help topic of their own the topic of the screen they
 *  serve (filter, find and search dialogs, the dialer, the count, reports and posting
 *  windows), by component name, so that F1 opens a page that speaks of them. */
void RegisterWindowTopics(ui::Application& app);

/** What opens a page's address; by default the desktop's browser. Tests stand in for the
 *  desktop; an empty function restores it. */
using Opener = std::function<bool(const QUrl& page)>;
void SetOpener(Opener opener);

} // namespace pantrio::HelpPages
