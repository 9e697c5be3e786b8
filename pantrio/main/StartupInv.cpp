/*
 * Finds or makes the application object and brings up the data modules as its direct children. No
 * pointer to a module is kept here: DataModule() and OpenDataModules look among those children
 * each time, so a module is found only while the application object owns it. OpenDataModules works
 * in the order data module, lookup module, registration of the screens, and stops with null after
 * the first step when the database is not usable. The only state of its own is the application
 * object made here and the override of the pixels per inch.
 */
#include "pantrio/main/StartupInv.h"

#include "pantrio/data/DataModulePantrio.h"
#include "pantrio/data/LookUpsDataInv.h"
#include "pantrio/main/ScreensInv.h"
#include "pantrio/shell/ComponentsInv.h"
#include "pantrio/shell/HostIniInv.h"
#include "platform/os/Trace.h"
#include "platform/ui/Application.h"
#include "platform/ui/FontFactor.h"
#include "platform/ui/Prompter.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QUrl>

namespace pantrio::Startup {

namespace {

    /** The application object made here (null when the host brought its own). */
    QPointer<ui::Application> g_ownApplication;

    double g_pixelsPerInchOverride = 0;

    QString tr(const char* text) { return QCoreApplication::translate("TFormPantrioSystem", text); }

    /** Opens the help file, or says clearly that it is not there or cannot be shown. */
    void showHelpFile(const QString& helpFile, int topic)
    {
        QString path = helpFile;
        // A relative name is taken from the program's own directory, so the current working
        // directory has no say in which file is opened.
        if (QFileInfo(path).isRelative())
            path = QDir(QCoreApplication::applicationDirPath()).filePath(helpFile);
        const QString shown = QDir::toNativeSeparators(path);
        if (!QFileInfo::exists(path)) {
            ui::Prompter::current().error(tr("The help file %1 cannot be found.").arg(shown));
            return;
        }
        os::trace(QStringLiteral("Help %1 topic %2").arg(path).arg(topic));
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
            ui::Prompter::current().error(
                tr("No program is set up to show the help file %1.").arg(shown));
    }

} // namespace

ui::Application& Application()
{
    if (ui::Application* app = ui::Application::instance())
        return *app;
    auto* app = new ui::Application;
    const QString hostTitle = QGuiApplication::applicationDisplayName();
    app->setTitle(hostTitle.isEmpty() ? QStringLiteral("Brovane") : hostTitle);
    app->setHelpHandler(&showHelpFile);
    app->setHelpFile(Help::File);
    // Set only on this path, so ReleaseOwnApplication has nothing to delete when an instance was
    // already there.
    g_ownApplication = app;
    return *app;
}

void ReleaseOwnApplication()
{
    // The QPointer turns null by itself when the object is deleted elsewhere, which rules out a
    // second delete.
    if (g_ownApplication && QCoreApplication::instance())
        delete g_ownApplication.data();
}

TDataModulePantrio* DataModule()
{
    ui::Application* app = ui::Application::instance();
    return app ? app->findChild<TDataModulePantrio*>(QString(), Qt::FindDirectChildrenOnly)
               : nullptr;
}

TDataModulePantrio* OpenDataModules(ui::Application& app)
{
    os::trace(QStringLiteral("About to create the DataModulePantrio..."));
    TDataModulePantrio* dm = DataModule();
    if (dm && !dm->IsUsable()) {
        // An earlier click found no usable database; look again (and tell again) rather than
        // run on a module without one. Such a module never got a lookup module or screens.
        delete dm;
        dm = nullptr;
    }
    if (!dm)
        dm = new TDataModulePantrio(&app);
    if (!dm->IsUsable())
        return nullptr;
    // The lookup module also marks that the screens are registered: a later call finds it among
    // the children and skips both steps. The registration takes references to both modules, so it
    // comes after they exist.
    if (!app.findChild<TdmLookUpsInv*>(QString(), Qt::FindDirectChildrenOnly)) {
        auto* lookups = new TdmLookUpsInv(*dm->Brovane, &app);
        RegisterScreens(app, *dm, *lookups);
    }
    return dm;
}

void ApplyCreationDefaults(double windowPixelsPerInch)
{
    ApplyHostIniDefaults();
    // An override of 144 wins over a window's 96; with 0 or a negative override the window's 96 is
    // used.
    const double dpi = g_pixelsPerInchOverride > 0 ? g_pixelsPerInchOverride : windowPixelsPerInch;
    ui::setFontFactor(ui::fontFactorFor(dpi));
}

void OverridePixelsPerInch(double pixelsPerInch) { g_pixelsPerInchOverride = pixelsPerInch; }

} // namespace pantrio::Startup
