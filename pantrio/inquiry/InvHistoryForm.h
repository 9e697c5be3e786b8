#pragma once

#include "pantrio/browse/BrowseTargets.h"
#include "pantrio/browse/ScreenParts.h"
#include "pantrio/inquiry/InquiryForm.h"

class TfrmInvHistoryFilter;

namespace db {
class Table;
}

/** "Inventory History" (component "frmInvHistory"): the posted movements of IHist, newest
 *  first (latest period, date and row), with their period, date, item, type, quantity, unit
 *  cost, location and description. Narrowed by item, location, type, year and period through
 *  "Inventory History Filter"; "&Source" (Enter, a double-click) opens the receipt or the
 *  adjustment a movement came from. Reads the history in windows, so a history of any length
 *  opens, scrolls and filters without holding all its rows. */
class TfrmInvHistory : public InquiryForm, public pantrio::ItemInquiry {
    Q_OBJECT
public:
    TfrmInvHistory(db::Database& db, TdmLookUpsInv& lookups, QWidget* owner = nullptr);
    ~TfrmInvHistory() override;

    db::Table& table() const { return *m_table; }
    TfrmInvHistoryFilter* historyFilter(bool create = true);

    /** Opens the source document of the selected movement: the adjustment entry screen for an
     *  adjustment, the receipt entry screen for a receipt (through their lists' DocumentOpener);
     *  nothing for other movements. */
    void mnuSourceClick();
    /** Narrows the history to one item (at one location when warehouseID is above 0), with the
     *  filter dialog set to match, reads it again and shows it. */
    void showForItemAt(int itemID, const QString& itemNo, int warehouseID);
    void showForItem(int itemID, const QString& itemNo) override
    {
        showForItemAt(itemID, itemNo, 0);
    }

    // FilterTarget
    void setFilterExpression(const QString& expression) override;
    QString filterExpression() const override;
    void setFiltered(bool filtered) override;
    bool isFiltered() const override;

    QAction* actSource() const { return m_actSource; }

protected:
    InquiryFilterForm* createFilterDialog() override;
    void printRows() override;
    void reRead() override;

private:
    void tblIHistCalcFields(db::Dataset& ds);

    pantrio::ScreenCursor<db::Table> m_table;
    QAction* m_actSource = nullptr;
};
