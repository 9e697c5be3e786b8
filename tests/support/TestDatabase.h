#pragma once

#include "platform/db/Database.h"
#include "platform/db/Session.h"
#include "platform/db/TableDef.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QVariant>
#include <memory>

/** A fresh database for one test, on the backend named by PANTRIO_TEST_BACKEND: "sqlite" (the
 *  default) is a Brovane.db in a temporary folder; "postgres" is a new database
 *  pantrio_t_<random> on the server given by PANTRIO_TEST_PG_HOST / _PORT / _USER (the
 *  password comes from PGPASSFILE, read by libpq itself), dropped again on destruction.
 *  A peer process opens the same database with attach(peerArguments()). */
class TestDatabase {
public:
    TestDatabase();
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    /** Opens an existing test database (for a peer process); it is not dropped. */
    static std::unique_ptr<TestDatabase> attach(const QStringList& peerArguments);

    /** False (with the reason) when this backend cannot be used here. */
    bool available(QString* why = nullptr) const;

    static QString backendName(); // "sqlite" or "postgres"
    /** What a peer process needs on its command line: backend, then folder or database name. */
    QStringList peerArguments() const;
    /** SQLite: the folder of the database; PostgreSQL: the database name. */
    QString folderForPeer() const { return m_location; }

    db::Session& session() { return m_session; }
    db::Database& db() { return *m_db; }
    db::Database* operator->() { return m_db.get(); }
    db::Database& operator*() { return *m_db; }

    /** Creates the table (fails the test on error). */
    void create(const db::TableDef& def);

    using Values = QList<QPair<QString, QVariant>>;
    /** Inserts one row by statement (no cursor, no record lock): field name and value pairs,
     *  the values bound as parameters. Throws db::EngineError as the engine does. */
    void insert(const QString& table, const Values& values);

private:
    struct Attach { };
    TestDatabase(Attach, const QString& backend, const QString& location);
    void setUp(const QString& backend, const QString& location, bool own);

    db::Session m_session;
    std::unique_ptr<db::Database> m_db;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_backend;
    QString m_location;
    QString m_unavailable;
    bool m_own = false;
};

/** Skips the test when the backend is not available (PostgreSQL without a server). */
#define PANTRIO_REQUIRE_DB(tdb)                                                                    \
    do {                                                                                           \
        QString pantrioWhy_;                                                                       \
        if (!(tdb).available(&pantrioWhy_))                                                        \
            QSKIP(qPrintable(pantrioWhy_));                                                        \
    } while (false)
