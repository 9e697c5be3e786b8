/*
 * Tests how the stored installation values decide where the shared database is. A test writes
 * values with setValue(), lets SessionPantrioStartup() fill a session and BrovaneBeforeConnect() a
 * database, and checks their fields and the messages that a ScriptedPrompter caught. The mode
 * passes from the first call to the second in cMode, but the second reads it afresh. The values
 * outlive a test, so init() removes them before the next one. The last tests cover
 * ApplyHostIniDefaults(), which fills in a folder in an ini file.
 */
#include "pantrio/shell/Connection.h"
#include "pantrio/shell/HostIni.h"
#include "platform/db/Database.h"
#include "platform/db/Session.h"
#include "platform/os/IniFile.h"
#include "platform/os/Registry.h"
#include "platform/os/Shell.h"
#include "platform/ui/ScriptedPrompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// init() clears the values under these subkeys and settingsTextFollowsEveryConnectionValue()
// changes them one by one. A connection value left out of this list would carry over from test to
// test and go unchecked there.
const QStringList SubKeys = { QStringLiteral("Mode"), QStringLiteral("Alias"),
    QStringLiteral("Server IP"), QStringLiteral("Connection"), QStringLiteral("Server User"),
    QStringLiteral("Server Port") };

// A failed QVERIFY returns only from this helper: the test is marked as failed, but the calling
// function runs on.
void setValue(const QString& subKey, const QString& valueName, const QString& value)
{
    QVERIFY(os::Registry::writeString(
        QStringLiteral("\\Software\\DBIsam\\") + subKey, valueName, value));
}

const QString NotDefined = QStringLiteral(
    "The Brovane database has not been defined. The application can not continue. Brovane will "
    "now terminate...");

} // namespace

/** Where the shared database is: the installation values, their fallbacks and the messages. */
class tst_Connection : public QObject {
    Q_OBJECT
private slots:
    // The store is kept outside the process, so values of an earlier test or run would still be
    // there. Both spellings of the name are removed, since the alias may stand under either;
    // whether there was a value to remove does not matter.
    void init()
    {
        for (const QString& subKey : SubKeys) {
            for (const char* name : { "Brovane", "Bro Vane" })
                os::Registry::removeValue(
                    QStringLiteral("\\Software\\DBIsam\\") + subKey, QLatin1String(name));
        }
    }

    void getRegStringReadsTheValueOrNothing()
    {
        QCOMPARE(
            pantrio::GetRegString(QStringLiteral("Mode"), QStringLiteral("Brovane")), QString());
        setValue(QStringLiteral("Mode"), QStringLiteral("Brovane"), QStringLiteral("F"));
        QCOMPARE(pantrio::GetRegString(QStringLiteral("Mode"), QStringLiteral("Brovane")),
            QStringLiteral("F"));
        setValue(QStringLiteral("Alias"), QStringLiteral("Bro Vane"), QStringLiteral("/srv/b"));
        QCOMPARE(pantrio::DBIsamAlias(QStringLiteral("Bro Vane")), QStringLiteral("/srv/b"));
        // DBIsamAlias() reads just the name it is given. The step from Brovane to Bro Vane is made
        // in BrovaneBeforeConnect(), not here.
        QCOMPARE(pantrio::DBIsamAlias(QStringLiteral("Brovane")), QString());
    }

    void sessionMode_data()
    {
        QTest::addColumn<QString>("mode"); // "<none>": no value at all
        QTest::addColumn<QString>("connection");
        QTest::addColumn<bool>("remote");
        QTest::addColumn<bool>("internet");
        QTest::newRow("mode-missing") << "<none>"
                                      << "" << false << false;
        QTest::newRow("mode-F") << "F"
                                << "" << false << false;
        // Both values are compared by case. A small c is not client-server, and the connection
        // then counts for nothing, even when it says Internet. In mode C the session is remote in
        // any case, and only the exact word Internet sets that kind of connection.
        QTest::newRow("mode-lower-case-c") << "c"
                                           << "Internet" << false << false;
        QTest::newRow("mode-C-lan") << "C"
                                    << "LAN" << true << false;
        QTest::newRow("mode-C-internet") << "C"
                                         << "Internet" << true << true;
        QTest::newRow("mode-C-lower-case-internet") << "C"
                                                    << "internet" << true << false;
        QTest::newRow("mode-C-no-connection") << "C"
                                              << "" << true << false;
    }

    void sessionMode()
    {
        QFETCH(QString, mode);
        QFETCH(QString, connection);
        QFETCH(bool, remote);
        QFETCH(bool, internet);
        if (mode != QLatin1String("<none>"))
            setValue(QStringLiteral("Mode"), QStringLiteral("Brovane"), mode);
        if (!connection.isEmpty())
            setValue(QStringLiteral("Connection"), QStringLiteral("Brovane"), connection);
        setValue(
            QStringLiteral("Server IP"), QStringLiteral("Brovane"), QStringLiteral("10.1.2.3"));

        db::Session session;
        // Starts with a wrong text, so that a missing Mode value has to empty the variable and not
        // just leave it alone.
        QString cMode = QStringLiteral("stale");
        pantrio::SessionPantrioStartup(session, cMode);
        QCOMPARE(cMode, mode == QLatin1String("<none>") ? QString() : mode);
        QCOMPARE(session.type == db::Session::Type::Remote, remote);
        QCOMPARE(session.remoteConnection == db::Session::RemoteConnection::Internet, internet);
        QCOMPARE(session.remotePort, 12005);
        QCOMPARE(session.remoteAddress,
            remote ? QStringLiteral("10.1.2.3") : QStringLiteral("127.0.0.1"));
        // The folder for temporary files is cut to its first 260 characters; a shorter path stays
        // whole.
        QCOMPARE(session.privateDir, os::tempFolder().left(260));
        QCOMPARE(session.lockRetryCount, 15);
        QCOMPARE(session.lockWaitMs, 100);
    }

    void remoteAddressDefaultsToLoopback()
    {
        setValue(QStringLiteral("Mode"), QStringLiteral("Brovane"), QStringLiteral("C"));
        db::Session session;
        QString cMode;
        pantrio::SessionPantrioStartup(session, cMode);
        QCOMPARE(session.remoteAddress, QStringLiteral("127.0.0.1"));
    }

    void fileServerUsesAliasFolder()
    {
        QTemporaryDir folder;
        setValue(QStringLiteral("Alias"), QStringLiteral("Brovane"), folder.path());
        // The prompter is not handed to the calls below, yet it receives their messages, so it has
        // to exist before them. An empty list at the end means that the user was shown nothing.
        ui::ScriptedPrompter prompter;
        db::Session session;
        db::Database database(session, QStringLiteral("Brovane"));
        QString cMode = QStringLiteral("stale");
        QVERIFY(pantrio::BrovaneBeforeConnect(database, cMode));
        // No Mode value was stored, so the mode comes back empty and the database is opened as a
        // file in the alias folder.
        QCOMPARE(cMode, QString());
        QCOMPARE(database.folder(), folder.path());
        QCOMPARE(QDir::cleanPath(database.filePath()),
            QDir(folder.path()).filePath(QStringLiteral("Brovane.db")));
        QVERIFY(prompter.prompts().isEmpty());
    }

    void aliasFallsBackToTwoWordName()
    {
        QTemporaryDir folder;
        // An empty value under the first name counts like a missing one; otherwise the folder
        // under the second name would not be reached.
        setValue(QStringLiteral("Alias"), QStringLiteral("Brovane"), QString());
        setValue(QStringLiteral("Alias"), QStringLiteral("Bro Vane"), folder.path());
        ui::ScriptedPrompter prompter;
        db::Session session;
        db::Database database(session, QStringLiteral("Brovane"));
        QString cMode;
        QVERIFY(pantrio::BrovaneBeforeConnect(database, cMode));
        QCOMPARE(database.folder(), folder.path());
        QVERIFY(prompter.prompts().isEmpty());
    }

    void undefinedLocation_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("file-server") << "F";
        QTest::newRow("client-server") << "C";
    }

    void undefinedLocation()
    {
        QFETCH(QString, mode);
        setValue(QStringLiteral("Mode"), QStringLiteral("Brovane"), mode);
        ui::ScriptedPrompter prompter;
        db::Session session;
        db::Database database(session, QStringLiteral("Brovane"));
        QString cMode;
        // Without an alias under either name the call returns false after a single message, the
        // same in both modes. The mode is handed back even so.
        QVERIFY(!pantrio::BrovaneBeforeConnect(database, cMode));
        QCOMPARE(cMode, mode);
        QCOMPARE(prompter.texts(), QStringList { NotDefined });
        QCOMPARE(prompter.prompts().first().icon, ui::Prompter::Icon::Error);
        QCOMPARE(prompter.prompts().first().buttons, ui::Prompter::Buttons::Ok);
    }

    void missingFolderIsNotValid()
    {
        QTemporaryDir parent;
        const QString folder = parent.filePath(QStringLiteral("gone"));
        setValue(QStringLiteral("Alias"), QStringLiteral("Brovane"), folder);
        ui::ScriptedPrompter prompter;
        db::Session session;
        db::Database database(session, QStringLiteral("Brovane"));
        QString cMode;
        // The alias is there but its folder is not, so the message differs from the one for a
        // missing alias and names the path. The check has to stop before anything is opened, or a
        // mistyped path could leave a new, empty database behind.
        QVERIFY(!pantrio::BrovaneBeforeConnect(database, cMode));
        QCOMPARE(prompter.texts(),
            QStringList { QStringLiteral("The Brovane database:\r\n") + folder
                + QStringLiteral(
                    "\r\ndoes not appear to be valid. Brovane will now terminate...") });
        QCOMPARE(prompter.prompts().first().icon, ui::Prompter::Icon::Error);
        QVERIFY(!QDir(folder).exists()); // nothing is created
    }

    void clientServerNamesTheRemoteDatabase()
    {
        setValue(QStringLiteral("Mode"), QStringLiteral("Brovane"), QStringLiteral("C"));
        // In mode C the alias is the name of the database on the server and not a folder, so it is
        // not looked for on the disk. The fallback to Bro Vane holds here as well.
        setValue(
            QStringLiteral("Alias"), QStringLiteral("Bro Vane"), QStringLiteral("brovane_data"));
        setValue(
            QStringLiteral("Server IP"), QStringLiteral("Brovane"), QStringLiteral("192.168.0.10"));
        ui::ScriptedPrompter prompter;
        db::Session session;
        QString cMode;
        pantrio::SessionPantrioStartup(session, cMode);
        db::Database database(session, QStringLiteral("Brovane"));
        QVERIFY(pantrio::BrovaneBeforeConnect(database, cMode));
        QCOMPARE(cMode, QStringLiteral("C"));
        QCOMPARE(database.remoteDatabaseName(), QStringLiteral("brovane_data"));
        QCOMPARE(session.type, db::Session::Type::Remote);
        QCOMPARE(session.remoteAddress, QStringLiteral("192.168.0.10"));
        QCOMPARE(session.remotePort, 12005);
        QVERIFY(prompter.prompts().isEmpty());
    }

    void serverPortAndUser_data()
    {
        // A null text means that the test stores no value, an empty one that it stores an empty
        // value. Both have to give port 12005.
        QTest::addColumn<QString>("port"); // null: no value
        QTest::addColumn<QString>("user");
        QTest::addColumn<int>("expectedPort");
        QTest::addColumn<QString>("hostUser"); // the host's signed-on user
        QTest::addColumn<QString>("expectedUser");
        QTest::newRow("no-port-is-the-default")
            << QString() << QString() << 12005 << QString() << QString();
        QTest::newRow("empty-port-is-the-default") << ""
                                                   << "" << 12005 << QString() << QString();
        QTest::newRow("usual-postgresql-port") << "5432"
                                               << "kitchen" << 5432 << QString() << "kitchen";
        QTest::newRow("port-with-blanks") << " 6543 "
                                          << "kitchen" << 6543 << QString() << "kitchen";
        // Text that is not a number does not fall back to 12005 but becomes 0, so a mistyped port
        // is not hidden behind the default.
        QTest::newRow("not-a-port-reaches-the-engine-as-0") << "abc"
                                                            << "" << 0 << QString() << QString();
        QTest::newRow("no-server-user-signs-on-as-the-host-user")
            << QString() << QString() << 12005 << "cook"
            << "cook";
        QTest::newRow("server-user-wins-over-the-host-user")
            << QString() << "kitchen" << 12005 << "cook"
            << "kitchen";
    }

    void serverPortAndUser()
    {
        QFETCH(QString, port);
        QFETCH(QString, user);
        QFETCH(int, expectedPort);
        QFETCH(QString, hostUser);
        QFETCH(QString, expectedUser);
        pantrio::SetHostUserName(hostUser);
        // The host's user name is kept outside the session and init() does not clear it. The guard
        // empties it even when a failed check leaves the function early, so the next test does not
        // sign on as cook.
        const auto forget = qScopeGuard([] { pantrio::SetHostUserName(QString()); });
        setValue(QStringLiteral("Mode"), QStringLiteral("Brovane"), QStringLiteral("C"));
        if (!port.isNull())
            setValue(QStringLiteral("Server Port"), QStringLiteral("Brovane"), port);
        if (!user.isEmpty())
            setValue(QStringLiteral("Server User"), QStringLiteral("Brovane"), user);
        db::Session session;
        QString cMode;
        pantrio::SessionPantrioStartup(session, cMode);
        QCOMPARE(session.remotePort, expectedPort);
        QCOMPARE(session.remoteUser, expectedUser);
    }

    void settingsTextFollowsEveryConnectionValue()
    {
        const QString before = pantrio::ConnectionSettings();
        for (const QString& subKey : SubKeys) {
            // Taken anew in each pass, so that every value has to change the text by itself.
            // Compared with the first text alone, a subkey that is ignored would pass after the
            // first change.
            const QString was = pantrio::ConnectionSettings();
            setValue(subKey, QStringLiteral("Brovane"), QStringLiteral("changed"));
            QVERIFY2(pantrio::ConnectionSettings() != was, qPrintable(subKey));
        }
        const QString was = pantrio::ConnectionSettings();
        setValue(QStringLiteral("Alias"), QStringLiteral("Bro Vane"), QStringLiteral("/srv/b"));
        // The alias under the second name counts too, even while the first name has a value.
        QVERIFY(pantrio::ConnectionSettings() != was);
        QVERIFY(pantrio::ConnectionSettings() != before);
    }

    void aliasWithCommaIsUsedWhole()
    {
        QTemporaryDir parent;
        const QString folder = parent.filePath(QStringLiteral("Smith, Jones"));
        QVERIFY(QDir().mkpath(folder));
        // Typed into the store by hand, without the quotes the store itself would write.
        const QString store
            = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                  .filePath(QStringLiteral("DBIsam/Alias.conf"));
        QVERIFY(QDir().mkpath(QFileInfo(store).absolutePath()));
        QFile file(store);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // In the ini format of QSettings a comma outside quotes separates the entries of a list,
        // so this path would be read as two, one ending in Smith and one being Jones. The folder
        // has to come back as one text, comma and blank included.
        file.write("[General]\nBrovane=" + folder.toUtf8() + "\n");
        file.close();
        setValue(QStringLiteral("Mode"), QStringLiteral("Brovane"), QStringLiteral("F"));
        ui::ScriptedPrompter prompter;
        db::Session session;
        QString cMode;
        pantrio::SessionPantrioStartup(session, cMode);
        db::Database database(session, QStringLiteral("Brovane"));
        QVERIFY2(pantrio::BrovaneBeforeConnect(database, cMode),
            qPrintable(prompter.texts().join(QLatin1Char('\n'))));
        QCOMPARE(database.folder(), folder);
    }

    void modeChangedSinceStartupIsFollowed()
    {
        QTemporaryDir folder;
        setValue(QStringLiteral("Mode"), QStringLiteral("Brovane"), QStringLiteral("C"));
        db::Session session;
        QString cMode;
        pantrio::SessionPantrioStartup(session, cMode);
        setValue(QStringLiteral("Mode"), QStringLiteral("Brovane"), QStringLiteral("F"));
        setValue(QStringLiteral("Alias"), QStringLiteral("Brovane"), folder.path());
        db::Database database(session, QStringLiteral("Brovane"));
        ui::ScriptedPrompter prompter;
        // The session was made remote at startup, but the stored mode is now F. The call reads the
        // mode again, updates cMode and turns the session back to local; with the old mode the
        // folder would be taken for the name of a database on a server.
        QVERIFY(pantrio::BrovaneBeforeConnect(database, cMode));
        QCOMPARE(cMode, QStringLiteral("F"));
        QCOMPARE(session.type, db::Session::Type::Local);
    }

    void iniDefault_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("expected");
        // An empty text stands for no file at all. The default has to be readable from the file
        // afterwards, so the call must also create it.
        QTest::newRow("missing-file") << QByteArray() << "<program>Data";
        QTest::newRow("empty-value-filled")
            << QByteArray("[Companies]\r\nSample Data=\r\n") << "<program>Data";
        QTest::newRow("missing-key-filled")
            << QByteArray("[General]\r\nDialerPort=com2\r\n") << "<program>Data";
        QTest::newRow("filled-value-kept")
            << QByteArray("[Companies]\r\nSample Data=D:\\Mine\r\n") << "D:\\Mine";
    }

    void iniDefault()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, expected);
        QTemporaryDir program;
        const QString iniPath = program.filePath(QStringLiteral("Qorm.ini"));
        // The block closes the file at its end, so the content is written out before
        // ApplyHostIniDefaults() reads it.
        if (!before.isEmpty()) {
            QFile f(iniPath);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(before);
        }
        pantrio::ApplyHostIniDefaults(program.path(), iniPath);
        // Ends with a separator, so <program>Data becomes the Data folder inside the program
        // folder: for /tmp/x the expected value is /tmp/x/Data.
        const QString programFolder = QDir::toNativeSeparators(program.path()) + QDir::separator();
        expected.replace(QStringLiteral("<program>"), programFolder);
        const os::IniFile ini(iniPath);
        QCOMPARE(
            ini.readString(QStringLiteral("Companies"), QStringLiteral("Sample Data")), expected);
        // Filling in the default must leave the other sections of the file as they were.
        if (before.contains("DialerPort"))
            QCOMPARE(ini.readString(QStringLiteral("General"), QStringLiteral("DialerPort")),
                QStringLiteral("com2"));
    }

    void iniDefaultForAProgramFolderWithTrailingSeparator()
    {
        QTemporaryDir program;
        const QString iniPath = program.filePath(QStringLiteral("Qorm.ini"));
        // The folder already ends with a separator here. The result must hold one before Data and
        // not two, the same as for a folder given without it.
        pantrio::ApplyHostIniDefaults(program.path() + QLatin1Char('/'), iniPath);
        QCOMPARE(os::IniFile(iniPath).readString(
                     QStringLiteral("Companies"), QStringLiteral("Sample Data")),
            QDir::toNativeSeparators(program.path()) + QDir::separator() + QStringLiteral("Data"));
    }
};

// Runs without a GUI application. The .moc file is included because the class with Q_OBJECT is
// declared in a .cpp file and not in a header.
QTEST_GUILESS_MAIN(tst_Connection)
#include "tst_Connection.moc"
