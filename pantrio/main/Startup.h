#pragma once

class QString;
class TDataModulePantrio;

namespace ui {
class Application;
}

/** What the main window's creation and its show routine do that is not about widgets: the
 *  application object, the data modules and the screens' registration, the host-ini defaults
 *  and the scale factor. */
namespace pantrio::Startup {

/** The application object that owns the screens and data modules: the host's, or one made
 *  here (titled after the host program) when the host has none. */
ui::Application& Application();
/** Deletes the application object made by Application(), with every screen it owns (the
 *  library is being unloaded: their code goes with it). Nothing when the host brought its
 *  own, or the program is already ending. */
void ReleaseOwnApplication();

/** The main data module; null before the first click (or when there is no application). */
TDataModulePantrio* DataModule();

/** The show routine's data steps: makes the main data module on first use (a module whose
 *  connection was abandoned or failed is dropped and made afresh, so that a mended data
 *  location is used at once), then the lookup module and the screens' registration. Null
 *  when the database cannot be used: the module has told the user why. */
TDataModulePantrio* OpenDataModules(ui::Application& app);

/** The creation step of the main window: the host-ini defaults, then the scale factor from
 *  the window's pixels per inch (or the override, when one is set). */
void ApplyCreationDefaults(double windowPixelsPerInch);
/** Makes the creation step take this many pixels per inch instead of the window's (0 restores
 *  the window's); tests and a host that knows better. */
void OverridePixelsPerInch(double pixelsPerInch);

} // namespace pantrio::Startup
