#pragma once

#include <QDate>
#include <QList>

namespace pantrio {

/** One posted receipt line of an item at a location, as the walk over the stock left takes it. */
struct ReceivedLine {
    int receiptID = 0;
    int seq = 0;
    QDate receiptDate;
    double quantity = 0; // received, net of the posted reversals of the line
    QDate bestBefore; // null: the line has none
};

/** Which of an item's deliveries at one location are still on the shelf.
 *
 *  The kitchen uses the oldest stock first, so what is on hand is taken to come from the
 *  newest posted receipts: their quantities, newest first, until the quantity on hand is
 *  covered. Whatever went out (usage, counts, adjustments down) came out of the older ones.
 *  On hand beyond everything received (a count or an adjustment up) belongs to no receipt. */
namespace RemainingLots {

    /** True when `a` was received after `b`: by receipt date, then receipt key, then line
     *  number (a later key on one day was entered later). */
    bool isNewer(const ReceivedLine& a, const ReceivedLine& b);
    /** Orders lines newest first: receipt date, then receipt key, then line number, each
     *  descending (a later key on one day was entered later). */
    void sortNewestFirst(QList<ReceivedLine>& lines);

    /** The quantity left of each line of `newestFirst` (same order), for `onHand` at the
     *  location. A line received at zero or below (a return) covers nothing; nothing is left
     *  when on hand is zero or negative. Quantities within a millionth of zero count as zero. */
    QList<double> remaining(double onHand, const QList<ReceivedLine>& newestFirst);

    /** Differences smaller than this are rounding, not stock. */
    constexpr double Tolerance = 0.000001;

} // namespace RemainingLots

} // namespace pantrio
