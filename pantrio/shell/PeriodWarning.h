#pragma once

#include "pantrio/shell/FiscalPeriod.h"

class QWidget;

namespace pantrio {

/** The screens' answer to a period outside the expected range: a box captioned "Warning" with
 *  OK and Cancel (Cancel the default) over `parent`, through the prompter; OK goes on. */
PeriodAsk PeriodWarningBox(QWidget* parent);

} // namespace pantrio
