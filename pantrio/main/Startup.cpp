#include "pantrio/main/Startup.h"

#include "pantrio/data/DataModulePantrio.h"
#include "pantrio/data/LookUpsDataInv.h"
#include "pantrio/main/HelpPages.h"
#include "pantrio/main/Screens.h"
#include "pantrio/rights/ServerRights.h"
#include "pantrio/rights/UserRights.h"
#include "pantrio/shell/Components.h"
#include "pantrio/shell/Connection.h"
#include "pantrio/shell/HostIni.h"
#include "platform/os/Trace.h"
#include "platform/ui/Application.h"
#include "platform/ui/FontFactor.h"
#include "platform/ui/Prompter.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

namespace pantrio::Startup {

namespace {

    /** The application object made here (null when the host brought its own). */
    QPointer<ui::Application> g_ownApplication;

    double g_pixelsPerInchOverride = 0;

    QString tr(const char* text) { return QCoreApplication::translate("TFormPantrioSystem", text); }

} // namespace

ui::Application& Application()
{
    if (ui::Application* app = ui::Application::instance())
        return *app;
    auto* app = new ui::Application;
    const QString hostTitle = QGuiApplication::applicationDisplayName();
    app->setTitle(hostTitle.isEmpty() ? QStringLiteral("Brovane") : hostTitle);
    app->setHelpHandler(&HelpPages::Show);
    app->setHelpFile(Help::File);
    HelpPages::RegisterWindowTopics(*app);
    g_ownApplication = app;
    return *app;
}

void ReleaseOwnApplication()
{
    if (g_ownApplication && QCoreApplication::instance())
        delete g_ownApplication.data();
}

TDataModulePantrio* DataModule()
{
    ui::Application* app = ui::Application::instance();
    return app ? app->findChild<TDataModulePantrio*>(QString(), Qt::FindDirectChildrenOnly)
               : nullptr;
}

namespace {

    /** Closes every screen the application owns, as the user would (an edit screen with
     *  changes asks first). False when one stays open. */
    bool closeScreens(ui::Application& app)
    {
        bool allClosed = true;
        for (QWidget* screen : app.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (screen->isVisible() && !screen->close())
                allClosed = false;
        }
        return allClosed;
    }

    /** Releases the screens, the lookup module and the data module, in that order, so that
     *  no cursor outlives its connection. */
    void releaseDataModules(ui::Application& app, TDataModulePantrio* dm)
    {
        qDeleteAll(app.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
        delete app.findChild<TdmLookUpsInv*>(QString(), Qt::FindDirectChildrenOnly);
        delete dm;
    }

    /** The roles' rows, and in client-server mode the server's privileges on the tables the
     *  start-up may just have made or restructured. */
    void prepareRights(db::Database& db)
    {
        try {
            Rights::seedRoles(db);
            Rights::ServerRights::refreshPrivileges(db);
        } catch (const std::exception& e) {
            // A user whose server role may not write them (a clerk on a database whose rows
            // are there already, or not yet made by its owner) works on the rights as they
            // stand: the rules take the roles from the program, and the server keeps its own.
            os::trace(QStringLiteral("Rights not prepared: %1").arg(QString::fromUtf8(e.what())));
        }
    }

} // namespace

TDataModulePantrio* OpenDataModules(ui::Application& app)
{
    os::trace(QStringLiteral("About to create the DataModulePantrio..."));
    TDataModulePantrio* dm = DataModule();
    if (dm && dm->IsUsable() && dm->ConnectionSettingsUsed != ConnectionSettings()) {
        // The database options changed since the module connected: they take effect now,
        // once the screens on the old database are closed.
        if (!closeScreens(app)) {
            ui::Prompter::current().information(
                tr("The database options have changed. Close the open Pantrio screens and "
                   "open Pantrio again to use them."));
        } else {
            os::trace(QStringLiteral("Database options changed: connecting afresh"));
            releaseDataModules(app, dm);
            dm = nullptr;
        }
    }
    if (dm && !dm->IsUsable()) {
        // An earlier click found no usable database; look again (and tell again) rather than
        // run on a module without one. Such a module never got a lookup module or screens.
        delete dm;
        dm = nullptr;
    }
    if (!dm) {
        dm = new TDataModulePantrio(&app);
        if (dm->CreationCompleted())
            prepareRights(*dm->Brovane);
    }
    if (!dm->IsUsable())
        return nullptr;
    if (!app.findChild<TdmLookUpsInv*>(QString(), Qt::FindDirectChildrenOnly)) {
        auto* lookups = new TdmLookUpsInv(*dm->Brovane, &app);
        RegisterScreens(app, *dm, *lookups);
    }
    return dm;
}

void ApplyCreationDefaults(double windowPixelsPerInch)
{
    ApplyHostIniDefaults();
    const double dpi = g_pixelsPerInchOverride > 0 ? g_pixelsPerInchOverride : windowPixelsPerInch;
    ui::setFontFactor(ui::fontFactorFor(dpi));
}

void OverridePixelsPerInch(double pixelsPerInch) { g_pixelsPerInchOverride = pixelsPerInch; }

} // namespace pantrio::Startup
