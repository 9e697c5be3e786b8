/*
 * Draws the pages of a PageSource with a QPainter, either on a printer or into a PDF file. Both
 * ways fetch one page at a time, set its paper size before starting the sheet, and let
 * Page::paint() scale it from points to the device's own units. Printing goes straight to the
 * device, while the PDF is built through a SafeFile and counts only once that is committed.
 */
#include "platform/print/PageOutput.h"

#include "platform/print/SafeFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

namespace print {

namespace {

    QPageSize pageSizeOf(const Page& page)
    {
        return QPageSize(page.size(), QPageSize::Point, QString(), QPageSize::FuzzyMatch);
    }

} // namespace

bool printPages(QPrinter& printer, const PageSource& pages, int from, int to, int copies,
    const std::function<void()>& betweenCopies)
{
    if (pages.count() == 0)
        return true;
    from = std::max(1, from);
    // A `to` below 1 means the last page. With 5 pages, 0 to 0 prints 1 to 5, 4 to 9 prints 4 and
    // 5, and 7 to 9 prints nothing and still succeeds.
    to = std::min(pages.count(), to < 1 ? pages.count() : to);
    if (from > to)
        return true;
    copies = std::max(1, copies);

    // Page positions count from the paper's corner, so the origin must be there and not at the
    // printable area. The first size is set before begin(), which already starts a sheet.
    printer.setFullPage(true);
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setPageSize(pageSizeOf(pages.page(from - 1)));
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // Spans all copies: only the very first sheet comes from begin(), so 2 copies of 3 pages call
    // newPage() 5 times.
    bool first = true;
    for (int copy = 0; copy < copies; ++copy) {
        for (int n = from; n <= to; ++n) {
            const Page page = pages.page(n - 1);
            if (!first) {
                // A new size takes effect with the next sheet, hence before newPage().
                printer.setPageSize(pageSizeOf(page));
                if (!printer.newPage()) {
                    painter.end();
                    return false;
                }
            }
            first = false;
            const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
            page.paint(painter, QRectF(QPointF(0, 0), paper.size()));
        }
        if (copy + 1 < copies && betweenCopies)
            betweenCopies();
    }
    return painter.end();
}

bool exportPdf(const PageSource& pages, const QString& path, const QString& title, QString* error)
{
    // Written beside the target and moved into place when complete: a failure never leaves
    // half a PDF under the chosen name.
    SafeFile file(path);
    auto fail = [&] {
        if (error)
            *error = file.error();
        return false;
    };
    if (!file.open())
        return fail();
    {
        // The writer and painter live in a block of their own, so both are gone before commit()
        // closes the matter.
        QPdfWriter writer(&file.device());
        writer.setTitle(title);
        writer.setCreator(QCoreApplication::applicationName());
        writer.setResolution(1200);
        // Without pages the PDF still needs a size, and begin() gives it one blank Letter sheet.
        const QSizeF firstSize = pages.count() == 0
            ? QPageSize(QPageSize::Letter).size(QPageSize::Point)
            : pages.page(0).size();
        writer.setPageLayout(
            QPageLayout(QPageSize(firstSize, QPageSize::Point, QString(), QPageSize::FuzzyMatch),
                QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        QPainter painter;
        if (!painter.begin(&writer)) {
            file.setFailed(0);
            return file.commit() || fail();
        }
        for (int i = 0; i < pages.count(); ++i) {
            const Page page = pages.page(i);
            if (i > 0) {
                writer.setPageSize(pageSizeOf(page));
                writer.newPage();
            }
            // At 1200 dots per inch, a page 612 points wide is drawn 10200 units wide.
            page.paint(painter, QRectF(0, 0, writer.width(), writer.height()));
        }
        painter.end();
    }
    if (!file.commit())
        return fail();
    return true;
}

} // namespace print
