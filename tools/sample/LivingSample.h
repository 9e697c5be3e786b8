#pragma once

#include "pantrio/data/DataModulePantrio.h"
#include "pantrio/shell/FiscalPeriod.h"

#include <QDate>
#include <QList>
#include <QString>

namespace sample {

/** What making the sample did. */
struct SampleOutcome {
    /** False when the database held inventory data already, or other host data than the host's
     *  sample: then no inventory data was made. */
    bool made = false;
    /** Why it was not made. */
    QString reason;
    /** The sample's periods, oldest first: the three before today's, then today's. */
    QList<pantrio::FiscalPeriod> periods;
    int items = 0;
    int vendors = 0;
    int receipts = 0;
    int adjustments = 0;
    int usageDocuments = 0;
    int historyRows = 0;
};

/** The fiscal periods of a sample made on `today`: the three months before today's, oldest
 *  first, then today's month (a period is a calendar month of the same year). */
QList<pantrio::FiscalPeriod> samplePeriods(const QDate& today);

/** Makes the living sample: a kitchen as it stands after its first three months with Pantrio,
 *  in the database the installation values name, reached as the plug-in reaches it.
 *
 *  The host's own sample rows first (organisation, meal items, locations, customers), then
 *  the inventory module's tables made and seeded by its data module, the meal item types 1 to
 *  6 named, the host's meal items and locations synchronised, ingredient items of types of
 *  their own (weighted-average and standard costing, one type not kept in stock), three vendors
 *  (one billing in Canadian dollars) with their contacts; then three months of receipts, usage
 *  and adjustments at the Main Kitchen and the North Satellite Kitchen, entered through the
 *  document rules and numbering and posted week by week through the postings, a physical
 *  count of the Main Kitchen at the end of the last month (its usage posted), the
 *  organisation's fiscal year and default period moved with the months and left on today's,
 *  and one receipt of today waiting to be posted. Every date is relative to `today`.
 *
 *  Nothing is made when the database already holds item types, items, vendors, documents or
 *  history, nor when the host's tables hold other rows than its sample's (the sample's kitchens
 *  and frozen meals missing); then only the host tables that were empty are filled. Every box the
 * program shows meanwhile is answered without waiting (sample::SamplePrompter). A box that tells of
 * a failure, a document that would not post, history that does not sum to the balances, a refusal
 * of the rules or an engine error stops it with SampleError, whose text holds what the boxes said
 * and the error's own text; what was made until then stays. `sessionSetup` adjusts the session as
 * the data module's does (a test server's port). */
SampleOutcome makeLivingSample(
    const QDate& today, const TDataModulePantrio::SessionSetup& sessionSetup = {});

/** The inventory tables that already hold rows (item types, items, vendors, documents,
 *  history), named as one text; empty for a database without inventory data. Tables that do
 *  not exist count as empty. */
QString inventoryDataHeld(db::Database& db);

} // namespace sample
