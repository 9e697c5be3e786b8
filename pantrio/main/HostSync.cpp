/*
 * Brings items and locations over from the host tables in two passes each: an update query for
 * rows already known, then one insert for each row a "not in" query returns. The queries belong to
 * the data module and are reused, so both routines close them at the end, whether or not a step
 * failed. Each pass runs inside ui::guarded, and the progress bar starts and ends at 0.
 */
#include "pantrio/main/HostSync.h"

#include "pantrio/data/DataModulePantrio.h"
#include "pantrio/shell/UtilsInv.h"
#include "platform/db/Counter.h"
#include "platform/db/Currency.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/os/Trace.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Prompter.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <algorithm>
#include <initializer_list>

namespace pantrio {

namespace {

    QString tr(const char* text) { return QCoreApplication::translate("HostSyncInv", text); }

    // The progress bar is optional: with a null pointer the synchronization runs without one.
    void setProgress(QProgressBar* progress, int value)
    {
        if (progress)
            progress->setValue(value);
    }

    /** Whole part of min(i + 1, n) / n * 100: reaches 100 with the last row. */
    int percent(int i, int n) { return n > 0 ? int(double(std::min(i + 1, n)) / n * 100.0) : 0; }

    // Null and inactive queries are skipped, so this can be called whichever step was reached.
    void closeAll(std::initializer_list<db::Query*> queries)
    {
        for (db::Query* q : queries) {
            if (q && q->isActive())
                q->close();
        }
    }

    /** Runs a step of the location synchronisation; what it throws is written to the trace
     *  log, then goes on to the boundary that shows it. */
    template <class Step> void tracedStep(const Step& step)
    {
        // The bare throw passes the same exception on, so the surrounding guard still sees its
        // original type. Anything not derived from std::exception goes through without a trace
        // line.
        try {
            step();
        } catch (const std::exception& e) {
            os::trace(QStringLiteral("Synchronize locations: %1").arg(QString::fromUtf8(e.what())));
            throw;
        }
    }

    const char* const SuccessText = "Succesfully completed the synchronization.";

} // namespace

// The comparison is exact and case-sensitive: "MF" gives 4, while "mf" or an empty code falls
// through to 3, the same type as "D".
int HostSync::itemTypeForInsert(const QString& meal)
{
    if (meal == QLatin1String("B"))
        return 1;
    if (meal == QLatin1String("L"))
        return 2;
    if (meal == QLatin1String("D"))
        return 3;
    if (meal == QLatin1String("MF"))
        return 4;
    if (meal == QLatin1String("SF"))
        return 5;
    if (meal == QLatin1String("O"))
        return 6;
    return 3;
}

void HostSync::SynchronizeItems(TDataModulePantrio& dm, QProgressBar* progress, QWidget* parent)
{
    // Each step that fails shows its message in a plain box; the update's failure lets the
    // insert go on, any later one ends the action. Rows inserted before a failure stay.
    constexpr ui::ErrorBox Plain = ui::ErrorBox::Plain;
    ui::BusyCursor busy;
    setProgress(progress, 0);
    db::Database& db = *dm.Brovane;
    ui::guarded(
        parent,
        [&dm] {
            os::trace(QStringLiteral("About to update items from the host's items"));
            dm.QueryUpdateItemFromItems->execSQL();
        },
        Plain);
    ui::guarded(
        parent,
        [&] {
            db::Query& items = *dm.QueryGetItemsNotItem;
            items.open();
            // The count is taken once, before any insert, because it sizes the block of
            // identifiers and is also the base of the percentage.
            const int n = items.recordCount();

            // Reserve the block of identifiers (one more than needed, as numbering always
            // has). A missing counter row is made first, every counter where its own table
            // ends.
            int nextId = 0;
            ui::guarded(
                parent,
                [&] {
                    // The module's own data set on the counter table is closed before the counter
                    // row is created or advanced, and it is not reopened here.
                    if (dm.TableItemCtl && dm.TableItemCtl->isActive())
                        dm.TableItemCtl->close();
                    EnsureItemCtlRow(db);
                    const int first
                        = NextLargestPlusOne(db, QStringLiteral("Item"), QStringLiteral("ItemID"));
                    // The result is the first identifier of the block. With 3 rows and a result of
                    // 101, four numbers are asked for, the rows take 101 to 103, and 104 stays
                    // unused.
                    nextId = db::takeCounter(
                        db, QStringLiteral("ItemCtl"), QStringLiteral("NextItemID"), n + 1, first);
                },
                Plain);

            os::trace(QStringLiteral("About to insert %1 items from the host's items").arg(n));
            db::Query& insert = *dm.QueryInsertItem;
            // The count starts at 1 and percent() adds one more, which is why it clamps: four rows
            // show 50, 75, 100 and 100.
            int i = 1;
            for (items.first(); !items.eof(); items.next(), ++i) {
                const QString meal = items.asString(QStringLiteral("Meal"));
                insert.param(QStringLiteral("ItemID")).setAsInteger(nextId++);
                // The host's numeric key becomes the item number as text, so 42 is stored as "42".
                insert.param(QStringLiteral("ItemNo"))
                    .setAsString(QString::number(items.asInteger(QStringLiteral("Item_ID"))));
                insert.param(QStringLiteral("ItemDescription"))
                    .setAsString(items.asString(QStringLiteral("Meal_Item")));
                // An empty host price is a price of 0.
                insert.param(QStringLiteral("UnitPrice"))
                    .setAsCurrency(
                        db::Currency::fromDouble(items.asFloat(QStringLiteral("Billed_Amount"))));
                insert.param(QStringLiteral("ItemTypeID")).setAsInteger(itemTypeForInsert(meal));
                insert.execSQL();
                setProgress(progress, percent(i, n));
            }
            ui::Prompter::current().information(tr(SuccessText), parent);
        },
        Plain);
    // This stands outside the guards so that the shared queries are closed after a failure too,
    // ready for the next run.
    closeAll({ dm.QueryUpdateItemFromItems, dm.QueryGetItemsNotItem, dm.QueryInsertItem });
    setProgress(progress, 0);
}

void HostSync::SynchronizeLocations(TDataModulePantrio& dm, QProgressBar* progress, QWidget* parent)
{
    constexpr ui::ErrorBox Plain = ui::ErrorBox::Plain;
    ui::Prompter& prompter = ui::Prompter::current();
    // The question comes before the busy cursor and the first query, so any answer but Yes leaves
    // the data and the progress bar untouched.
    if (prompter.confirmYesNo(
            tr("Insert any Brovane locations into the \r\nSorrelby locations table?"), parent)
        != ui::Prompter::Answer::Yes)
        return;
    ui::BusyCursor busy;
    setProgress(progress, 0);
    // tracedStep sits inside the guard because it must log the exception before the guard handles
    // it. This guard is separate from the next one, so a failed update does not keep the insert
    // pass from running.
    ui::guarded(
        parent, [&dm] { tracedStep([&dm] { dm.QueryUpdateWarehseFromLocatns->execSQL(); }); },
        Plain);
    ui::guarded(
        parent,
        [&] {
            tracedStep([&] {
                db::Query& last = *dm.QueryGetLastWarehouseID;
                last.open();
                // Both an empty result and a null LastID, as an SQL MAX over no rows gives, start
                // the numbering at 1. A LastID of 7 makes the first new location 8. Later rows
                // count on from there without asking again.
                int nextId = last.isEmpty() || last.isNull(QStringLiteral("LastID"))
                    ? 1
                    : last.asInteger(QStringLiteral("LastID")) + 1;
                last.close();

                db::Query& locations = *dm.QuerySelectLocatnsNotInWarehse;
                locations.open();
                const int count = locations.recordCount();
                db::Query& insert = *dm.QueryInsertLocationIntoWarehouse;
                int i = 1;
                for (locations.first(); !locations.eof(); locations.next(), ++i) {
                    insert.param(QStringLiteral("WarehouseID")).setAsInteger(nextId++);
                    insert.param(QStringLiteral("Location"))
                        .setAsString(locations.asString(QStringLiteral("Location")));
                    insert.param(QStringLiteral("Location_ID"))
                        .setAsInteger(locations.asInteger(QStringLiteral("Location_ID")));
                    insert.execSQL();
                    setProgress(progress, percent(i, count));
                }
                // This is reached once the loop has run through, also when there was nothing to
                // insert. An exception from an insert skips it.
                prompter.information(tr(SuccessText), parent);
            });
        },
        Plain);
    closeAll({ dm.QueryUpdateWarehseFromLocatns, dm.QueryGetLastWarehouseID,
        dm.QuerySelectLocatnsNotInWarehse, dm.QueryInsertLocationIntoWarehouse });
    setProgress(progress, 0);
}

} // namespace pantrio
