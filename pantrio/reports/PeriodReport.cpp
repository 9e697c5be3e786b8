/*
 * Sets up the title band, column headings and computed cells that reports over fiscal periods
 * share, and turns a subclass's figures into rows the layout can walk. The constructor places the
 * captions; the setters then store the condition and period and refresh the caption texts. open()
 * calls the subclass's computeFigures() and fills a dataset that carries nothing but row numbers.
 * While printing, each cell uses the current row number to look its figure up in the subclass. The
 * condition and period must therefore be set before open(), since computeFigures() may read them.
 */
#include "pantrio/reports/PeriodReport.h"

#include "platform/db/Database.h"
#include "platform/print/MemoryDataset.h"
#include "platform/print/RowSink.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Format.h"

namespace {

constexpr qreal CaptionWidth = 250; // the right part of the title band
// The selection caption stays at 19, so a period caption 13 points high has to start at 5 to end
// at 18, just above it.
constexpr qreal PeriodTopWithSelection = 5;
constexpr qreal PeriodTopAlone = 19;

} // namespace

PeriodReport::PeriodReport(db::Database& database, const QString& title, bool quickReportA4,
    bool hasSelectionLabel, bool hasPeriod, QObject* parent)
    : ListReport(title, quickReportA4, parent)
    , m_database(database)
    , m_hasSelectionLabel(hasSelectionLabel)
    , m_hasPeriod(hasPeriod)
{
    // The dataset holds only the row number; the figures stay in the subclass, and cells reach
    // them through rowOf().
    m_rows
        = new print::MemoryDataset({ { QStringLiteral("Row"), db::FieldType::Integer, 0 } }, this);
    m_rows->setObjectName(QStringLiteral("qryIBalance"));
    setDataset(m_rows);

    // Title on the left, the captions on the right.
    const qreal w = contentWidth();
    print::Band& band = titleBand();
    band.setHeight(38);
    if (print::Element* t = band.element(QStringLiteral("lblTitle"))) {
        t->alignment = Qt::AlignLeft | Qt::AlignVCenter;
        t->font.setPointSizeF(12.5);
        t->rect = QRectF(0, 4, w - CaptionWidth, 24);
    }
    QFont small = defaultFont();
    small.setPointSizeF(8.5);
    band.setFont(small);
    // Both captions start at the same height, because the selection caption is still empty;
    // setSelectionCaption() moves the period up once there is text. A caption the report does not
    // have stays null, hence the null checks wherever the two are used.
    if (m_hasSelectionLabel)
        m_lblSelection = &band.addText(QStringLiteral("lblSelection"),
            QRectF(w - CaptionWidth, PeriodTopAlone, CaptionWidth, 13), QString(),
            Qt::AlignRight | Qt::AlignVCenter);
    if (m_hasPeriod)
        m_lblPeriod = &band.addText(QStringLiteral("lblPeriod"),
            QRectF(w - CaptionWidth, PeriodTopAlone, CaptionWidth, 13), QString(),
            Qt::AlignRight | Qt::AlignVCenter);
    band.setFont(defaultFont());
    // The title takes all the width the captions leave it, so that it prints whole; one that
    // still does not fit goes on to a second line rather than being cut.
    band.beforePrint = [this](print::Band& title, const print::RenderContext&) {
        // Worked out at print time, because the caption texts are set after the constructor has
        // run.
        const qreal width = contentWidth();
        qreal captions = 0;
        for (print::Element* e : { m_lblSelection, m_lblPeriod })
            if (e && !e->text.isEmpty())
                captions = std::max(captions, measure(e->font, e->text).width() + 2);
        // Both captions get the width of the wider one, so their right-aligned texts end together
        // at the right margin.
        for (print::Element* e : { m_lblSelection, m_lblPeriod })
            if (e)
                e->rect = QRectF(width - captions, e->rect.top(), captions, e->rect.height());
        if (print::Element* t = title.element(QStringLiteral("lblTitle"))) {
            // With a content width of 500 and a widest caption of 150, captions is 152 and the
            // title gets 500 - 152 - 12 = 336 points. With no caption text the title gets the full
            // 500 and no gap.
            const qreal room = width - captions - (captions > 0 ? 12 : 0);
            t->rect.setWidth(room);
            t->elide = false;
            t->wordWrap = measure(t->font, t->text).width() > room;
        }
    };

    QFont headingFont = defaultFont();
    headingFont.setPointSizeF(8);
    headingFont.setBold(true);
    columnHeaderBand().setFont(headingFont);
}

// Only stores the keys: figures already computed keep the old condition until open() runs again.
void PeriodReport::setCondition(const pantrio::ReportSelection& selection)
{
    m_selection = selection;
}

// Does nothing in a report without a selection caption. Clearing the text puts the period caption
// back at its lower place.
void PeriodReport::setSelectionCaption(const QString& text)
{
    if (!m_lblSelection)
        return;
    m_lblSelection->text = text;
    if (m_lblPeriod)
        m_lblPeriod->rect.moveTop(text.isEmpty() ? PeriodTopAlone : PeriodTopWithSelection);
}

QString PeriodReport::selectionCaption() const
{
    return m_lblSelection ? m_lblSelection->text : QString();
}

void PeriodReport::setPeriod(int period, int year)
{
    // FiscalPeriod is filled year first, while the arguments come period first. The caption is
    // rebuilt from lastPeriod(), which compares the two stored periods on each call, so
    // setPeriod() and setLastPeriod() may be called in either order.
    m_period = { year, period };
    if (m_lblPeriod)
        m_lblPeriod->text = pantrio::PeriodCaption(m_period, lastPeriod());
}

void PeriodReport::setLastPeriod(int period, int year)
{
    m_last = { year, period };
    if (m_lblPeriod)
        m_lblPeriod->text = pantrio::PeriodCaption(m_period, lastPeriod());
}

QStringList PeriodReport::coverage() const
{
    QStringList parts { title() };
    // Empty captions are left out, and simplified() folds line breaks and runs of blanks so that
    // each part is a single line.
    for (const print::Element* e : { m_lblPeriod, m_lblSelection })
        if (e && !e->text.isEmpty())
            parts << e->text.simplified();
    return parts;
}

void PeriodReport::open()
{
    // Closing first lets open() be called again after the period or condition has changed.
    if (m_rows->isActive())
        m_rows->close();
    // Must come before setRows(), which needs the count. An exception thrown here leaves the
    // dataset closed and without new rows.
    const int count = computeFigures();
    m_rows->setRows(count, [](int n) { return QVariantList { n }; });
    m_rows->open();
    m_opened = true;
}

// Gives a zero-based index into the subclass's rows, or a negative number when there is no current
// row; callers test for that before they index.
int PeriodReport::rowOf(const print::RenderContext& ctx)
{
    return ctx.dataset ? ctx.dataset->recNo() : -1;
}

print::Element& PeriodReport::heading(const QString& name, const QString& text, qreal x,
    qreal width, bool number, qreal top, qreal height)
{
    // Headings of two lines grow to the band's foot: they hang from the top instead.
    const bool wrap = height > 14;
    // The default height of 14 gives one line resting on the foot of its box; a height of 24, as
    // the summary headings use, turns on wrapping and top alignment.
    print::Element& e = columnHeaderBand().addText(QStringLiteral("lbl") + name,
        QRectF(x, top, width, height), text,
        (number ? Qt::AlignRight : Qt::AlignLeft) | (wrap ? Qt::AlignTop : Qt::AlignBottom));
    e.wordWrap = wrap;
    return e;
}

print::Element& PeriodReport::cell(print::Band& band, const QString& name, qreal x, qreal width,
    std::function<QString(int row)> text, bool number)
{
    // Adapts the simpler callback to the overload below; the compiler picks between the two by the
    // number of parameters the callback takes.
    return cell(
        band, name, x, width,
        [text = std::move(text)](int row, const print::RenderContext&) { return text(row); },
        number);
}

print::Element& PeriodReport::cell(print::Band& band, const QString& name, qreal x, qreal width,
    std::function<QString(int row, const print::RenderContext& ctx)> text, bool number)
{
    // The height is read from the band now, so the band's height has to be set before its cells
    // are added.
    print::Element& e = band.addComputed(
        QStringLiteral("fld") + name, QRectF(x, 1, width, band.height() - 2),
        [text = std::move(text)](const print::RenderContext& ctx) {
            const int row = rowOf(ctx);
            // The callbacks index the figures directly, so they are not called without a current
            // row.
            return row >= 0 ? text(row, ctx) : QString();
        },
        // Top-aligned, so that a row whose text wraps stays in line with its single-line cells.
        (number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
    // Text that is too long may be shortened, but a shortened number would read as a different
    // number.
    e.elide = !number;
    return e;
}

void PeriodReport::itemHeadings(
    qreal noX, qreal noW, qreal descX, qreal descW, bool perLocation, qreal locX, qreal locW)
{
    heading(QStringLiteral("ItemNo"), tr("Item no."), noX, noW, false);
    heading(QStringLiteral("ItemDescription"), tr("Description"), descX, descW, false);
    if (perLocation)
        heading(QStringLiteral("Location"), tr("Location"), locX, locW, false);
}

void PeriodReport::itemCells(print::Band& band, qreal noX, qreal noW, qreal descX, qreal descW,
    bool perLocation, qreal locX, qreal locW, std::function<const pantrio::ItemLine&(int row)> line)
{
    // For an item with lines at two locations, the number and description print on the first line
    // and stay blank on the second, unless showsItem() asks for them again. The location cell
    // below does not use this test and prints on each line.
    auto shown = [perLocation, line](int row, const print::RenderContext& ctx) {
        return !perLocation || showsItem(line(row).firstOfItem, ctx);
    };
    cell(band, QStringLiteral("ItemNo"), noX, noW,
        [line, shown](int row, const print::RenderContext& ctx) {
            return shown(row, ctx) ? line(row).itemNo : QString();
        })
        .wordWrap
        = true;
    cell(band, QStringLiteral("ItemDescription"), descX, descW,
        [line, shown](int row, const print::RenderContext& ctx) {
            return shown(row, ctx) ? line(row).itemDescription : QString();
        })
        .wordWrap
        = true;
    if (perLocation)
        cell(band, QStringLiteral("WarehouseName"), locX, locW,
            [line](int row) { return line(row).warehouseName; })
            .wordWrap
            = true;
}

void PeriodReport::setHeadingsHeight(qreal height)
{
    print::Band& band = columnHeaderBand();
    band.setHeight(height);
    // The rule sits 3 points above the foot of the band: at 27 for a height of 30.
    if (print::Element* line = band.element(QStringLiteral("linHeadings")))
        line->rect = QRectF(QPointF(0, height - 3), QPointF(contentWidth(), height - 3));
}

QString PeriodReport::moneyText(qint64 cents)
{
    return text::formatNumber(double(cents) / 100.0, ui::Formats::Money);
}

QString PeriodReport::quantityText(double quantity) { return text::formatGeneral(quantity); }

print::Group& PeriodReport::addGroupOn(std::function<int(int row)> key)
{
    return addGroup([key = std::move(key)](db::Dataset& ds) {
        const int row = ds.recNo();
        // Without a current row the key is a null value, because the key callback indexes the rows
        // directly.
        return row >= 0 ? QVariant(key(row)) : QVariant();
    });
}

void PeriodReport::setTypeHeading(
    print::Band& header, const QFont& font, std::function<const pantrio::ItemLine&(int row)> line)
{
    header.setFont(font);
    header.setHeight(20);
    header.setRepeatOnNewPage(true);
    header.addComputed(QStringLiteral("fldTypeName"), QRectF(0, 5, contentWidth(), 14),
        [line = std::move(line)](const print::RenderContext& ctx) {
            const int row = rowOf(ctx);
            if (row < 0)
                return QString();
            const QString name = typeCaption(line(row));
            return ctx.continued ? name + tr(" (continued)") : name;
        });
}

void PeriodReport::setTotalsBand(
    print::Band& band, const QString& name, const QFont& font, qreal ruleFrom)
{
    band.setFont(font);
    band.setHeight(20);
    // At 3 points down, the rule leaves room for figures that start at 5, as in the totals of
    // PerpetualReport.
    band.addLine(QStringLiteral("lin") + name, ruleFrom, 3, contentWidth(), 3, 0.5);
}

QString PeriodReport::typeCaption(const pantrio::ItemLine& line)
{
    // A nameless type with id 7 reads "Type 7"; a nameless one with id 0 gives an empty caption.
    return line.typeName.isEmpty() && line.itemTypeID ? tr("Type %1").arg(line.itemTypeID)
                                                      : line.typeName;
}

void PeriodReport::exportTypeRow(print::RowSink& sink, const pantrio::ItemLine& line, int width)
{
    // The other cells stay null, so the row is as wide as the table's columns; `width` must be at
    // least 1.
    QVariantList cells(width);
    cells[0] = typeCaption(line);
    sink.row(tr("Group"), cells);
}
