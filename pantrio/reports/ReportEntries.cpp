/*
 * Keeps the fixed table that ties each report's list text to the options it accepts and to a
 * function that makes its report object. An index is simply a position in that table, so the order
 * of the rows is part of the contract with the header's CostPerMeal and offersValueChart.
 */
#include "pantrio/reports/ReportEntries.h"

#include "pantrio/reports/CostPerMealReport.h"
#include "pantrio/reports/PerpetualReports.h"
#include "pantrio/reports/ValueReports.h"

#include <QCoreApplication>
#include <algorithm>

namespace pantrio::InvReports {

namespace {
    // Gives each report class the same signature, so that its instance fits Entry::create; the
    // pointer to R converts to one to the base class and ownership passes to the caller.
    template <class R> std::unique_ptr<PeriodReport> make(db::Database& db, bool a4)
    {
        return std::make_unique<R>(db, a4);
    }
} // namespace

const QList<Entry>& entries()
{
    // Built on the first call and shared by later ones, so references into it stay valid. The
    // three flags are location, item type and period. A row added above "Cost per Meal" would move
    // it from index 5, which CostPerMeal relies on.
    static const QList<Entry> list {
        { QT_TRANSLATE_NOOP("TfrmInvReports", "Value by Item"), true, true, false,
            make<TrptValueByItem> },
        { QT_TRANSLATE_NOOP("TfrmInvReports", "Value by Item /Location"), false, true, false,
            make<TrptValueByItemWhse> },
        { QT_TRANSLATE_NOOP("TfrmInvReports", "Value by Type"), true, false, false,
            make<TrptValueByType> },
        { QT_TRANSLATE_NOOP("TfrmInvReports", "Value by Type /Item"), true, false, false,
            make<TrptValueByTypeItem> },
        { QT_TRANSLATE_NOOP("TfrmInvReports", "Value by Type /Item /Location"), false, false, false,
            make<TrptValueByTypeItemWhse> },
        // A report of a period needs the period: offered beside the location.
        { QT_TRANSLATE_NOOP("TfrmInvReports", "Cost per Meal"), true, false, true,
            make<CostPerMealReport> },
        { QT_TRANSLATE_NOOP("TfrmInvReports", "Perpetual by Item"), true, true, true,
            make<TrptPerpetualByItem> },
        { QT_TRANSLATE_NOOP("TfrmInvReports", "Perpetual by Item /Location"), false, true, true,
            make<TrptPerpetualByItemWhse> },
        { QT_TRANSLATE_NOOP("TfrmInvReports", "Perpetual by Type /Item"), true, false, true,
            make<TrptPerpetualByTypeItem> },
        { QT_TRANSLATE_NOOP("TfrmInvReports", "Perpetual by Type /Item /Location"), false, false,
            true, make<TrptPerpetualByTypeItemWhse> },
        { QT_TRANSLATE_NOOP("TfrmInvReports", "Perpetual Summary by Item"), true, true, true,
            make<TrptPerpetualSummaryByItem> },
        { QT_TRANSLATE_NOOP("TfrmInvReports", "Perpetual Summary by Type /Item"), true, false, true,
            make<TrptPerpetualSummaryByTypeItem> },
    };
    return list;
}

ReportSelection selectionOf(const Entry& entry, int locationID, int itemTypeID)
{
    ReportSelection selection;
    // An option the entry does not offer keeps the selection's default, whatever the caller
    // passes: for "Value by Type" an itemTypeID of 7 is ignored. An offered key of -1 becomes 0.
    if (entry.location)
        selection.warehouseID = std::max(0, locationID);
    if (entry.itemType)
        selection.itemTypeID = std::max(0, itemTypeID);
    return selection;
}

QString entryText(int index)
{
    // The table only marks its texts for translation; they are translated here on each call, under
    // the same context. An index outside the list, such as -1, gives a null string.
    const auto& list = entries();
    return index >= 0 && index < list.size()
        ? QCoreApplication::translate("TfrmInvReports", list.at(index).text)
        : QString();
}

} // namespace pantrio::InvReports
