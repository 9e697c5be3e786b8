/*
 * Tests how the host program keeps and uses its database settings. The tests store values, build
 * the options dialog or a connection from them, and read back what was written. All of them share
 * one registry store, so it is cleared before each test, and values must be stored before the
 * dialog that should show them is built. Other tests load a plug-in into the main window and run
 * the real executable, whose effect is read from the same store.
 */
#include "host/BrovaneWindow.h"
#include "host/DatabaseOptionsDialog.h"
#include "host/Installation.h"
#include "platform/db/Database.h"
#include "platform/db/Session.h"
#include "platform/os/Registry.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString reg(const char* subKey)
{
    // Reads the store directly instead of asking the dialog under test. Each setting has a sub-key
    // of its own and they all share the second argument, Brovane.
    return os::Registry::readString(
        QStringLiteral("\\Software\\DBIsam\\") + QLatin1String(subKey), QStringLiteral("Brovane"));
}

// The list names the settings these tests store or read back. A test that stores another one must
// add it here, or the value carries over into the tests after it.
void clearRegistry()
{
    for (const char* subKey :
        { "Mode", "Alias", "Server IP", "Connection", "Server Port", "Server User" })
        os::Registry::removeValue(QStringLiteral("\\Software\\DBIsam\\") + QLatin1String(subKey),
            QStringLiteral("Brovane"));
}

} // namespace

/** The stand-in host: installation values, the options dialog, plug-ins, the command line. */
class tst_Brovane : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls this before each data row as well, so the rows of one test do not see each
    // other's values.
    void init() { clearRegistry(); }
    // Runs after a failed test too. That matters because the reporter set in one test refers to a
    // list local to that test.
    void cleanup() { host::DatabaseOptionsDialog::setErrorReporter(nullptr); }

    void optionsDialogShowsAndWritesTheValues()
    {
        host::SetRegString(QStringLiteral("Mode"), QStringLiteral("C"));
        host::SetRegString(QStringLiteral("Alias"), QStringLiteral("brovane_db"));
        host::SetRegString(QStringLiteral("Server IP"), QStringLiteral("10.0.0.5"));
        host::SetRegString(QStringLiteral("Connection"), QStringLiteral("Internet"));
        host::DatabaseOptionsDialog dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Database Options"));
        QVERIFY(dialog.rbClientServer->isChecked());
        QCOMPARE(dialog.rbFileServer->text(), QStringLiteral("File Server"));
        QCOMPARE(dialog.rbClientServer->text(), QStringLiteral("Client-Server Engine"));
        QCOMPARE(dialog.editLocation->text(), QStringLiteral("brovane_db"));
        QCOMPARE(dialog.editServerIP->text(), QStringLiteral("10.0.0.5"));
        QCOMPARE(dialog.cboServerType->currentText(), QStringLiteral("Internet"));
        QStringList labels;
        for (QLabel* l : dialog.findChildren<QLabel*>())
            labels << l->text();
        for (const char* label : { "Database location:", "Server IP Address:", "ServerType:" })
            QVERIFY2(labels.contains(QLatin1String(label)), label);

        // The server address is left alone on purpose: the checks below expect it to survive the
        // change to file server mode. Entry 0 of the server type list must be stored as LAN.
        dialog.rbFileServer->setChecked(true);
        dialog.editLocation->setText(QStringLiteral("/srv/brovane"));
        dialog.cboServerType->setCurrentIndex(0);
        // The dialog is neither shown nor run with exec(). The click goes straight to the button,
        // and its handling has to set the result and write the values.
        QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(reg("Mode"), QStringLiteral("F"));
        QCOMPARE(reg("Alias"), QStringLiteral("/srv/brovane"));
        QCOMPARE(reg("Server IP"), QStringLiteral("10.0.0.5"));
        QCOMPARE(reg("Connection"), QStringLiteral("LAN"));
    }

    void optionsDialogSetsServerPortAndUser_data()
    {
        // The test asks isNull(), not isEmpty(): a null string stores nothing, while an empty one
        // that is not null would be stored.
        QTest::addColumn<QString>("storedPort"); // null: none stored
        QTest::addColumn<int>("shownPort");
        QTest::newRow("no-port-shows-the-default") << QString() << 12005;
        QTest::newRow("stored-port-shown") << "5432" << 5432;
        // The text starts with digits but must not be read as 54. Unless the whole text is a
        // number, the default 12005 is shown.
        QTest::newRow("damaged-port-shows-the-default") << "54x" << 12005;
    }

    void optionsDialogSetsServerPortAndUser()
    {
        QFETCH(QString, storedPort);
        QFETCH(int, shownPort);
        host::SetRegString(QStringLiteral("Mode"), QStringLiteral("C"));
        host::SetRegString(QStringLiteral("Alias"), QStringLiteral("brovane_db"));
        if (!storedPort.isNull())
            host::SetRegString(QStringLiteral("Server Port"), storedPort);
        host::DatabaseOptionsDialog dialog;
        QCOMPARE(dialog.spinServerPort->value(), shownPort);
        QVERIFY(dialog.spinServerPort->isEnabled());
        QVERIFY(dialog.editServerUser->isEnabled());
        // Each box has its caption tied to it.
        for (QWidget* box : { static_cast<QWidget*>(dialog.spinServerPort),
                 static_cast<QWidget*>(dialog.editServerUser) }) {
            bool labelled = false;
            // A caption counts only if the box is its buddy, the link Qt uses to move the focus
            // from a label's shortcut to its field. Standing next to the box is not enough.
            for (QLabel* l : dialog.findChildren<QLabel*>())
                labelled = labelled || l->buddy() == box;
            QVERIFY2(labelled, qPrintable(box->objectName()));
        }
        QVERIFY(dialog.lblTakesEffect->text().contains(QLatin1String("next opened")));
        dialog.spinServerPort->setValue(5433);
        // The blanks around the name must be dropped on saving: " kitchen " is stored as
        // "kitchen".
        dialog.editServerUser->setText(QStringLiteral(" kitchen "));
        QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(reg("Server Port"), QStringLiteral("5433"));
        QCOMPARE(reg("Server User"), QStringLiteral("kitchen"));

        // Follows the saved values to where they are used. A new session gets port and user
        // through configureConnection(), without the dialog's help.
        db::Session session;
        db::Database database(session, QStringLiteral("Brovane"));
        QString why;
        QVERIFY(host::configureConnection(session, database, &why));
        QCOMPARE(session.remotePort, 5433);
        QCOMPARE(session.remoteUser, QStringLiteral("kitchen"));

        // The dialog object still exists after OK, so it can also show that port and user are
        // disabled in file server mode.
        dialog.rbFileServer->setChecked(true);
        QVERIFY(!dialog.spinServerPort->isEnabled());
        QVERIFY(!dialog.editServerUser->isEnabled());
    }

    void serverAddressTakesOnlyDigitGroups()
    {
        host::DatabaseOptionsDialog dialog;
        dialog.rbClientServer->setChecked(true);
        dialog.editServerIP->clear();
        // Typed key by key, so the field judges each character as it comes. The fourth digit of
        // 1000 and the x are refused, which leaves 192.168.100.1.
        QTest::keyClicks(dialog.editServerIP, QStringLiteral("192.168.1000.x1"));
        QCOMPARE(dialog.editServerIP->text(), QStringLiteral("192.168.100.1"));
    }

    void keyThatCannotBeOpenedSaysSo()
    {
        const QString config
            = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        // The directory has to go first, since a file cannot be created under its name. With a
        // plain file in its place nothing can be made below that path, so opening the key fails.
        QDir(config + QStringLiteral("/DBIsam")).removeRecursively();
        QVERIFY(QDir().mkpath(config));
        QFile blocker(config + QStringLiteral("/DBIsam"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QStringList messages;
        host::DatabaseOptionsDialog::setErrorReporter(
            [&messages](QWidget*, const QString& text) { messages << text; });
        host::DatabaseOptionsDialog dialog;
        QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
        // Removed before the checks, because a failing QCOMPARE returns at once and the file left
        // behind would stop later tests from storing anything.
        QFile::remove(config + QStringLiteral("/DBIsam"));
        // The whole list is compared, so the failure must be reported exactly once although OK
        // saves several values.
        QCOMPARE(messages, QStringList { QStringLiteral("Error in Opening Brovane Key") });
        QVERIFY(dialog.result() != QDialog::Accepted);
    }

    void useDatabaseFolderPointsTheConnectionThere()
    {
        QTemporaryDir dir;
        // An empty folder is enough: neither this call nor configureConnection() may insist on a
        // database being in it.
        QVERIFY(host::useDatabaseFolder(dir.path()));
        QCOMPARE(reg("Mode"), QStringLiteral("F"));
        QCOMPARE(reg("Alias"), QDir::toNativeSeparators(dir.path()));
        db::Session session;
        db::Database database(session, QStringLiteral("Brovane"));
        QString why;
        QVERIFY2(host::configureConnection(session, database, &why), qPrintable(why));
        QCOMPARE(database.folder(), QDir::toNativeSeparators(dir.path()));
        QCOMPARE(session.type, db::Session::Type::Local);
    }

    void hostLoadsThePlugInIntoTheModulesMenu()
    {
        host::BrovaneWindow window;
        QCOMPARE(window.windowTitle(), QStringLiteral("Brovane"));
        const QStringList loaded = window.loadPlugins(QStringLiteral(PANTRIO_PLUGIN_DIR));
        QVERIFY2(loaded.contains(QStringLiteral("TFormPantrioSystem")),
            qPrintable(window.pluginMessages().join(QLatin1Char('\n'))));
        QStringList entries;
        for (QAction* a : window.modulesMenu()->actions())
            entries << a->text();
        // Comparing the whole list also shows that the plug-in adds one entry and that the menu
        // holds nothing else.
        QCOMPARE(entries, QStringList { QStringLiteral("Pantrio") });
        QString user;
        window.GetCurrentUserName(user);
        // Checked first, since two empty names would pass the comparison below.
        QVERIFY(!user.isEmpty());
        QCOMPARE(user, host::BrovaneWindow::systemUserName());
    }

    void hostWithoutDatabaseSaysWhereToSetIt()
    {
        host::BrovaneWindow window;
        // init() has removed the settings, so there is no database to open, and the status line
        // has to name the place to set one.
        window.openDatabase();
        QVERIFY(window.statusLabel()->text().contains(QStringLiteral("Database Options")));
    }

    void commandLineMakesSampleAndPointsAtIt()
    {
        QTemporaryDir dir;
        const QString sample = dir.filePath(QStringLiteral("sample"));
        // No environment is set, so the child inherits this one and writes to the store that reg()
        // reads.
        QProcess brovane;
        brovane.setProgram(QStringLiteral(BROVANE_EXECUTABLE));
        brovane.setArguments({ QStringLiteral("--create-sample"), sample });
        brovane.start();
        QVERIFY(brovane.waitForFinished(60000));
        QCOMPARE(brovane.exitCode(), 0);
        QVERIFY(QFileInfo::exists(sample + QStringLiteral("/Brovane.db")));

        // One QProcess can be started again once its earlier run has finished. This run needs the
        // folder made by the first.
        brovane.setArguments({ QStringLiteral("--use-database"), sample });
        brovane.start();
        QVERIFY(brovane.waitForFinished(60000));
        QCOMPARE(brovane.exitCode(), 0);
        QCOMPARE(reg("Mode"), QStringLiteral("F"));
        QCOMPARE(reg("Alias"), QDir::toNativeSeparators(sample));
    }
};

// Makes a QApplication, which the dialog and window tests need for their widgets.
QTEST_MAIN(tst_Brovane)
#include "tst_Brovane.moc"
