#pragma once

#include <QObject>
#include <QtPlugin>

/** The plug-in library's root object. It only makes the library loadable as a Qt plug-in
 *  (its metadata names the entry class); the entry class registers itself when the library
 *  loads and the host creates it through the class registry. */
class PantrioPlugin : public QObject {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "com.brovane.PlugInModule" FILE "pantrio.json")
public:
    explicit PantrioPlugin(QObject* parent = nullptr);
};
