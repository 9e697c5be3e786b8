#include "pantrio/plugin/PantrioPlugin.h"

#include "hostapi/Plgint.h"
#include "pantrio/main/PantrioSystemForm.h"
#include "pantrio/main/Startup.h"

namespace {

/** Registers the entry class when the library is loaded and removes it when it is unloaded;
 *  the count makes only the first load register and only the last unload unregister. */
int g_loadCount = 0;

struct PantrioSystemRegistration {
    PantrioSystemRegistration()
    {
        if (g_loadCount++ == 0) {
            plgint::RegisterClass(TFormPantrioSystem::RegisteredName(),
                []() -> QObject* { return new TFormPantrioSystem; });
        }
    }
    ~PantrioSystemRegistration()
    {
        if (--g_loadCount == 0) {
            plgint::UnRegisterClass(TFormPantrioSystem::RegisteredName());
            // The screens' code goes with the library: they cannot outlive it.
            pantrio::Startup::ReleaseOwnApplication();
        }
    }
};
PantrioSystemRegistration g_registration;

} // namespace

PantrioPlugin::PantrioPlugin(QObject* parent)
    : QObject(parent)
{
    setProperty("entryClass", TFormPantrioSystem::RegisteredName());
}
