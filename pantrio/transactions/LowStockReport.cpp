/*
 * Prints the items due for reordering, one block per location, from rows worked out by Reorder.
 * The constructor only lays out the page: its lambdas look into m_rows by row number when the
 * report is rendered. computeFigures therefore has to fill m_rows before rendering or exporting.
 * exportRows writes the same rows as raw values instead of formatted text.
 */
#include "pantrio/transactions/LowStockReport.h"

#include "platform/print/MemoryDataset.h"
#include "platform/print/RowSink.h"

LowStockReport::LowStockReport(db::Database& database, bool quickReportA4, QObject* parent)
    : PeriodReport(database, tr("Low Stock"), quickReportA4, true, false, parent)
{
    const qreal w = contentWidth();
    constexpr qreal NoW = 60, DescX = 64, DescW = 130, NumbersX = 198;
    // Seven number columns share the width right of 198, each with a gap of 4. With a content
    // width of 520 the step would be 46 and a column 42 wide.
    const qreal step = (w - NumbersX) / 7;
    auto x = [&](int column) { return NumbersX + column * step; };
    const qreal numberW = step - 4;

    setHeadingsHeight(30);
    heading(QStringLiteral("ItemNo"), tr("Item no."), 0, NoW, false, 14, 14);
    heading(QStringLiteral("Description"), tr("Description"), DescX, DescW, false, 14, 14);
    const char* headings[] = { QT_TR_NOOP("On Hand"), QT_TR_NOOP("Unposted Usage"),
        QT_TR_NOOP("Unposted Receipts"), QT_TR_NOOP("Projected"), QT_TR_NOOP("Reorder Point"),
        QT_TR_NOOP("Par Level"), QT_TR_NOOP("To Order") };
    // names, headings and the numbers array below run in parallel by index, so a column added,
    // dropped or moved must change in all three, and the loops' count of 7 with them.
    const char* names[] = { "OnHand", "UnpostedUsage", "UnpostedReceipts", "Projected",
        "ReorderPoint", "ParLevel", "ToOrder" };
    for (int c = 0; c < 7; ++c)
        heading(QLatin1String(names[c]), tr(headings[c]), x(c), numberW, true, 0, 28).wordWrap
            = true;

    QFont bold = defaultFont();
    bold.setPointSizeF(9);
    bold.setBold(true);
    // Grouping follows the row order, so the rows of a location have to arrive together; the
    // header then reads the name from the row at hand.
    print::Group& location = addGroupOn([this](int row) { return m_rows[row].warehouseID; });
    print::Band& header = location.header();
    header.setHeight(20);
    header.setRepeatOnNewPage(true);
    header.setFont(bold);
    header.setExportMark(tr("Group"));
    header.addComputed(
        QStringLiteral("lblLocation"), QRectF(0, 4, w, 14), [this](const print::RenderContext& ctx) {
            const QString name = m_rows[rowOf(ctx)].warehouseName;
            return ctx.continued ? name + tr(" (continued)") : name;
        });

    print::Band& detail = detailBand();
    QFont rowFont = defaultFont();
    rowFont.setPointSizeF(8.5);
    detail.setFont(rowFont);
    detail.setHeight(15);
    cell(detail, QStringLiteral("ItemNo"), 0, NoW, [this](int r) { return m_rows[r].itemNo; });
    cell(detail, QStringLiteral("Description"), DescX, DescW,
        [this](int r) { return m_rows[r].itemDescription; });
    const std::function<QString(int)> numbers[] = {
        [this](int r) { return quantityText(m_rows[r].onHand); },
        [this](int r) { return quantityText(m_rows[r].unpostedUsage); },
        [this](int r) { return quantityText(m_rows[r].unpostedReceipts); },
        [this](int r) { return quantityText(m_rows[r].projected); },
        [this](int r) { return quantityText(m_rows[r].reorderPoint); },
        [this](int r) {
            // The par level is optional: an item without one gets a blank cell, which can't be
            // mistaken for a level of 0.
            return m_rows[r].parLevel ? quantityText(*m_rows[r].parLevel) : QString();
        },
        [this](int r) { return quantityText(m_rows[r].toOrder); },
    };
    for (int c = 0; c < 7; ++c)
        cell(detail, QLatin1String(names[c]), x(c), numberW, numbers[c],
            true);

    QFont note = defaultFont();
    note.setPointSizeF(7.5);
    note.setItalic(true);
    summaryBand().setFont(note);
    summaryBand().setHeight(40);
    // Computed rather than fixed text, because the constructor runs before the rows are known. It
    // is kept out of the export, where it would be no data row.
    print::Element& explanation = summaryBand().addComputed(QStringLiteral("lblExplanation"),
        QRectF(0, 10, w, 28), [this](const print::RenderContext&) {
            if (m_rows.empty())
                return tr("No item is at or below its reorder point.");
            return tr("Projected: on hand, less the usage not yet posted, plus the receipts not "
                      "yet posted. To Order brings it up to the par level (the reorder point "
                      "without one), rounded up to the item's order multiple.");
        });
    explanation.wordWrap = true;
    explanation.exported = false;
}

int LowStockReport::computeFigures()
{
    // The new rows replace the old ones whole, and the count returned is the range of row numbers
    // the lambdas may use.
    m_rows = pantrio::Reorder::lowStock(database(), location());
    return int(m_rows.size());
}

void LowStockReport::exportRows(print::RowSink& sink)
{
    sink.columns({ tr("Location"), tr("Item no."), tr("Description"), tr("On Hand"),
        tr("Unposted Usage"), tr("Unposted Receipts"), tr("Projected"), tr("Reorder Point"),
        tr("Par Level"), tr("To Order") });
    // Values must follow the order of the column titles above. A missing par level goes out as an
    // empty QVariant.
    for (const pantrio::Reorder::Row& r : m_rows)
        sink.row(QString(),
            { r.warehouseName, r.itemNo, r.itemDescription, r.onHand, r.unpostedUsage,
                r.unpostedReceipts, r.projected, r.reorderPoint,
                r.parLevel ? QVariant(*r.parLevel) : QVariant(), r.toOrder });
}
