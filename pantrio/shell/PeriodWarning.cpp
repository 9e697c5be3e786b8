/*
 * Wraps the prompter's warning box in a callback, so that code judging a period can ask the user
 * without knowing about widgets.
 */
#include "pantrio/shell/PeriodWarning.h"

#include "platform/ui/Prompter.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

namespace pantrio {

PeriodAsk PeriodWarningBox(QWidget* parent)
{
    // QPointer turns null when the widget is destroyed, so no dangling parent is passed.
    return [owner = QPointer<QWidget>(parent)](const QString& message) {
        return ui::Prompter::current().ask(
                   QCoreApplication::translate("FiscalPeriodInv", "Warning"), message,
                   ui::Prompter::Icon::Warning, ui::Prompter::Buttons::OkCancel,
                   ui::Prompter::Answer::Cancel, owner.data())
            == ui::Prompter::Answer::Ok;
    };
}

} // namespace pantrio
