/*
 * Lays a report out as pages, or as table rows, by walking its dataset from the first row to the
 * last. For each band the renderer runs the hook, measures, breaks the page if needed and turns
 * the elements into draw items. A RenderJob hands finished pages to a PageSink in steps, render()
 * collects them in a list, and exportRows() sends the same walk to a RowSink. Positions and sizes
 * are in points. Running totals live in the report's elements and the current row in its dataset,
 * not in the pass, so two passes over one report must not take turns.
 */
#include "platform/print/Report.h"

#include "platform/db/Dataset.h"
#include "platform/text/NumberFormat.h"
#include "platform/print/RowSink.h"
#include "platform/print/TableExport.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QLocale>

namespace print {

namespace {

    constexpr qreal PointsPerMeter = 72.0 / 0.0254;

    /** A device at 72 dots per inch, so that font metrics come out in points. */
    const QImage& measureDevice()
    {
        // One pixel is enough, since the image is never painted on; it only lends its resolution
        // to the font metrics. It is built on first use and shared from then on.
        static const QImage image = [] {
            QImage img(1, 1, QImage::Format_ARGB32);
            img.setDotsPerMeterX(qRound(PointsPerMeter));
            img.setDotsPerMeterY(qRound(PointsPerMeter));
            return img;
        }();
        return image;
    }

    // Null gives an empty string before any type is looked at, so a missing number does not print
    // as 0. The format counts for numbers and dates; other types ignore it.
    QString fieldText(db::Field& f, const QString& format)
    {
        if (f.isNull())
            return QString();
        if (db::isNumericType(f.type())) {
            if (!format.isEmpty())
                return text::formatNumber(f.asFloat(), format);
            if (f.type() == db::FieldType::Float || f.type() == db::FieldType::Currency)
                return text::formatGeneral(f.asFloat());
            // Whole numbers go through the 64-bit integer, not through a double, which could not
            // hold the largest ones exactly.
            return QString::number(f.asLargeInt());
        }
        switch (f.type()) {
        case db::FieldType::Date:
            return format.isEmpty() ? QLocale().toString(f.asDate(), QLocale::ShortFormat)
                                    : QLocale().toString(f.asDate(), format);
        case db::FieldType::Boolean:
            return f.asBoolean() ? QCoreApplication::translate("print::Report", "True")
                                 : QCoreApplication::translate("print::Report", "False");
        default:
            return f.asString();
        }
    }

} // namespace

// ---------------------------------------------------------------------------------------------

Element& Band::add(std::unique_ptr<Element> e)
{
    // The element takes the band's font as it is now, so a caller wanting another font sets it on
    // the band before adding, as the Report constructor does for the title. The returned reference
    // survives later additions, because the list holds pointers.
    e->font = m_font;
    m_elements.push_back(std::move(e));
    return *m_elements.back();
}

Element& Band::addText(
    const QString& name, const QRectF& rect, const QString& text, Qt::Alignment alignment)
{
    auto e = std::make_unique<Element>();
    e->kind = Element::Kind::Text;
    e->name = name;
    e->rect = rect;
    e->text = text;
    e->alignment = alignment;
    return add(std::move(e));
}

Element& Band::addField(const QString& name, const QRectF& rect, const QString& fieldName,
    const QString& format, Qt::Alignment alignment)
{
    auto e = std::make_unique<Element>();
    e->kind = Element::Kind::Field;
    e->name = name;
    e->rect = rect;
    e->fieldName = fieldName;
    e->format = format;
    e->alignment = alignment;
    // Without a format the value is shortened with an ellipsis when it is too wide; a formatted
    // one is drawn whole, even beyond its rectangle.
    e->elide = format.isEmpty();
    return add(std::move(e));
}

Element& Band::addComputed(const QString& name, const QRectF& rect,
    std::function<QString(const RenderContext&)> compute, Qt::Alignment alignment)
{
    auto e = std::make_unique<Element>();
    e->kind = Element::Kind::Computed;
    e->name = name;
    e->rect = rect;
    e->compute = std::move(compute);
    e->alignment = alignment;
    return add(std::move(e));
}

// The element starts no counting itself: accumulate() feeds sums in group footers, the summary and
// the page footer. A sum placed in another band is not added to by the renderer.
Element& Band::addSum(const QString& name, const QRectF& rect, const QString& fieldName,
    const QString& format, Qt::Alignment alignment)
{
    auto e = std::make_unique<Element>();
    e->kind = Element::Kind::Sum;
    e->name = name;
    e->rect = rect;
    e->fieldName = fieldName;
    e->format = format;
    e->elide = false;
    e->alignment = alignment;
    return add(std::move(e));
}

Element& Band::addLine(const QString& name, qreal x1, qreal y1, qreal x2, qreal y2, qreal penWidth)
{
    auto e = std::make_unique<Element>();
    e->kind = Element::Kind::Line;
    e->name = name;
    // The rectangle carries the two end points as its corners, so a horizontal line has height 0
    // and a line drawn upwards has a negative height.
    e->rect = QRectF(QPointF(x1, y1), QPointF(x2, y2));
    e->penWidth = penWidth;
    return add(std::move(e));
}

Element& Band::addBox(const QString& name, const QRectF& rect, qreal penWidth)
{
    auto e = std::make_unique<Element>();
    e->kind = Element::Kind::Box;
    e->name = name;
    e->rect = rect;
    e->penWidth = penWidth;
    return add(std::move(e));
}

QString Band::exportMark() const
{
    // A mark that was set wins even when it is empty, which is why a separate flag is kept: an
    // empty mark can replace the default word.
    if (m_exportMarkSet)
        return m_exportMark;
    switch (m_kind) {
    case Kind::GroupHeader:
        return QCoreApplication::translate("print::Report", "Group");
    case Kind::GroupFooter:
        return QCoreApplication::translate("print::Report", "Group Total");
    case Kind::Summary:
        return QCoreApplication::translate("print::Report", "Total");
    default:
        return QString();
    }
}

// Names match without regard to case, and the first match wins when two elements share a name.
// Null when there is none.
const Element* Band::element(const QString& name) const
{
    for (const auto& e : m_elements)
        if (e->name.compare(name, Qt::CaseInsensitive) == 0)
            return e.get();
    return nullptr;
}

Element* Band::element(const QString& name)
{
    for (auto& e : m_elements)
        if (e->name.compare(name, Qt::CaseInsensitive) == 0)
            return e.get();
    return nullptr;
}

// ---------------------------------------------------------------------------------------------

/** One pass over the report: the page being filled and the position on it, and where the
 *  walk over the rows stands, so that the pass can stop after any page and go on later. With a
 *  row sink instead of a page sink the same walk writes the bands as rows of a table. */
class Report::Renderer {
public:
    Renderer(Report& r, PageSink* pages, RowSink* rows)
        : m_r(r)
        , m_pageSink(pages)
        , m_rowSink(rows)
        , m_table(rows ? std::make_unique<TableExport>(*rows) : nullptr)
        , m_printedAt(r.m_printedAt.isValid() ? r.m_printedAt : QDateTime::currentDateTime())
    {
    }
    // A pass dropped halfway still gives the dataset its controls back.
    ~Renderer() { releaseControls(); }

    /** Lays out until a page completes or the report ends; false when it had already ended. */
    bool renderPage();
    bool isDone() const { return m_done; }
    int pageCount() const { return m_pageCount; }

private:
    RenderContext context()
    {
        // m_pageCount counts completed pages, so the page being filled is one more: 0 completed
        // means page 1.
        return RenderContext { m_r, m_r.m_dataset, m_pageCount + 1, m_printedAt, m_continued };
    }
    bool exporting() const { return m_rowSink != nullptr; }
    void begin();
    /** Prints the current row and moves on to the next (group footers and headers between);
     *  ends the report after the last. */
    void advance();
    void finish();
    void releaseControls();
    void startPage();
    void finishPage();
    /** Runs the hook; false when the band does not print this time. */
    bool prepare(Band& band);
    qreal heightOf(Band& band);
    QString textOf(Element& e, const RenderContext& ctx);
    /** Prints a band at the current position, breaking the page first when it does not fit. */
    void print(Band& band);
    void place(Band& band, qreal top, qreal height);
    void printGroupHeaders(int from);
    void printGroupFooters(int downTo);
    void accumulate();
    void resetSums(Band& band);
    qreal bodyBottom() const;

    Report& m_r;
    PageSink* m_pageSink = nullptr;
    RowSink* m_rowSink = nullptr;
    std::unique_ptr<TableExport> m_table; // with a row sink
    QDateTime m_printedAt;
    Page m_page; // the page being filled
    int m_pageCount = 0; // pages completed
    qreal m_y = 0;
    qreal m_bodyTop = 0; // where rows begin on the current page
    int m_openGroups = 0; // groups whose header printed and whose footer has not
    bool m_continued = false; // printing a repeated group header
    bool m_hasRows = false; // fields read empty in a report without rows
    bool m_started = false;
    bool m_done = false;
    db::Dataset* m_controlled = nullptr; // the dataset whose controls this pass disabled
    QVariantList m_keys; // group keys of the current row
    int m_pos = 0; // the current row
};

// The footer's space is kept free whenever the band is enabled, even if its hook then declines to
// print. With paper 792 high, a bottom margin of 36 and a footer of 22, rows end at 734.
qreal Report::Renderer::bodyBottom() const
{
    const QSizeF paper = m_r.paperSize();
    const qreal footer = m_r.m_pageFooter.isEnabled() ? m_r.m_pageFooter.height() : 0;
    return paper.height() - m_r.m_margins.bottom() - footer;
}

bool Report::Renderer::prepare(Band& band)
{
    if (!band.isEnabled())
        return false;
    // Set afresh each time, so that a hook which held the band back for one row does not hold it
    // back for the next.
    band.setPrintThis(true);
    if (band.beforePrint)
        band.beforePrint(band, context());
    return band.printThis();
}

// The band grows to fit its visible word-wrapped elements and never shrinks below its set height.
// A band of 14 with wrapped text at top 2 that measures 30 high becomes 2 + 30 + 2 = 34.
qreal Report::Renderer::heightOf(Band& band)
{
    qreal h = band.height();
    RenderContext ctx = context();
    // Compute functions of wrapped elements run here and again in place(); the flag lets them tell
    // measuring from drawing.
    ctx.measuring = true;
    for (auto& e : band.elements()) {
        if (!e->visible || !e->wordWrap)
            continue;
        const QSizeF s = measure(e->font, textOf(*e, ctx), e->rect.width());
        h = std::max(h, e->rect.top() + s.height() + 2);
    }
    return h;
}

QString Report::Renderer::textOf(Element& e, const RenderContext& ctx)
{
    switch (e.kind) {
    case Element::Kind::Text:
        return e.text;
    case Element::Kind::Field: {
        // Without rows the lead-in text is dropped too, so no label stands before a missing value.
        if (!ctx.dataset || !m_hasRows)
            return QString();
        return e.text + fieldText(ctx.dataset->field(e.fieldName), e.format);
    }
    case Element::Kind::Computed:
        return e.compute ? e.text + e.compute(ctx) : e.text;
    case Element::Kind::Sum:
        return e.text + text::formatNumber(e.total, e.format);
    case Element::Kind::Line:
    case Element::Kind::Box:
        break;
    }
    return QString();
}

void Report::Renderer::place(Band& band, qreal top, qreal height)
{
    Page& page = m_page;
    const qreal left = m_r.m_margins.left();
    RenderContext ctx = context();
    // Tells elements that the band is at the start of the body. The 0.01 absorbs rounding in the
    // summed heights.
    ctx.topOfPage = top <= m_bodyTop + 0.01 && band.kind() != Band::Kind::PageFooter;
    for (auto& e : band.elements()) {
        if (!e->visible)
            continue;
        DrawItem item;
        item.name = e->name;
        item.rect = e->rect.translated(left, top);
        item.penWidth = e->penWidth;
        item.color = e->color;
        switch (e->kind) {
        case Element::Kind::Line:
            item.kind = DrawItem::Kind::Line;
            break;
        case Element::Kind::Box:
            item.kind = DrawItem::Kind::Box;
            break;
        default: {
            item.kind = DrawItem::Kind::Text;
            item.font = e->font;
            QString text = textOf(*e, ctx);
            if (text.isEmpty())
                continue;
            if (e->wordWrap) {
                // Wrapped text may use the band's full grown height: in a band of 34, an element
                // at top 2 gets 32.
                item.rect.setHeight(std::max(e->rect.height(), height - e->rect.top()));
                item.flags = int(e->alignment) | Qt::TextWordWrap;
                // The rectangle may have been stretched, so centring would push short text down;
                // wrapped text starts at the element's top instead.
                if (e->alignment & Qt::AlignVCenter)
                    item.flags = (item.flags & ~Qt::AlignVCenter) | Qt::AlignTop;
            } else {
                const QFontMetricsF fm(e->font, &measureDevice());
                if (e->elide && fm.horizontalAdvance(text) > e->rect.width())
                    text = fm.elidedText(text, Qt::ElideRight, e->rect.width());
                item.flags = int(e->alignment) | Qt::TextSingleLine;
            }
            item.text = text;
            break;
        }
        }
        page.add(std::move(item));
    }
}

void Report::Renderer::startPage()
{
    m_page = Page(m_r.paperSize());
    m_y = m_r.m_margins.top();
    for (auto& e : m_r.m_pageFooter.elements())
        if (e->kind == Element::Kind::Sum)
            e->total = 0;
    // A table has no page furniture: titles, headings and repeated group headers are left out when
    // exporting.
    if (exporting()) {
        m_bodyTop = m_y;
        return;
    }
    Band* chrome[] = { m_pageCount == 0 ? &m_r.m_title : &m_r.m_continuedTitle,
        &m_r.m_pageHeader, &m_r.m_columnHeader };
    for (Band* band : chrome) {
        if (band && prepare(*band)) {
            const qreal h = heightOf(*band);
            place(*band, m_y, h);
            m_y += h;
        }
    }
    if (m_pageCount > 0) {
        for (int i = 0; i < m_openGroups; ++i) {
            Band& header = m_r.m_groups[i]->header();
            // Lets hooks and compute functions tell a repeated header from the first one, for
            // instance to add a "continued" note.
            m_continued = true;
            if (header.repeatOnNewPage() && prepare(header)) {
                const qreal h = heightOf(header);
                place(header, m_y, h);
                m_y += h;
            }
            m_continued = false;
        }
    }
    // Repeated headers count as page furniture: a row too tall for any page must not keep
    // breaking the page under them.
    m_bodyTop = m_y;
}

// The footer is placed before the count goes up, so it still shows the number of the page it
// closes. It is placed at its set height, without growing for wrapped text, to match the space
// bodyBottom() reserved. The signal comes after the sink has the page, so a listener can already
// fetch it.
void Report::Renderer::finishPage()
{
    if (exporting())
        return;
    Band& footer = m_r.m_pageFooter;
    if (prepare(footer)) {
        const QSizeF paper = m_r.paperSize();
        place(footer, paper.height() - m_r.m_margins.bottom() - footer.height(), footer.height());
    }
    ++m_pageCount;
    if (m_pageSink)
        m_pageSink->addPage(std::move(m_page));
    m_page = Page();
    emit m_r.pageReady(m_pageCount);
}

// The hook runs first, since it may change what heightOf() measures. It therefore sees the page
// number from before a break this band may cause, while the text drawn by place() sees the new
// one.
void Report::Renderer::print(Band& band)
{
    if (!prepare(band))
        return;
    if (exporting()) {
        m_table->row(band, context(), m_hasRows);
        return;
    }
    const qreal h = heightOf(band);
    // A break happens only under something already printed in the body. A band taller than the
    // whole body is thus placed on the fresh page and runs over, and a forced new page leaves no
    // blank page before it. With the body ending at 734, a band of 14 at 725 would reach 739 and
    // moves on.
    const bool pageHasRows = m_y > m_bodyTop + 0.01;
    if (pageHasRows && (band.forceNewPage() || m_y + h > bodyBottom())) {
        finishPage();
        startPage();
    }
    place(band, m_y, h);
    m_y += h;
}

void Report::Renderer::printGroupHeaders(int from)
{
    const int count = int(m_r.m_groups.size());
    // Keep the headers with the first row below them.
    qreal needed = m_r.m_detail.isEnabled() ? m_r.m_detail.height() : 0;
    // These are the set heights, without growth for wrapped text, so a tall first row can still
    // part from its headers.
    for (int i = from; i < count; ++i)
        if (m_r.m_groups[i]->header().isEnabled())
            needed += m_r.m_groups[i]->header().height();
    if (!exporting() && m_y > m_bodyTop + 0.01 && m_y + needed > bodyBottom()) {
        finishPage();
        startPage();
    }
    for (int i = from; i < count; ++i) {
        m_openGroups = i; // a page broken inside these headers repeats only the outer ones
        print(m_r.m_groups[i]->header());
    }
    m_openGroups = count;
}

void Report::Renderer::printGroupFooters(int downTo)
{
    // Innermost group first, so that the footers close in the reverse order of the headers.
    for (int i = int(m_r.m_groups.size()) - 1; i >= downTo; --i) {
        // The group's lines are done: a page broken for its footer does not repeat its
        // heading over nothing.
        m_openGroups = i;
        Band& footer = m_r.m_groups[i]->footer();
        print(footer);
        // Sums are cleared even when the footer did not print, otherwise the next group would
        // start from this group's total.
        resetSums(footer);
        m_openGroups = i;
    }
}

void Report::Renderer::resetSums(Band& band)
{
    for (auto& e : band.elements())
        if (e->kind == Element::Kind::Sum)
            e->total = 0;
}

// Adds the current row to the totals, so the dataset must stand on that row. Each group level gets
// the row, hence inner and outer footers both count it. A sumOf function, where given, replaces
// the plain field value.
void Report::Renderer::accumulate()
{
    db::Dataset& ds = *m_r.m_dataset;
    auto add = [&ds](Band& band) {
        for (auto& e : band.elements()) {
            if (e->kind != Element::Kind::Sum)
                continue;
            e->total += e->sumOf ? e->sumOf(ds) : ds.field(e->fieldName).asFloat();
        }
    };
    for (auto& g : m_r.m_groups)
        add(g->footer());
    add(m_r.m_summary);
    add(m_r.m_pageFooter);
}

void Report::Renderer::releaseControls()
{
    // Clearing the pointer makes a second call harmless: finish() and the destructor both come
    // here, and the controls are enabled once for the one time they were disabled.
    if (m_controlled) {
        m_controlled->enableControls();
        m_controlled = nullptr;
    }
}

void Report::Renderer::begin()
{
    m_started = true;
    // The totals are kept in the report's elements, so a second rendering would otherwise go on
    // from the first one's figures.
    for (auto& g : m_r.m_groups)
        resetSums(g->footer());
    resetSums(m_r.m_summary);
    if (exporting())
        m_table->columns(m_r, context());

    db::Dataset* ds = m_r.m_dataset;
    // A report without a dataset still gives its title, summary and footer.
    if (!ds) {
        startPage();
        finish();
        return;
    }
    // A dataset opened here stays open after the pass, and the row it stood on before is not
    // restored.
    if (!ds->isActive())
        ds->open();
    ds->disableControls();
    m_controlled = ds;

    // On the first row before the first page, so that the title and headings can show it.
    ds->first();
    m_hasRows = !ds->eof();
    startPage();
    m_pos = 0;
    if (!m_hasRows) {
        finish();
        return;
    }
    m_keys.clear();
    for (auto& g : m_r.m_groups)
        m_keys.append(g->key(*ds));
    printGroupHeaders(0);
}

// Relies on the dataset still standing on row m_pos after the bands print: a hook that moves it
// must move it back, or next() skips or repeats rows.
void Report::Renderer::advance()
{
    db::Dataset& ds = *m_r.m_dataset;
    accumulate();
    print(m_r.m_detail);
    ds.next();
    if (ds.eof()) {
        finish();
        return;
    }
    // Counted only when a further row exists, so at the end m_pos still names the last row, which
    // finish() returns to.
    ++m_pos;
    const int groupCount = int(m_r.m_groups.size());
    int changed = -1;
    QVariantList nextKeys;
    for (auto& g : m_r.m_groups)
        nextKeys.append(g->key(ds));
    // Finds the outermost level whose key changed; the levels inside it end as well, even with
    // equal keys. From (North, 5) to (South, 5) level 0 changed, so both groups close and open
    // again.
    for (int i = 0; i < groupCount; ++i) {
        if (nextKeys.at(i) != m_keys.at(i)) {
            changed = i;
            break;
        }
    }
    if (changed >= 0) {
        // The footers belong to the group that ended: show them with its last row.
        ds.moveTo(m_pos - 1);
        printGroupFooters(changed);
        // Back to the new row, whose values the headers below are to show. Its amounts are not in
        // any total yet; the next advance() adds them. With 10 and 20 in one group and 5 in the
        // next, the first footer shows 30.
        ds.moveTo(m_pos);
        m_keys = nextKeys;
        printGroupHeaders(changed);
    }
}

void Report::Renderer::finish()
{
    if (m_hasRows) {
        // Group footers, the summary and the last page footer see the last row.
        m_r.m_dataset->moveTo(m_pos);
        printGroupFooters(0);
    }
    print(m_r.m_summary);
    finishPage();
    // Set after the last page went out, so a pageReady listener for that page still finds the job
    // not complete.
    m_done = true;
    releaseControls();
}

// One call can complete more than one page, as when a group's footer and the next group's headers
// each break. When exporting, no page is ever counted, so the first call runs through the whole
// report.
bool Report::Renderer::renderPage()
{
    if (m_done)
        return false;
    const int before = m_pageCount;
    if (!m_started)
        begin();
    while (!m_done && m_pageCount == before)
        advance();
    return true;
}

// ---------------------------------------------------------------------------------------------

RenderJob::RenderJob(Report& report, PageSink& sink)
    : m_renderer(std::make_unique<Report::Renderer>(report, &sink, nullptr))
{
}

// Defined here because destroying the renderer needs its full type, which this file holds. The
// report and the sink are only referred to and must outlive the job.
RenderJob::~RenderJob() = default;

bool RenderJob::renderPage() { return m_renderer->renderPage(); }

// Goes on from wherever earlier renderPage() calls stopped.
void RenderJob::renderAll()
{
    while (m_renderer->renderPage()) { }
}

bool RenderJob::isComplete() const { return m_renderer->isDone(); }

int RenderJob::pageCount() const { return m_renderer->pageCount(); }

// ---------------------------------------------------------------------------------------------

Report::Report(QObject* parent)
    : QObject(parent)
{
    const QFont base = defaultFont();
    for (Band* b : { &m_title, &m_continuedTitle, &m_pageHeader, &m_columnHeader, &m_detail,
             &m_summary, &m_pageFooter })
        b->setFont(base);
    // Bands of height 0 take no room on the page until the report gives them a height.
    m_continuedTitle.setHeight(0);
    m_pageHeader.setHeight(0);
    m_columnHeader.setHeight(0);
    m_summary.setHeight(0);
    m_detail.setHeight(14);

    QFont titleFont = base;
    titleFont.setPointSizeF(14);
    titleFont.setBold(true);
    m_title.setFont(titleFont);
    m_title.setHeight(34);
    m_title.addText(QStringLiteral("lblTitle"), QRectF(0, 0, contentWidth(), 24), QString(),
        Qt::AlignHCenter | Qt::AlignVCenter);
    // Back to the ordinary font, so that elements added to the title band later do not come out
    // large and bold.
    m_title.setFont(base);
    setStandardFooter(true);
}

Report::~Report() = default;

void Report::setTitle(const QString& title)
{
    if (Element* e = m_title.element(QStringLiteral("lblTitle")))
        e->text = title;
}

QString Report::title() const
{
    const Element* e = m_title.element(QStringLiteral("lblTitle"));
    return e ? e->text : QString();
}

// In points, as the page size names it: Letter is 612 by 792.
QSizeF Report::paperSize() const { return QPageSize(m_pageSize).size(QPageSize::Point); }

qreal Report::contentWidth() const
{
    return paperSize().width() - m_margins.left() - m_margins.right();
}

// Groups nest in the order they are added, the first being the outermost. A group ends when its
// key differs from the previous row's, so rows must arrive sorted by the keys: A, B, A makes three
// groups.
Group& Report::addGroup(std::function<QVariant(db::Dataset&)> key)
{
    m_groups.push_back(std::make_unique<Group>(std::move(key)));
    Group& g = *m_groups.back();
    g.header().setFont(defaultFont());
    g.footer().setFont(defaultFont());
    g.footer().setHeight(0);
    return g;
}

Group& Report::addGroup(const QString& fieldName)
{
    // The name is captured by value, since the function is kept long after this call returns.
    return addGroup([fieldName](db::Dataset& ds) { return ds.field(fieldName).value(); });
}

void Report::setStandardFooter(bool on)
{
    auto& els = m_pageFooter.elements();
    // Removing the standard elements first lets this be called again without doubling them.
    std::erase_if(els, [](const std::unique_ptr<Element>& e) {
        return e->name == QLatin1String("lblPrintedAt") || e->name == QLatin1String("lblPageNumber")
            || e->name == QLatin1String("linFooter");
    });
    if (!on) {
        // The band keeps its height if the report's own elements remain in it, and gives up its
        // space otherwise.
        m_pageFooter.setHeight(els.empty() ? 0 : m_pageFooter.height());
        return;
    }
    QFont small = defaultFont();
    small.setPointSizeF(8);
    const QFont saved = m_pageFooter.font();
    m_pageFooter.setFont(small);
    // The texts reach down to 7 + 13 = 20, so 22 holds them; a taller footer keeps its height.
    m_pageFooter.setHeight(std::max<qreal>(m_pageFooter.height(), 22));
    const qreal w = contentWidth();
    m_pageFooter.addLine(QStringLiteral("linFooter"), 0, 4, w, 4, 0.5);
    m_pageFooter.addComputed(
        QStringLiteral("lblPrintedAt"), QRectF(0, 7, w / 2, 13), [](const RenderContext& ctx) {
            return tr("Printed at ") + QLocale().toString(ctx.printedAt, QLocale::ShortFormat);
        });
    m_pageFooter.addComputed(
        QStringLiteral("lblPageNumber"), QRectF(w / 2, 7, w / 2, 13),
        [](const RenderContext& ctx) { return tr("Page ") + QString::number(ctx.pageNumber); },
        Qt::AlignRight | Qt::AlignVCenter);
    m_pageFooter.setFont(saved);
}

// Fits the standard elements to the current paper, renders all pages at once and keeps them in
// m_pages as well as returning them. Going from Letter to A4 makes the content 17 points narrower.
// The fitting is done here, not in the renderer, so a RenderJob used directly takes the rectangles
// as they are.
Pages Report::render()
{
    // Elements laid out across the full width follow the paper chosen since they were added.
    if (Element* t = m_title.element(QStringLiteral("lblTitle")))
        t->rect.setWidth(contentWidth());
    const qreal w = contentWidth();
    if (Element* e = m_pageFooter.element(QStringLiteral("linFooter")))
        e->rect = QRectF(QPointF(0, e->rect.top()), QPointF(w, e->rect.top()));
    if (Element* e = m_pageFooter.element(QStringLiteral("lblPrintedAt")))
        e->rect.setWidth(w / 2);
    if (Element* e = m_pageFooter.element(QStringLiteral("lblPageNumber")))
        e->rect = QRectF(w / 2, e->rect.top(), w / 2, e->rect.height());
    struct Collect : PageSink {
        Pages pages;
        void addPage(Page page) override { pages.append(std::move(page)); }
    } collect;
    {
        RenderJob job(*this, collect);
        job.renderAll();
    }
    m_pages = std::move(collect.pages);
    return m_pages;
}

// Uses the same walk with no page sink, so hooks, groups and sums work as they do in print.
void Report::exportRows(RowSink& sink)
{
    Renderer renderer(*this, nullptr, &sink);
    while (renderer.renderPage()) { }
}

// Size in points. A wrapWidth of 0 or less means one unwrapped line; otherwise the text wraps at
// that width, in a rectangle tall enough not to limit it.
QSizeF Report::measure(const QFont& font, const QString& text, qreal wrapWidth)
{
    const QFontMetricsF fm(font, &measureDevice());
    if (wrapWidth <= 0)
        return QSizeF(fm.horizontalAdvance(text), fm.height());
    const QRectF r = fm.boundingRect(QRectF(0, 0, wrapWidth, 1e6), Qt::TextWordWrap, text);
    return r.size();
}

QFont Report::defaultFont()
{
    QFont f(QStringLiteral("Arial"));
    // The hint steers the choice of a substitute on systems without Arial.
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(9);
    return f;
}

} // namespace print
