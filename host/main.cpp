#include "host/BrovaneWindow.h"
#include "host/HostSchema.h"
#include "host/Installation.h"
#include "platform/db/Database.h"
#include "platform/db/EngineError.h"
#include "platform/db/Session.h"

#include <QAction>
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QScreen>
#include <QTimer>

#include <cstdio>

namespace {

int createSample(const QString& folder)
{
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "brovane: cannot create %s\n", qPrintable(folder));
        return 1;
    }
    db::Session session;
    db::Database database(session, QStringLiteral("Brovane"));
    database.setFolder(QFileInfo(folder).absoluteFilePath());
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

/** Grabs the whole screen into file after delayMs (for checks of the real window). */
void scheduleScreenshot(const QString& file, int delayMs, bool quitAfter)
{
    QTimer::singleShot(delayMs, qApp, [file, quitAfter] {
        if (QScreen* screen = QGuiApplication::primaryScreen())
            screen->grabWindow(0).save(file);
        if (quitAfter)
            QCoreApplication::exit(0);
    });
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brovane"));
    QApplication::setApplicationDisplayName(QStringLiteral("Brovane"));
    QApplication::setOrganizationName(QStringLiteral("Brovane"));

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
    const QCommandLineOption quitOption(QStringLiteral("quit-after-screenshot"),
        QStringLiteral("End after the screenshot."));
    parser.addOptions({ createSampleOption, useDatabaseOption, screenshotOption, openOption,
                        quitOption });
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

    if (parser.isSet(screenshotOption))
        scheduleScreenshot(parser.value(screenshotOption), 2500, parser.isSet(quitOption));
    if (parser.isSet(openOption)) {
        const QString caption = parser.value(openOption);
        QTimer::singleShot(500, &window, [&window, caption] {
            for (QAction* a : window.modulesMenu()->actions()) {
                if (a->text() == caption)
                    a->trigger();
            }
        });
    }
    return app.exec();
}
