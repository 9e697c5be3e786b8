/*
 * Prints and exports the value of the stock on hand in layouts chosen by the flags of a member
 * description. The constructor lays out bands whose cells are functions of a row number, and a row
 * number is a position in m_lines. computeFigures fills m_lines and sums the totals, which the
 * printed cells and exportRows both read, so it has to run before either. The export builds its
 * rows separately from the bands, so a change to a column or to a total's rule has to be made in
 * both places.
 */
#include "pantrio/reports/ValueReports.h"

#include "pantrio/reports/figures/FigureSql.h"
#include "platform/print/MemoryDataset.h"
#include "platform/print/RowSink.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Format.h"

using pantrio::Valuation::Line;

namespace {

// Left edges and widths of the columns for a content width w. The number columns are placed from
// the right edge inwards, and the description takes what is left.
struct Columns {
    qreal itemNo = 0, itemNoW = 60;
    qreal desc = 63, descW = 0;
    qreal loc = 0, locW = 95;
    qreal qty = 0, qtyW = 84;
    qreal cost = 0, costW = 62;
    qreal value = 0, valueW = 70;

    Columns(qreal w, bool perLocation)
    {
        // Each position depends on the one before it, so the order matters. With w = 700, value
        // starts at 630, cost at 630 - 4 - 62 = 564 and qty at 564 - 4 - 84 = 476.
        value = w - valueW;
        cost = value - 4 - costW;
        qty = cost - 4 - qtyW;
        if (perLocation) {
            loc = qty - 6 - locW;
            // Continuing with w = 700, loc is 476 - 6 - 95 = 375, which leaves 375 - 3 - 63 = 309
            // for the description.
            descW = loc - 3 - desc;
        } else {
            // Without a location column the description reaches to the quantity: 476 - 6 - 63 =
            // 407 for w = 700.
            descW = qty - 6 - desc;
        }
    }
};

} // namespace

// Builds the bands from the member's flags without needing any figures: the cell functions capture
// this and look up lines and totals when they are called.
ValueReport::ValueReport(
    db::Database& database, const Member& member, bool quickReportA4, QObject* parent)
    : PeriodFamily(
        database, member, tr(member.title), quickReportA4, member.selectionLabel, false, parent)
{
    const qreal w = contentWidth();
    const Columns c(w, member.perLocation);
    QFont rowFont = defaultFont();
    rowFont.setPointSizeF(8.5);
    QFont bold = rowFont;
    bold.setBold(true);

    // A total: its caption right-aligned before the value, a rule over the value.
    auto total = [&](print::Band& band, const QString& name,
                     std::function<QString(int row)> caption,
                     std::function<qint64(int row)> cents) {
        // The inner functions capture caption and cents by value because they outlive this call; a
        // reference to either parameter would dangle once the lambda returns.
        setTotalsBand(band, name, bold, c.value);
        band.addComputed(
                QStringLiteral("lbl") + name, QRectF(0, 5, c.value - 6, 14),
                [caption](const print::RenderContext& ctx) { return caption(rowOf(ctx)); },
                Qt::AlignRight | Qt::AlignVCenter)
            .exported
            = false;
        // Moved down to 5 to stand level with the caption, whose rectangle also starts there.
        cell(
            band, name, c.value, c.valueW, [cents](int row) { return moneyText(cents(row)); }, true)
            .rect.moveTop(5);
    };

    if (member.typeLinesOnly) {
        heading(QStringLiteral("Type"), tr("Type"), 0, 250, false);
        heading(QStringLiteral("Value"), tr("Value"), c.value, c.valueW, true);
    } else {
        itemHeadings(c.itemNo, c.itemNoW, c.desc, c.descW, member.perLocation, c.loc, c.locW);
        heading(QStringLiteral("QtyOnHand"), tr("Quantity On Hand"), c.qty, c.qtyW, true);
        heading(QStringLiteral("UnitCost"), tr("Unit Cost"), c.cost, c.costW, true);
        heading(QStringLiteral("Value"), tr("Value"), c.value, c.valueW, true);
    }

    if (member.byType) {
        // The group's totals are looked up by item type in m_typeCents rather than added up while
        // printing, so any row of the group yields the full figure.
        print::Group& byType = addGroupOn([this](int row) { return lineAt(row).itemTypeID; });
        if (member.typeLinesOnly) {
            // The type's line is its group footer: the name and the type's value.
            byType.header().setEnabled(false);
            print::Band& line = byType.footer();
            line.setFont(rowFont);
            line.setHeight(15);
            line.setExportMark(QString());
            cell(line, QStringLiteral("TypeName"), 0, 250,
                [this](int row) { return typeCaption(lineAt(row)); });
            cell(
                line, QStringLiteral("TypeValue"), c.value, c.valueW,
                [this](int row) { return moneyText(m_typeCents.value(lineAt(row).itemTypeID)); },
                true);
        } else {
            setTypeHeading(byType.header(), bold,
                [this](int row) -> const pantrio::ItemLine& { return lineAt(row); });
            total(
                byType.footer(), QStringLiteral("TypeTotal"), [](int) { return tr("Type Total:"); },
                [this](int row) { return m_typeCents.value(lineAt(row).itemTypeID); });
            byType.footer().setExportMark(tr("Type Total:"));
        }
    }

    if (member.perLocation) {
        print::Group& byItem = addGroupOn([this](int row) { return lineAt(row).itemID; });
        // With the header off, the group serves only to place a footer after the item's lines.
        byItem.header().setEnabled(false); // the item's lines carry its number
        print::Band& footer = byItem.footer();
        footer.setFont(bold);
        footer.addLine(QStringLiteral("linItemTotalQty"), c.qty, 3, c.qty + c.qtyW, 3, 0.5);
        total(
            footer, QStringLiteral("ItemTotal"), [](int) { return tr("Item Total:"); },
            [this](int row) { return m_itemTotals.value(lineAt(row).itemID).cents; });
        cell(
            footer, QStringLiteral("ItemTotalQty"), c.qty, c.qtyW,
            [this](
                int row) { return quantityText(m_itemTotals.value(lineAt(row).itemID).quantity); },
            true)
            .rect.moveTop(5);
        // Shown only for an item at two locations or more; otherwise a small gap.
        footer.beforePrint = [this](print::Band& band, const print::RenderContext& ctx) {
            // The context may have no current row, which rowOf gives as a negative number; lineAt
            // does no range check, so the test on row has to come first.
            const int row = rowOf(ctx);
            const bool shown = row >= 0 && lineAt(row).linesOfItem >= 2;
            // The same band object serves every item, so visibility and height are set both ways
            // each time. Setting them only when hiding would leave the footers of later items
            // hidden too.
            for (auto& e : band.elements())
                e->visible = shown;
            band.setHeight(shown ? 20 : 3);
        };
        footer.setExportMark(tr("Item Total:"));
    }

    print::Band& detail = detailBand();
    detail.setFont(rowFont);
    detail.setHeight(15);
    if (member.typeLinesOnly) {
        // The rows still feed the type group; only their own band is kept off the page, leaving
        // one footer line per type.
        detail.beforePrint
            = [](print::Band& band, const print::RenderContext&) { band.setPrintThis(false); };
    } else {
        const bool perLocation = member.perLocation;
        itemCells(detail, c.itemNo, c.itemNoW, c.desc, c.descW, perLocation, c.loc, c.locW,
            [this](int row) -> const pantrio::ItemLine& { return lineAt(row); });
        cell(
            detail, QStringLiteral("QtyOnHand"), c.qty, c.qtyW,
            [this](int row) { return quantityText(lineAt(row).quantity); }, true);
        cell(
            detail, QStringLiteral("UnitCost"), c.cost, c.costW,
            [this](int row) {
                return text::formatNumber(lineAt(row).unitCost.toDouble(), ui::Formats::UnitCost);
            },
            true);
        cell(
            detail, QLatin1String(perLocation ? "ItemWhseValue" : "ItemValue"), c.value, c.valueW,
            [this](int row) { return moneyText(lineAt(row).valueCents); }, true);
    }

    // The row is ignored because the figure belongs to the whole report. It is read through this
    // at print time, after computeFigures has set it.
    total(
        summaryBand(), QStringLiteral("ReportTotal"), [](int) { return tr("Report Total:"); },
        [this](int) { return m_totalCents; });
    summaryBand().setHeight(24);
}

// Fetches the lines for the current selection, rebuilds the totals and returns the number of
// lines, which is the number of rows.
int ValueReport::computeFigures()
{
    pantrio::Valuation::Request r;
    r.selection = condition();
    r.perLocation = m_member.perLocation;
    r.byType = m_member.byType;
    m_lines = pantrio::Valuation::compute(database(), r);
    // Cleared first, since the loop adds to what is there and a second run would otherwise double
    // the totals.
    m_typeCents.clear();
    m_itemTotals.clear();
    m_totalCents = 0;
    for (const Line& l : m_lines) {
        m_typeCents[l.itemTypeID] += l.valueCents;
        ItemTotal& t = m_itemTotals[l.itemID];
        // Quantities are doubles, so each sum goes through cleanQuantity before it is kept. Money
        // is added as whole cents and needs no such step: 1005 + 995 is exactly 2000.
        t.quantity = pantrio::FigureSql::cleanQuantity(t.quantity + l.quantity);
        t.cents += l.valueCents;
        m_totalCents += l.valueCents;
    }
    return int(m_lines.size());
}

// Writes the column headings, then the lines with their totals in printed order, ending with the
// report total. With no lines, just the headings and a report total of zero are written.
void ValueReport::exportRows(print::RowSink& sink)
{
    const bool perLocation = m_member.perLocation;
    if (m_member.typeLinesOnly) {
        sink.columns({ tr("Type"), tr("Value") });
        for (size_t i = 0; i < m_lines.size(); ++i) {
            const Line& l = m_lines[i];
            // A type is written once, at its last line, with the sum already held in m_typeCents;
            // its other lines are passed over.
            if (typeEndsAt(i))
                sink.row(
                    QString(), { typeCaption(l), moneyValue(m_typeCents.value(l.itemTypeID)) });
        }
        sink.row(tr("Report Total:"), { QVariant(), moneyValue(m_totalCents) });
        return;
    }
    QStringList headings { tr("Item no."), tr("Description") };
    if (perLocation)
        headings << tr("Location");
    headings << tr("Quantity On Hand") << tr("Unit Cost") << tr("Value");
    sink.columns(headings);
    const int width = int(headings.size());
    auto totalRow = [&](const QString& mark, const QVariant& quantity, qint64 cents) {
        // Filled from the right so that one function suits both layouts: with 5 columns the
        // quantity goes to index 2 and the value to 4, with 6 columns to 3 and 5. The unit cost
        // between them stays empty, as a total has none.
        QVariantList cells(width);
        cells[width - 3] = quantity;
        cells[width - 1] = moneyValue(cents);
        sink.row(mark, cells);
    };
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const Line& l = m_lines[i];
        if (m_member.byType && typeStartsAt(i))
            exportTypeRow(sink, l, width);
        QVariantList cells { l.itemNo, l.itemDescription };
        if (perLocation)
            cells << l.warehouseName;
        cells << l.quantity << l.unitCost.toDouble() << moneyValue(l.valueCents);
        sink.row(QString(), cells);
        // The same rule as the printed item footer. An item with 1000 cents at one location and
        // 600 at another gets an Item Total of 1600 after its second line; an item at a single
        // location gets none.
        if (perLocation && itemEndsAt(i) && l.linesOfItem >= 2) {
            const ItemTotal t = m_itemTotals.value(l.itemID);
            totalRow(tr("Item Total:"), t.quantity, t.cents);
        }
        // Comes after the item total, so that a type's last item is closed before the type itself.
        if (m_member.byType && typeEndsAt(i))
            totalRow(tr("Type Total:"), QVariant(), m_typeCents.value(l.itemTypeID));
    }
    totalRow(tr("Report Total:"), QVariant(), m_totalCents);
}
