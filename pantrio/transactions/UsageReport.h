#pragma once

#include "pantrio/browse/ListReport.h"

#include <QDate>
#include <QString>
#include <memory>

namespace db {
class Database;
class Dataset;
class Query;
class Table;
} // namespace db

class TfrmPreview;

/** One usage document as a page, "Inventory Usage": its number, date, location, period,
 *  description and posted state at the top, then its lines in Seq order (quantity, item
 *  number, description, unit cost, extended amount at the item's current cost, as the entry
 *  screen shows them) and the total of the extended amounts. Paper and page footer as every
 *  list report. */
class UsageReport : public ListReport {
    Q_OBJECT
public:
    /** What the page says of the document, as the screen printing it shows it. */
    struct Header {
        int usageID = 0;
        QString usageNo;
        QDate date;
        QString location;
        QString period; // "3/2005"
        QString description;
        bool posted = false;
    };

    UsageReport(db::Database& database, const Header& header, bool quickReportA4,
        QObject* parent = nullptr);
    ~UsageReport() override;

    /** The header of the usage row `usage` stands on (the entry screen's header as it is being
     *  changed, or a list's row), its location named from `locations`. */
    static Header headerOf(db::Dataset& usage, db::Table& locations);

    /** Builds the page and previews it (the printer check comes first, in the screen). */
    static TfrmPreview* Preview(db::Database& database, const Header& header, bool quickReportA4);

    db::Query* lines() const { return m_lines; }

private:
    db::Query* m_lines = nullptr;
};
