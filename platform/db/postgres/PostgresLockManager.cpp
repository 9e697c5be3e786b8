/*
 * Grants record, table and open holds to many holders that share one PostgreSQL connection, using
 * session-level advisory locks. The server sees one session and would grant it conflicting locks,
 * so m_holds counts each holder's holds and check() settles conflicts inside the process before
 * the server is asked. The first local hold of a kind on a key takes the server's lock and the
 * last one gives it up. A release may rest in m_pending until the transaction ends, or in m_later
 * until the next statement, and a hold wanted again meanwhile is taken back without a round trip.
 * Methods holding m_mutex call others that lock it again, so it has to be recursive.
 */
#include "platform/db/postgres/PostgresLockManager.h"

#include "platform/db/EngineError.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QMutexLocker>
#include <QThread>
#include <QVariant>
#include <cmath>

namespace db {

qint64 PostgresLockManager::tableKey(const QString& table)
{
    return qint64(lockHash("table", table));
}

qint64 PostgresLockManager::openKey(const QString& table)
{
    return qint64(lockHash("open", table));
}

// Both hashes are cut to 32 bits because PostgreSQL's two-key advisory locks take two integers.
// Two records whose hashes collide share one lock: the second may be refused needlessly, but a
// record is never locked by two holders at once.
QPair<qint32, qint32> PostgresLockManager::recordKey(const QString& table, const QVariantList& key)
{
    const auto t = std::uint32_t(lockHash("records", table));
    const auto k = std::uint32_t(lockHash("record", table, key));
    return { qint32(t), qint32(k) };
}

// Computes the parts of a table's keys that do not depend on a record once per table name;
// recordHold() then hashes only the key values on top of recordHash.
const PostgresLockManager::TableKeys& PostgresLockManager::keysOf(const QString& table)
{
    auto it = m_tableKeys.constFind(table);
    if (it == m_tableKeys.constEnd()) {
        TableKeys k;
        k.table = Key { false, tableKey(table), 0, 0 };
        k.records = qint32(std::uint32_t(lockHash("records", table)));
        k.recordHash = tableHash("record", table);
        it = m_tableKeys.insert(table, k);
    }
    return *it;
}

PostgresLockManager::Key PostgresLockManager::recordHold(
    const QString& table, const QVariantList& key)
{
    const TableKeys& k = keysOf(table);
    return Key { true, 0, k.records, qint32(std::uint32_t(keyHash(k.recordHash, key))) };
}

PostgresLockManager::PostgresLockManager(Channel channel)
    : m_channel(std::move(channel))
{
}

// The locks end with the connection they are held on, which the backend closes.
PostgresLockManager::~PostgresLockManager() = default;

QVariant PostgresLockManager::call(const QString& sql)
{
    ++m_roundTrips;
    return m_channel.call(sql);
}

namespace {

    // A pair key and a bigint key live in separate lock spaces on the server, so a record's key
    // can never meet a table's. The casts pick the right overload of the lock function whatever
    // the size of the number.
    QString keyArguments(bool pair, qint64 big, qint32 a, qint32 b)
    {
        if (pair)
            return QStringLiteral("CAST(%1 AS integer), CAST(%2 AS integer)").arg(a).arg(b);
        return QStringLiteral("CAST(%1 AS bigint)").arg(big);
    }

} // namespace

// The "try" functions answer true or false at once instead of waiting. The locks belong to the
// session, not the transaction, so COMMIT and ROLLBACK leave them held and each one needs its own
// unlock.
QString PostgresLockManager::tryCall(const Key& key, bool exclusive)
{
    const QString fn = exclusive ? QStringLiteral("pg_try_advisory_lock")
                                 : QStringLiteral("pg_try_advisory_lock_shared");
    return QStringLiteral("SELECT %1(%2)").arg(fn, keyArguments(key.pair, key.big, key.a, key.b));
}

bool PostgresLockManager::serverTry(const Key& key, bool exclusive)
{
    const bool got = call(tryCall(key, exclusive)).toBool();
    if (got)
        noteServerHold(key);
    return got;
}

// Gives an open key a fresh serial each time the server grants it. Something remembered under one
// serial can thus be told apart from a later hold of the same table, between which another session
// may have had its turn.
void PostgresLockManager::noteServerHold(const Key& key)
{
    if (isOpenKey(key))
        m_openSerials.insert(key.big, ++m_serial);
}

// Returns 0 when no server hold of the table's open key is noted.
quint64 PostgresLockManager::openHoldSerial(const QString& table) const
{
    QMutexLocker lock(&m_mutex);
    return m_openSerials.value(openKey(table), 0);
}

// The server keeps the hold until the release has really run, so the key stays in m_later, and its
// open serial stays valid, until the callback.
void PostgresLockManager::releaseLater(const Key& key)
{
    const std::weak_ptr<int> alive = m_alive;
    const quint64 ticket
        = m_channel.later(QStringLiteral("SELECT ") + releaseCall(key, false), [this, alive, key] {
              // This test comes before any use of `this`: the callback may run after the manager
              // is destroyed, and m_alive expires with it.
              if (alive.expired())
                  return;
              QMutexLocker lock(&m_mutex);
              m_later.erase(key);
              m_openSerials.remove(key.big);
          });
    m_later[key] = ticket;
}

// Cancels a release that has not been sent, which leaves the server's hold, and its serial, as
// they were. Only shared holds are released through releaseLater(), so an exclusive request finds
// nothing here.
bool PostgresLockManager::takeLater(const Key& key, bool exclusive)
{
    const auto it = m_later.find(key);
    if (exclusive || it == m_later.end())
        return false;
    m_channel.withdraw(it->second);
    m_later.erase(it);
    return true;
}

void PostgresLockManager::serverRelease(const Key& key, bool exclusive)
{
    // The serial goes before the call, so nothing relies on the hold any more even when the call
    // throws.
    if (isOpenKey(key))
        m_openSerials.remove(key.big);
    try {
        call(QStringLiteral("SELECT ") + releaseCall(key, exclusive));
    } catch (const EngineError&) {
        // A transaction that failed refuses every statement until it ends: the release goes
        // with its end. Outside one, the connection is gone, and every lock with it.
        if (!m_inTransaction)
            throw;
        m_pending.emplace_back(key, exclusive);
    }
}

LockManager::HolderId PostgresLockManager::newHolder()
{
    QMutexLocker lock(&m_mutex);
    const HolderId id = m_nextHolder++;
    m_holders.insert(id, true);
    return id;
}

// Gives up whatever the holder still has, as many times as it was taken; an unknown or already
// released holder changes nothing.
void PostgresLockManager::releaseHolder(HolderId holder)
{
    QMutexLocker lock(&m_mutex);
    if (!m_holders.remove(holder))
        return;
    // The soft marks go first, since the counts released below include the soft holds; a mark left
    // behind would name a holder that is gone.
    std::erase_if(m_soft, [holder](const auto& soft) { return soft.second.first == holder; });
    // The holds are copied out first because release() erases entries of m_holds, which must not
    // happen while it is being walked.
    QList<QPair<Key, Hold>> held;
    for (const auto& [key, holders] : m_holds) {
        const auto it = holders.find(holder);
        if (it != holders.end())
            held << qMakePair(key, it->second);
    }
    for (const auto& [key, hold] : held) {
        for (int i = 0; i < hold.exclusive; ++i)
            release(holder, key, true);
        for (int i = 0; i < hold.shared; ++i)
            release(holder, key, false);
    }
}

// Three answers: nullopt when another holder in this process conflicts, true when the server has
// to be asked, false when it already holds this kind for us. For example, with one shared hold by
// A, a shared request by B gives false (shared is 1), an exclusive one by B gives nullopt, and an
// exclusive one by A gives true, because the server has no exclusive lock yet.
std::optional<bool> PostgresLockManager::check(
    HolderId holder, const Key& key, bool exclusive) const
{
    if (!m_holders.contains(holder))
        throw EngineError(GeneralError, QStringLiteral("Unknown lock holder %1.").arg(holder));
    const auto it = m_holds.find(key);
    if (it == m_holds.end())
        return true;
    int shared = 0;
    int excl = 0;
    for (const auto& [other, hold] : it->second) {
        shared += hold.shared;
        excl += hold.exclusive;
        if (other != holder && (hold.exclusive > 0 || (exclusive && hold.shared > 0)))
            return std::nullopt;
    }
    return exclusive ? excl == 0 : shared == 0;
}

void PostgresLockManager::grant(HolderId holder, const Key& key, bool exclusive)
{
    Hold& mine = m_holds[key][holder];
    (exclusive ? mine.exclusive : mine.shared) += 1;
}

// The tests run from cheapest to dearest and stop at the first success, so the round trip of
// serverTry() is made only when no waiting release can be taken back. The hold is counted only
// after the server's side is settled.
bool PostgresLockManager::acquire(HolderId holder, const Key& key, bool exclusive)
{
    const std::optional<bool> needServer = check(holder, key, exclusive);
    if (!needServer)
        return false;
    if (*needServer && !takePending(key, exclusive) && !takeLater(key, exclusive)
        && !serverTry(key, exclusive))
        return false;
    grant(holder, key, exclusive);
    return true;
}

// Other holds stay until the transaction ends because session locks can be released inside it:
// another session could then lock a record whose changes are not committed yet.
bool PostgresLockManager::defers(const Key& key) const
{
    // Opens are not held over: another process's exclusive open (a counter) must not wait.
    return m_inTransaction && (key.pair || !m_openKeys.contains(key.big));
}

// Finds a held-over release of the same key and kind and cancels it, so the server's hold passes
// to the new owner. Only one entry is removed, as each stands for one lock on the server.
bool PostgresLockManager::takePending(const Key& key, bool exclusive)
{
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
        if (!(it->first < key) && !(key < it->first) && it->second == exclusive) {
            m_pending.erase(it);
            return true;
        }
    }
    return false;
}

// Has no SELECT of its own, so several releases can be joined as the columns of one statement.
QString PostgresLockManager::releaseCall(const Key& key, bool exclusive)
{
    return QStringLiteral("%1(%2)").arg(exclusive ? QStringLiteral("pg_advisory_unlock")
                                                  : QStringLiteral("pg_advisory_unlock_shared"),
        keyArguments(key.pair, key.big, key.a, key.b));
}

// The flag changes before sendPending(), so the releases are sent as work outside a transaction.
// When they already went with the COMMIT or ROLLBACK and releasesSent() was called, m_pending is
// empty and nothing is sent.
void PostgresLockManager::transactionChanged(bool open)
{
    QMutexLocker lock(&m_mutex);
    m_inTransaction = open;
    if (!open)
        sendPending();
}

// Only builds the text, empty when nothing is held over. The entries stay in m_pending until
// releasesSent() confirms them, so they are not lost if the statement never runs.
QString PostgresLockManager::heldOverReleases() const
{
    QStringList calls;
    for (const auto& [key, exclusive] : m_pending)
        calls << releaseCall(key, exclusive);
    return calls.isEmpty() ? QString()
                           : QStringLiteral("SELECT ") + calls.join(QLatin1String(", "));
}

void PostgresLockManager::releasesSent()
{
    QMutexLocker lock(&m_mutex);
    m_pending.clear();
}

void PostgresLockManager::sendPending()
{
    if (m_pending.empty())
        return;
    QStringList calls;
    for (const auto& [key, exclusive] : m_pending)
        calls << releaseCall(key, exclusive);
    m_pending.clear();
    try {
        call(QStringLiteral("SELECT ") + calls.join(QLatin1String(", ")));
    } catch (const EngineError&) {
        // The lock connection is gone, and every lock it held with it.
    }
}

// Takes one hold off the holder's count and returns true when it was the last of its kind in the
// process, which is when the server's lock must go. With A and B both sharing a table, A's drop
// leaves 1 and returns false; B's leaves 0 and returns true.
bool PostgresLockManager::drop(HolderId holder, const Key& key, bool exclusive)
{
    auto keyIt = m_holds.find(key);
    if (keyIt == m_holds.end())
        return false;
    Holders& holders = keyIt->second;
    auto it = holders.find(holder);
    if (it == holders.end())
        return false;
    int& count = exclusive ? it->second.exclusive : it->second.shared;
    if (count == 0)
        return false; // nothing of this kind held: an unlock without its lock changes nothing
    --count;
    if (it->second.shared == 0 && it->second.exclusive == 0)
        holders.erase(it);
    // Counts only the kind being dropped: the server's shared and exclusive locks on a key are
    // separate, so a remaining exclusive hold does not keep the shared one.
    int left = 0;
    for (const auto& [other, hold] : holders)
        left += exclusive ? hold.exclusive : hold.shared;
    if (holders.empty())
        m_holds.erase(keyIt);
    return left == 0;
}

// Outside a transaction a shared open may be released later, but only with an event loop running
// in this thread, since otherwise nothing would send it if no further statement came. Every other
// release that is not held over goes at once.
void PostgresLockManager::release(HolderId holder, const Key& key, bool exclusive)
{
    if (!drop(holder, key, exclusive))
        return;
    if (defers(key))
        m_pending.emplace_back(key, exclusive);
    else if (!exclusive && isOpenKey(key) && !m_inTransaction && m_channel.later
        && QThread::currentThread()->loopLevel() > 0)
        releaseLater(key);
    else
        serverRelease(key, exclusive);
}

// Works out what a record lock needs: a shared hold on the table, which keeps out an exclusive
// table lock, and an exclusive hold on the record. Both are checked before anything is taken from
// m_pending, so a refused plan needs no undoing; any other plan must end in settleRecord() or
// undoPlan().
PostgresLockManager::RecordPlan PostgresLockManager::planRecord(
    HolderId holder, const QString& table, const QVariantList& key)
{
    RecordPlan plan;
    plan.table = keysOf(table).table;
    plan.record = recordHold(table, key);
    yieldSoft(holder, table, &plan.record);
    const std::optional<bool> tableServer = check(holder, plan.table, false);
    const std::optional<bool> recordServer
        = tableServer ? check(holder, plan.record, true) : std::nullopt;
    if (!tableServer || !recordServer) {
        plan.refused = true;
        return plan;
    }
    // Keys the server still holds for this transaction are taken back without asking it.
    plan.tableTaken = *tableServer && takePending(plan.table, false);
    plan.recordTaken = *recordServer && takePending(plan.record, true);
    plan.askTable = *tableServer && !plan.tableTaken;
    plan.askRecord = *recordServer && !plan.recordTaken;
    const QString tableArgs = keyArguments(false, plan.table.big, 0, 0);
    const QString recordArgs = keyArguments(true, 0, plan.record.a, plan.record.b);
    // The answer: 0 neither, 1 the table's hold only, 2 all that was asked; the table's first.
    if (plan.askTable && plan.askRecord)
        plan.sql = QStringLiteral("SELECT CASE WHEN pg_try_advisory_lock_shared(%1) THEN "
                                  "CASE WHEN pg_try_advisory_lock(%2) THEN 2 ELSE 1 END ELSE 0 END")
                       .arg(tableArgs, recordArgs);
    else if (plan.askTable)
        plan.sql
            = QStringLiteral("SELECT CASE WHEN pg_try_advisory_lock_shared(%1) THEN 2 ELSE 0 END")
                  .arg(tableArgs);
    else if (plan.askRecord)
        plan.sql = QStringLiteral("SELECT CASE WHEN pg_try_advisory_lock(%1) THEN 2 ELSE 0 END")
                       .arg(recordArgs);
    return plan;
}

// Puts back the releases planRecord() cancelled. Without this the server would keep locks that no
// holder counts and nothing would release.
void PostgresLockManager::undoPlan(const RecordPlan& plan)
{
    if (plan.tableTaken)
        m_pending.emplace_back(plan.table, false);
    if (plan.recordTaken)
        m_pending.emplace_back(plan.record, true);
}

bool PostgresLockManager::settleRecord(
    HolderId holder, const RecordPlan& plan, const QVariant& answer)
{
    // With no statement to run, everything was already held, which counts as the full answer 2.
    const int got = plan.sql.isEmpty() ? 2 : answer.toInt();
    // The table's lock was granted but the record's was refused, so the table's is returned. This
    // answer arises only when both were asked for, so undoPlan() then has nothing to put back.
    if (got == 1)
        serverRelease(plan.table, false);
    if (got != 2) {
        undoPlan(plan);
        return false;
    }
    grant(holder, plan.table, false);
    grant(holder, plan.record, true);
    return true;
}

QVariant PostgresLockManager::ask(const RecordPlan& plan)
{
    try {
        return call(plan.sql);
    } catch (...) {
        undoPlan(plan);
        throw;
    }
}

bool PostgresLockManager::tryLockRecord(
    HolderId holder, const QString& table, const QVariantList& key)
{
    QMutexLocker lock(&m_mutex);
    const RecordPlan plan = planRecord(holder, table, key);
    if (plan.refused)
        return false;
    return settleRecord(holder, plan, plan.sql.isEmpty() ? QVariant() : ask(plan));
}

// Queues the lock ahead of the statement that `read` runs, so both share a round trip and the read
// sees the row as it is under the lock. The read runs even when the server refuses the lock, so on
// false the caller must not use what it read.
bool PostgresLockManager::tryLockRecordAndRead(HolderId holder, const QString& table,
    const QVariantList& key, const std::function<void()>& read)
{
    QMutexLocker lock(&m_mutex);
    const RecordPlan plan = planRecord(holder, table, key);
    if (plan.refused)
        return false;
    bool ran = false;
    QVariant answer;
    const quint64 ticket
        = plan.sql.isEmpty() ? 0 : m_channel.ahead(plan.sql, [&](const QVariant& v) {
              ran = true;
              answer = v;
          });
    try {
        read();
    } catch (...) {
        // The queued callback refers to local variables here, so it must not stay waiting after
        // this function is left.
        if (ticket)
            m_channel.withdraw(ticket);
        // The lock may have been granted although the read failed. It is settled as usual and
        // unlocked again, so the counts and held-over releases end up as they were before.
        if (plan.sql.isEmpty() || ran) {
            if (settleRecord(holder, plan, answer))
                unlockRecord(holder, table, key);
        } else {
            undoPlan(plan);
        }
        throw;
    }
    if (ticket && !ran) {
        // The read found its row without a statement: the lock goes alone.
        m_channel.withdraw(ticket);
        answer = ask(plan);
    }
    return settleRecord(holder, plan, answer);
}

void PostgresLockManager::unlockRecord(
    HolderId holder, const QString& table, const QVariantList& key)
{
    QMutexLocker lock(&m_mutex);
    unlockRecordHeld(holder, recordHold(table, key), keysOf(table).table);
}

// Releases the record and the table's shared hold that came with it, in one statement where both
// go to the server.
void PostgresLockManager::unlockRecordHeld(HolderId holder, const Key& record, const Key& tableHold)
{
    // Without this test a stray unlock would still drop a shared table hold that the holder took
    // for another purpose.
    const auto it = m_holds.find(record);
    if (it == m_holds.end() || !it->second.contains(holder) || it->second.at(holder).exclusive == 0)
        return;
    const auto soft = m_soft.find(record);
    if (soft != m_soft.end() && soft->second.first == holder)
        m_soft.erase(soft);
    QStringList calls;
    for (const auto& [k, exclusive] :
        { std::pair { record, true }, std::pair { tableHold, false } }) {
        if (!drop(holder, k, exclusive))
            continue;
        if (defers(k))
            m_pending.emplace_back(k, exclusive);
        else
            calls << releaseCall(k, exclusive);
    }
    if (calls.isEmpty())
        return;
    try {
        call(QStringLiteral("SELECT ") + calls.join(QLatin1String(", ")));
    } catch (const EngineError&) {
        if (!m_inTransaction)
            throw;
        // Sent once the failed transaction has ended (see serverRelease).
        for (const auto& [k, exclusive] :
            { std::pair { record, true }, std::pair { tableHold, false } }) {
            // Only the releases that were in the failed statement are queued; the others were held
            // over already or are still needed by another hold.
            if (calls.contains(releaseCall(k, exclusive)))
                m_pending.emplace_back(k, exclusive);
        }
    }
}

// Makes other holders give up their soft holds on one record, or on the whole table when `record`
// is null. Inside a transaction the releases land in m_pending, where the next request finds them:
// if holder 1 holds a record softly and holder 2 locks it, planRecord() takes the lock over
// without asking the server.
void PostgresLockManager::yieldSoft(HolderId holder, const QString& table, const Key* record)
{
    if (m_soft.empty())
        return;
    const QString name = table.toLower();
    // Collected first because unlockRecordHeld() erases from m_soft.
    std::vector<std::pair<HolderId, Key>> away;
    for (const auto& [key, soft] : m_soft) {
        if (soft.first != holder && soft.second == name && (!record || !(key < *record || *record < key)))
            away.emplace_back(soft.first, key);
    }
    const Key tableHold = keysOf(table).table;
    for (const auto& [other, key] : away)
        unlockRecordHeld(other, key, tableHold);
}

// Takes a record lock that lasts until the transaction ends, unless another holder wants it sooner
// or keepRecord() makes it firm. Outside a transaction nothing would end it, so it is refused and
// the read is not run. `ran` tells the caller whether the read was started, even when the lock was
// refused.
bool PostgresLockManager::tryLockRecordSoftlyAndRead(HolderId holder, const QString& table,
    const QVariantList& key, const std::function<void()>& read, bool& ran)
{
    QMutexLocker lock(&m_mutex);
    ran = false;
    if (!m_inTransaction)
        return false;
    const auto counted = [&] {
        ran = true;
        read();
    };
    if (!tryLockRecordAndRead(holder, table, key, counted))
        return false;
    m_soft[recordHold(table, key)] = { holder, table.toLower() };
    return true;
}

// Turns a soft hold into an ordinary one by removing its mark; the counts do not change. From then
// on the holder has to unlock the record itself.
bool PostgresLockManager::keepRecord(HolderId holder, const QString& table, const QVariantList& key)
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_soft.find(recordHold(table, key));
    if (it == m_soft.end() || it->second.first != holder)
        return false;
    m_soft.erase(it);
    return true;
}

// Has to run while m_inTransaction is still set: the soft holds' releases then join m_pending and
// can travel with the COMMIT or ROLLBACK through heldOverReleases().
void PostgresLockManager::transactionEnding()
{
    QMutexLocker lock(&m_mutex);
    while (!m_soft.empty()) {
        // Holder, key and table are copied because the entry is erased before they are used.
        const auto it = m_soft.begin();
        const HolderId holder = it->second.first;
        const Key record = it->first;
        const QString table = it->second.second;
        m_soft.erase(it);
        unlockRecordHeld(holder, record, keysOf(table).table);
    }
}

bool PostgresLockManager::tryShareTable(HolderId holder, const QString& table)
{
    QMutexLocker lock(&m_mutex);
    return acquire(holder, keysOf(table).table, false);
}

void PostgresLockManager::unshareTable(HolderId holder, const QString& table)
{
    QMutexLocker lock(&m_mutex);
    release(holder, keysOf(table).table, false);
}

bool PostgresLockManager::tryLockTable(HolderId holder, const QString& table)
{
    QMutexLocker lock(&m_mutex);
    // Another holder's soft record lock includes a shared hold on the table, which would make
    // check() refuse the exclusive one.
    yieldSoft(holder, table, nullptr);
    return acquire(holder, keysOf(table).table, true);
}

void PostgresLockManager::unlockTable(HolderId holder, const QString& table)
{
    QMutexLocker lock(&m_mutex);
    release(holder, keysOf(table).table, true);
}

bool PostgresLockManager::tryOpenTable(HolderId holder, const QString& table, bool exclusive)
{
    QMutexLocker lock(&m_mutex);
    const qint64 key = openKey(table);
    // The key is registered before it is acquired, so defers() recognises it and its release is
    // not held over.
    m_openKeys.insert(key);
    return acquire(holder, Key { false, key, 0, 0 }, exclusive);
}

bool PostgresLockManager::tryOpenTableAndRead(
    HolderId holder, const QString& table, bool exclusive, const std::function<void()>& read)
{
    QMutexLocker lock(&m_mutex);
    const Key key { false, openKey(table), 0, 0 };
    m_openKeys.insert(key.big);
    return acquireWithRead(holder, key, exclusive, read);
}

bool PostgresLockManager::tryShareTableAndRead(
    HolderId holder, const QString& table, const std::function<void()>& read)
{
    QMutexLocker lock(&m_mutex);
    return acquireWithRead(holder, keysOf(table).table, false, read);
}

// Does for a single key what tryLockRecordAndRead() does for a record and its table: false means
// refused, and whatever the read fetched is then not to be used.
bool PostgresLockManager::acquireWithRead(
    HolderId holder, const Key& key, bool exclusive, const std::function<void()>& read)
{
    const std::optional<bool> needServer = check(holder, key, exclusive);
    if (!needServer)
        return false;
    const bool pending = *needServer && takePending(key, exclusive);
    const bool later = *needServer && !pending && takeLater(key, exclusive);
    if (!*needServer || pending || later) {
        // Held on the server already (for another cursor of this process, over the
        // transaction, or since a close whose release has not gone yet).
        try {
            read();
        } catch (...) {
            // The read failed before the hold was counted, so its release goes back to the queue
            // it was taken from.
            if (pending)
                m_pending.emplace_back(key, exclusive);
            else if (later)
                releaseLater(key);
            throw;
        }
        grant(holder, key, exclusive);
        return true;
    }
    const QString sql = tryCall(key, exclusive);
    bool ran = false;
    bool got = false;
    const quint64 ticket = m_channel.ahead(sql, [&](const QVariant& v) {
        ran = true;
        got = v.toBool();
        if (got)
            noteServerHold(key);
    });
    try {
        read();
    } catch (...) {
        m_channel.withdraw(ticket);
        // grant() has not run yet, so m_holds knows nothing of this lock and release() would
        // ignore it; it goes straight back to the server.
        if (ran && got)
            serverRelease(key, exclusive);
        throw;
    }
    if (!ran) {
        // The read needed no statement: the hold goes alone.
        m_channel.withdraw(ticket);
        got = serverTry(key, exclusive);
    }
    if (!got)
        return false;
    grant(holder, key, exclusive);
    return true;
}

// Looks only at the holds of this process and asks the server nothing, so true does not promise
// that tryShareTable() will succeed.
bool PostgresLockManager::mayShareTable(HolderId holder, const QString& table)
{
    QMutexLocker lock(&m_mutex);
    return check(holder, keysOf(table).table, false).has_value();
}

// Does nothing when the holder does not have the table open, so closing twice changes nothing.
void PostgresLockManager::closeTable(HolderId holder, const QString& table)
{
    QMutexLocker lock(&m_mutex);
    const Key openHold { false, openKey(table), 0, 0 };
    const auto it = m_holds.find(openHold);
    if (it == m_holds.end())
        return;
    const auto mine = it->second.find(holder);
    if (mine == it->second.end())
        return;
    // A holder opens a table once at a time; drop whichever hold the open took.
    const bool exclusive = mine->second.exclusive > 0;
    release(holder, openHold, exclusive);
}

} // namespace db
