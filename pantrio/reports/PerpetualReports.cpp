/*
 * Prints and exports how item quantities run from an opening to a closing balance over a range of
 * periods, either movement by movement or as one summary line. The member's flags choose the
 * layout, which the constructor builds before any figures exist, so its callbacks look figures up
 * only when they run. computeFigures() fetches the lines and flattens them into pairs of line and
 * movement indexes, one pair for each printed row. exportRows() walks the lines themselves instead
 * of those rows, so it too needs open() to have run first.
 */
#include "pantrio/reports/PerpetualReports.h"

#include "pantrio/data/Tables.h"
#include "pantrio/reports/figures/FigureSql.h"
#include "platform/print/MemoryDataset.h"
#include "platform/print/RowSink.h"
#include "platform/ui/Format.h"

#include <QCoreApplication>
#include <map>

using pantrio::Perpetual::Line;

namespace {

/** Where the columns of a detail member stand. */
struct DetailColumns {
    qreal itemNo = 0, itemNoW = 52;
    qreal desc = 55, descW = 125;
    qreal loc = 0, locW = 0;
    qreal type = 183, typeW = 50;
    qreal date = 236, dateW = 44;
    qreal trans = 283, transW = 0;
    qreal qty = 0, qtyW = 55;
    qreal bal = 0, balW = 58;

    // The left columns stand at fixed places 3 points apart, quantity and balance hang from the
    // right margin, and the movement description takes what is left. For w = 540, bal is 482, qty
    // is 425 and transW is 425 - 3 - 283 = 139. Per location, the narrower description and the
    // added location column push the later columns 38 points right, which leaves transW at 101.
    DetailColumns(qreal w, bool perLocation)
    {
        if (perLocation) {
            descW = 95;
            loc = 153;
            locW = 65;
            type = 221;
            date = 274;
            trans = 321;
        }
        qty = w - balW - 2 - qtyW;
        bal = w - balW;
        transW = qty - 3 - trans;
    }
};

// Sums quantities line by line, passing each running sum through cleanQuantity(). The printed and
// the exported totals both use add(), so they are accumulated in the same way.
struct SummaryTotals {
    double opening = 0, receipts = 0, adjustments = 0, usage = 0, closing = 0;
    void add(const Line& l)
    {
        using pantrio::FigureSql::cleanQuantity;
        opening = cleanQuantity(opening + l.opening);
        receipts = cleanQuantity(receipts + l.receipts);
        adjustments = cleanQuantity(adjustments + l.adjustments);
        usage = cleanQuantity(usage + l.usage);
        closing = cleanQuantity(closing + l.closing);
    }
};

} // namespace

// The selection caption is left out only for a member that is both by type and per location;
// setSelectionCaption() has no effect there.
PerpetualReport::PerpetualReport(
    db::Database& database, const Member& member, bool quickReportA4, QObject* parent)
    : PeriodFamily(database, member, tr(member.title), quickReportA4,
        !(member.byType && member.perLocation), true, parent)
{
    // The type group has to be added before the layout is built: it must be the first group,
    // because buildSummary() takes groups().front() for its type totals and buildDetail() adds the
    // item group after it.
    if (m_member.byType) {
        QFont bold = defaultFont();
        bold.setBold(true);
        print::Band& header
            = addGroupOn([this](int row) { return lineAt(row).itemTypeID; }).header();
        setTypeHeading(
            header, bold, [this](int row) -> const pantrio::ItemLine& { return lineAt(row); });
        header.setExportMark(tr("Group"));
    }
    if (m_member.summary)
        buildSummary();
    else
        buildDetail();
}

int PerpetualReport::computeFigures()
{
    pantrio::Perpetual::Request r;
    r.period = period();
    r.to = lastPeriod();
    r.selection = condition();
    r.perLocation = m_member.perLocation;
    r.byType = m_member.byType;
    // Movements are requested only for the detail layout; a summary prints just the five figures
    // of each line.
    r.withMovements = !m_member.summary;
    m_lines = pantrio::Perpetual::compute(database(), r);
    // This is the class's own list of index pairs, not the dataset of the same name in
    // PeriodReport, which gets only the returned count.
    m_rows.clear();
    for (int i = 0; i < int(m_lines.size()); ++i) {
        const int moves = int(m_lines[size_t(i)].movements.size());
        // A detail line without movements still gets one row, marked -1, so that its opening
        // balance prints. Two lines with 2 and 0 movements give {0, 0}, {0, 1} and {1, -1}, so 3
        // rows; in a summary they give {0, -1} and {1, -1}.
        if (m_member.summary || moves == 0)
            m_rows.push_back({ i, -1 });
        for (int m = 0; !m_member.summary && m < moves; ++m)
            m_rows.push_back({ i, m });
    }
    return int(m_rows.size());
}

void PerpetualReport::buildDetail()
{
    const DetailColumns c(contentWidth(), m_member.perLocation);
    itemHeadings(c.itemNo, c.itemNoW, c.desc, c.descW, m_member.perLocation, c.loc, c.locW);
    heading(QStringLiteral("Type"), tr("Type"), c.type, c.typeW, false);
    heading(QStringLiteral("Date"), tr("Date"), c.date, c.dateW, false);
    heading(QStringLiteral("TransDescription"), tr("Description"), c.trans, c.transW, false);
    heading(QStringLiteral("Quantity"), tr("Quantity"), c.qty, c.qtyW, true);
    heading(QStringLiteral("Balance"), tr("Balance"), c.bal, c.balW, true);

    // The item line: a group of its own over the item's movement rows.
    print::Group& item = addGroupOn([this](int row) { return m_rows[size_t(row)].line; });
    print::Band& line = item.header();
    QFont itemFont = defaultFont();
    itemFont.setPointSizeF(8);
    itemFont.setBold(true);
    line.setFont(itemFont);
    line.setHeight(16);
    line.setRepeatOnNewPage(true);
    const bool perLocation = m_member.perLocation;
    itemCells(line, c.itemNo, c.itemNoW, c.desc, c.descW, perLocation, c.loc, c.locW,
        [this](int row) -> const pantrio::ItemLine& { return lineAt(row); });
    QFont captionFont = itemFont;
    captionFont.setBold(false);
    line.setFont(captionFont);
    // Spans the movement columns up to 3 points before the balance, so the caption stands right
    // beside the opening figure.
    print::Element& caption = line.addComputed(
        QStringLiteral("lblOpeningBalance"), QRectF(c.trans, 1, c.bal - 3 - c.trans, 14),
        [](const print::RenderContext& ctx) {
            return ctx.continued ? tr("(continued)") : tr("Opening Balance:");
        },
        Qt::AlignRight | Qt::AlignTop);
    caption.exported = false;
    print::Element& opening = line.addComputed(
        QStringLiteral("fldOpeningBalance"), QRectF(c.bal, 1, c.balW, 14),
        [this](const print::RenderContext& ctx) {
            const int row = rowOf(ctx);
            // Blank where the header is repeated on a later page: the opening balance belongs
            // before the first movement, and printed again there it would look like the balance at
            // that point.
            return row < 0 || ctx.continued ? QString() : quantityText(lineAt(row).opening);
        },
        Qt::AlignRight | Qt::AlignTop);
    opening.elide = false;
    // An empty footer that leaves 4 points of space between items.
    item.footer().setHeight(4);

    // The movement lines.
    print::Band& detail = detailBand();
    QFont rowFont = defaultFont();
    rowFont.setPointSizeF(8);
    detail.setFont(rowFont);
    detail.setHeight(13);
    // Needs a row that has a movement; for rows marked -1 the beforePrint below turns the band
    // off.
    auto movement = [this](int row) -> const pantrio::Perpetual::Movement& {
        const Row& r = m_rows[size_t(row)];
        return m_lines[size_t(r.line)].movements[r.movement];
    };
    detail.beforePrint = [this](print::Band& band, const print::RenderContext& ctx) {
        const int row = rowOf(ctx);
        // Set to true or false on each row, so that a row with a movement prints again after one
        // that was switched off.
        band.setPrintThis(row >= 0 && m_rows[size_t(row)].movement >= 0);
    };
    cell(detail, QStringLiteral("Type"), c.type, c.typeW,
        [movement](int row) { return pantrio::TransType::displayText(movement(row).transType); });
    cell(detail, QStringLiteral("TransDate"), c.date, c.dateW, [movement](int row) {
        return ui::formatDate(movement(row).date, ui::Formats::HistoryDate);
    });
    cell(detail, QStringLiteral("TransDescription"), c.trans, c.transW,
        [movement](int row) { return movement(row).description; })
        .wordWrap
        = true;
    cell(
        detail, QStringLiteral("Quantity"), c.qty, c.qtyW,
        [movement](int row) { return quantityText(movement(row).quantity); }, true);
    cell(
        detail, QStringLiteral("Balance"), c.bal, c.balW,
        [movement](int row) { return quantityText(movement(row).balance); }, true);
}

void PerpetualReport::buildSummary()
{
    const qreal w = contentWidth();
    constexpr qreal NumberW = 60;
    constexpr qreal Step = 62;
    // Five columns of 60 points with gaps of 2 end exactly at the right margin. For w = 540 they
    // start at 232, 294, 356, 418 and 480, and the description runs from 58 to 228.
    const qreal first = w - 5 * Step + 2;
    // The headings take 2 to 26, just above the rule that this height puts at 27.
    setHeadingsHeight(30);
    heading(QStringLiteral("ItemNo"), tr("Item no."), 0, 55, false, 2, 24);
    heading(QStringLiteral("ItemDescription"), tr("Description"), 58, first - 62, false, 2, 24);
    const QStringList titles { tr("Opening Balance"), tr("Receipts"), tr("Adjustments"),
        tr("Usage"), tr("Closing Balance") };
    // titles, names, figure() and the array v in the totals all share one order of the five
    // figures; a change to one must be made in the others, or figures would print under the wrong
    // heading.
    const QStringList names { QStringLiteral("OpeningBalance"), QStringLiteral("Receipts"),
        QStringLiteral("Adjustments"), QStringLiteral("Usage"), QStringLiteral("ClosingBalance") };
    for (int i = 0; i < 5; ++i)
        heading(names[i], titles[i], first + i * Step, NumberW, true, 2, 24);

    auto figure = [](const Line& l, int i) {
        switch (i) {
        case 0:
            return l.opening;
        case 1:
            return l.receipts;
        case 2:
            return l.adjustments;
        case 3:
            return l.usage;
        default:
            return l.closing;
        }
    };
    print::Band& detail = detailBand();
    QFont rowFont = defaultFont();
    rowFont.setPointSizeF(8);
    detail.setFont(rowFont);
    detail.setHeight(14);
    cell(detail, QStringLiteral("ItemNo"), 0, 55, [this](int row) { return lineAt(row).itemNo; })
        .wordWrap
        = true;
    cell(detail, QStringLiteral("ItemDescription"), 58, first - 62,
        [this](int row) { return lineAt(row).itemDescription; })
        .wordWrap
        = true;
    for (int i = 0; i < 5; ++i)
        cell(
            detail, names[i], first + i * Step, NumberW,
            [this, figure, i](int row) { return quantityText(figure(lineAt(row), i)); }, true);

    // Totals: of the type's lines (group footer) and of all lines (summary).
    auto totalsBand = [&](print::Band& band, const QString& name, const QString& caption,
                          std::function<SummaryTotals(int row)> totals) {
        QFont bold = rowFont;
        bold.setBold(true);
        setTotalsBand(band, name, bold, first);
        band.addText(QStringLiteral("lbl") + name, QRectF(58, 5, first - 62, 14), caption,
            Qt::AlignRight | Qt::AlignVCenter);
        for (int i = 0; i < 5; ++i) {
            // The callback holds `totals` and `i` by value because it runs during printing, long
            // after this function's locals are gone.
            print::Element& e = band.addComputed(
                QStringLiteral("fld") + name + names[i], QRectF(first + i * Step, 5, NumberW, 14),
                [totals, i](const print::RenderContext& ctx) {
                    // The totals are summed afresh from m_lines for each cell, so they follow the
                    // figures of the latest open() and need no resetting.
                    const SummaryTotals t = totals(rowOf(ctx));
                    const double v[] = { t.opening, t.receipts, t.adjustments, t.usage, t.closing };
                    return quantityText(v[i]);
                },
                Qt::AlignRight | Qt::AlignVCenter);
            e.elide = false;
        }
    };
    if (m_member.byType) {
        // front() is the type group made in the constructor.
        totalsBand(groups().front()->footer(), QStringLiteral("TypeTotal"), tr("Type Total:"),
            [this](int row) {
                SummaryTotals t;
                // Without a current row there is no type to add up, so the totals stay zero.
                if (row < 0)
                    return t;
                const int type = lineAt(row).itemTypeID;
                for (const Line& l : m_lines)
                    if (l.itemTypeID == type)
                        t.add(l);
                return t;
            });
    }
    // Ignores the row and adds up all lines, so a report without lines shows zero totals.
    totalsBand(summaryBand(), QStringLiteral("ReportTotal"), tr("Report Total:"), [this](int) {
        SummaryTotals t;
        for (const Line& l : m_lines)
            t.add(l);
        return t;
    });
}

void PerpetualReport::exportRows(print::RowSink& sink)
{
    const bool perLocation = m_member.perLocation;
    QStringList headings { tr("Item no."), tr("Description") };
    if (m_member.summary) {
        headings << tr("Opening Balance") << tr("Receipts") << tr("Adjustments") << tr("Usage")
                 << tr("Closing Balance");
    } else {
        if (perLocation)
            headings << tr("Location");
        headings << tr("Type") << tr("Date") << tr("Transaction") << tr("Quantity")
                 << tr("Balance");
    }
    sink.columns(headings);
    // The number of headings fixes the width of the type rows and the padding of the opening rows
    // below.
    const int width = int(headings.size());

    std::map<int, SummaryTotals> byType;
    SummaryTotals all;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const Line& l = m_lines[i];
        // Type rows and type totals rely on the lines of one type standing together; a type that
        // came back later would get a second heading, and its next total would include the earlier
        // lines as well.
        if (m_member.byType && typeStartsAt(i))
            exportTypeRow(sink, l, width);
        if (m_member.summary) {
            sink.row(QString(),
                { l.itemNo, l.itemDescription, l.opening, l.receipts, l.adjustments, l.usage,
                    l.closing });
            // Added up for each summary line, even when the member is not by type; then the sums
            // are simply not written.
            byType[l.itemTypeID].add(l);
            all.add(l);
            if (m_member.byType && typeEndsAt(i)) {
                const SummaryTotals& t = byType[l.itemTypeID];
                sink.row(tr("Type Total:"),
                    { QVariant(), QVariant(), t.opening, t.receipts, t.adjustments, t.usage,
                        t.closing });
            }
            continue;
        }
        QVariantList head { l.itemNo, l.itemDescription };
        if (perLocation)
            head << l.warehouseName;
        // The opening balance goes in the last column, under "Balance". Without a location the
        // table has 7 columns: the 2 head cells are padded to 6 and the balance becomes the
        // seventh. A line without movements exports this row alone.
        QVariantList opening = head;
        while (opening.size() < width - 1)
            opening << QVariant();
        opening << l.opening;
        sink.row(tr("Opening Balance"), opening);
        for (const pantrio::Perpetual::Movement& m : l.movements) {
            // The item cells are repeated on each movement row, so a row still says whose it is
            // after the table has been sorted or filtered.
            QVariantList cells = head;
            // An invalid date is written as an empty cell.
            cells << pantrio::TransType::displayText(m.transType)
                  << (m.date.isValid() ? QVariant(m.date) : QVariant()) << m.description
                  << m.quantity << m.balance;
            sink.row(QString(), cells);
        }
    }
    // Two empty cells under the item columns keep the totals below their headings. The row is
    // written even when there are no lines, with zeros.
    if (m_member.summary)
        sink.row(tr("Report Total:"),
            { QVariant(), QVariant(), all.opening, all.receipts, all.adjustments, all.usage,
                all.closing });
}
