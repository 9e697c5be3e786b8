#pragma once

#include "platform/db/LockManager.h"

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

class QSqlDatabase;

namespace db {

/** Record and table locks as PostgreSQL session-level advisory locks.
 *
 *  Advisory locks belong to a server session, not to a cursor. Rather than one server
 *  connection per cursor (a screen with a dozen cursors would then hold a dozen connections
 *  to the server, and every open would pay for a log-in), the process holds its locks on ONE
 *  lock connection of its own and arbitrates between its own cursors in memory:
 *  - the server sees the union of this process's holds (a key held shared while any local
 *    holder holds it shared, exclusive while one holds it exclusive), and so keeps every
 *    other process out exactly as if each cursor had its own session;
 *  - between holders of this process the same rules are applied here, so two cursors of one
 *    program meet each other's locks like cursors of two programs.
 *  The lock connection is separate from the one that runs statements, so a lock is taken and
 *  released whatever state a transaction is in; it is opened on the first lock and closed with
 *  the manager, and every lock vanishes with it when the process ends.
 *
 *  Keys (64-bit FNV-1a hashes of the lower-case table name and the key values):
 *  - table: one bigint key per table, held shared by every record lock of the table and
 *    exclusive by a table lock, so a table lock meets every editor and the other way round;
 *  - open: another bigint key per table, held shared by an ordinary open and exclusive by an
 *    exclusive open;
 *  - record: the two-int4 form (table hash, key hash), held exclusive. */
class PostgresLockManager : public LockManager {
public:
    /** opener opens the lock connection under the given name (throws EngineError). */
    using Opener = std::function<QSqlDatabase(const QString& connectionName)>;

    PostgresLockManager(QString connectionName, Opener opener);
    ~PostgresLockManager() override;

    PostgresLockManager(const PostgresLockManager&) = delete;
    PostgresLockManager& operator=(const PostgresLockManager&) = delete;

    HolderId newHolder() override;
    void releaseHolder(HolderId holder) override;

    bool tryLockRecord(HolderId holder, const QString& table, const QVariantList& key) override;
    void unlockRecord(HolderId holder, const QString& table, const QVariantList& key) override;
    bool tryLockTable(HolderId holder, const QString& table) override;
    void unlockTable(HolderId holder, const QString& table) override;
    bool tryShareTable(HolderId holder, const QString& table) override;
    void unshareTable(HolderId holder, const QString& table) override;
    bool tryOpenTable(HolderId holder, const QString& table, bool exclusive) override;
    void closeTable(HolderId holder, const QString& table) override;
    /** While a transaction is open, the server keeps the record and table keys this process
     *  lets go of; they are released together, in one round trip, when it ends. Taking such a
     *  key again meanwhile asks the server nothing. */
    void transactionChanged(bool open) override;

    /** The advisory keys used; exposed for tests. */
    static qint64 tableKey(const QString& table);
    static qint64 openKey(const QString& table);
    static QPair<qint32, qint32> recordKey(const QString& table, const QVariantList& key);

    /** The name of the lock connection (empty until the first lock). */
    QString connectionName() const { return m_open ? m_connectionName : QString(); }
    /** Round trips to the lock connection so far (for tests and benchmarks). */
    quint64 roundTrips() const { return m_roundTrips; }

private:
    /** A lockable thing: one bigint key, or the two-int4 form. */
    struct Key {
        bool pair = false;
        qint64 big = 0;
        qint32 a = 0;
        qint32 b = 0;
        bool operator<(const Key& o) const
        {
            return std::tie(pair, big, a, b) < std::tie(o.pair, o.big, o.a, o.b);
        }
    };
    struct Hold {
        int shared = 0;
        int exclusive = 0;
    };
    /** Per key: what each local holder holds. */
    using Holders = std::map<HolderId, Hold>;

    /** Whether holder may take the key: nullopt when another holder of this process is in
     *  the way, else whether the server must be asked (this process does not hold it so yet). */
    std::optional<bool> check(HolderId holder, const Key& key, bool exclusive) const;
    void grant(HolderId holder, const Key& key, bool exclusive);
    bool acquire(HolderId holder, const Key& key, bool exclusive);
    /** Drops one hold; true when the process no longer holds the key so on the server. */
    bool drop(HolderId holder, const Key& key, bool exclusive);
    void release(HolderId holder, const Key& key, bool exclusive);
    /** Whether the server's release of the key waits for the end of the transaction. */
    bool defers(const Key& key) const;
    /** Takes back a release waiting for the end of the transaction; false when none waits. */
    bool takePending(const Key& key, bool exclusive);
    /** The SQL call that releases the key on the server. */
    static QString releaseCall(const Key& key, bool exclusive);
    void sendPending();
    bool serverTry(const Key& key, bool exclusive);
    void serverRelease(const Key& key, bool exclusive);
    QVariant call(const QString& sql);
    QSqlDatabase connection();

    QString m_connectionName;
    Opener m_opener;
    bool m_open = false;
    bool m_inTransaction = false;
    std::vector<std::pair<Key, bool>> m_pending; // keys (and whether exclusive) to release
    /** A table's keys, worked out once per table name. */
    struct TableKeys {
        Key table;
        qint32 records = 0; // the first half of its records' keys
        std::uint64_t recordHash = 0; // the hash of its records before their key values
    };
    const TableKeys& keysOf(const QString& table);
    Key recordHold(const QString& table, const QVariantList& key);
    QHash<QString, TableKeys> m_tableKeys;
    QSet<qint64> m_openKeys; // the keys of opens, which are never held over
    quint64 m_roundTrips = 0;
    QRecursiveMutex m_mutex;
    std::map<Key, Holders> m_holds;
    QHash<HolderId, bool> m_holders;
    HolderId m_nextHolder = 1;
};

} // namespace db
