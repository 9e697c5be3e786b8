/*
 * Sets up a database for a test, either in a temporary folder or as a new database on a PostgreSQL
 * server, and removes it afterwards. Both constructors go through setUp, which ends with m_db
 * filled or with a reason in m_unavailable; callers must ask available() before they use the
 * database. m_own separates the creator, which cleans up, from a peer that merely attaches.
 */
#include "tests/support/TestDatabase.h"

#include "platform/db/Dialect.h"

#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// An unset variable comes back as an empty string, so the checks below treat unset and empty
// alike.
QString env(const char* name) { return qEnvironmentVariable(name); }

/** Runs one statement on the server's maintenance database (CREATE/DROP DATABASE). */
bool adminExec(const QString& statement, QString* error)
{
    // Qt keeps connections in a registry by name; a random name keeps this one from replacing
    // another that is in use.
    const QString name
        = QStringLiteral("pantrio-test-admin-%1").arg(QRandomGenerator::global()->generate());
    bool ok = false;
    {
        // The block ends the lives of the query and the connection object before removeDatabase,
        // which Qt requires: removing a connection still referred to leaves its users broken.
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        admin.setHostName(env("PANTRIO_TEST_PG_HOST").isEmpty() ? QStringLiteral("127.0.0.1")
                                                                : env("PANTRIO_TEST_PG_HOST"));
        admin.setPort(env("PANTRIO_TEST_PG_PORT").toInt());
        admin.setUserName(env("PANTRIO_TEST_PG_USER"));
        // PostgreSQL cannot drop the database a session is connected to, so the statement runs
        // from a different one.
        admin.setDatabaseName(QStringLiteral("postgres"));
        if (admin.open()) {
            QSqlQuery q(admin);
            ok = q.exec(statement);
            if (!ok && error)
                *error = q.lastError().text();
        } else if (error) {
            *error = admin.lastError().text();
        }
        admin.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

} // namespace

QString TestDatabase::backendName()
{
    // " Postgres " is read as "postgres". Other names pass through unchanged and are turned down
    // in setUp.
    const QString b = env("PANTRIO_TEST_BACKEND").trimmed().toLower();
    return b.isEmpty() ? QStringLiteral("sqlite") : b;
}

TestDatabase::TestDatabase() { setUp(backendName(), QString(), true); }

TestDatabase::TestDatabase(Attach, const QString& backend, const QString& location)
{
    setUp(backend, location, false);
}

std::unique_ptr<TestDatabase> TestDatabase::attach(const QStringList& peerArguments)
{
    const QString backend = peerArguments.value(0, QStringLiteral("sqlite"));
    // The constructor is private, so make_unique cannot reach it. A missing second argument
    // becomes an empty location.
    return std::unique_ptr<TestDatabase>(
        new TestDatabase(Attach {}, backend, peerArguments.value(1)));
}

// Each early return for a failure leaves m_db null, and available() tests for that as well as for
// the reason text.
void TestDatabase::setUp(const QString& backend, const QString& location, bool own)
{
    m_backend = backend;
    m_own = own;
    m_session.name = QStringLiteral("TestSession");
    m_session.privateDir = QDir::tempPath();
    if (backend == QLatin1String("sqlite")) {
        if (own) {
            m_dir = std::make_unique<QTemporaryDir>();
            m_location = m_dir->path();
        } else {
            m_location = location;
        }
        m_db = std::make_unique<db::Database>(m_session, QStringLiteral("Brovane"));
        m_db->setFolder(m_location);
        return;
    }
    if (backend != QLatin1String("postgres")) {
        m_unavailable = QStringLiteral("Unknown test backend '%1'").arg(backend);
        return;
    }
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
        m_unavailable = QStringLiteral("Qt's PostgreSQL driver (QPSQL) is not installed");
        return;
    }
    if (env("PANTRIO_TEST_PG_PORT").isEmpty()) {
        m_unavailable = QStringLiteral("PostgreSQL tests need a server: run scripts/test");
        return;
    }
    m_session.type = db::Session::Type::Remote;
    m_session.remoteAddress = env("PANTRIO_TEST_PG_HOST").isEmpty() ? QStringLiteral("127.0.0.1")
                                                                    : env("PANTRIO_TEST_PG_HOST");
    m_session.remotePort = env("PANTRIO_TEST_PG_PORT").toInt();
    m_session.remoteUser = env("PANTRIO_TEST_PG_USER");
    if (own) {
        // Base 36 uses digits and lower-case letters, so the name needs no quotes in the
        // statements that create and drop it. A 64-bit number takes at most 13 such characters.
        m_location
            = QStringLiteral("pantrio_t_%1").arg(QRandomGenerator::global()->generate64(), 0, 36);
        QString error;
        if (!adminExec(QStringLiteral("CREATE DATABASE %1").arg(m_location), &error)) {
            m_unavailable = QStringLiteral("Cannot create the test database: %1").arg(error);
            // Nothing was created, so the destructor must not try to drop it.
            m_own = false;
            return;
        }
    } else {
        m_location = location;
    }
    m_db = std::make_unique<db::Database>(m_session, QStringLiteral("Brovane"));
    m_db->setFolder(m_location);
    m_db->setRemoteDatabaseName(m_location);
}

TestDatabase::~TestDatabase()
{
    // The connection goes first: the temporary folder is removed later, with the members, and the
    // server's database is dropped just below. FORCE also ends sessions that a peer may still hold
    // open.
    if (m_db)
        m_db->disconnect();
    m_db.reset();
    if (m_own && m_backend == QLatin1String("postgres") && !m_location.isEmpty()) {
        adminExec(
            QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_location), nullptr);
    }
}

bool TestDatabase::available(QString* why) const
{
    if (why)
        *why = m_unavailable;
    return m_unavailable.isEmpty() && m_db;
}

QStringList TestDatabase::peerArguments() const { return { m_backend, m_location }; }

void TestDatabase::create(const db::TableDef& def)
{
    try {
        def.create(*m_db);
    } catch (const db::EngineError& e) {
        // QFAIL records the failure and returns from this method, not from the test that called
        // it.
        QFAIL(qPrintable(QStringLiteral("Creating %1 failed: %2").arg(def.name(), e.message())));
    }
}

void TestDatabase::insert(const QString& table, const Values& values)
{
    const db::Dialect& d = m_db->dialect();
    QStringList columns, marks;
    QVariantList params;
    for (const auto& [name, value] : values) {
        columns << d.quoteIdentifier(name);
        marks << QStringLiteral("?");
        params << value;
    }
    // Names and marks are filled in by one call to arg, so a "%1" inside a name is not replaced in
    // turn. Two fields give two names and "?, ?", in the same order as the bound values.
    m_db->exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                   .arg(d.quoteIdentifier(table), columns.join(QLatin1String(", ")),
                       marks.join(QLatin1String(", "))),
        params);
}
