#pragma once

class QWidget;

namespace ui {

/** The screen scale factor (pixels per inch / 96), the one the whole program uses: set once
 *  at start-up (when the main window is created); 1 means no scaling. Window and column sizes
 *  are multiplied by it. */
double fontFactor();
void setFontFactor(double factor);
/** The factor for a display of that many pixels per inch: pixelsPerInch / 96. */
constexpr double fontFactorFor(double pixelsPerInch) { return pixelsPerInch / 96.0; }
/** True when the factor is not 1. */
bool isScaled();

/** round(value × factor), the rule for column widths and margins. */
int scaledRound(int value);
/** trunc(value × factor), the rule for edit screens' client sizes. */
int scaledTrunc(int value);

/** Sets the size of the window's client area (the widget's own size: Qt frames sit outside). */
void setClientSize(QWidget* window, int width, int height);

} // namespace ui
