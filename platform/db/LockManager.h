#pragma once

#include <QString>
#include <QtGlobal>
#include <QVariantList>
#include <cstdint>
#include <functional>

namespace db {

/** Record and table locks between cursors of this and other processes. A holder is one
 *  cursor. Record lock = shared hold on the table + exclusive hold on the record; table lock =
 *  exclusive hold on the table. The try* calls do not wait; callers retry per the session.
 *  Every lock vanishes when its process ends. */
class LockManager {
public:
    using HolderId = std::uint64_t;
    virtual ~LockManager() = default;

    virtual HolderId newHolder() = 0;
    virtual void releaseHolder(HolderId holder) = 0; // drops everything it holds

    virtual bool tryLockRecord(HolderId holder, const QString& table, const QVariantList& key) = 0;
    /** tryLockRecord, and then `read` (the row's fresh reading) once the lock is held. A
     *  manager may send the lock together with the read's statement, the read running after
     *  the lock is taken: when the lock is refused, what `read` found is to be dropped. True
     *  when the lock is held; when `read` throws, nothing is held. */
    virtual bool tryLockRecordAndRead(HolderId holder, const QString& table,
        const QVariantList& key, const std::function<void()>& read);
    virtual void unlockRecord(HolderId holder, const QString& table, const QVariantList& key) = 0;
    /** A record lock taken on the chance that an edit follows (a row found inside a
     *  transaction), with the row's reading as tryLockRecordAndRead takes it. Another holder of
     *  this process that asks for the record, or for the table's lock, takes it away instead
     *  of meeting it, and it ends with the transaction; keepRecord() makes it an ordinary
     *  record lock while it is still held. False when it was not taken (`ran` tells whether
     *  `read` ran); a manager whose locks cost nothing to ask has none (false, `read` not
     *  run). */
    virtual bool tryLockRecordSoftlyAndRead(HolderId holder, const QString& table,
        const QVariantList& key, const std::function<void()>& read, bool& ran)
    {
        Q_UNUSED(holder);
        Q_UNUSED(table);
        Q_UNUSED(key);
        Q_UNUSED(read);
        ran = false;
        return false;
    }
    /** True when the holder still holds the record lock taken softly, which is now an
     *  ordinary one; false when it was taken away or has ended. */
    virtual bool keepRecord(HolderId holder, const QString& table, const QVariantList& key)
    {
        Q_UNUSED(holder);
        Q_UNUSED(table);
        Q_UNUSED(key);
        return false;
    }
    /** Whether tryLockRecordSoftlyAndRead takes locks at all. */
    virtual bool takesSoftLocks() const { return false; }
    virtual bool tryLockTable(HolderId holder, const QString& table) = 0;
    virtual void unlockTable(HolderId holder, const QString& table) = 0;
    /** A shared hold on the table alone, as a record lock takes it: it meets table locks
     *  (an insert holds it while it writes). */
    virtual bool tryShareTable(HolderId holder, const QString& table) = 0;
    virtual void unshareTable(HolderId holder, const QString& table) = 0;
    /** For exclusive opens: a shared hold that conflicts only with exclusive opens. */
    virtual bool tryOpenTable(HolderId holder, const QString& table, bool exclusive) = 0;
    /** tryShareTable, and then `read` once the hold is taken, as tryLockRecordAndRead does
     *  for a record; when the hold is refused, what `read` did is the caller's to undo. */
    virtual bool tryShareTableAndRead(
        HolderId holder, const QString& table, const std::function<void()>& read);
    /** tryOpenTable, and then `read` (the table's structure) once the hold is taken, as
     *  tryLockRecordAndRead does for a record. */
    virtual bool tryOpenTableAndRead(
        HolderId holder, const QString& table, bool exclusive, const std::function<void()>& read);
    virtual void closeTable(HolderId holder, const QString& table) = 0;
    /** Whether no other holder of this process is in the way of the holder's shared hold on
     *  the table (the other processes are not asked): for a statement that takes the hold in
     *  itself (Backend::InsertStatement::alone). */
    virtual bool mayShareTable(HolderId holder, const QString& table)
    {
        Q_UNUSED(holder);
        Q_UNUSED(table);
        return true;
    }

    /** The connection began (true) or ended (false) its outermost transaction. While one is
     *  open, record and table holds that are let go stay held for other processes until it
     *  ends (the rows written under them are not committed before), and a manager may send
     *  those releases to its server together at the end. Cursors of this process see them
     *  released at once. */
    virtual void transactionChanged(bool open) { Q_UNUSED(open); }

protected:
    /** A stable 64-bit hash of what a lock is on: a kind ("table", "open", "record", ...), the
     *  table name without regard to case and, for records, the key values, read alike whichever
     *  numeric type a cursor holds them in. The same on every workstation and build, so that
     *  all of them find the same lock for the same row. */
    static std::uint64_t lockHash(
        const char* kind, const QString& table, const QVariantList& key = {});
    /** lockHash in two steps, for many keys of one table: the hash of kind and table, then
     *  the key values fed on. lockHash(k, t, key) == keyHash(tableHash(k, t), key). */
    static std::uint64_t tableHash(const char* kind, const QString& table);
    static std::uint64_t keyHash(std::uint64_t tableHash, const QVariantList& key);
};

} // namespace db
