#pragma once

#include "platform/print/Page.h"
#include "platform/print/PageStore.h"

#include <QString>
#include <functional>

class QPrinter;

namespace print {

/** Prints pages `from` to `to` (1-based, inclusive, clamped to the pages there are) on an
 *  open-able printer, `copies` times in one job: the whole range once, then again for the next
 *  copy. The printer's own copy count is left as set; pass copies = 1 to let the printer make
 *  them. `betweenCopies` runs after each copy but the last (the preview repaints there).
 *  Returns false when the printer cannot be opened or fails (printer's own error). */
bool printPages(QPrinter& printer, const PageSource& pages, int from, int to, int copies = 1,
    const std::function<void()>& betweenCopies = {});
inline bool printPages(QPrinter& printer, const Pages& pages, int from, int to, int copies = 1,
    const std::function<void()>& betweenCopies = {})
{
    return printPages(printer, PageList(pages), from, to, copies, betweenCopies);
}

/** Writes the pages into a PDF file at `path` (replacing it), one PDF page per page at its
 *  own paper size. On failure returns false and sets *error to a message naming the file. */
bool exportPdf(const PageSource& pages, const QString& path, const QString& title, QString* error);
inline bool exportPdf(const Pages& pages, const QString& path, const QString& title, QString* error)
{
    return exportPdf(PageList(pages), path, title, error);
}

} // namespace print
