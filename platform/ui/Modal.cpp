/*
 * Runs dialogs and plain windows modally. A dialog goes to the installed handler if there is one,
 * else to its own exec(); a plain window gets a nested event loop that ends when it hides or is
 * destroyed.
 */
#include "platform/ui/Modal.h"

#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>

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

namespace {

    /** Ends the loop when the window it watches hides (closing hides it too). */
    class EndOnHide : public QObject {
    public:
        EndOnHide(QWidget& window, QEventLoop& loop)
            : m_loop(loop)
        {
            window.installEventFilter(this);
        }

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Hide)
                m_loop.quit();
            return QObject::eventFilter(watched, event);
        }

    private:
        QEventLoop& m_loop;
    };

} // namespace

void runModalWindow(QWidget& window)
{
    if (window.windowModality() == Qt::NonModal)
        window.setWindowModality(Qt::ApplicationModal);
    // The window may be deleted while the loop runs. This pointer turns null then, so the filter
    // is taken off only a living window.
    QPointer<QWidget> watched(&window);
    QEventLoop loop;
    EndOnHide endOnHide(window, loop);
    QObject::connect(&window, &QObject::destroyed, &loop, &QEventLoop::quit);
    window.show();
    window.raise();
    window.activateWindow();
    // A window already hidden again by now would send no further Hide, and the loop would not end.
    if (window.isVisible())
        loop.exec(QEventLoop::DialogExec);
    if (watched)
        watched->removeEventFilter(&endOnHide);
}

} // namespace ui
