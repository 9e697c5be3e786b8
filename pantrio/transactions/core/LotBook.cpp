/*
 * Works out which posted receipt lines are still on the shelves and when they pass their
 * best-before dates, and keeps those dates in PantrioLot. What is left of a line is not stored:
 * remainingLots derives it when asked, from the posted lines net of reversals and the balance on
 * hand. useFirst and soonestBestBefore filter that result and countsByLocation tallies useFirst,
 * so a change in remainingLots reaches all three. The date methods work by receipt and Seq and
 * touch no quantities.
 */
#include "pantrio/transactions/core/LotBook.h"

#include "pantrio/data/ShelfLives.h"
#include "pantrio/shell/UtilsInv.h"
#include "pantrio/transactions/core/RemainingLots.h"
#include "platform/base/Errors.h"
#include "platform/db/Backend.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"

#include <QSet>
#include <algorithm>
#include <tuple>

namespace pantrio {

namespace {

    /** One posted receipt line as read, before reversals are netted. */
    struct ReadLine {
        // The part handed to RemainingLots; receiptNo and vendorID only ride along so that a Lot
        // can be filled from the same entry afterwards.
        ReceivedLine line;
        int reversalOf = 0; // the receipt this line's receipt reverses; 0 for none
        QString receiptNo;
        int vendorID = 0;
    };

    // Packs two 32-bit keys into one hash key, the first in the upper half: item 5 at location 2
    // gives 5 * 4294967296 + 2 = 21474836482. The quint32 cast stops a negative second key from
    // spreading its sign bits over the first. remainingLots uses it for receipt and Seq as well,
    // in a separate hash, so the two kinds of key do not meet.
    qint64 pairKey(int itemID, int warehouseID)
    {
        return (qint64(itemID) << 32) | quint32(warehouseID);
    }

    /** Integer keys of our own making as a SQL list (they are never outside input). */
    QString keyList(const QList<int>& keys)
    {
        QStringList parts;
        parts.reserve(keys.size());
        for (int k : keys)
            parts << QString::number(k);
        return parts.join(QLatin1Char(','));
    }

    // Bounds the length of one IN list. useFirst reads a larger key set in slices: 1200 keys take
    // three statements, of 500, 500 and 200 keys.
    constexpr int KeysPerStatement = 500;

} // namespace

LotBook::LotBook(db::Database& db)
    : m_db(db)
{
}

QString LotBook::n(const char* name) const
{
    return m_db.dialect().quoteIdentifier(QLatin1String(name));
}

// ---------------------------------------------------------------- best-before dates

QHash<int, QDate> LotBook::bestBeforeDates(int receiptID)
{
    m_db.connect();
    QHash<int, QDate> dates;
    db::forQuery(m_db,
        QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ?")
            .arg(n("Seq"), n("BestBefore"), n("PantrioLot"), n("ReceiptID")),
        { receiptID }, QString(), [&](db::Rows& r) {
            while (r.next()) {
                const QDate d
                    = m_db.backend().fromStorage(db::FieldType::Date, r.value(1)).toDate();
                // An invalid date is left out, so a missing Seq is the one sign of "no date" that
                // callers have to handle.
                if (d.isValid())
                    dates.insert(r.value(0).toInt(), d);
            }
        });
    return dates;
}

void LotBook::replaceBestBeforeDates(int receiptID, const QHash<int, QDate>& dates)
{
    m_db.connect();
    QSet<int> lines;
    db::forQuery(m_db,
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
            .arg(n("Seq"), n("IRecDet"), n("ReceiptID")),
        { receiptID }, QString(), [&](db::Rows& r) {
            while (r.next())
                lines.insert(r.value(0).toInt());
        });
    // The delete and the inserts are committed together; separately, a failing insert would leave
    // the receipt stripped of its old dates.
    db::Transaction transaction(m_db);
    m_db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(n("PantrioLot"), n("ReceiptID")),
        { receiptID });
    const QString insert = QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (?, ?, ?)")
                               .arg(n("PantrioLot"), n("ReceiptID"), n("Seq"), n("BestBefore"));
    // QHash has no fixed order, so the keys are sorted to write the rows in Seq order.
    QList<int> seqs = dates.keys();
    std::sort(seqs.begin(), seqs.end());
    for (int seq : std::as_const(seqs)) {
        const QDate d = dates.value(seq);
        if (d.isValid() && lines.contains(seq))
            m_db.exec(insert, { receiptID, seq, m_db.backend().toParameter(d) });
    }
    transaction.commit();
}

void LotBook::removeReceipt(int receiptID)
{
    m_db.connect();
    m_db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(n("PantrioLot"), n("ReceiptID")),
        { receiptID });
}

void LotBook::copyDatesToReversal(int reversalID)
{
    m_db.exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4) SELECT R.%2, L.%3, L.%4 FROM %5 R "
                             "JOIN %1 L ON (L.%2 = R.%6) JOIN %7 D ON (D.%2 = R.%2 AND D.%3 = "
                             "L.%3) WHERE R.%2 = ?")
                  .arg(n("PantrioLot"), n("ReceiptID"), n("Seq"), n("BestBefore"), n("IReceipt"),
                      n("ReversalOf"), n("IRecDet")),
        { reversalID });
}

QString LotBook::beforeReceiptMessage(const QDate& bestBefore, const QDate& receiptDate)
{
    const QString format = Date2000Settings().format;
    return tr("Best Before %1 is before the receipt's date %2...\rEnter a later date or leave it "
              "empty")
        .arg(bestBefore.toString(format), receiptDate.toString(format));
}

void LotBook::checkBestBefore(const QDate& bestBefore, const QDate& receiptDate)
{
    // The same day passes: for a receipt of 10 May, a best-before of 10 May is accepted and 9 May
    // is refused.
    if (bestBefore.isValid() && receiptDate.isValid() && bestBefore < receiptDate)
        throw base::UserError(beforeReceiptMessage(bestBefore, receiptDate));
}

// ---------------------------------------------------------------- shelf lives

QDate LotBook::defaultBestBefore(int itemID, const QDate& receiptDate)
{
    if (!receiptDate.isValid() || itemID == 0)
        return QDate();
    const std::optional<int> days = ShelfLives::forItem(m_db, itemID);
    // The test is for a value being present, not for its being non-zero: a shelf life of 0 days
    // gives the receipt date itself, and 5 days from 10 May gives 15 May.
    return days ? receiptDate.addDays(*days) : QDate();
}

// ---------------------------------------------------------------- what is left

QList<Lot> LotBook::remainingLots(const Selection& selection)
{
    // Balances are read first, then the receipt lines, grouped by item and location. Each group is
    // then settled by itself: reversals are netted, the lines are sorted newest first, and
    // RemainingLots says how much of the balance each line still accounts for.
    m_db.connect();
    const db::Backend& backend = m_db.backend();
    const QVariant posted = backend.toParameter(true);

    // The two statements must be narrowed alike, or lines would be measured against balances that
    // were not read. The placeholders are positional, so each parameter is appended in the same
    // step as its condition.
    QString where = QStringLiteral("WHERE R.%1 = ?").arg(n("Posted"));
    QVariantList params { posted };
    // A condition that holds for any row, so that the filters below can be added with AND whether
    // or not another one comes before them.
    QString balanceWhere = QStringLiteral("WHERE 1 = 1");
    QVariantList balanceParams;
    if (selection.warehouseID != 0) {
        where += QStringLiteral(" AND R.%1 = ?").arg(n("WarehouseID"));
        params << selection.warehouseID;
        balanceWhere += QStringLiteral(" AND B.%1 = ?").arg(n("WarehouseID"));
        balanceParams << selection.warehouseID;
    }
    if (selection.itemID != 0) {
        where += QStringLiteral(" AND D.%1 = ?").arg(n("ItemID"));
        params << selection.itemID;
        balanceWhere += QStringLiteral(" AND B.%1 = ?").arg(n("ItemID"));
        balanceParams << selection.itemID;
    }

    // Pairs without a balance row are missing here and count as 0 on hand below. A balance without
    // any posted receipt line yields no lot, because the result is built from the receipt pairs.
    QHash<qint64, double> onHand;
    db::forQuery(m_db,
        QStringLiteral("SELECT B.%1, B.%2, B.%3 FROM %4 B %5")
            .arg(n("ItemID"), n("WarehouseID"), n("QtyOnHand"), n("IBalance"), balanceWhere),
        balanceParams, QString(), [&](db::Rows& r) {
            while (r.next())
                onHand.insert(
                    pairKey(r.value(0).toInt(), r.value(1).toInt()), r.value(2).toDouble());
        });

    QHash<qint64, QList<ReadLine>> groups;
    QList<qint64> order; // the pairs as first met, for a stable result
    // The LEFT JOIN keeps lines that have no best-before; dropping them would credit their share
    // of the balance to other deliveries. This form of arg takes at most nine strings, so %10 to
    // %14 are filled by the second call.
    db::forQuery(m_db,
        QStringLiteral("SELECT D.%1, R.%2, D.%3, D.%4, R.%5, D.%6, R.%7, L.%8, R.%9, R.%10 "
                       "FROM %11 D JOIN %12 R ON (R.%3 = D.%3) LEFT JOIN %13 L ON (L.%3 = D.%3 "
                       "AND L.%4 = D.%4) %14")
            .arg(n("ItemID"), n("WarehouseID"), n("ReceiptID"), n("Seq"), n("ReceiptDate"),
                n("QtyReceived"), n("ReversalOf"), n("BestBefore"), n("ReceiptNo"))
            .arg(n("VendorID"), n("IRecDet"), n("IReceipt"), n("PantrioLot"), where),
        params, QString(), [&](db::Rows& r) {
            while (r.next()) {
                ReadLine read;
                read.line.receiptID = r.value(2).toInt();
                read.line.seq = r.value(3).toInt();
                read.line.receiptDate
                    = backend.fromStorage(db::FieldType::Date, r.value(4)).toDate();
                read.line.quantity = r.value(5).toDouble();
                read.reversalOf = r.value(6).toInt();
                const QVariant bestBefore = r.value(7);
                if (!bestBefore.isNull())
                    read.line.bestBefore
                        = backend.fromStorage(db::FieldType::Date, bestBefore).toDate();
                read.receiptNo = r.value(8).toString();
                read.vendorID = r.value(9).toInt();
                const qint64 key = pairKey(r.value(0).toInt(), r.value(1).toInt());
                auto it = groups.find(key);
                if (it == groups.end()) {
                    it = groups.insert(key, {});
                    order << key;
                }
                it->append(read);
            }
        });

    QList<Lot> lots;
    for (qint64 key : std::as_const(order)) {
        QList<ReadLine>& group = groups[key];
        // A posted reversal takes its quantity off the line it reverses (same receipt line,
        // same item and location); one that was moved elsewhere stands as a line of its own.
        QHash<qint64, qsizetype> byLine;
        // Only lines of ordinary receipts are entered as possible originals, under receipt and
        // Seq, with their index in the group.
        for (qsizetype i = 0; i < group.size(); ++i)
            if (group.at(i).reversalOf == 0)
                byLine.insert(pairKey(group.at(i).line.receiptID, group.at(i).line.seq), i);
        QList<ReadLine> net;
        QList<bool> absorbed(group.size(), false);
        for (qsizetype i = 0; i < group.size(); ++i) {
            const ReadLine& g = group.at(i);
            if (g.reversalOf == 0)
                continue;
            const auto original = byLine.constFind(pairKey(g.reversalOf, g.line.seq));
            if (original != byLine.constEnd()) {
                // The quantity is added, so a reversal line has to carry a negative one to take
                // anything off: 10 received and -4 reversed leave 6. Netting comes before the sort
                // because byLine holds positions in the unsorted group.
                group[*original].line.quantity += g.line.quantity;
                absorbed[i] = true;
            }
        }
        for (qsizetype i = 0; i < group.size(); ++i)
            if (!absorbed.at(i))
                net << group.at(i);
        std::stable_sort(net.begin(), net.end(), [](const ReadLine& a, const ReadLine& b) {
            return RemainingLots::isNewer(a.line, b.line);
        });
        QList<ReceivedLine> lines;
        lines.reserve(net.size());
        for (const ReadLine& r : std::as_const(net))
            lines << r.line;
        // left, lines and net run in parallel and share one index below, so nothing may be dropped
        // or reordered between them.
        const QList<double> left = RemainingLots::remaining(onHand.value(key), lines);
        // Undoes pairKey: the upper half is the item, the lower half the location.
        const int itemID = int(key >> 32);
        const int warehouseID = int(quint32(key & 0xffffffff));
        for (qsizetype i = 0; i < net.size(); ++i) {
            // Remainders are doubles, so a trace no larger than the tolerance counts as used up.
            if (left.at(i) <= RemainingLots::Tolerance)
                continue;
            const ReadLine& r = net.at(i);
            Lot lot;
            lot.itemID = itemID;
            lot.warehouseID = warehouseID;
            lot.receiptID = r.line.receiptID;
            lot.seq = r.line.seq;
            lot.receiptNo = r.receiptNo;
            lot.receiptDate = r.line.receiptDate;
            lot.vendorID = r.vendorID;
            lot.bestBefore = r.line.bestBefore;
            lot.quantityLeft = left.at(i);
            lots << lot;
        }
    }
    return lots;
}

QList<UseFirstLine> LotBook::useFirst(int warehouseID, const QDate& today, int days)
{
    const QDate upTo = today.addDays(days);
    // Every line is read, not only the items with a lot due: the lots of every older delivery
    // are past their dates, so the lots due are nearly all of them anyway.
    Selection selection;
    selection.warehouseID = warehouseID;
    QList<UseFirstLine> list;
    QSet<int> items, vendors, locations;
    for (const Lot& lot : remainingLots(selection)) {
        // The last day is included: with today 10 May and 3 days, a lot of 13 May is listed and
        // one of 14 May is not. Lots without a date are left out.
        if (!lot.bestBefore.isValid() || lot.bestBefore > upTo)
            continue;
        UseFirstLine line;
        line.lot = lot;
        // A lot dated today is still good; it becomes expired the day after.
        line.expired = lot.bestBefore < today;
        items.insert(lot.itemID);
        vendors.insert(lot.vendorID);
        locations.insert(lot.warehouseID);
        list << line;
    }

    // The names of the few rows listed, read by key.
    const auto names = [this](const char* table, const char* keyField, const char* first,
                           const char* second, const QSet<int>& keys) {
        QHash<int, QPair<QString, QString>> found;
        QList<int> all = keys.values();
        std::sort(all.begin(), all.end());
        // An empty key set runs no statement at all, which also keeps an empty IN list from being
        // sent.
        for (qsizetype at = 0; at < all.size(); at += KeysPerStatement) {
            // second is null for tables with a single name column; the row reader makes the same
            // test, since the third column is then not selected.
            const QString select = second
                ? QStringLiteral("SELECT %1, %2, %3").arg(n(keyField), n(first), n(second))
                : QStringLiteral("SELECT %1, %2").arg(n(keyField), n(first));
            db::forQuery(m_db,
                QStringLiteral("%1 FROM %2 WHERE %3 IN (%4)")
                    .arg(select, n(table), n(keyField), keyList(all.mid(at, KeysPerStatement))),
                {}, QString(), [&](db::Rows& r) {
                    while (r.next())
                        found.insert(r.value(0).toInt(),
                            { r.value(1).toString(), second ? r.value(2).toString() : QString() });
                });
        }
        return found;
    };
    const auto itemNames = names("Item", "ItemID", "ItemNo", "ItemDescription", items);
    const auto vendorNames = names("Vendor", "VendorID", "VendorName", nullptr, vendors);
    const auto locationNames = names("Warehse", "WarehouseID", "WarehouseName", nullptr, locations);
    // A key that found no row gives empty names; the lot stays in the list.
    for (UseFirstLine& line : list) {
        const auto item = itemNames.value(line.lot.itemID);
        line.itemNo = item.first;
        line.itemDescription = item.second;
        line.vendorName = vendorNames.value(line.lot.vendorID).first;
        line.warehouseName = locationNames.value(line.lot.warehouseID).first;
    }
    // Has to follow the filling in of names, since item number and location name are sort keys.
    // Receipt date, receipt and Seq settle the remaining ties, so the order does not depend on how
    // the rows were read.
    std::stable_sort(list.begin(), list.end(), [](const UseFirstLine& a, const UseFirstLine& b) {
        if (a.lot.bestBefore != b.lot.bestBefore)
            return a.lot.bestBefore < b.lot.bestBefore;
        const int byItem = a.itemNo.compare(b.itemNo, Qt::CaseInsensitive);
        if (byItem != 0)
            return byItem < 0;
        const int byLocation = a.warehouseName.compare(b.warehouseName, Qt::CaseInsensitive);
        if (byLocation != 0)
            return byLocation < 0;
        return std::tuple(a.lot.receiptDate, a.lot.receiptID, a.lot.seq)
            < std::tuple(b.lot.receiptDate, b.lot.receiptID, b.lot.seq);
    });
    return list;
}

QDate LotBook::soonestBestBefore(int itemID, int warehouseID)
{
    // In a Selection 0 means all, so passing it on would answer for other items or locations as
    // well.
    if (itemID == 0 || warehouseID == 0)
        return QDate();
    Selection selection;
    selection.itemID = itemID;
    selection.warehouseID = warehouseID;
    // There is no comparison with today, so the answer can be a date already passed.
    QDate soonest;
    for (const Lot& lot : remainingLots(selection))
        if (lot.bestBefore.isValid() && (!soonest.isValid() || lot.bestBefore < soonest))
            soonest = lot.bestBefore;
    return soonest;
}

QList<LotCount> LotBook::countsByLocation(const QDate& today, int days)
{
    QHash<int, LotCount> counts;
    for (const UseFirstLine& line : useFirst(0, today, days)) {
        // The entry is made by the first lot met, which is why locations without one are absent.
        // Lots are counted, not quantities: two expired lots and one due tomorrow give expired 2
        // and expiring 1.
        LotCount& c = counts[line.lot.warehouseID];
        c.warehouseID = line.lot.warehouseID;
        c.warehouseName = line.warehouseName;
        ++(line.expired ? c.expired : c.expiring);
    }
    QList<LotCount> list = counts.values();
    // The hash gives its values in no fixed order; the key decides between locations of the same
    // name.
    std::sort(list.begin(), list.end(), [](const LotCount& a, const LotCount& b) {
        const int byName = a.warehouseName.compare(b.warehouseName, Qt::CaseInsensitive);
        return byName != 0 ? byName < 0 : a.warehouseID < b.warehouseID;
    });
    return list;
}

} // namespace pantrio
