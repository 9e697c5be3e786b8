#pragma once

#include "pantrio/reports/PeriodReport.h"
#include "pantrio/stock/Reorder.h"

#include <vector>

/** "Low Stock": for one location or all, every stocked, unsuspended item at or below its
 *  reorder point, grouped by location: on hand, the usage and receipts not yet posted, the
 *  projected stock, the reorder point, the par level and the quantity to order. */
class LowStockReport : public PeriodReport {
    Q_OBJECT
public:
    LowStockReport(db::Database& database, bool quickReportA4, QObject* parent = nullptr);

    const std::vector<pantrio::Reorder::Row>& rowsShown() const { return m_rows; }
    void exportRows(print::RowSink& sink) override;

protected:
    int computeFigures() override;

private:
    std::vector<pantrio::Reorder::Row> m_rows;
};
