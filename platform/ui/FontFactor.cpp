/*
 * Keeps one process-wide scale factor and multiplies pixel sizes by it.
 */
#include "platform/ui/FontFactor.h"

#include <QWidget>
#include <cmath>

namespace ui {

namespace {
    double g_factor = 1.0;
}

double fontFactor() { return g_factor; }

// Zero, negative and NaN factors fall back to 1.
void setFontFactor(double factor) { g_factor = factor > 0 ? factor : 1.0; }

bool isScaled() { return g_factor != 1.0; }

int scaledRound(int value) { return int(std::lround(value * g_factor)); }

// At factor 1.25, 50 gives 62 here but 63 from scaledRound().
int scaledTrunc(int value) { return int(std::trunc(value * g_factor)); }

void setClientSize(QWidget* window, int width, int height) { window->resize(width, height); }

} // namespace ui
