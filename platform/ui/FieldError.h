#pragma once

#include "platform/base/FieldError.h"
#include "platform/ui/Errors.h"

namespace ui {

using base::FieldError;

} // namespace ui
