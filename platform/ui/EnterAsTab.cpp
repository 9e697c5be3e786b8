#include "platform/ui/EnterAsTab.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>

namespace ui {

EnterAsTab::EnterAsTab(QWidget* window)
    : QObject(window)
    , m_window(window)
{
    // The window must see the key before the focused control does, wherever it is.
    qApp->installEventFilter(this);
}

bool EnterAsTab::keepsEnter(QWidget* w)
{
    if (qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w))
        return true;
    if (w->property(KeepsEnterProperty).toBool())
        return true;
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return combo->view() && combo->view()->isVisible();
    // Buttons that do something keep Enter to press them; check boxes and radio buttons are
    // fields, and Enter moves on from them as from a line edit.
    if (qobject_cast<QPushButton*>(w) || qobject_cast<QToolButton*>(w)
        || qobject_cast<QAbstractItemView*>(w))
        return true;
    return false;
}

bool EnterAsTab::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || w != QApplication::focusWidget() || !m_window->isAncestorOf(w) || keepsEnter(w))
        return false;
    // A line edit inside a spin box or an editable combo: judge by the outer control.
    for (QWidget* p = w->parentWidget(); p && p != m_window; p = p->parentWidget())
        if (keepsEnter(p))
            return false;
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(w, &tab);
    return true;
}

} // namespace ui
