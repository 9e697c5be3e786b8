/*
 * Writes a report as a table to a row sink, taking values instead of printed texts. columns()
 * names the columns and records where each one lies on the page; row() then turns one band
 * printing into cells, with valueOf() giving the value and columnOf() the place. The recorded
 * positions are the only link between the two, so columns() has to run first: without them row()
 * writes nothing.
 */
#include "platform/print/TableExport.h"

#include "platform/db/Dataset.h"
#include "platform/print/Report.h"
#include "platform/print/RowSink.h"

#include <algorithm>

namespace print {

namespace {

    bool isValueElement(const Element& e)
    {
        return e.kind != Element::Kind::Text && e.kind != Element::Kind::Line
            && e.kind != Element::Kind::Box;
    }

} // namespace

void TableExport::columns(Report& report, const RenderContext& ctx)
{
    Band& headings = report.columnHeaderBand();
    QList<Element*> texts;
    // The hook may change or hide headings, so it runs before they are read. A disabled band gives
    // none and leads to the fallback below.
    if (headings.isEnabled()) {
        headings.setPrintThis(true);
        if (headings.beforePrint)
            headings.beforePrint(headings, ctx);
        for (auto& e : headings.elements())
            if (e->kind == Element::Kind::Text && e->visible && !e->text.trimmed().isEmpty())
                texts.append(e.get());
    }
    if (texts.isEmpty()) {
        for (auto& e : report.detailBand().elements())
            if (e->exported && e->visible && isValueElement(*e))
                texts.append(e.get());
    }
    // Names and positions are both filled in this order, so an index means the same column in
    // each.
    std::stable_sort(texts.begin(), texts.end(),
        [](const Element* a, const Element* b) { return a->rect.left() < b->rect.left(); });
    QStringList names;
    m_columns.clear();
    for (const Element* e : texts) {
        QString name = e->kind == Element::Kind::Text ? e->text.simplified() : e->fieldName;
        if (name.isEmpty())
            name = e->name;
        names << name;
        m_columns.append({ e->rect.left(), e->rect.right() });
    }
    m_sink.columns(names);
}

// Picks the column that shares the most width with the element: with columns 0 to 100 and 110 to
// 200, an element from 90 to 180 overlaps them by 10 and 70 and goes to the second. Where nothing
// overlaps, a smaller gap or a nearer centre wins. Returns -1 only when there are no columns.
int TableExport::columnOf(const Element& e) const
{
    int best = -1;
    qreal bestOverlap = 0;
    qreal bestDistance = 0;
    for (int i = 0; i < m_columns.size(); ++i) {
        const auto [left, right] = m_columns.at(i);
        const qreal overlap = std::min(right, e.rect.right()) - std::max(left, e.rect.left());
        const qreal distance = std::abs((left + right) / 2 - e.rect.center().x());
        if (best < 0 || overlap > bestOverlap + 0.01
            || (bestOverlap <= 0 && overlap <= 0 && distance < bestDistance)) {
            best = i;
            bestOverlap = overlap;
            bestDistance = distance;
        }
    }
    return best;
}

// An invalid QVariant means no value, and row() then leaves the cell alone. Without rows a field
// returns before the dataset is touched.
QVariant TableExport::valueOf(Element& e, const RenderContext& ctx, bool hasRows)
{
    switch (e.kind) {
    case Element::Kind::Field: {
        if (!ctx.dataset || !hasRows)
            return QVariant();
        db::Field& f = ctx.dataset->field(e.fieldName);
        if (f.isNull())
            return QVariant();
        switch (f.type()) {
        case db::FieldType::Integer:
        case db::FieldType::SmallInt:
        case db::FieldType::AutoInc:
            return f.asLargeInt();
        case db::FieldType::Float:
        case db::FieldType::Currency:
            return f.asFloat();
        case db::FieldType::Date:
            return f.asDate();
        case db::FieldType::Boolean:
            return f.asBoolean();
        default:
            return f.asString();
        }
    }
    case Element::Kind::Computed:
        if (e.value)
            return e.value(ctx);
        return e.compute ? QVariant(e.compute(ctx)) : QVariant();
    case Element::Kind::Sum:
        return e.total;
    default:
        return QVariant();
    }
}

void TableExport::row(Band& band, const RenderContext& ctx, bool hasRows)
{
    if (m_columns.isEmpty())
        return;
    QVariantList cells;
    for (int i = 0; i < m_columns.size(); ++i)
        cells << QVariant();
    bool any = false;
    for (auto& e : band.elements()) {
        if (!e->visible || !e->exported || !isValueElement(*e))
            continue;
        const QVariant v = valueOf(*e, ctx, hasRows);
        // Empty texts are dropped so that they neither add a stray space to a shared cell nor make
        // a blank row count. A zero is a value and stays.
        if (!v.isValid() || v.isNull()
            || (v.typeId() == QMetaType::QString && v.toString().isEmpty()))
            continue;
        const int column = columnOf(*e);
        if (column < 0)
            continue;
        // Two elements over one column are joined as text: 12 and "kg" become "12 kg", no longer a
        // number.
        QVariant& cell = cells[column];
        if (cell.isValid() && !cell.isNull())
            cell = cell.toString() + QLatin1Char(' ') + v.toString();
        else
            cell = v;
        any = true;
    }
    if (any)
        m_sink.row(band.exportMark(), cells);
}

} // namespace print
