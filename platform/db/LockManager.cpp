/*
 * Turns a lock's target into a 64-bit number and pairs taking a lock with a read done under it.
 * The hash starts from kind and table name, takes in the key values one after another, and is
 * mixed once at the end. The three AndRead methods share one pattern: take the hold, run the
 * callback, and let the hold go if the callback throws. The hashing keeps no state, and its byte
 * format is a contract between processes: a build that feeds other bytes computes other numbers
 * for the same row.
 */
#include "platform/db/LockManager.h"

#include "platform/db/FieldValue.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QVariant>
#include <charconv>
#include <cmath>
#include <cstring>

namespace db {

namespace {

    constexpr std::uint64_t FnvOffset = 14695981039346656037ull;
    constexpr std::uint64_t FnvPrime = 1099511628211ull;

    /** FNV-1a, fed on byte by byte. */
    inline void feed(std::uint64_t& h, const char* bytes, qsizetype size)
    {
        for (qsizetype i = 0; i < size; ++i) {
            // The cast keeps bytes from 0x80 up from being sign-extended where char is signed,
            // which would change the hash by platform.
            h ^= std::uint8_t(bytes[i]);
            h *= FnvPrime;
        }
    }

    inline void feed(std::uint64_t& h, char c) { feed(h, &c, 1); }

    /** The splitmix64 mixer, so that near-equal keys spread over the whole range. */
    std::uint64_t finish(std::uint64_t h)
    {
        h ^= h >> 30;
        h *= 0xbf58476d1ce4e5b9ull;
        h ^= h >> 27;
        h *= 0x94d049bb133111ebull;
        h ^= h >> 31;
        return h;
    }

    void feedNumber(std::uint64_t& h, qint64 n)
    {
        // The longest qint64, -9223372036854775808, takes 20 characters, so to_chars cannot run
        // out of room. It writes no terminator, hence the length from r.ptr.
        char buffer[24];
        const auto r = std::to_chars(buffer, buffer + sizeof buffer, n);
        feed(h, buffer, r.ptr - buffer);
    }

    /** Key values as text that is the same whichever numeric type the cursor holds them in. */
    void feedKeyPart(std::uint64_t& h, const QVariant& value)
    {
        // The separator keeps neighbouring values apart: keys (1, 23) and (12, 3) would otherwise
        // both feed the digits 123. The tag letter after it tells a null from an empty string, and
        // the number 5 from the text "5".
        feed(h, '\x1e');
        if (value.isNull()) {
            feed(h, 'N');
            return;
        }
        if (isWholeNumberTypeId(value.typeId())) {
            feed(h, 'n');
            feedNumber(h, value.toLongLong());
            return;
        }
        switch (value.typeId()) {
        case QMetaType::Bool:
            feed(h, 'n');
            feed(h, value.toBool() ? '1' : '0');
            return;
        case QMetaType::Double:
        case QMetaType::Float: {
            const double d = value.toDouble();
            // An integer 5 and a double 5.0 both feed "n5". The bound stays below 2^63, about
            // 9.22e18, so the cast to qint64 cannot overflow; 2.5, infinities and NaN take the
            // other branch.
            if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e18) {
                feed(h, 'n');
                feedNumber(h, qint64(d));
            } else {
                feed(h, 'd');
                const QByteArray text = QByteArray::number(d, 'g', 17);
                feed(h, text.constData(), text.size());
            }
            return;
        }
        case QMetaType::QDate: {
            feed(h, 't');
            const QByteArray text = value.toDate().toString(Qt::ISODate).toUtf8();
            feed(h, text.constData(), text.size());
            return;
        }
        case QMetaType::QDateTime: {
            feed(h, 't');
            const QByteArray text = value.toDateTime().toString(Qt::ISODateWithMs).toUtf8();
            feed(h, text.constData(), text.size());
            return;
        }
        default: {
            feed(h, 's');
            const QByteArray text = value.toString().toUtf8();
            feed(h, text.constData(), text.size());
            return;
        }
        }
    }

} // namespace

// Returns the running hash unmixed, because keyHash has to go on feeding from it.
std::uint64_t LockManager::tableHash(const char* kind, const QString& table)
{
    std::uint64_t h = FnvOffset;
    feed(h, kind, qsizetype(std::strlen(kind)));
    feed(h, '\x1f');
    const QByteArray name = table.toLower().toUtf8();
    feed(h, name.constData(), name.size());
    return h;
}

std::uint64_t LockManager::keyHash(std::uint64_t tableHash, const QVariantList& key)
{
    std::uint64_t h = tableHash;
    for (const QVariant& v : key)
        feedKeyPart(h, v);
    return finish(h);
}

std::uint64_t LockManager::lockHash(const char* kind, const QString& table, const QVariantList& key)
{
    return keyHash(tableHash(kind, table), key);
}

bool LockManager::tryLockRecordAndRead(HolderId holder, const QString& table,
    const QVariantList& key, const std::function<void()>& read)
{
    if (!tryLockRecord(holder, table, key))
        return false;
    // Reached only with the lock held, so a refused lock never runs the callback here. The bare
    // throw passes the original exception on after the release.
    try {
        read();
    } catch (...) {
        unlockRecord(holder, table, key);
        throw;
    }
    return true;
}

bool LockManager::tryShareTableAndRead(
    HolderId holder, const QString& table, const std::function<void()>& read)
{
    if (!tryShareTable(holder, table))
        return false;
    try {
        read();
    } catch (...) {
        unshareTable(holder, table);
        throw;
    }
    return true;
}

bool LockManager::tryOpenTableAndRead(
    HolderId holder, const QString& table, bool exclusive, const std::function<void()>& read)
{
    if (!tryOpenTable(holder, table, exclusive))
        return false;
    try {
        read();
    } catch (...) {
        // closeTable takes no exclusive flag, so one call undoes either kind of open.
        closeTable(holder, table);
        throw;
    }
    return true;
}

} // namespace db
