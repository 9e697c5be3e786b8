#pragma once

#include <QObject>

class QWidget;

namespace ui {

/** Makes Enter act as Tab inside one window: the focus moves to the next control, check boxes
 *  and radio buttons included. Memos (plain and rich text edits), drop-down lists whose list
 *  is open, push and tool buttons and grids keep Enter's own meaning. Install one per window: `new
 * EnterAsTab(form)`. */
class EnterAsTab : public QObject {
    Q_OBJECT
public:
    explicit EnterAsTab(QWidget* window);

    /** True when Enter in `w` keeps its own meaning. */
    static bool keepsEnter(QWidget* w);
    /** A widget with this property set to true keeps Enter (a box that acts on Enter). */
    static constexpr const char* KeepsEnterProperty = "keepsEnter";

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
};

} // namespace ui
