#pragma once

// The screens name the errors of the widget-free base as their own.

#include "platform/base/Errors.h"

namespace ui {

using base::SilentAbort;
using base::UserError;

} // namespace ui
