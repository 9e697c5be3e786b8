/*
 * Answers questions about the items of a rendered page and replays them on a painter. The searches
 * go through the one item list from front to back, so their results keep drawing order; paint()
 * follows the same order, and later items cover earlier ones. Its coordinate system is set up
 * once, before the loop, so that items can be drawn in their own points.
 */
#include "platform/print/Page.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPen>

namespace print {

QStringList Page::texts() const
{
    QStringList out;
    for (const DrawItem& item : m_items)
        if (item.kind == DrawItem::Kind::Text)
            out.append(item.text);
    return out;
}

QList<DrawItem> Page::find(const QString& text) const
{
    QList<DrawItem> out;
    for (const DrawItem& item : m_items)
        if (item.kind == DrawItem::Kind::Text && item.text == text)
            out.append(item);
    return out;
}

QList<DrawItem> Page::itemsNamed(const QString& name) const
{
    QList<DrawItem> out;
    for (const DrawItem& item : m_items)
        if (item.name == name)
            out.append(item);
    return out;
}

void Page::paint(QPainter& painter, const QRectF& target) const
{
    // A page without a size would make the scale below divide by zero.
    if (m_size.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.translate(target.topLeft());
    painter.scale(target.width() / m_size.width(), target.height() / m_size.height());
    // Inside the scaled system one unit is one point; a font of P points must therefore be
    // P units tall, whatever the device's resolution.
    const qreal dpi = painter.device() ? painter.device()->logicalDpiY() : 72.0;
    // Qt turns points into units by the device's dpi: at 96 dpi a 12 point font would be 16 units
    // tall, so it is set to 12 * 72 / 96 = 9 points, which gives 12 units.
    const qreal fontScale = 72.0 / (dpi > 0 ? dpi : 72.0);
    for (const DrawItem& item : m_items) {
        switch (item.kind) {
        case DrawItem::Kind::Text: {
            QFont font = item.font;
            font.setPointSizeF(item.font.pointSizeF() * fontScale);
            painter.setFont(font);
            painter.setPen(item.color);
            painter.drawText(item.rect, item.flags, item.text);
            break;
        }
        case DrawItem::Kind::Line: {
            QPen pen(item.color, item.penWidth);
            // Qt's default square cap would lengthen the line by half the pen width at both ends.
            pen.setCapStyle(Qt::FlatCap);
            painter.setPen(pen);
            painter.drawLine(item.rect.topLeft(), item.rect.bottomRight());
            break;
        }
        case DrawItem::Kind::Box:
            painter.setPen(QPen(item.color, item.penWidth));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(item.rect);
            break;
        case DrawItem::Kind::Fill:
            painter.fillRect(item.rect, item.color);
            break;
        }
    }
    painter.restore();
}

} // namespace print
