#pragma once

class QBoxLayout;
class QHBoxLayout;
class QPushButton;
class QWidget;

namespace ui {

/** A dialog's OK and Cancel buttons in a row of their own under its controls. */
struct DialogButtons {
    QHBoxLayout* row = nullptr; // further buttons go in here
    QPushButton* ok = nullptr; // the default button: Enter anywhere in the dialog presses it
    QPushButton* cancel = nullptr; // never takes Enter
};

enum class ButtonsAt { Right, Centre };

/** Adds the row to layout, the buttons at its right end (or in its middle), parented to
 *  dialog. The caller connects them. */
DialogButtons addOkCancel(QBoxLayout* layout, QWidget* dialog, ButtonsAt at = ButtonsAt::Right);

} // namespace ui
