/*
 * Builds the parts that column reports have in common and opens a finished report in the preview
 * window. The constructor sets up the bands, and addColumn() then puts a heading and a field at
 * the same x and width in two of them. The preview helpers open the data before they hand the
 * report to TfrmPreview, which makes the first page at once and needs the rows by then.
 */
#include "pantrio/browse/ListReport.h"

#include "pantrio/browse/PreviewForm.h"
#include "platform/db/Table.h"
#include "platform/print/PrinterService.h"
#include "platform/ui/Prompter.h"

ListReport::ListReport(const QString& title, bool quickReportA4, QObject* parent)
    : print::Report(parent)
{
    setA4(quickReportA4);
    setTitle(title);
    QFont heading = defaultFont();
    heading.setBold(true);
    columnHeaderBand().setFont(heading);
    columnHeaderBand().setHeight(20);
    columnHeaderBand().addLine(QStringLiteral("linHeadings"), 0, 17, contentWidth(), 17, 0.75);
    detailBand().setHeight(15);

    // Pages after the first say again what they are part of.
    print::Band& again = continuedTitleBand();
    QFont small = defaultFont();
    small.setPointSizeF(8);
    small.setItalic(true);
    again.setFont(small);
    again.setHeight(18);
    print::Element& running = again.addComputed(QStringLiteral("lblRunningTitle"),
        QRectF(0, 0, contentWidth(), 14),
        [this](const print::RenderContext&) { return runningTitle(); },
        Qt::AlignLeft | Qt::AlignVCenter);
    running.wordWrap = true;
    running.exported = false;
}

print::Element& ListReport::addColumn(const QString& name, const QString& heading,
    const QString& fieldName, qreal x, qreal width, const QString& format, Qt::Alignment alignment)
{
    // Any non-empty format wins over the alignment passed in: a centred column given the format
    // "0.00" still comes out right-aligned.
    const Qt::Alignment align = format.isEmpty() ? alignment : (Qt::AlignRight | Qt::AlignVCenter);
    // The heading runs from y 2 to 16 and so stays clear of the rule at 17.
    columnHeaderBand().addText(QStringLiteral("lbl") + name, QRectF(x, 2, width, 14), heading,
        (align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
    return detailBand().addField(
        QStringLiteral("fld") + name, QRectF(x, 1, width, 13), fieldName, format, align);
}

bool ListReport::CheckPrinterDefined()
{
    if (print::PrinterService::isPrinterDefined())
        return true;
    ui::Prompter::current().error(print::PrinterService::noPrinterMessage());
    return false;
}

TfrmPreview* ListReport::previewInListOrder(std::unique_ptr<ListReport> report, db::Table& cursor,
    const QString& indexName, const QString& filter, bool filtered)
{
    // Set before previewOpened() opens the cursor, so that the first page is already made from
    // these rows in this order.
    cursor.setIndexName(indexName);
    cursor.setFilter(filter);
    cursor.setFiltered(filtered);
    return previewOpened(std::move(report), cursor);
}

TfrmPreview* ListReport::previewOpened(std::unique_ptr<ListReport> report, db::Dataset& data)
{
    // If this throws, `report` still owns the report and destroys it.
    data.open();
    return TfrmPreview::Preview(std::move(report));
}
