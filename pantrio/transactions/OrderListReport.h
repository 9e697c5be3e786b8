#pragma once

#include "pantrio/reports/PeriodReport.h"
#include "pantrio/stock/Reorder.h"

#include <vector>

/** "Order List": the low items grouped by preferred vendor and location, one group a page so
 *  that a page can go to the vendor: the vendor's address, phone and currency, where to
 *  deliver, and per item the quantity to order with the last unit cost received from that
 *  vendor and the amount it makes. Items without a preferred vendor come last, in a group of
 *  their own. */
class OrderListReport : public PeriodReport {
    Q_OBJECT
public:
    OrderListReport(db::Database& database, bool quickReportA4, QObject* parent = nullptr);

    const std::vector<pantrio::Reorder::Row>& rowsShown() const { return m_rows; }
    void exportRows(print::RowSink& sink) override;

    /** The amount of a row in cents (quantity to order × last unit cost); 0 without a cost. */
    static qint64 amountCents(const pantrio::Reorder::Row& row);

protected:
    int computeFigures() override;

private:
    std::vector<pantrio::Reorder::Row> m_rows;
    std::vector<int> m_group; // per row: its vendor and location group, counted from 0
    std::vector<qint64> m_groupCents; // per group: the amount of its rows
};
