#pragma once

#include <exception>
#include <functional>

class QWidget;

namespace ui {

/** How a failed step's message is shown: in an error box, or in a plain box (no symbol), as
 *  long operations and the start-up show what stopped them. */
enum class ErrorBox { Error, Plain };

/** The boundary of one user action: runs the step and shows what it throws through the
 *  prompter. UserError: its message, then its control gets the focus (its tab page is brought
 *  to the front first; a FieldError finds the control linked to its field). SilentAbort:
 *  nothing. db::EngineError and any other std::exception: its text. Returns true when the
 *  step ended normally. `context` parents the message box and may be null. */
bool guarded(QWidget* context, const std::function<void()>& step, ErrorBox box = ErrorBox::Error);

/** Shows an exception as guarded() does (for handlers that catch themselves). */
void showException(QWidget* context, std::exception_ptr error, ErrorBox box = ErrorBox::Error);

/** Brings the tab pages holding `control` to the front and gives it the focus (selecting a
 *  line edit's text). */
void focusControl(QWidget* control);

} // namespace ui
