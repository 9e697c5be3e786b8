#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <mutex>
#include <thread>

namespace db {

/** A SQLite file's damage check and its session marks, for one connection.
 *
 *  Each connection that may write marks itself in the file's own table _pantrio_session
 *  (workstation, process and connection) and takes its mark away when it closes; a mark left
 *  by a process of this workstation that no longer runs tells of an unclean end. start()
 *  checks the whole file (PRAGMA quick_check) on a file that has no marks yet and after an
 *  unclean end; otherwise only the pages the start writes itself (the schema and the marks).
 *  Once a day per workstation the whole file is checked in the background on a connection of
 *  its own (startInBackground()); should it find damage, the connection it was started for
 *  is made query-only and damage() names what was found. */
class FileCheck {
public:
    FileCheck() = default;
    FileCheck(const FileCheck&) = delete;
    FileCheck& operator=(const FileCheck&) = delete;
    ~FileCheck();

    /** How long the whole-file check of a workstation holds before it is due again. */
    static constexpr int EverySeconds = 24 * 60 * 60;

    /** PRAGMA quick_check of the whole file: EngineError(ConnectionFailed) naming the damage. */
    static void checkIntact(QSqlDatabase& db, const QString& path);
    /** Decides, runs and records the start's check of the file and marks this connection. */
    void start(QSqlDatabase& db, const QString& path);
    /** True when start() found the day's check of the whole file due. */
    bool due() const { return m_due; }
    /** Starts the day's check of the whole file on a connection of its own. */
    void startInBackground(QSqlDatabase& db, const QString& path);
    /** Waits for the background check, when one runs. */
    void wait();
    /** What the background check found; empty while none found damage. */
    QString damage() const;
    /** PRAGMA quick_check of each table (and its indexes): EngineError(ConnectionFailed). */
    static void checkTables(QSqlDatabase& db, const QString& path, const QStringList& tables);
    /** True while this connection has a mark in the file. */
    bool marked() const { return !m_mark.isEmpty(); }
    /** Takes this connection's mark away (a clean end). */
    void unmark(QSqlDatabase& db);

private:
    QString m_mark; // this connection's mark in _pantrio_session (empty: none made)
    bool m_due = false;
    bool m_markQuietly = false; // the marks are written without a sync of their own
    std::thread m_thread;
    mutable std::mutex m_damageMutex;
    QString m_damage;
};

} // namespace db
