#pragma once

#include "platform/db/LockManager.h"

#include <QHash>
#include <QMutex>
#include <QString>
#include <cstdint>
#include <map>

namespace db {

/** Record and table locks as byte-range locks on a side file beside the database file.
 *
 *  Each holder (cursor) opens the lock file once, so every holder has its own open file
 *  description: on Linux the locks are open-file-description locks (F_OFD_SETLK), on Windows
 *  LockFileEx on the holder's own handle. Two cursors of one process therefore meet each
 *  other's locks exactly like cursors of two processes, and every lock disappears when its
 *  process ends, however it ends.
 *
 *  Bytes of the lock file stand for the things locked, found by a 64-bit hash:
 *  - [2^30, 2^30 + 2^29): one byte per table for table and record locks. A record lock holds it
 *    shared, a table lock exclusive, so a table lock meets every editor and the other way round.
 *  - [2^31, 2^31 + 2^29): one byte per table for opens. An ordinary open holds it shared, an
 *    exclusive open exclusive.
 *  - [2^32, 2^62): one byte per record (table and key values), held exclusive by a record lock.
 *  A holder counts its own holds per byte, so a record lock released under a table lock of the
 *  same holder leaves the table lock in place. The file itself stays empty. */
class SqliteLockManager : public LockManager {
public:
    /** readOnly: for a connection that only reads. The lock file is then opened for reading
     *  only, and not created: without it (a read-only folder) the holders meet each other
     *  in this process alone, and exclusive holds are refused. */
    explicit SqliteLockManager(const QString& lockFilePath, bool readOnly = false);
    ~SqliteLockManager() override;

    SqliteLockManager(const SqliteLockManager&) = delete;
    SqliteLockManager& operator=(const SqliteLockManager&) = delete;

    /** Opens the lock file for a new holder; EngineError(GeneralError) when it cannot. */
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

    const QString& lockFilePath() const { return m_path; }

    /** The byte offsets used for a table and a record; exposed for tests. */
    static std::uint64_t tableByte(const QString& table);
    static std::uint64_t openByte(const QString& table);
    static std::uint64_t recordByte(const QString& table, const QVariantList& key);

private:
    struct ByteHold {
        int shared = 0;
        int exclusive = 0;
    };
    struct Holder {
        std::intptr_t handle = -1; // file descriptor, or a Windows HANDLE
        std::map<std::uint64_t, ByteHold> holds;
    };
    enum class Mode { None, Shared, Exclusive };

    /** A table's bytes, worked out once per table name. */
    struct TableBytes {
        std::uint64_t table = 0;
        std::uint64_t open = 0;
        std::uint64_t recordHash = 0; // the hash of the table's records before their keys
    };
    const TableBytes& bytesOf(const QString& table);
    std::uint64_t recordByteOf(const TableBytes& bytes, const QVariantList& key) const;

    Holder& holder(HolderId id);
    /** Adds one hold; false (and nothing changed) when another holder is in the way. */
    bool acquire(Holder& h, std::uint64_t byte, bool exclusive);
    /** Drops one hold taken by acquire(). */
    void release(Holder& h, std::uint64_t byte, bool exclusive);
    static Mode modeOf(const ByteHold& hold);
    static void closeHandle(std::intptr_t handle);
    /** Moves the OS lock on one byte from one mode to another; false when refused. */
    bool setLock(std::intptr_t handle, std::uint64_t byte, Mode from, Mode to);

    QString m_path;
    bool m_readOnly = false;
    QMutex m_mutex;
    QHash<HolderId, Holder> m_holders;
    QHash<QString, TableBytes> m_tables;
};

} // namespace db
