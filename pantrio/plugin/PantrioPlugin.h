#pragma once

#include <QObject>
#include <QtPlugin>

/** The plug-in library's root object. It makes the library loadable as a Qt plug-in (its
 *  metadata, pantrio.json, names the entry class); the library's lifetime is this unit's.
 *
 *  The plug-in's life, from the host's first look to its last:
 *
 *  1. Loaded: the host (BrovaneWindow::loadPlugins) reads the metadata's "Description", the
 *     entry class's name "TFormPantrioSystem", and loads the library (QPluginLoader::load).
 *  2. Class registered: loading runs this unit's static registration, which registers the
 *     entry class's factory under that name in the host's class registry
 *     (plgint::RegisterClass; counted, so a second load registers nothing new).
 *  3. Created by name: the host finds the factory (plgint::FindClass) and makes one
 *     TFormPantrioSystem, the main window. Its constructor builds the actions, buttons, menus
 *     and status bar, offers its actions to the screens (pantrio::MainActions) through the
 *     application object (pantrio::Startup::Application(): the host's, or one made for the
 *     plug-in) and applies the host-ini defaults and the scale factor
 *     (pantrio::Startup::ApplyCreationDefaults). Nothing touches the database yet.
 *  4. Init(host): the main window keeps the host's window and its IHostInterface (the signed-on
 *     user's name), and becomes a window of the host's window.
 *  5. SetMenu(menu): the main window adds the entry "Pantrio" to the host's Modules menu.
 *  6. First click on "Pantrio" (TFormPantrioSystem::FormPantrioSystemShowModal): the data
 *     modules are opened (pantrio::Startup::OpenDataModules: the main data module connects to
 *     the database the installation values name, then the lookup module) and the screens are
 *     registered with the application object by their component names. A database that cannot
 *     be used ends the click with its message; the next click tries afresh, and later clicks
 *     reuse the open modules. Every click then makes a new dialer, takes the signed-on user
 *     from the host, sets the access rules, and opens the Today window when the user asked
 *     for it at start.
 *  7. Modal run: the main window runs modally to the host's window only, until it is closed;
 *     the screens it opens belong to the application object and stay (hidden) for the next
 *     run. Any error ends the run with a plain box, and the host goes on.
 *  8. Unload: the host deletes the main window (unless its window owns it) before the library
 *     goes; unloading runs this unit's static unregistration, which removes the class from the
 *     registry and, when the plug-in made its own application object, deletes that object with
 *     every screen and data module it owns (pantrio::Startup::ReleaseOwnApplication), since
 *     their code goes with the library. */
class PantrioPlugin : public QObject {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "com.brovane.PlugInModule" FILE "pantrio.json")
public:
    explicit PantrioPlugin(QObject* parent = nullptr);
};
