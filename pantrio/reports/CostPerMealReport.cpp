/*
 * Lays out and exports the cost of meals in two parts: a row per meal type, then a row per item
 * type of the other costs. computeFigures fills m_figures and numbers the meals first, the costs
 * after them; the cells, the totals and exportRows read that one result. The constructor puts the
 * elements of both parts into the same bands, partly on the same spots, and keeps their pointers
 * in two lists. A hook shared by the bands shows one list and hides the other before printing. The
 * callbacks read the figures when called, so the layout can be built before any exist.
 */
#include "pantrio/reports/CostPerMealReport.h"

#include "platform/print/MemoryDataset.h"
#include "platform/print/RowSink.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Format.h"

#include <optional>

namespace {

// An empty optional prints as a blank, so a missing per-meal figure can't be taken for a cost of
// zero.
QString perMealText(const std::optional<double>& v)
{
    return v ? text::formatNumber(*v, ui::Formats::Money) : QString();
}

// The same rule for the export: an invalid QVariant leaves the cell empty, a real zero stays a
// number.
QVariant perMealValue(const std::optional<double>& v) { return v ? QVariant(*v) : QVariant(); }

} // namespace

CostPerMealReport::CostPerMealReport(db::Database& database, bool quickReportA4, QObject* parent)
    : PeriodReport(database, tr("Cost per Meal"), quickReportA4, true, true, parent)
{
    const qreal w = contentWidth();
    constexpr qreal NameW = 118;
    // Six equal columns share what the name column and a gap of 4 leave. With a width of 542 the
    // step is (542 - 118 - 4) / 6 = 70 and a number is 62 wide; column 0 starts at 122 and column
    // 5 at 472, ending 8 before the edge.
    const qreal step = (w - NameW - 4) / 6;
    const qreal numberW = step - 8;
    auto x = [&](int column) { return NameW + 4 + column * step; };

    // Each part has its own headings, in its group header; there are no report-wide ones.
    columnHeaderBand().setEnabled(false);
    QFont rowFont = defaultFont();
    rowFont.setPointSizeF(8.5);
    QFont bold = rowFont;
    bold.setBold(true);
    QFont headingFont = defaultFont();
    headingFont.setPointSizeF(8);
    headingFont.setBold(true);

    // The key changes where the meals end, which makes each part a group with its own header and
    // total. With 3 meal types and 2 cost lines, rows 0 to 2 give 0 and rows 3 and 4 give 1. The
    // rows must stay in that order, or a part would be split.
    print::Group& part = addGroupOn([this](int row) { return isMealRow(row) ? 0 : 1; });
    print::Band& header = part.header();
    header.setHeight(50);
    // A part running over a page gets its headings again; ctx.continued then adds "(continued)" to
    // its title.
    header.setRepeatOnNewPage(true);
    header.setFont(bold);
    header.setExportMark(tr("Group"));
    header.addComputed(
        QStringLiteral("lblPart"), QRectF(0, 6, w, 15), [this](const print::RenderContext& ctx) {
            const QString name
                = isMealRow(rowOf(ctx)) ? tr("Meals") : tr("Other Costs by Item Type");
            return ctx.continued ? name + tr(" (continued)") : name;
        });
    header.setFont(headingFont);
    // Headings of both parts: the hook shows the ones of the part that begins.
    struct Heading {
        const char* name;
        const char* text;
        int column; // -1: the name column
        bool meals;
    };
    // Columns 4 and 5 are used twice: "Cost per Meal" and "Quantity Used" have the same rectangle,
    // as do "Average Billed Price" and "Cost". This works because just one part's elements are
    // visible at a time. The texts are only marked for translation here; tr() looks them up in the
    // loop below.
    const Heading headings[] = {
        { "MealType", QT_TR_NOOP("Meal Type"), -1, true },
        { "Meals", QT_TR_NOOP("Meals"), 0, true },
        { "MealItemsCost", QT_TR_NOOP("Meal Items Cost"), 1, true },
        { "SharedCost", QT_TR_NOOP("Share of Other Costs"), 2, true },
        { "TotalCost", QT_TR_NOOP("Total Cost"), 3, true },
        { "CostPerMeal", QT_TR_NOOP("Cost per Meal"), 4, true },
        { "AveragePrice", QT_TR_NOOP("Average Billed Price"), 5, true },
        { "ItemType", QT_TR_NOOP("Item Type"), -1, false },
        { "QuantityUsed", QT_TR_NOOP("Quantity Used"), 4, false },
        { "Cost", QT_TR_NOOP("Cost"), 5, false },
    };
    // The lists store addresses of elements owned by the band, so the elements must stay where
    // they are for as long as the report prints.
    for (const Heading& h : headings) {
        const bool number = h.column >= 0;
        print::Element& e = header.addText(QLatin1String("lbl") + QLatin1String(h.name),
            number ? QRectF(x(h.column), 22, numberW, 24) : QRectF(0, 22, NameW, 24), tr(h.text),
            (number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignBottom);
        e.wordWrap = true;
        (h.meals ? m_mealElements : m_costElements).append(&e);
    }
    header.addLine(QStringLiteral("linPart"), 0, 48, w, 48, 0.75);
    // The hooks show the elements of the part the row belongs to.
    auto showPart = [this](print::Band&, const print::RenderContext& ctx) {
        // Both lists cover the elements of header, detail and footer together, so each run also
        // sets the flags of the other two bands. That does no harm, as those bands run the same
        // hook before they print.
        const bool meals = isMealRow(rowOf(ctx));
        for (print::Element* e : std::as_const(m_mealElements))
            e->visible = meals;
        for (print::Element* e : std::as_const(m_costElements))
            e->visible = !meals;
    };
    // The hook reads the lists through this when it runs, so the cells and totals appended further
    // down are covered too.
    header.beforePrint = showPart;

    print::Band& detail = detailBand();
    detail.setFont(rowFont);
    detail.setHeight(15);
    // An element that belongs to one part has to be added through these helpers or appended to a
    // list by hand; otherwise it would print on the rows of both parts.
    auto mealCell = [&](const char* name, int column, std::function<QString(int)> text) {
        print::Element& e = cell(detail, QLatin1String(name), column < 0 ? 0 : x(column),
            column < 0 ? NameW : numberW, std::move(text), column >= 0);
        m_mealElements.append(&e);
    };
    auto costCell = [&](const char* name, int column, std::function<QString(int)> text) {
        print::Element& e = cell(detail, QLatin1String(name), column < 0 ? 0 : x(column),
            column < 0 ? NameW : numberW, std::move(text), column >= 0);
        m_costElements.append(&e);
    };
    mealCell("MealType", -1, [this](int r) { return mealAt(r).typeName; });
    mealCell("Meals", 0, [this](int r) { return quantityText(mealAt(r).meals); });
    mealCell("MealItemsCost", 1, [this](int r) { return moneyText(mealAt(r).mealItemsCents); });
    mealCell("SharedCost", 2, [this](int r) { return moneyText(mealAt(r).sharedCents); });
    mealCell("TotalCost", 3, [this](int r) { return moneyText(mealAt(r).totalCents()); });
    mealCell("CostPerMeal", 4, [this](int r) { return perMealText(mealAt(r).costPerMeal()); });
    mealCell("AveragePrice", 5, [this](int r) { return perMealText(mealAt(r).averagePrice()); });
    costCell("ItemType", -1, [this](int r) { return costTypeText(costAt(r)); });
    costCell("QuantityUsed", 4, [this](int r) { return quantityText(costAt(r).quantity); });
    costCell("Cost", 5, [this](int r) { return moneyText(costAt(r).costCents); });
    detail.beforePrint = showPart;

    // The part's total.
    print::Band& footer = part.footer();
    footer.setFont(bold);
    footer.setHeight(22);
    footer.addLine(QStringLiteral("linTotal"), NameW + 4, 3, w, 3, 0.5);
    // Adds a total to the list of its part, as the cell helpers do for the rows. The text callback
    // is moved into the element, because it is called long after this constructor has returned.
    auto totalCell = [&](const char* name, int column, bool meals, std::function<QString()> text) {
        print::Element& e = footer.addComputed(
            QLatin1String("fld") + QLatin1String(name),
            column < 0 ? QRectF(0, 6, NameW, 14) : QRectF(x(column), 6, numberW, 14),
            [text = std::move(text)](const print::RenderContext&) { return text(); },
            (column < 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
        // Captions may be shortened to fit their column; a number must not lose digits to an
        // ellipsis.
        e.elide = column < 0;
        (meals ? m_mealElements : m_costElements).append(&e);
    };
    // Refers to the member itself, so the callbacks capturing f stay valid after the constructor
    // and see what computeFigures assigns later. A copy here would keep the totals at the empty
    // figures.
    const auto& f = m_figures;
    totalCell("MealsTotal", -1, true, [] { return tr("All Meals"); });
    totalCell("MealsCount", 0, true, [&f] { return quantityText(f.totalMeals); });
    totalCell("MealItemsTotal", 1, true, [&f] { return moneyText(f.mealItemsCents); });
    totalCell("SharedTotal", 2, true, [&f] {
        // Summed from the printed lines, so the total agrees with the column above it.
        qint64 shared = 0;
        for (const auto& m : f.meals)
            shared += m.sharedCents;
        return moneyText(shared);
    });
    totalCell("CostTotal", 3, true, [&f] { return moneyText(f.totalCents()); });
    totalCell("CostPerMealTotal", 4, true, [&f] { return perMealText(f.costPerMeal()); });
    totalCell("AveragePriceTotal", 5, true, [&f] { return perMealText(f.averagePrice()); });
    totalCell("OtherTotalCaption", -1, false, [] { return tr("Total Other Costs"); });
    totalCell("OtherTotal", 5, false, [&f] { return moneyText(f.otherCents); });
    footer.setExportMark(tr("Total"));
    footer.beforePrint = showPart;

    // How the figures are made, under them.
    QFont note = defaultFont();
    note.setPointSizeF(7.5);
    note.setItalic(true);
    summaryBand().setFont(note);
    summaryBand().setHeight(48);
    print::Element& explanation = summaryBand().addComputed(QStringLiteral("lblExplanation"),
        QRectF(0, 10, w, 36), [this](const print::RenderContext&) {
            // Chosen at printing time, when the figures are known: with neither meals nor costs
            // the note says so instead of explaining columns that aren't there.
            if (m_figures.meals.isEmpty() && m_figures.costs.isEmpty())
                return tr("No usage was posted in this period.");
            return tr("Meals counted: the lines of the meal item types (Breakfast, Lunch, "
                      "Dinner, Frozen Meals, Soft Diet) on the usage documents posted for this "
                      "period, whether those types are kept in stock or not. Other costs: the "
                      "posted usage of every other item at the cost it was posted at, shared "
                      "among the meal types in proportion to their meals; a meal item's own "
                      "cost (a bought-in meal) stays with its type. Billed prices are the meal "
                      "items' unit prices.");
        });
    explanation.wordWrap = true;
    // The note is for the printed sheet and is kept out of the export.
    explanation.exported = false;
}

QString CostPerMealReport::costTypeText(const pantrio::CostPerMeal::CostLine& c) const
{
    // Falls back in steps so that a cost line never has an empty caption: the name, else the
    // number ("Type 7" for ID 7), else "(no type)" for ID 0.
    if (!c.typeName.isEmpty())
        return c.typeName;
    return c.itemTypeID ? tr("Type %1").arg(c.itemTypeID) : tr("(no type)");
}

int CostPerMealReport::computeFigures()
{
    // Replaces the figures as a whole. The sum returned covers the rows isMealRow and costAt count
    // on: 3 meal types and 2 cost lines make 5 rows, 0 to 4.
    m_figures = pantrio::CostPerMeal::compute(database(), period(), location(), lastPeriod());
    return int(m_figures.meals.size() + m_figures.costs.size());
}

// Writes from m_figures rather than from the bands, so computeFigures has to run first; with empty
// figures just the headings come out.
void CostPerMealReport::exportRows(print::RowSink& out)
{
    // Every row as wide as the headings.
    struct Padded {
        print::RowSink& sink;
        void columns(const QStringList& h) { sink.columns(h); }
        void row(const QString& mark, QVariantList cells)
        {
            // Fills short rows with empty cells: a "Group" row with one value gets eight more. A
            // longer row would be cut, so the 9 has to follow the number of headings below.
            cells.resize(9);
            sink.row(mark, cells);
        }
    } sink { out };
    // Unlike on the sheet, the two parts don't share columns here: quantity and other cost have
    // the eighth and ninth to themselves.
    sink.columns({ tr("Type"), tr("Meals"), tr("Meal Items Cost"), tr("Share of Other Costs"),
        tr("Total Cost"), tr("Cost per Meal"), tr("Average Billed Price"), tr("Quantity Used"),
        tr("Other Cost") });
    const auto& f = m_figures;
    // A part without lines is left out whole, with its group and total rows.
    if (!f.meals.isEmpty()) {
        sink.row(tr("Group"), { tr("Meals") });
        qint64 shared = 0;
        for (const auto& m : f.meals) {
            shared += m.sharedCents;
            sink.row(QString(),
                { m.typeName, m.meals, moneyValue(m.mealItemsCents), moneyValue(m.sharedCents),
                    moneyValue(m.totalCents()), perMealValue(m.costPerMeal()),
                    perMealValue(m.averagePrice()) });
        }
        sink.row(tr("Total"),
            { tr("All Meals"), f.totalMeals, moneyValue(f.mealItemsCents), moneyValue(shared),
                moneyValue(f.totalCents()), perMealValue(f.costPerMeal()),
                perMealValue(f.averagePrice()) });
    }
    if (!f.costs.isEmpty()) {
        sink.row(tr("Group"), { tr("Other Costs by Item Type") });
        // Six empty cells skip the meal columns, so the quantity lands in the eighth column. The
        // total row skips seven, as quantities aren't totalled.
        for (const auto& c : f.costs)
            sink.row(QString(),
                { costTypeText(c), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                    QVariant(), c.quantity, moneyValue(c.costCents) });
        sink.row(tr("Total"),
            { tr("Total Other Costs"), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                QVariant(), QVariant(), moneyValue(f.otherCents) });
    }
}
