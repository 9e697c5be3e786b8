/*
 * Builds the main window, loads plug-in modules into its Modules menu and prepares the shared
 * database's host tables. The constructor only lays out widgets: the menu fills in loadPlugins,
 * and the status line stays blank until openDatabase, which runs again after the options dialog is
 * accepted. A loaded module is handed the window, through which it can ask for the signed-on user.
 * Refused plug-ins and engine errors become text in m_pluginMessages or the status line, and the
 * window stays usable.
 */
#include "host/BrovaneWindow.h"

#include "host/DatabaseOptionsDialog.h"
#include "host/HostSchema.h"
#include "host/Installation.h"
#include "platform/db/Database.h"
#include "platform/db/EngineError.h"
#include "platform/db/Session.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QJsonObject>
#include <QLabel>
#include <QLibrary>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPluginLoader>
#include <QStatusBar>
#include <QVBoxLayout>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <pwd.h>
#include <unistd.h>
#endif

namespace host {

BrovaneWindow::BrovaneWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("BrovaneMain"));
    setWindowTitle(tr("Brovane"));

    QMenu* file = menuBar()->addMenu(tr("&File"));
    QAction* options = file->addAction(tr("&Database Options..."));
    options->setObjectName(QStringLiteral("mnuDatabaseOptions"));
    connect(options, &QAction::triggered, this, &BrovaneWindow::showDatabaseOptions);
    file->addSeparator();
    QAction* exitAction = file->addAction(tr("E&xit"));
    connect(exitAction, &QAction::triggered, this, &QWidget::close);

    m_modulesMenu = menuBar()->addMenu(tr("&Modules"));
    m_modulesMenu->setObjectName(QStringLiteral("mnuModules"));

    QMenu* help = menuBar()->addMenu(tr("&Help"));
    QAction* about = help->addAction(tr("&About Brovane"));
    connect(about, &QAction::triggered, this, &BrovaneWindow::showAbout);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    auto* title = new QLabel(tr("<h2>Brovane</h2><p>Client intake, meal deliveries, billing, "
                                "receivables and payables.</p><p>The modules installed are in "
                                "the Modules menu.</p>"),
        central);
    title->setWordWrap(true);
    layout->addWidget(title);
    layout->addStretch();
    setCentralWidget(central);
    m_status = new QLabel(statusBar());
    m_status->setObjectName(QStringLiteral("lblStatus"));
    statusBar()->addWidget(m_status, 1);
    resize(720, 480);
}

BrovaneWindow::~BrovaneWindow()
{
    // Modules that did not become our windows' children are ours to delete, before their
    // libraries could go.
    for (const QPointer<QObject>& module : std::as_const(m_modules)) {
        // A QPointer turns null when its module is deleted elsewhere, so nothing is deleted twice.
        // A module with a parent is left to that parent.
        if (module && !module->parent())
            delete module.data();
    }
}

QString BrovaneWindow::systemUserName()
{
#ifdef Q_OS_WIN
    wchar_t name[256];
    // size goes in as the buffer's length and comes back counting the closing null, hence the -1
    // below: "ann" gives 4, and 3 characters are taken.
    DWORD size = 256;
    if (GetUserNameW(name, &size) && size > 0)
        return QString::fromWCharArray(name, int(size) - 1);
    return qEnvironmentVariable("USERNAME");
#else
    // The effective user counts here, not the one who logged in. Without a passwd entry the USER
    // variable is the fallback, which may be empty.
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
#endif
}

void BrovaneWindow::GetCurrentUserName(QString& userName) { userName = systemUserName(); }

QStringList BrovaneWindow::loadPlugins(const QString& folder)
{
    const QDir dir(folder.isEmpty()
            ? QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("plugins"))
            : folder);
    QStringList loaded;
    // The folder is read in name order, so modules are set up and listed in that order. A folder
    // that does not exist gives no entries.
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
        const QString path = dir.filePath(name);
        if (!QLibrary::isLibrary(path))
            continue;
        auto* loader = new QPluginLoader(path, this);
        // The class name comes from the metadata, which Qt reads without loading the library, so a
        // library without one is turned away before its code runs.
        const QString className = loader->metaData()
                                      .value(QStringLiteral("MetaData"))
                                      .toObject()
                                      .value(QStringLiteral("Description"))
                                      .toString();
        if (className.isEmpty()) {
            m_pluginMessages.append(tr("%1: not a Brovane module").arg(name));
            delete loader;
            continue;
        }
        if (!loader->load()) {
            m_pluginMessages.append(tr("%1: %2").arg(name, loader->errorString()));
            delete loader;
            continue;
        }
        const plgint::ClassFactory factory = plgint::FindClass(className);
        if (!factory) {
            m_pluginMessages.append(tr("%1: class %2 is not registered").arg(name, className));
            continue;
        }
        QObject* instance = factory();
        // A null instance is refused here as well: the cast gives null for null, and deleting null
        // does nothing.
        auto* module = qobject_cast<IPlugInModule*>(instance);
        if (!module) {
            m_pluginMessages.append(tr("%1: %2 is not a plug-in module").arg(name, className));
            delete instance;
            continue;
        }
        module->Init(this);
        module->SetMenu(*m_modulesMenu);
        m_modules.append(instance);
        m_loaders.append(loader);
        loaded.append(className);
    }
    // A module that added no entry leaves the menu empty too. On a second call the placeholder
    // itself keeps the menu from being empty, so it is not added twice.
    if (m_modulesMenu->isEmpty()) {
        QAction* none = m_modulesMenu->addAction(tr("(no modules installed)"));
        none->setEnabled(false);
    }
    return loaded;
}

void BrovaneWindow::openDatabase()
{
    // The old database was built on the old session, so it goes before the next line replaces that
    // session.
    m_database.reset();
    m_session = std::make_unique<db::Session>();
    m_session->name = QStringLiteral("BrovaneSession");
    m_database = std::make_unique<db::Database>(*m_session, QStringLiteral("BrovaneHost"));
    QString why;
    if (!configureConnection(*m_session, *m_database, &why)) {
        m_status->setText(tr("%1 Use File > Database Options.").arg(why));
        return;
    }
    try {
        createHostTables(*m_database);
        m_status->setText(tr("Database: %1").arg(QDir::toNativeSeparators(m_database->folder())));
    } catch (const db::EngineError& e) {
        // Only an EngineError ends here; the disconnect below is then still reached.
        m_status->setText(tr("The database could not be opened: %1").arg(e.message()));
    }
    // The connection is the plug-ins' business from here; the host needs it only to keep its
    // tables in shape.
    m_database->disconnect();
}

void BrovaneWindow::showDatabaseOptions()
{
    DatabaseOptionsDialog dialog(this);
    // The dialog has saved the values before it reports Accepted, so openDatabase runs with the
    // new ones; Cancel leaves the current session alone.
    if (dialog.exec() == QDialog::Accepted)
        openDatabase();
}

void BrovaneWindow::showAbout()
{
    QMessageBox::about(
        this, tr("About Brovane"), tr("Brovane\nA stand-in host for Brovane's modules."));
}

} // namespace host
