/*
 * Spreads the quantity on hand over receipt lines; remaining() trusts the order it is given, so
 * callers sort with sortNewestFirst() beforehand.
 */
#include "pantrio/transactions/core/RemainingLots.h"

#include <algorithm>
#include <tuple>

namespace pantrio::RemainingLots {

bool isNewer(const ReceivedLine& a, const ReceivedLine& b)
{
    return std::tuple(a.receiptDate, a.receiptID, a.seq)
        > std::tuple(b.receiptDate, b.receiptID, b.seq);
}

void sortNewestFirst(QList<ReceivedLine>& lines)
{
    std::stable_sort(lines.begin(), lines.end(), isNewer);
}

QList<double> remaining(double onHand, const QList<ReceivedLine>& newestFirst)
{
    QList<double> left(newestFirst.size(), 0.0);
    double toCover = onHand;
    for (qsizetype i = 0; i < newestFirst.size() && toCover > Tolerance; ++i) {
        const double received = newestFirst.at(i).quantity;
        if (received <= Tolerance)
            continue;
        // With 12 on hand and lines of 10, 5 and 8, this leaves 10, 2 and 0.
        const double taken = std::min(received, toCover);
        left[i] = taken;
        toCover -= taken;
    }
    return left;
}

} // namespace pantrio::RemainingLots
