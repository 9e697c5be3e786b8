#pragma once

#include "pantrio/browse/ListReport.h"
#include "pantrio/transactions/core/LotBook.h"

#include <QDate>
#include <QList>
#include <QString>
#include <memory>

namespace print {
class MemoryDataset;
class RowSink;
} // namespace print

/** "Use First": the lots left on the shelves whose best-before falls within the days asked or
 *  has passed, location by location (a heading each) and soonest first: best-before, item
 *  number and description, quantity left, receipt number and date, vendor, and "Expired" on
 *  the lines whose date has passed. Under the title, the location (or all) and the last date
 *  listed. Paper and page footer as every list report; the preview prints it, saves it as PDF
 *  and exports it as CSV (one row per lot, its location in a column). */
class UseFirstReport : public ListReport {
    Q_OBJECT
public:
    /** `location`: the location's name, empty for all locations. */
    UseFirstReport(QList<pantrio::UseFirstLine> lines, const QString& location, const QDate& today,
        int days, bool quickReportA4, QObject* parent = nullptr);
    ~UseFirstReport() override;

    /** Works the list out (LotBook::useFirst) and makes the report; ownership passes to the
     *  caller. */
    static std::unique_ptr<UseFirstReport> make(db::Database& database, int warehouseID,
        const QString& location, const QDate& today, int days, bool quickReportA4);

    /** The lots in the order printed. */
    const QList<pantrio::UseFirstLine>& lines() const { return m_lines; }
    void exportRows(print::RowSink& sink) override;
    /** "All locations" or the location, and "best before on or before <date>". */
    QString selectionText() const { return m_selection; }

private:
    QVariantList rowAt(int n) const;

    QList<pantrio::UseFirstLine> m_lines;
    QString m_selection;
    std::unique_ptr<print::MemoryDataset> m_data;
};
