/*
 * Builds a row holding OK and Cancel, places the buttons with stretches and appends the row to a
 * dialog's layout.
 */
#include "platform/ui/DialogButtons.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QPushButton>

namespace ui {

DialogButtons addOkCancel(QBoxLayout* layout, QWidget* dialog, ButtonsAt at)
{
    DialogButtons b;
    b.row = new QHBoxLayout;
    b.ok = new QPushButton(QCoreApplication::translate("ui::DialogButtons", "OK"), dialog);
    b.ok->setDefault(true);
    b.cancel
        = new QPushButton(QCoreApplication::translate("ui::DialogButtons", "Cancel"), dialog);
    // In a QDialog a focused push button takes Enter by default, which would press Cancel instead
    // of OK.
    b.cancel->setAutoDefault(false);
    b.row->addStretch(1);
    b.row->addWidget(b.ok);
    b.row->addWidget(b.cancel);
    if (at == ButtonsAt::Centre)
        b.row->addStretch(1);
    layout->addLayout(b.row);
    return b;
}

} // namespace ui
