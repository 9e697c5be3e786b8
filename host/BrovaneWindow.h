#pragma once

#include "hostapi/Plgint.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <memory>

class QLabel;
class QMenu;
class QPluginLoader;

namespace db {
class Database;
class Session;
}

namespace host {

/** The host's main window "Brovane": its "Modules" menu receives the plug-ins' entries, and it
 *  offers the plug-ins the signed-on user (IHostInterface). It keeps the host tables of the
 *  shared database in shape. */
class BrovaneWindow : public QMainWindow, public IHostInterface {
    Q_OBJECT
    Q_INTERFACES(IHostInterface)
public:
    explicit BrovaneWindow(QWidget* parent = nullptr);
    ~BrovaneWindow() override;

    // IHostInterface
    void GetCurrentUserName(QString& userName) override;

    /** The operating system's name of the signed-on user. */
    static QString systemUserName();

    /** Loads every plug-in in folder (default: "plugins" beside the program) and gives each
     *  the window and the Modules menu. Returns the class names of the modules loaded. */
    QStringList loadPlugins(const QString& folder = QString());
    /** Opens the shared database named by the installation values and creates missing host
     *  tables; the status line says what happened. */
    void openDatabase();

    QMenu* modulesMenu() const { return m_modulesMenu; }
    QLabel* statusLabel() const { return m_status; }
    /** Messages from loading plug-ins (one line each). */
    const QStringList& pluginMessages() const { return m_pluginMessages; }

private:
    void showDatabaseOptions();
    void showAbout();

    QMenu* m_modulesMenu = nullptr;
    QLabel* m_status = nullptr;
    QStringList m_pluginMessages;
    std::unique_ptr<db::Session> m_session;
    std::unique_ptr<db::Database> m_database;
    QList<QPointer<QObject>> m_modules;
    QList<QPluginLoader*> m_loaders;
};

} // namespace host
