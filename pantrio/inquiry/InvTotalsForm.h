#pragma once

#include "pantrio/browse/BrowseTargets.h"
#include "pantrio/browse/ScreenParts.h"
#include "pantrio/inquiry/InquiryForm.h"

#include <QStringList>

class QActionGroup;

namespace db {
class Query;
}

/** "Inventory Totals" (component "frmInvTotals"): the quantity on hand of every item at every
 *  location (one row per IBalance row; a balance whose item or location is gone still shows,
 *  with empty names), by item number or description and then location. Narrowed by item and
 *  location through "Inventory Totals Filter"; "F&ind" moves to an item (the items' find
 *  dialog); "&History" (Enter, a double-click) opens the history of the balance's item at its
 *  location. */
class TfrmInvTotals : public InquiryForm, public pantrio::FindTarget, public pantrio::ItemInquiry {
    Q_OBJECT
public:
    enum class Order { ItemNo, Description };

    TfrmInvTotals(db::Database& db, TdmLookUpsInv& lookups, QWidget* owner = nullptr);
    ~TfrmInvTotals() override;

    db::Query& query() const { return *m_query; }
    /** The query's text for an order (its last line is the order). */
    static QStringList totalsSql(db::Database& db, Order order);

    void sortBy(Order order);
    Order order() const { return m_order; }
    void btnFindClick();
    /** Once the access check allows it, the history of the selected balance's item at its
     *  location, in the history screen. */
    void mnuHistoryClick();
    /** The selected item's on-hand at its location over the last twelve periods, as a chart. */
    void mnuChartClick();
    /** Narrows the list to one item (the filter dialog set to match) and shows it. */
    void showForItem(int itemID, const QString& itemNo) override;

    // FilterTarget
    void setFilterExpression(const QString& expression) override;
    QString filterExpression() const override;
    void setFiltered(bool filtered) override;
    bool isFiltered() const override;
    // FindTarget: the first row with the value.
    bool locateKey(const QString& field, const QVariant& key) override;

    QAction* actFind() const { return m_actFind; }
    QAction* actHistory() const { return m_actHistory; }
    QAction* actChart() const { return m_actChart; }
    QAction* actSortItemNo() const { return m_actSortItemNo; }
    QAction* actSortDescription() const { return m_actSortDescription; }
    QPushButton* btnFind() const { return m_btnFind; }

protected:
    InquiryFilterForm* createFilterDialog() override;
    void printRows() override;
    void reRead() override;

private:
    /** The row (0-based) whose fields hold the values; -1 when none. */
    int findRow(const QStringList& fields, const QVariantList& values);

    pantrio::ScreenCursor<db::Query> m_query;
    Order m_order = Order::ItemNo;
    QMenu* m_mnuRecords = nullptr;
    QAction* m_actFind = nullptr;
    QAction* m_actHistory = nullptr;
    QAction* m_actChart = nullptr;
    QAction* m_actSortItemNo = nullptr;
    QAction* m_actSortDescription = nullptr;
    QPushButton* m_btnFind = nullptr;
};
