/*
 * Runs a step and turns what it throws into a message and, where the error leads to a control, a
 * change of focus. guarded() catches and passes the exception on to showException(), which
 * rethrows it to sort it by type. The focus moves through focusControl() once the prompter has
 * returned.
 */
#include "platform/ui/Guard.h"

#include "platform/db/EngineError.h"
#include "platform/ui/DataLinks.h"
#include "platform/ui/Errors.h"
#include "platform/ui/FieldError.h"
#include "platform/ui/Prompter.h"

#include <QAbstractSpinBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabWidget>

namespace ui {

void focusControl(QWidget* control)
{
    if (!control)
        return;
    // Climbs towards the window, so nested pages all come to the front. A QTabWidget keeps its
    // pages in an inner stack; going through the tab widget moves its tab bar along.
    for (QWidget* w = control; w && !w->isWindow(); w = w->parentWidget()) {
        QWidget* parent = w->parentWidget();
        if (auto* stack = qobject_cast<QStackedWidget*>(parent)) {
            if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
                tabs->setCurrentWidget(w);
            else
                stack->setCurrentWidget(w);
        }
    }
    control->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->selectAll();
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(control))
        spin->selectAll();
}

void showException(QWidget* context, std::exception_ptr error, ErrorBox box)
{
    Prompter& prompter = Prompter::current();
    const auto show = [&prompter, context, box](const QString& text) {
        if (box == ErrorBox::Plain)
            prompter.message(text, context);
        else
            prompter.error(text, context);
    };
    try {
        // Needs a non-null pointer. The first matching handler wins, so the general ones stand
        // last.
        std::rethrow_exception(error);
    } catch (const FieldError& e) {
        show(e.message());
        QWidget* focus = qobject_cast<QWidget*>(e.focus());
        // A control the error carries itself wins over the one linked to its field.
        if (!focus && e.dataset())
            focus = FieldLink::controlFor(e.dataset(), e.fieldName());
        focusControl(focus);
    } catch (const UserError& e) {
        show(e.message());
        focusControl(qobject_cast<QWidget*>(e.focus()));
    } catch (const SilentAbort&) {
    } catch (const db::EngineError& e) {
        show(e.message());
    } catch (const std::exception& e) {
        show(QString::fromUtf8(e.what()));
    } catch (...) {
        show(QCoreApplication::translate("ui", "Unexpected error"));
    }
}

bool guarded(QWidget* context, const std::function<void()>& step, ErrorBox box)
{
    try {
        step();
        return true;
    } catch (...) {
        // A SilentAbort shows nothing but still gives false, so the caller knows the step was cut
        // short.
        showException(context, std::current_exception(), box);
        return false;
    }
}

} // namespace ui
