#include "platform/db/LockManager.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QVariant>
#include <cmath>

namespace db {

namespace {

    /** FNV-1a over the bytes, finished with the splitmix64 mixer so that near-equal keys
     *  spread over the whole range. Stable across processes, builds and machines. */
    std::uint64_t hash64(const QByteArray& bytes)
    {
        std::uint64_t h = 14695981039346656037ull;
        for (char c : bytes) {
            h ^= std::uint8_t(c);
            h *= 1099511628211ull;
        }
        h ^= h >> 30;
        h *= 0xbf58476d1ce4e5b9ull;
        h ^= h >> 27;
        h *= 0x94d049bb133111ebull;
        h ^= h >> 31;
        return h;
    }

    /** Key values as text that is the same whichever numeric type the cursor holds them in. */
    void appendKeyPart(QByteArray& out, const QVariant& value)
    {
        out += '\x1e';
        if (value.isNull()) {
            out += 'N';
            return;
        }
        switch (value.typeId()) {
        case QMetaType::Bool:
            out += value.toBool() ? "n1" : "n0";
            return;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            out += 'n';
            out += QByteArray::number(value.toLongLong());
            return;
        case QMetaType::Double:
        case QMetaType::Float: {
            const double d = value.toDouble();
            if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e18) {
                out += 'n';
                out += QByteArray::number(qint64(d));
            } else {
                out += 'd';
                out += QByteArray::number(d, 'g', 17);
            }
            return;
        }
        case QMetaType::QDate:
            out += 't';
            out += value.toDate().toString(Qt::ISODate).toUtf8();
            return;
        case QMetaType::QDateTime:
            out += 't';
            out += value.toDateTime().toString(Qt::ISODateWithMs).toUtf8();
            return;
        default:
            out += 's';
            out += value.toString().toUtf8();
            return;
        }
    }

} // namespace

std::uint64_t LockManager::lockHash(const char* kind, const QString& table, const QVariantList& key)
{
    QByteArray bytes = QByteArray(kind) + '\x1f' + table.toLower().toUtf8();
    for (const QVariant& v : key)
        appendKeyPart(bytes, v);
    return hash64(bytes);
}

} // namespace db
