/*
 * Turns the reorder list into unposted receipts, one for each pair of vendor and location. The
 * fiscal period is settled before anything is written. A first pass over the list only collects
 * the pairs and the reasons for leaving items out; a second pass takes numbers for each pair and,
 * within that step, reads the list again and writes header and lines from the fresh rows. The
 * summary turns the outcome into text for the user.
 */
#include "pantrio/stock/OrderReceipts.h"

#include "pantrio/shell/FiscalPeriod.h"
#include "pantrio/stock/Reorder.h"
#include "pantrio/transactions/core/DocumentRules.h"
#include "pantrio/transactions/core/ReceiptRules.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/ui/Errors.h"

#include <QPair>
#include <vector>

namespace pantrio::OrderReceipts {

namespace {

    QString tr(const char* text) { return QCoreApplication::translate("OrderReceipts", text); }

    /** Thrown inside a receipt's transaction when, read afresh, there is nothing left to order
     *  for its vendor and location: the transaction and its numbers are given back. */
    struct NothingLeft { };

    using Group = QPair<int, int>; // VendorID, WarehouseID

    // Repeats the conditions of the first pass on fresh data, since quantities, vendors or
    // suspensions may have changed in between.
    std::vector<Reorder::Row> linesOf(db::Database& db, const Group& group)
    {
        std::vector<Reorder::Row> lines;
        for (Reorder::Row& r : Reorder::orderList(db, group.second))
            if (r.vendorID == group.first && r.warehouseID == group.second && r.toOrder > 0
                && !r.vendorSuspended)
                lines.push_back(std::move(r));
        return lines;
    }

    void writeReceipt(db::Database& db, const DocumentRules::Taken& taken, const Group& group,
        const FiscalPeriod& period, const QDate& today, Made* made)
    {
        // Read before the first insert, so an outdated group leaves by exception with nothing
        // written. From here on lines.front() is valid.
        const std::vector<Reorder::Row> lines = linesOf(db, group);
        if (lines.empty())
            throw NothingLeft();
        const db::Dialect& d = db.dialect();
        const auto n = [&d](const char* name) { return d.quoteIdentifier(QLatin1String(name)); };
        db.exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7, %8, %9) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
                    .arg(n("IReceipt"), n("ReceiptID"), n("ReceiptNo"), n("GLYear"), n("GLPeriod"),
                        n("ReceiptDate"), n("VendorID"), n("WarehouseID"), n("Posted")),
            { taken.id, taken.number, period.year, period.period, today, group.first,
                group.second, false });
        int seq = 0;
        for (const Reorder::Row& r : lines) {
            // An item without a last cost is entered at 0.
            const double cost = r.lastUnitCost ? r.lastUnitCost->toDouble() : 0.0;
            // Lines are numbered from 1 by the increment, so seq ends as the line count reported
            // below.
            db.exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6) VALUES (?, ?, ?, ?, ?)")
                        .arg(n("IRecDet"), n("ReceiptID"), n("Seq"), n("ItemID"), n("QtyReceived"),
                            n("UnitCost")),
                { taken.id, ++seq, r.itemID, r.toOrder, cost });
        }
        // Filled in only after all inserts have succeeded.
        made->receiptID = taken.id;
        made->receiptNo = taken.number;
        made->vendorID = group.first;
        made->vendorText = Reorder::vendorHeading(lines.front());
        made->warehouseID = group.second;
        made->warehouseName = lines.front().warehouseName;
        made->lines = seq;
    }

} // namespace

Result makeReceipts(
    db::Database& db, int warehouseID, const QDate& today, const ConfirmPeriod& confirm)
{
    db.connect();
    const FiscalSettings settings = DocumentRules::companySettings(db);
    const FiscalPeriod period = DefaultFiscalPeriod(settings, today);
    const FiscalPeriodVerdict verdict = JudgeFiscalPeriod(settings, period);
    if (verdict == FiscalPeriodVerdict::OutsideExpected) {
        // A missing callback counts as a refusal. SilentAbort ends the run without a message here,
        // while other verdicts that are not Accepted raise an error carrying their text.
        if (!confirm || !confirm(FiscalPeriodMessage(verdict)))
            throw ui::SilentAbort();
    } else if (verdict != FiscalPeriodVerdict::Accepted) {
        throw ui::UserError(FiscalPeriodMessage(verdict));
    }

    Result result;
    QList<Group> groups;
    bool withoutVendor = false;
    QStringList suspended;
    for (const Reorder::Row& r : Reorder::orderList(db, warehouseID)) {
        if (r.toOrder <= 0)
            continue;
        // Tested before suspension, so such a row leads only to the general note, which is given
        // once however many items lack a vendor.
        if (r.vendorID == 0) {
            withoutVendor = true;
            continue;
        }
        if (r.vendorSuspended) {
            const QString text = Reorder::vendorHeading(r);
            if (!suspended.contains(text))
                suspended << text;
            continue;
        }
        const Group g { r.vendorID, r.warehouseID };
        // Keeps the order of first appearance: rows for vendor 5 at location 1, vendor 5 at
        // location 2 and vendor 5 at location 1 again make two groups, hence two receipts.
        if (!groups.contains(g))
            groups << g;
    }
    for (const Group& group : std::as_const(groups)) {
        Made made;
        // Each group has its own takeNumbers call, so one with nothing left is skipped without
        // touching the others. Another exception ends the loop and reaches the caller without a
        // Result, even if earlier groups were already handled.
        try {
            DocumentRules::takeNumbers(db, ReceiptRules::numbering(),
                [&](const DocumentRules::Taken& taken) {
                    writeReceipt(db, taken, group, period, today, &made);
                });
        } catch (const NothingLeft&) {
            continue;
        }
        result.made << made;
    }
    if (withoutVendor)
        result.notMade << tr("Items without a preferred vendor get no receipt: give them a "
                             "vendor on the item's \"Stock Levels\" page, or enter their "
                             "receipt by hand.");
    for (const QString& vendor : std::as_const(suspended))
        result.notMade << tr("Vendor '%1' has been suspended: its items get no receipt.")
                              .arg(vendor);
    return result;
}

QString summary(const Result& result)
{
    QStringList lines;
    if (result.made.isEmpty()) {
        lines << tr("Nothing to order: no receipt was made.");
    } else {
        lines << tr("Receipts made (unposted; correct them on delivery, then post them):");
        // translate() fills %n from the line count first. The three texts are then put in by a
        // single arg() call, so a "%3" inside a vendor's name is not taken for a marker.
        for (const Made& m : result.made)
            lines << QCoreApplication::translate("OrderReceipts", "Receipt %1: %2, %3, %n line(s)", nullptr, m.lines)
                         .arg(m.receiptNo, m.vendorText, m.warehouseName);
    }
    // The empty string makes a blank line between the receipts and the notes.
    if (!result.notMade.isEmpty())
        lines << QString() << result.notMade;
    // Lines are separated by carriage returns alone, so code splitting this text must not look for
    // line feeds.
    return lines.join(QLatin1Char('\r'));
}

} // namespace pantrio::OrderReceipts
