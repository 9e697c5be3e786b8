#include "platform/ui/Modal.h"

#include <QDialog>

namespace ui {

namespace {
    ModalHandler& handler()
    {
        static ModalHandler h;
        return h;
    }
}

int execModal(QDialog& dialog)
{
    if (handler())
        return handler()(dialog);
    return dialog.exec();
}

void setModalHandler(ModalHandler h) { handler() = std::move(h); }

bool hasModalHandler() { return bool(handler()); }

} // namespace ui
