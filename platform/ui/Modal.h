#pragma once

#include <functional>

class QDialog;
class QWidget;

namespace ui {

/** Every modal dialog of the program is run through here instead of QDialog::exec(), so a test
 *  can drive it. Returns the dialog's result (QDialog::Accepted or Rejected). */
int execModal(QDialog& dialog);

/** Replaces how modal dialogs run (null restores exec()). The handler gets the dialog and
 *  returns its result. ScriptedModal installs one for tests. */
using ModalHandler = std::function<int(QDialog&)>;
void setModalHandler(ModalHandler handler);
/** True while a handler is installed (tests). */
bool hasModalHandler();

/** Shows a window that is not a dialog modally and returns once it is hidden, closed or
 *  destroyed: a nested event loop, as QDialog::exec() runs one. The window keeps the modality
 *  it was given (Qt::ApplicationModal when it has none). */
void runModalWindow(QWidget& window);

} // namespace ui
