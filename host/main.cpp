/*
 * Starts the host: it chooses the kind of application object, reads the command line, then either
 * does one batch job and exits or shows the main window and runs the event loop. Qt fixes its
 * platform when the object is made, so the options that affect this are looked up in the raw
 * arguments before the parser runs. isBatch() therefore has to agree with the options that main()
 * finishes without a window. Clicks, menu picks and the screenshot are timers set beforehand,
 * which fire once events are processed.
 */
#include "host/BrovaneWindow.h"
#include "host/Display.h"
#include "host/HostSchema.h"
#include "host/Installation.h"
#include "platform/db/Database.h"
#include "platform/db/EngineError.h"
#include "platform/db/Session.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCommandLineParser>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <memory>

namespace {

int createSample(const QString& folder)
{
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "brovane: cannot create %s\n", qPrintable(folder));
        return 1;
    }
    // Session and database are set up from the folder argument alone, without
    // configureConnection(), so making a sample does not change where the installation points.
    db::Session session;
    db::Database database(session, QStringLiteral("Brovane"));
    database.setFolder(QFileInfo(folder).absoluteFilePath());
    // The same file name as configureConnection() uses, so --use-database with this folder finds
    // the sample.
    database.setFileName(QStringLiteral("Brovane.db"));
    try {
        host::createSampleData(database);
    } catch (const db::EngineError& e) {
        std::fprintf(stderr, "brovane: %s\n", qPrintable(e.message()));
        return 1;
    }
    std::printf("brovane: sample database in %s\n", qPrintable(database.filePath()));
    return 0;
}

/** Triggers the action or presses the button named objectName in any window (for checks of the
 *  real window); "modal:accept" accepts the dialog or message box that is running modally. */
void clickObject(const QString& objectName)
{
    if (objectName == QLatin1String("modal:accept")) {
        // The cast gives null when nothing is modal or the modal widget is not a dialog, and the
        // request then does nothing. A message box is a QDialog too.
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->accept();
        return;
    }
    // The first match ends the search. Within a window an action is preferred to a button of the
    // same name.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* action = window->findChild<QAction*>(objectName)) {
            action->trigger();
            return;
        }
        if (auto* button = window->findChild<QAbstractButton*>(objectName)) {
            button->click();
            return;
        }
    }
    std::fprintf(stderr, "brovane: nothing named %s to click\n", qPrintable(objectName));
}

/** Grabs the whole screen into file after delayMs (for checks of the real window). */
void scheduleScreenshot(const QString& file, int delayMs, bool quitAfter)
{
    QTimer::singleShot(delayMs, qApp, [file, quitAfter] {
        if (QScreen* screen = QGuiApplication::primaryScreen())
            screen->grabWindow(0).save(file);
        // Asked for even when there was no screen to grab, so a scripted run still ends.
        if (quitAfter)
            QCoreApplication::exit(0);
    });
}

/** True when the command line asks only for work without windows (no display needed). */
bool isBatch(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        // Matching by prefix also catches the form with the value attached, such as
        // --create-sample=folder.
        if (arg.startsWith("--create-sample") || arg.startsWith("--use-database") || arg == "--help"
            || arg == "-h")
            return true;
    }
    return false;
}

/** True when the command line names Qt's platform itself (-platform name). */
bool namesPlatform(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        // Has to run before the application object is made, because Qt takes its own options out
        // of the arguments then.
        if (arg == "-platform" || arg == "--platform" || arg.startsWith("-platform="))
            return true;
    }
    return false;
}

/** The application object: without windows for batch work; otherwise on the display, or on a
 *  VNC session when asked. Null when the program is to stop. */
std::unique_ptr<QCoreApplication> makeApplication(int& argc, char* argv[])
{
    if (isBatch(argc, argv))
        return std::make_unique<QCoreApplication>(argc, argv);
    const host::display::VncOptions vnc = host::display::vncOptions(argc, argv);
    if (!vnc.error.isEmpty()) {
        std::fprintf(stderr, "brovane: %s\n", qPrintable(vnc.error));
        return nullptr;
    }
    using host::display::PlatformChoice;
    PlatformChoice choice = PlatformChoice::Desktop;
    // Tested first, so the choice is Vnc even when the environment or the command line names a
    // platform as well.
    if (vnc.enabled) {
        host::display::useVncPlatform(vnc);
        choice = PlatformChoice::Vnc;
    } else if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || namesPlatform(argc, argv)) {
        choice = PlatformChoice::Other;
    }
    // This call and displayReady() enclose the construction, so the special messages apply only
    // while the platform starts.
    host::display::adviseWhenNoDisplay(choice);
    // Qt keeps a reference to argc for the life of the object, which is why it is passed by
    // reference all the way from main().
    auto app = std::make_unique<QApplication>(argc, argv);
    host::display::displayReady();
    // Asks for the platform that really started, so VNC chosen through QT_QPA_PLATFORM gets the
    // filter too. The filter is a child of the application, which deletes it.
    if (QGuiApplication::platformName() == QLatin1String("vnc"))
        app->installEventFilter(new host::display::VncLoopback(app.get()));
    return app;
}

} // namespace

int main(int argc, char* argv[])
{
    // Declared before the window, and so destroyed after it: widgets must not outlive the
    // application object.
    const std::unique_ptr<QCoreApplication> application = makeApplication(argc, argv);
    if (!application)
        return 1;
    QCoreApplication& app = *application;
    QCoreApplication::setApplicationName(QStringLiteral("Brovane"));
    QCoreApplication::setOrganizationName(QStringLiteral("Brovane"));
    // Null for batch work, where the object is a plain QCoreApplication.
    if (auto* gui = qobject_cast<QGuiApplication*>(&app))
        gui->setApplicationDisplayName(QStringLiteral("Brovane"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Brovane, the host of the Pantrio module"));
    parser.addHelpOption();
    const QCommandLineOption createSampleOption(QStringLiteral("create-sample"),
        QStringLiteral("Make a sample database in <folder> and exit."), QStringLiteral("folder"));
    const QCommandLineOption useDatabaseOption(QStringLiteral("use-database"),
        QStringLiteral("Point the installation at the database in <folder> and exit."),
        QStringLiteral("folder"));
    const QCommandLineOption screenshotOption(QStringLiteral("screenshot"),
        QStringLiteral("Save a picture of the screen to <file> after a moment."),
        QStringLiteral("file"));
    const QCommandLineOption openOption(QStringLiteral("open-module"),
        QStringLiteral("Pick the Modules menu entry <caption> once the window is up."),
        QStringLiteral("caption"));
    const QCommandLineOption clickOption(QStringLiteral("click"),
        QStringLiteral("Trigger the action or button <name> of any window, one after another."),
        QStringLiteral("name"));
    const QCommandLineOption quitOption(
        QStringLiteral("quit-after-screenshot"), QStringLiteral("End after the screenshot."));
    // Read before the application object is made (they choose its platform); listed here for
    // --help and so that the parser accepts them.
    const QCommandLineOption vncOption(QStringLiteral("vnc"),
        QStringLiteral("Show the windows to a VNC viewer on this computer (127.0.0.1 only) "
                       "instead of a display; the port is printed."));
    const QCommandLineOption vncPortOption(QStringLiteral("vnc-port"),
        QStringLiteral("The VNC session's port (implies --vnc; a free one unless given)."),
        QStringLiteral("port"));
    const QCommandLineOption vncSizeOption(QStringLiteral("vnc-size"),
        QStringLiteral("The VNC screen's size, <width>x<height> (implies --vnc; 1280x800)."),
        QStringLiteral("size"));
    parser.addOptions({ createSampleOption, useDatabaseOption, screenshotOption, openOption,
        clickOption, quitOption, vncOption, vncPortOption, vncSizeOption });
    // For --help or an unknown option, process() ends the program itself and nothing below runs.
    parser.process(app);

    if (parser.isSet(createSampleOption))
        return createSample(parser.value(createSampleOption));
    if (parser.isSet(useDatabaseOption)) {
        if (!host::useDatabaseFolder(parser.value(useDatabaseOption))) {
            std::fprintf(stderr, "brovane: Error in Opening Brovane Key\n");
            return 1;
        }
        return 0;
    }

    host::ensureIniFile();
    host::BrovaneWindow window;
    window.openDatabase();
    window.loadPlugins();
    for (const QString& message : window.pluginMessages())
        std::fprintf(stderr, "brovane: %s\n", qPrintable(message));
    window.show();

    const QStringList clicks = parser.values(clickOption);
    for (int i = 0; i < clicks.size(); ++i) {
        const QString name = clicks[i];
        // Clicks fall at 1500 ms, 2500 ms and so on. Timers also fire in the event loop of a modal
        // dialog, so a later "modal:accept" can close a dialog that an earlier click opened. The
        // name is captured by value, as it is gone when the timer fires.
        QTimer::singleShot(1500 + 1000 * i, qApp, [name] { clickObject(name); });
    }
    // The picture comes two seconds after the last click: with two clicks, at 1500 and 2500 ms, it
    // is taken at 4500 ms. The quit option is read only here, so without --screenshot it has no
    // effect.
    if (parser.isSet(screenshotOption))
        scheduleScreenshot(parser.value(screenshotOption), 2500 + 1000 * int(clicks.size()),
            parser.isSet(quitOption));
    if (parser.isSet(openOption)) {
        const QString caption = parser.value(openOption);
        // At 500 ms this comes before the first click at 1500 ms, so clicks can reach what the
        // module opens. The caption must equal the action's text exactly, including an ampersand
        // that marks a shortcut. The window reference stays valid because exec() runs inside
        // main().
        QTimer::singleShot(500, &window, [&window, caption] {
            for (QAction* a : window.modulesMenu()->actions()) {
                if (a->text() == caption)
                    a->trigger();
            }
        });
    }
    return app.exec();
}
