#include "platform/db/sqlite/SqliteLockManager.h"

#include "platform/db/EngineError.h"

#include <QAtomicInteger>
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMutexLocker>
#include <QVariant>
#include <cmath>

#if defined(Q_OS_WIN)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#if !defined(F_OFD_SETLK)
#error "Record locks need open-file-description locks (F_OFD_SETLK), Linux 3.15 or later"
#endif
#endif

namespace db {

namespace {

    constexpr std::uint64_t TableRangeStart = std::uint64_t(1) << 30;
    constexpr std::uint64_t OpenRangeStart = std::uint64_t(1) << 31;
    constexpr std::uint64_t SmallRangeSize = std::uint64_t(1) << 29;
    constexpr std::uint64_t RecordRangeStart = std::uint64_t(1) << 32;
    constexpr std::uint64_t RecordRangeSize = (std::uint64_t(1) << 62) - RecordRangeStart;

} // namespace

std::uint64_t SqliteLockManager::tableByte(const QString& table)
{
    return TableRangeStart + lockHash("table", table) % SmallRangeSize;
}

std::uint64_t SqliteLockManager::openByte(const QString& table)
{
    return OpenRangeStart + lockHash("open", table) % SmallRangeSize;
}

std::uint64_t SqliteLockManager::recordByte(const QString& table, const QVariantList& key)
{
    return RecordRangeStart + lockHash("record", table, key) % RecordRangeSize;
}

const SqliteLockManager::TableBytes& SqliteLockManager::bytesOf(const QString& table)
{
    auto it = m_tables.constFind(table);
    if (it == m_tables.constEnd()) {
        TableBytes b;
        b.table = tableByte(table);
        b.open = openByte(table);
        b.recordHash = tableHash("record", table);
        it = m_tables.insert(table, b);
    }
    return *it;
}

std::uint64_t SqliteLockManager::recordByteOf(
    const TableBytes& bytes, const QVariantList& key) const
{
    return RecordRangeStart + keyHash(bytes.recordHash, key) % RecordRangeSize;
}

SqliteLockManager::SqliteLockManager(const QString& lockFilePath, bool readOnly)
    : m_path(lockFilePath)
    , m_readOnly(readOnly)
{
}

SqliteLockManager::~SqliteLockManager()
{
    const QList<HolderId> ids = m_holders.keys();
    for (HolderId id : ids)
        releaseHolder(id);
}

LockManager::HolderId SqliteLockManager::newHolder()
{
    Holder h;
#if defined(Q_OS_WIN)
    // Handles are not inherited by child processes unless asked for, so locks stay ours.
    HANDLE file = CreateFileW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(m_path).utf16()),
        m_readOnly ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        m_readOnly ? OPEN_EXISTING : OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE && m_readOnly)
        file = reinterpret_cast<HANDLE>(std::intptr_t(-1)); // no lock file to share
    else if (file == INVALID_HANDLE_VALUE)
        throw EngineError(GeneralError,
            QStringLiteral("Unable to open the lock file %1 (error %2).")
                .arg(QDir::toNativeSeparators(m_path))
                .arg(GetLastError()));
    h.handle = reinterpret_cast<std::intptr_t>(file);
#else
    // O_CLOEXEC: a child process must not inherit the open file description, or the locks
    // would outlive the holder that released them.
    const QByteArray path = QFile::encodeName(m_path);
    int fd;
    do {
        fd = m_readOnly ? ::open(path.constData(), O_RDONLY | O_CLOEXEC)
                        : ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    } while (fd == -1 && errno == EINTR);
    if (fd == -1 && !m_readOnly)
        throw EngineError(GeneralError,
            QStringLiteral("Unable to open the lock file %1: %2.")
                .arg(QDir::toNativeSeparators(m_path),
                    QString::fromLocal8Bit(std::strerror(errno))));
    h.handle = fd;
#endif
    // Numbers are unique in the process, not only in this manager: a cursor that outlived a
    // reconnection must not release a newer cursor's locks with its old number.
    static QAtomicInteger<quint64> s_nextHolder { 1 };
    const HolderId id = s_nextHolder.fetchAndAddRelaxed(1);
    QMutexLocker lock(&m_mutex);
    m_holders.insert(id, std::move(h));
    return id;
}

void SqliteLockManager::releaseHolder(HolderId id)
{
    QMutexLocker lock(&m_mutex);
    auto it = m_holders.find(id);
    if (it == m_holders.end())
        return;
    // Closing the only handle of the open file description drops every lock it holds.
    closeHandle(it->handle);
    m_holders.erase(it);
}

void SqliteLockManager::closeHandle(std::intptr_t handle)
{
    if (handle == -1)
        return;
#if defined(Q_OS_WIN)
    CloseHandle(reinterpret_cast<HANDLE>(handle));
#else
    ::close(int(handle));
#endif
}

SqliteLockManager::Holder& SqliteLockManager::holder(HolderId id)
{
    auto it = m_holders.find(id);
    if (it == m_holders.end())
        throw EngineError(GeneralError, QStringLiteral("Unknown lock holder %1.").arg(id));
    return *it;
}

SqliteLockManager::Mode SqliteLockManager::modeOf(const ByteHold& hold)
{
    if (hold.exclusive > 0)
        return Mode::Exclusive;
    if (hold.shared > 0)
        return Mode::Shared;
    return Mode::None;
}

bool SqliteLockManager::acquire(Holder& h, std::uint64_t byte, bool exclusive)
{
    ByteHold current = h.holds[byte];
    ByteHold wanted = current;
    (exclusive ? wanted.exclusive : wanted.shared) += 1;
    const Mode from = modeOf(current);
    const Mode to = modeOf(wanted);
    if (from != to && !setLock(h.handle, byte, from, to)) {
        if (from == Mode::None)
            h.holds.erase(byte);
        return false;
    }
    h.holds[byte] = wanted;
    return true;
}

void SqliteLockManager::release(Holder& h, std::uint64_t byte, bool exclusive)
{
    auto it = h.holds.find(byte);
    if (it == h.holds.end())
        return;
    ByteHold wanted = it->second;
    int& count = exclusive ? wanted.exclusive : wanted.shared;
    if (count == 0)
        return; // nothing of this kind held: an unlock without its lock changes nothing
    --count;
    const Mode from = modeOf(it->second);
    const Mode to = modeOf(wanted);
    if (from != to)
        setLock(h.handle, byte, from, to); // a release or a downgrade is never refused
    if (to == Mode::None)
        h.holds.erase(it);
    else
        it->second = wanted;
}

#if defined(Q_OS_WIN)

bool SqliteLockManager::setLock(std::intptr_t handle, std::uint64_t byte, Mode from, Mode to)
{
    if (handle == -1)
        return to != Mode::Exclusive; // read-only without a lock file: nothing to share
    HANDLE file = reinterpret_cast<HANDLE>(handle);
    OVERLAPPED ov {};
    ov.Offset = DWORD(byte & 0xffffffffu);
    ov.OffsetHigh = DWORD(byte >> 32);
    auto lock = [&](bool exclusive) {
        OVERLAPPED o = ov;
        const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
        return LockFileEx(file, flags, 0, 1, 0, &o) != 0;
    };
    auto unlock = [&]() {
        OVERLAPPED o = ov;
        UnlockFileEx(file, 0, 1, 0, &o);
    };
    switch (to) {
    case Mode::None:
        unlock();
        return true;
    case Mode::Shared:
        if (from == Mode::Exclusive) {
            // A handle may hold a shared lock over its own exclusive one; the first unlock
            // then removes the exclusive lock, so the downgrade never leaves the byte free.
            lock(false);
            unlock();
            return true;
        }
        return lock(false);
    case Mode::Exclusive:
        if (from == Mode::Shared) {
            // An exclusive lock may not overlap any lock, our own shared one included.
            unlock();
            if (lock(true))
                return true;
            lock(false);
            return false;
        }
        return lock(true);
    }
    return false;
}

#else

bool SqliteLockManager::setLock(std::intptr_t handle, std::uint64_t byte, Mode from, Mode to)
{
    Q_UNUSED(from); // an open file description converts its own lock in one step
    if (handle == -1)
        return to != Mode::Exclusive; // read-only without a lock file: nothing to share
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = to == Mode::Exclusive ? F_WRLCK : to == Mode::Shared ? F_RDLCK : F_UNLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = off_t(byte);
    fl.l_len = 1;
    fl.l_pid = 0; // required for open-file-description locks
    int rc;
    do {
        rc = ::fcntl(int(handle), F_OFD_SETLK, &fl);
    } while (rc == -1 && errno == EINTR);
    if (rc == 0)
        return true;
    if (errno == EACCES || errno == EAGAIN || (m_readOnly && errno == EBADF))
        return false; // taken, or an exclusive hold a read-only file cannot give
    throw EngineError(GeneralError,
        QStringLiteral("Unable to lock in %1: %2.")
            .arg(QDir::toNativeSeparators(m_path), QString::fromLocal8Bit(std::strerror(errno))));
}

#endif

bool SqliteLockManager::tryLockRecord(HolderId id, const QString& table, const QVariantList& key)
{
    QMutexLocker lock(&m_mutex);
    Holder& h = holder(id);
    const TableBytes& bytes = bytesOf(table);
    if (!acquire(h, bytes.table, false))
        return false;
    if (!acquire(h, recordByteOf(bytes, key), true)) {
        release(h, bytes.table, false);
        return false;
    }
    return true;
}

void SqliteLockManager::unlockRecord(HolderId id, const QString& table, const QVariantList& key)
{
    QMutexLocker lock(&m_mutex);
    auto it = m_holders.find(id);
    if (it == m_holders.end())
        return;
    const TableBytes& bytes = bytesOf(table);
    const std::uint64_t rb = recordByteOf(bytes, key);
    if (!it->holds.contains(rb))
        return;
    release(*it, rb, true);
    release(*it, bytes.table, false);
}

bool SqliteLockManager::tryLockTable(HolderId id, const QString& table)
{
    QMutexLocker lock(&m_mutex);
    return acquire(holder(id), bytesOf(table).table, true);
}

void SqliteLockManager::unlockTable(HolderId id, const QString& table)
{
    QMutexLocker lock(&m_mutex);
    auto it = m_holders.find(id);
    if (it != m_holders.end())
        release(*it, bytesOf(table).table, true);
}

bool SqliteLockManager::tryShareTable(HolderId id, const QString& table)
{
    QMutexLocker lock(&m_mutex);
    return acquire(holder(id), bytesOf(table).table, false);
}

void SqliteLockManager::unshareTable(HolderId id, const QString& table)
{
    QMutexLocker lock(&m_mutex);
    auto it = m_holders.find(id);
    if (it != m_holders.end())
        release(*it, bytesOf(table).table, false);
}

bool SqliteLockManager::tryOpenTable(HolderId id, const QString& table, bool exclusive)
{
    QMutexLocker lock(&m_mutex);
    return acquire(holder(id), bytesOf(table).open, exclusive);
}

void SqliteLockManager::closeTable(HolderId id, const QString& table)
{
    QMutexLocker lock(&m_mutex);
    auto it = m_holders.find(id);
    if (it == m_holders.end())
        return;
    // A holder opens a table once at a time; drop whichever hold the open took.
    const std::uint64_t ob = bytesOf(table).open;
    auto hold = it->holds.find(ob);
    if (hold == it->holds.end())
        return;
    release(*it, ob, hold->second.exclusive > 0);
}

} // namespace db
