/*
 * Prints what to order as one page or more per pair of vendor and location, with a total under
 * each. computeFigures fetches the rows, numbers their groups in m_group and adds up each group's
 * amount in m_groupCents. The layout set up in the constructor reads all three by row number while
 * rendering, so they must be filled together and beforehand. amountCents is the one source of
 * amounts for the detail cell, the group total and the export, which keeps them in agreement.
 */
#include "pantrio/transactions/OrderListReport.h"

#include "pantrio/reports/figures/FigureSql.h"
#include "platform/print/MemoryDataset.h"
#include "platform/print/RowSink.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Format.h"

OrderListReport::OrderListReport(db::Database& database, bool quickReportA4, QObject* parent)
    : PeriodReport(database, tr("Order List"), quickReportA4, true, false, parent)
{
    const qreal w = contentWidth();
    constexpr qreal NoW = 60, DescX = 64, DescW = 150, NumbersX = 218;
    // Six number columns share the width right of 218, each ending 4 short of the next.
    const qreal step = (w - NumbersX) / 6;
    auto x = [&](int column) { return NumbersX + column * step; };
    const qreal numberW = step - 4;

    // Each vendor's page has its own headings under the vendor's address.
    columnHeaderBand().setEnabled(false);
    QFont rowFont = defaultFont();
    rowFont.setPointSizeF(8.5);
    QFont bold = rowFont;
    bold.setBold(true);
    QFont vendorFont = defaultFont();
    vendorFont.setPointSizeF(11);
    vendorFont.setBold(true);
    QFont headingFont = defaultFont();
    headingFont.setPointSizeF(8);
    headingFont.setBold(true);

    // The key is the group number from computeFigures, not the vendor, so a second location of the
    // same vendor also starts a new group and page.
    print::Group& group = addGroupOn([this](int row) { return m_group[row]; });
    print::Band& header = group.header();
    header.setForceNewPage(true);
    header.setRepeatOnNewPage(true);
    header.setHeight(128);
    header.setExportMark(tr("Group"));
    // The band's font is switched several times below, and an element takes the font in force when
    // it is added. Moving an add across a setFont changes its look.
    header.setFont(vendorFont);
    header.addComputed(
        QStringLiteral("lblVendor"), QRectF(0, 4, w, 18), [this](const print::RenderContext& ctx) {
            const QString name = pantrio::Reorder::vendorHeading(m_rows[rowOf(ctx)]);
            return ctx.continued ? name + tr(" (continued)") : name;
        });
    header.setFont(rowFont);
    // An address can hold several lines, so it gets a box 52 high on the left half, beside phone,
    // currency and delivery location on the right.
    print::Element& address = header.addComputed(QStringLiteral("lblAddress"),
        QRectF(0, 24, w / 2, 52),
        [this](const print::RenderContext& ctx) { return m_rows[rowOf(ctx)].vendorAddress; });
    address.wordWrap = true;
    header.addComputed(QStringLiteral("lblPhone"), QRectF(w / 2, 24, w / 2, 13),
        [this](const print::RenderContext& ctx) {
            const QString phone = m_rows[rowOf(ctx)].vendorPhone;
            return phone.isEmpty() ? QString() : tr("Phone: %1").arg(phone);
        });
    header.addComputed(QStringLiteral("lblCurrency"), QRectF(w / 2, 38, w / 2, 13),
        [this](const print::RenderContext& ctx) {
            const QString currency = m_rows[rowOf(ctx)].currencyName;
            return currency.isEmpty() ? QString() : tr("Currency: %1").arg(currency);
        });
    header.setFont(bold);
    header.addComputed(QStringLiteral("lblDeliverTo"), QRectF(w / 2, 56, w / 2, 13),
        [this](const print::RenderContext& ctx) {
            return tr("Deliver to: %1").arg(m_rows[rowOf(ctx)].warehouseName);
        });
    header.setFont(headingFont);
    header.addText(QStringLiteral("lblItemNo"), QRectF(0, 96, NoW, 28), tr("Item no."),
        Qt::AlignLeft | Qt::AlignBottom);
    header.addText(QStringLiteral("lblDescription"), QRectF(DescX, 96, DescW, 28),
        tr("Description"), Qt::AlignLeft | Qt::AlignBottom);
    const char* headings[] = { QT_TR_NOOP("Projected"), QT_TR_NOOP("Par Level"),
        QT_TR_NOOP("Order Multiple"), QT_TR_NOOP("To Order"), QT_TR_NOOP("Last Unit Cost"),
        QT_TR_NOOP("Amount") };
    // The same order holds for headings, names and the numbers array below; the total in the
    // footer also counts on Amount being column 5.
    const char* names[] = { "Projected", "ParLevel", "OrderMultiple", "ToOrder", "LastUnitCost",
        "Amount" };
    // A wrapped text reaches down to the band's foot: hung from the top, a heading of one line
    // or two stays above the rule under the headings.
    for (int c = 0; c < 6; ++c)
        header
            .addText(QLatin1String("lbl") + QLatin1String(names[c]),
                QRectF(x(c), 100, numberW, 24), tr(headings[c]), Qt::AlignRight | Qt::AlignTop)
            .wordWrap
            = true;
    header.addLine(QStringLiteral("linHeadings"), 0, 126, w, 126, 0.75);

    print::Band& detail = detailBand();
    detail.setFont(rowFont);
    detail.setHeight(15);
    cell(detail, QStringLiteral("ItemNo"), 0, NoW, [this](int r) { return m_rows[r].itemNo; });
    cell(detail, QStringLiteral("Description"), DescX, DescW,
        [this](int r) { return m_rows[r].itemDescription; });
    const std::function<QString(int)> numbers[] = {
        [this](int r) { return quantityText(m_rows[r].projected); },
        [this](int r) {
            // Shows the level the order aims for: the par level, or the reorder point where there
            // is none. No par level and a reorder point of 5 prints 5.
            const auto& par = m_rows[r].parLevel;
            return quantityText(par ? *par : m_rows[r].reorderPoint);
        },
        [this](int r) {
            const auto& m = m_rows[r].orderMultiple;
            return m ? quantityText(*m) : QString();
        },
        [this](int r) { return quantityText(m_rows[r].toOrder); },
        [this](int r) {
            const auto& cost = m_rows[r].lastUnitCost;
            return cost ? text::formatNumber(cost->toDouble(), ui::Formats::UnitCost) : QString();
        },
        [this](int r) {
            // amountCents gives 0 for a missing cost, so the cost itself is tested here: an
            // unknown amount stays blank and doesn't print as zero.
            return m_rows[r].lastUnitCost ? moneyText(amountCents(m_rows[r])) : QString();
        },
    };
    for (int c = 0; c < 6; ++c)
        cell(detail, QLatin1String(names[c]), x(c), numberW, numbers[c],
            true);

    print::Band& footer = group.footer();
    footer.setFont(bold);
    footer.setHeight(22);
    footer.setExportMark(tr("Total"));
    footer.addLine(QStringLiteral("linTotal"), x(5), 3, w, 3, 0.5);
    // The box starts one column to the left to give a large total room. Its right edge is x(5) -
    // step + step + numberW = x(5) + numberW, flush with the Amount column.
    footer.addComputed(QStringLiteral("fldTotal"), QRectF(x(5) - step, 6, step + numberW, 14),
        [this](const print::RenderContext& ctx) {
            const int row = rowOf(ctx);
            // A negative row number has no group to look up, so the total stays blank.
            return row >= 0 ? moneyText(m_groupCents[m_group[row]]) : QString();
        },
        Qt::AlignRight | Qt::AlignVCenter);

    QFont note = defaultFont();
    note.setPointSizeF(7.5);
    note.setItalic(true);
    summaryBand().setFont(note);
    summaryBand().setHeight(30);
    print::Element& explanation = summaryBand().addComputed(QStringLiteral("lblExplanation"),
        QRectF(0, 10, w, 18), [this](const print::RenderContext&) {
            // Prints just when the list is empty, where no group, and so no page heading for a
            // vendor, comes out.
            return m_rows.empty() ? tr("Nothing to order.") : QString();
        });
    explanation.exported = false;
}

qint64 OrderListReport::amountCents(const pantrio::Reorder::Row& row)
{
    // Each row is turned into whole cents before anything is added, so a total equals the sum of
    // the amounts printed above it. 12 to order at 2.50 makes 3000.
    return row.lastUnitCost ? pantrio::FigureSql::cents(row.toOrder, row.lastUnitCost->toDouble())
                            : 0;
}

int OrderListReport::computeFigures()
{
    m_rows = pantrio::Reorder::orderList(database(), location());
    // Both lists grow by push_back below, so a second run without clearing would leave the old
    // groups in front of the new ones.
    m_group.clear();
    m_groupCents.clear();
    for (size_t i = 0; i < m_rows.size(); ++i) {
        // Each row is compared with the one before it, which needs the rows of a vendor and
        // location to be adjacent. Rows V1/L1, V1/L1, V1/L2 of 1000, 500 and 200 cents give
        // m_group 0, 0, 1 and m_groupCents 1500, 200.
        const bool sameGroup = i > 0 && m_rows[i].vendorID == m_rows[i - 1].vendorID
            && m_rows[i].warehouseID == m_rows[i - 1].warehouseID;
        if (!sameGroup)
            m_groupCents.push_back(0);
        m_group.push_back(int(m_groupCents.size()) - 1);
        // The first row always opens a group, so back() has an element. A row without a cost adds
        // 0, and the total then covers just the rows with a cost.
        m_groupCents.back() += amountCents(m_rows[i]);
    }
    return int(m_rows.size());
}

void OrderListReport::exportRows(print::RowSink& sink)
{
    sink.columns({ tr("Vendor"), tr("Address"), tr("Phone"), tr("Currency"), tr("Location"),
        tr("Item no."), tr("Description"), tr("Projected"), tr("Par Level"), tr("Order Multiple"),
        tr("To Order"), tr("Last Unit Cost"), tr("Amount") });
    // Vendor and location details are repeated on each row, so a row can be read without its
    // group. Line breaks in the address become ", " to keep it on one line, and a missing
    // multiple, cost or amount goes out empty.
    for (const pantrio::Reorder::Row& r : m_rows)
        sink.row(QString(),
            { pantrio::Reorder::vendorHeading(r), QString(r.vendorAddress).replace(
                                                      QLatin1Char('\n'), QStringLiteral(", ")),
                r.vendorPhone, r.currencyName, r.warehouseName, r.itemNo, r.itemDescription,
                r.projected, r.parLevel ? *r.parLevel : r.reorderPoint,
                r.orderMultiple ? QVariant(*r.orderMultiple) : QVariant(), r.toOrder,
                r.lastUnitCost ? QVariant(r.lastUnitCost->toDouble()) : QVariant(),
                r.lastUnitCost ? moneyValue(amountCents(r)) : QVariant() });
}
