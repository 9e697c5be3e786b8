#pragma once

#include <QObject>
#include <QtPlugin>

/** The plug-in library's root object. It makes the library loadable as a Qt plug-in (its
 *  metadata names the entry class); the library's lifetime is this unit's: loading it
 *  registers the entry class by name, and unloading it unregisters the class and closes the
 *  screens the plug-in's application object owns. */
class PantrioPlugin : public QObject {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "com.brovane.PlugInModule" FILE "pantrio.json")
public:
    explicit PantrioPlugin(QObject* parent = nullptr);
};
