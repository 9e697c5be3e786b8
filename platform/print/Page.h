#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

class QPainter;

namespace print {

/** One thing drawn on a rendered page. Positions and sizes are in points (1/72 inch) from the
 *  page's top left corner; font sizes are in points too. */
struct DrawItem {
    enum class Kind { Text, Line, Box, Fill };
    Kind kind = Kind::Text;
    QRectF rect; // Line: from rect.topLeft() to rect.bottomRight()
    QString text;
    QFont font;
    int flags = 0; // Qt::AlignmentFlag | Qt::TextFlag for text
    qreal penWidth = 0.5; // lines and boxes, in points
    QColor color = Qt::black;
    QString name; // the report element it came from, empty for the engine's own
};

/** A rendered page: what to draw where. Painting replays the items on any device (screen,
 *  printer, PDF); tests read the texts and positions back. */
class Page {
public:
    Page() = default;
    explicit Page(QSizeF size)
        : m_size(size)
    {
    }

    /** Paper size in points. */
    QSizeF size() const { return m_size; }
    const QList<DrawItem>& items() const { return m_items; }
    void add(DrawItem item) { m_items.append(std::move(item)); }

    /** The texts in drawing order. */
    QStringList texts() const;
    /** The text items whose text equals `text` (all of them, in drawing order). */
    QList<DrawItem> find(const QString& text) const;
    /** The text items drawn from the report element called `name`. */
    QList<DrawItem> itemsNamed(const QString& name) const;
    bool contains(const QString& text) const { return !find(text).isEmpty(); }

    /** Draws the page scaled into `target` (device coordinates of the painter), keeping the
     *  page's proportions as given by target. Fonts are scaled with the page. */
    void paint(QPainter& painter, const QRectF& target) const;

private:
    QSizeF m_size;
    QList<DrawItem> m_items;
};

using Pages = QList<Page>;

} // namespace print
