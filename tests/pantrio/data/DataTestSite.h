/*
 * Gives a test a database of its own for as long as the object lives. The constructor picks the
 * backend and, for PostgreSQL, creates the database; the destructor drops it again. A failed setup
 * is only recorded, so a test must ask isAvailable() before it uses anything else. After that,
 * pointRegistryAtDatabase() and sessionSetup() lead the code under test to the same database that
 * database() opens directly.
 */
#pragma once

// A shared database for one test, reached the way an installation reaches it: through the
// installation values ("\Software\DBIsam\..." under the current user, which on this platform
// live in the test's own config folder). SQLite: a temporary folder named by "Alias".
// PostgreSQL (PANTRIO_TEST_BACKEND=postgres): a fresh database on the test server named by
// "Alias" with "Mode" "C"; skipped unless scripts/test started a server.

#include "pantrio/data/DataModulePantrio.h"
#include "platform/db/Database.h"
#include "platform/db/Session.h"
#include "platform/os/Registry.h"

#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <memory>

// Cannot be copied, as its temporary folder and the two owned pointers cannot; two owners would
// remove the same database twice.
class DataTestSite {
public:
    DataTestSite()
    {
        // An unset variable or a value other than "postgres" means SQLite.
        m_local = qEnvironmentVariable("PANTRIO_TEST_BACKEND", QStringLiteral("sqlite"))
            != QLatin1String("postgres");
        if (!m_dir.isValid()) {
            m_skip = QStringLiteral("no temporary folder");
            return;
        }
        if (m_local)
            return;
        m_host = qEnvironmentVariable("PANTRIO_TEST_PG_HOST", QStringLiteral("127.0.0.1"));
        // Gives 0 when the variable is unset or not a number, so the test for m_port <= 0 covers
        // both.
        m_port = qEnvironmentVariableIntValue("PANTRIO_TEST_PG_PORT");
        m_user = qEnvironmentVariable("PANTRIO_TEST_PG_USER");
        if (m_port <= 0) {
            m_skip = QStringLiteral("no PostgreSQL test server (run scripts/test)");
            return;
        }
        // The random number, written in hexadecimal, keeps parallel runs apart. Lower-case
        // letters, digits and underscores need no quoting in the SQL statements.
        m_databaseName = QStringLiteral("pantrio_data_%1")
                             .arg(QRandomGenerator::global()->generate64(), 0, 16);
        if (!adminExec(QStringLiteral("CREATE DATABASE %1").arg(m_databaseName)))
            m_skip = QStringLiteral("cannot create a test database: ") + m_adminError;
    }

    ~DataTestSite()
    {
        // The test's own connection is given up first; FORCE then ends those that the code under
        // test may still hold, which would otherwise block the drop.
        m_database.reset();
        // After a setup that stopped early there is no name or no port, and the server is not
        // contacted.
        if (!m_local && m_port > 0 && !m_databaseName.isEmpty())
            adminExec(
                QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_databaseName));
    }

    bool isAvailable() const { return m_skip.isEmpty(); }
    const QString& skipReason() const { return m_skip; }
    bool isLocal() const { return m_local; }
    QString folder() const { return m_dir.path(); }

    /** Writes the installation values that lead to this test's database. */
    bool pointRegistryAtDatabase()
    {
        // The value under the other spelling is removed, so that only "Brovane" names a location
        // afterwards. Each later step runs only if those before it succeeded, so a false result
        // can leave the values partly written.
        bool ok = os::Registry::removeValue(key("Alias"), QStringLiteral("Bro Vane"));
        if (m_local) {
            ok = ok
                && os::Registry::writeString(
                    key("Mode"), QStringLiteral("Brovane"), QStringLiteral("F"));
            ok = ok && pointAliasAt(m_dir.path());
        } else {
            ok = ok
                && os::Registry::writeString(
                    key("Mode"), QStringLiteral("Brovane"), QStringLiteral("C"));
            // With a server the alias holds the database name, where the local mode stores a
            // folder.
            ok = ok && pointAliasAt(m_databaseName);
            ok = ok
                && os::Registry::writeString(key("Server IP"), QStringLiteral("Brovane"), m_host);
            ok = ok
                && os::Registry::writeString(
                    key("Connection"), QStringLiteral("Brovane"), QStringLiteral("LAN"));
            ok = ok
                && os::Registry::writeString(key("Server User"), QStringLiteral("Brovane"), m_user);
        }
        return ok;
    }
    bool pointAliasAt(const QString& location)
    {
        // Changes the location alone and leaves the mode and server values as they are.
        return os::Registry::writeString(key("Alias"), QStringLiteral("Brovane"), location);
    }
    bool clearAlias()
    {
        return os::Registry::removeValue(key("Alias"), QStringLiteral("Brovane"))
            && os::Registry::removeValue(key("Alias"), QStringLiteral("Bro Vane"));
    }

    /** What the installation values cannot say about the test server: its port. */
    TDataModulePantrio::SessionSetup sessionSetup() const
    {
        if (m_local)
            return {};
        // The port is copied so that the returned function does not refer to this object and may
        // outlive it.
        const int port = m_port;
        return [port](db::Session& session) { session.remotePort = port; };
    }

    /** The test's own connection to the same database (connected on first use). */
    db::Database& database()
    {
        // The objects are built once, while connect() is called each time. The reference returned
        // stays valid until this object is destroyed.
        if (!m_database) {
            m_session = std::make_unique<db::Session>();
            m_session->privateDir = m_dir.path();
            if (!m_local) {
                m_session->type = db::Session::Type::Remote;
                m_session->remoteAddress = m_host;
                m_session->remotePort = m_port;
                m_session->remoteUser = m_user;
            }
            m_database = std::make_unique<db::Database>(*m_session, QStringLiteral("Brovane"));
            if (m_local) {
                m_database->setFolder(m_dir.path());
                // The same file name that the installed host uses in its data folder.
                m_database->setFileName(QStringLiteral("Brovane.db"));
            } else {
                m_database->setFolder(m_databaseName);
                m_database->setRemoteDatabaseName(m_databaseName);
            }
        }
        m_database->connect();
        return *m_database;
    }

private:
    static QString key(const char* subKey)
    {
        return QStringLiteral("\\Software\\DBIsam\\") + QLatin1String(subKey);
    }

    bool adminExec(const QString& sql)
    {
        const QString name = QStringLiteral("pantrio-data-admin");
        bool ok = false;
        {
            QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            admin.setHostName(m_host);
            admin.setPort(m_port);
            admin.setUserName(m_user);
            // A new database cannot be reached before it exists, nor dropped over a connection to
            // itself, so the server's standing "postgres" database is used.
            admin.setDatabaseName(QStringLiteral("postgres"));
            if (admin.open()) {
                QSqlQuery q(admin);
                ok = q.exec(sql);
                if (!ok)
                    m_adminError = q.lastError().text();
                admin.close();
            } else {
                m_adminError = admin.lastError().text();
            }
        }
        // Called after the block, when the handle and the query are gone; Qt requires that before
        // a connection is removed.
        QSqlDatabase::removeDatabase(name);
        return ok;
    }

    QTemporaryDir m_dir;
    bool m_local = true;
    QString m_skip;
    QString m_host;
    int m_port = 0;
    QString m_user;
    QString m_databaseName;
    QString m_adminError;
    // Declared before m_database, so it is destroyed after the database that was built on it.
    std::unique_ptr<db::Session> m_session;
    std::unique_ptr<db::Database> m_database;
};
