#pragma once

#include <QCoreApplication>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace db {
class Database;
}

/** "Make Receipts": from the order list, one new unposted receipt per vendor and location,
 *  with a line per item to order (the quantity to order, the last unit cost received from that
 *  vendor, 0.00 when none was), numbered from ItemCtl like any receipt, dated today in the
 *  default period, and checked as a stored receipt is. The user corrects them on delivery and
 *  posts them as any other.
 *
 *  Each receipt is worked out afresh inside the transaction that takes its number (under
 *  ItemCtl's exclusive open): once made, its quantities count as unposted receipts, so the
 *  same items need nothing more and a second run, a double click or another workstation at the
 *  same moment, makes nothing twice. No widgets. */
namespace pantrio::OrderReceipts {

struct Made {
    int receiptID = 0;
    QString receiptNo;
    int vendorID = 0;
    QString vendorText; // "V10: Fresh Farms"
    int warehouseID = 0;
    QString warehouseName;
    int lines = 0;
};

struct Result {
    QList<Made> made;
    /** Why some groups got no receipt: items without a preferred vendor, a suspended vendor. */
    QStringList notMade;
};

/** Asked when the default period lies outside the organisation's expected range: the warning's
 *  text; true goes on. */
using ConfirmPeriod = std::function<bool(const QString& warning)>;

/** Makes the receipts for location `warehouseID` (0: every location). The period checks of a
 *  receipt come first: a refused period throws ui::UserError with its message and makes
 *  nothing; outside the expected range `confirm` decides (ui::SilentAbort when it says no).
 *  EngineError from the database reaches the caller; receipts made before it stay made. */
Result makeReceipts(
    db::Database& db, int warehouseID, const QDate& today, const ConfirmPeriod& confirm);

/** What the user is told afterwards: the receipts made (number, vendor, location) and the
 *  groups left out; "Nothing to order" when nothing was made. */
QString summary(const Result& result);

} // namespace pantrio::OrderReceipts
