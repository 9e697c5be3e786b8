#include "pantrio/plugin/PantrioPlugin.h"

#include "pantrio/main/PantrioSystemForm.h"

PantrioPlugin::PantrioPlugin(QObject* parent)
    : QObject(parent)
{
    // Refers to the main window's unit so that the linker keeps it, and with it the
    // registration that runs when the library is loaded.
    setProperty("entryClass", TFormPantrioSystem::RegisteredName());
    setProperty("fontFactor", TFormPantrioSystem::CalculateFontFactor(96.0));
}
