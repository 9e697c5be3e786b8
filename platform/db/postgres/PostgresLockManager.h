#pragma once

#include "platform/db/LockManager.h"

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

namespace db {

/** Record and table locks as PostgreSQL session-level advisory locks.
 *
 *  Advisory locks belong to a server session, not to a cursor. Rather than one server
 *  connection per cursor (a screen with a dozen cursors would then hold a dozen connections
 *  to the server, and every open would pay for a log-in), the process holds its locks on the
 *  connection that runs its statements and arbitrates between its own cursors in memory:
 *  - the server sees the union of this process's holds (a key held shared while any local
 *    holder holds it shared, exclusive while one holds it exclusive), and so keeps every
 *    other process out exactly as if each cursor had its own session;
 *  - between holders of this process the same rules are applied here, so two cursors of one
 *    program meet each other's locks like cursors of two programs.
 *  Session-level advisory locks ignore transactions: a lock taken inside one that is rolled back
 *  stays held, a release inside one is done at once. So a lock travels with the statements (a
 *  record lock in the same round trip as the fresh reading of its row, after which the read
 *  runs), and every lock vanishes with the connection when the process ends. A release that
 *  cannot be sent while the transaction has failed is sent once it has ended.
 *
 *  A table closed while the thread's event loop runs (a screen, a report, a posting run) lets
 *  go of its ordinary open with the next statement, or once the loop turns: the cursors a
 *  command opens one after another then keep the server's hold, and each open after the first
 *  asks the server nothing. The table's structure read under a hold that has lasted since is
 *  still the table as it is, as no one can restructure it meanwhile (openHoldSerial). Without
 *  a running event loop, and for exclusive opens, the release goes at once.
 *
 *  Keys (64-bit FNV-1a hashes of the lower-case table name and the key values):
 *  - table: one bigint key per table, held shared by every record lock of the table and
 *    exclusive by a table lock, so a table lock meets every editor and the other way round;
 *  - open: another bigint key per table, held shared by an ordinary open and exclusive by an
 *    exclusive open;
 *  - record: the two-int4 form (table hash, key hash), held exclusive. */
class PostgresLockManager : public LockManager {
public:
    /** How the locks reach the server: the statements' connection (see PostgresBackend). */
    struct Channel {
        QString connectionName;
        /** Runs one SELECT at once and gives its value; throws EngineError. */
        std::function<QVariant(const QString& sql)> call;
        /** Sends one SELECT with the next statement; `done` gets its value once it ran. */
        std::function<quint64(const QString& sql, std::function<void(const QVariant&)> done)> ahead;
        /** Withdraws a SELECT given to `ahead` or `later` that has not been sent. */
        std::function<void(quint64 ticket)> withdraw;
        /** Sends one release with the next statement, or by itself once the thread's event
         *  loop turns, whichever comes first; `done` is called once it ran. */
        std::function<quint64(const QString& sql, std::function<void()> done)> later;
    };

    explicit PostgresLockManager(Channel channel);
    ~PostgresLockManager() override;

    PostgresLockManager(const PostgresLockManager&) = delete;
    PostgresLockManager& operator=(const PostgresLockManager&) = delete;

    HolderId newHolder() override;
    void releaseHolder(HolderId holder) override;

    bool tryLockRecord(HolderId holder, const QString& table, const QVariantList& key) override;
    /** The lock goes in the same round trip as the read's statement, ahead of it. */
    bool tryLockRecordAndRead(HolderId holder, const QString& table, const QVariantList& key,
        const std::function<void()>& read) override;
    void unlockRecord(HolderId holder, const QString& table, const QVariantList& key) override;
    /** Only inside a transaction, where a release costs no round trip of its own. */
    bool tryLockRecordSoftlyAndRead(HolderId holder, const QString& table,
        const QVariantList& key, const std::function<void()>& read, bool& ran) override;
    bool keepRecord(HolderId holder, const QString& table, const QVariantList& key) override;
    bool takesSoftLocks() const override { return true; }
    /** The transaction is about to end: the soft record locks end with it (their releases
     *  held over for its end). */
    void transactionEnding();
    bool tryLockTable(HolderId holder, const QString& table) override;
    void unlockTable(HolderId holder, const QString& table) override;
    bool tryShareTable(HolderId holder, const QString& table) override;
    void unshareTable(HolderId holder, const QString& table) override;
    bool tryOpenTable(HolderId holder, const QString& table, bool exclusive) override;
    /** The holds go in the same round trip as the read's statement, ahead of it. */
    bool tryShareTableAndRead(
        HolderId holder, const QString& table, const std::function<void()>& read) override;
    bool tryOpenTableAndRead(HolderId holder, const QString& table, bool exclusive,
        const std::function<void()>& read) override;
    void closeTable(HolderId holder, const QString& table) override;
    bool mayShareTable(HolderId holder, const QString& table) override;
    /** While a transaction is open, the server keeps the record and table keys this process
     *  lets go of; they are released together, in one round trip, when it ends. Taking such a
     *  key again meanwhile asks the server nothing. */
    void transactionChanged(bool open) override;
    /** The SELECT that sends the releases held over for the end of the transaction (empty
     *  when there are none), for the statement that ends it; releasesSent() once it ran. */
    QString heldOverReleases() const;
    void releasesSent();

    /** The advisory keys used; exposed for tests. */
    static qint64 tableKey(const QString& table);
    static qint64 openKey(const QString& table);
    static QPair<qint32, qint32> recordKey(const QString& table, const QVariantList& key);

    /** A number that stays the same while this process holds the table's open on the server
 *  without a break (0 while it does not hold it). */
    quint64 openHoldSerial(const QString& table) const;

    /** The name of the connection the locks are held on. */
    QString connectionName() const { return m_channel.connectionName; }
    /** Round trips of the locks' own so far (for tests and benchmarks): a lock sent along with
     *  a statement costs none. */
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
    bool isOpenKey(const Key& key) const { return !key.pair && m_openKeys.contains(key.big); }
    /** The server's hold of key begins (for openHoldSerial). */
    void noteServerHold(const Key& key);
    /** Sends the release of an ordinary open with the next statement (see the class comment). */
    void releaseLater(const Key& key);
    /** Takes back a release waiting for the next statement; false when none waits. */
    bool takeLater(const Key& key, bool exclusive);
    static QString tryCall(const Key& key, bool exclusive);
    /** acquire(), sent ahead of `read`'s first statement; `read` runs once the hold is had
     *  (what it did is the caller's to undo when the hold is refused). */
    bool acquireWithRead(
        HolderId holder, const Key& key, bool exclusive, const std::function<void()>& read);
    void serverRelease(const Key& key, bool exclusive);
    QVariant call(const QString& sql);
    /** What tryLockRecord asks the server, worked out without asking it. */
    struct RecordPlan {
        Key table;
        Key record;
        bool refused = false; // another holder of this process is in the way
        bool tableTaken = false; // taken back from the releases held over
        bool recordTaken = false;
        bool askTable = false;
        bool askRecord = false;
        QString sql; // the SELECT that asks (empty when nothing is asked)
    };
    RecordPlan planRecord(HolderId holder, const QString& table, const QVariantList& key);
    /** The server's answer to plan.sql taken in: true when both are held (and granted). */
    bool settleRecord(HolderId holder, const RecordPlan& plan, const QVariant& answer);
    /** Puts back what the plan took from the releases held over. */
    void undoPlan(const RecordPlan& plan);
    /** Sends plan.sql at once; on a failure the plan is undone. */
    QVariant ask(const RecordPlan& plan);

    /** Takes away the soft record locks of other holders that are in holder's way: of the
     *  record (null: every record of the table, for a table lock). */
    void yieldSoft(HolderId holder, const QString& table, const Key* record);
    void unlockRecordHeld(HolderId holder, const Key& record, const Key& tableHold);

    Channel m_channel;
    bool m_inTransaction = false;
    /** Record locks taken softly: record key -> (holder, table name in lower case). */
    std::map<Key, std::pair<HolderId, QString>> m_soft;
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
    std::map<Key, quint64> m_later; // ordinary opens' releases waiting to be sent (tickets)
    QHash<qint64, quint64> m_openSerials; // open key -> serial of the server's hold
    quint64 m_serial = 0;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0); // for callbacks sent away
    quint64 m_roundTrips = 0;
    mutable QRecursiveMutex m_mutex;
    std::map<Key, Holders> m_holds;
    QHash<HolderId, bool> m_holders;
    HolderId m_nextHolder = 1;
};

} // namespace db
