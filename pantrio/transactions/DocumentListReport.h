#pragma once

#include "pantrio/browse/ListReport.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

namespace db {
class Database;
class Table;
} // namespace db

class TfrmPreview;

/** The printed list of a document list: one line per document in the list's order and under
 *  its filter, with the list's values: the period as "3/2005", dates as "dd mmm yy", names
 *  for the keys (vendor, location) and "Yes"/"No" for the posted flag. The page footer and the
 *  paper are those of every list report. */
class DocumentListReport : public ListReport {
    Q_OBJECT
public:
    /** The report's own read-only cursor over the documents' table. */
    db::Table* cursor() const { return m_cursor; }

    /** Previews `report` with the list's index name, filter and filtered flag (errors opening
     *  the cursor reach the caller; no preview opens then). */
    static TfrmPreview* previewList(std::unique_ptr<DocumentListReport> report,
        const QString& indexName, const QString& filter, bool filtered);

protected:
    DocumentListReport(const QString& title, db::Database& database, const QString& table,
        bool quickReportA4, QObject* parent = nullptr);

    /** "Period", from GLPeriod and GLYear. */
    void addPeriodColumn(const QString& heading, qreal x, qreal width);
    void addDateColumn(const QString& field, const QString& heading, qreal x, qreal width);
    void addTextColumn(const QString& field, const QString& heading, qreal x, qreal width);
    /** The name `resultField` of the row of `lookup` whose `lookupKey` is the document's
     *  `keyField` (each name read once per report). */
    void addNameColumn(const QString& keyField, db::Table& lookup, const QString& lookupKey,
        const QString& resultField, const QString& heading, qreal x, qreal width);
    /** "Posted": "Yes" or "No". */
    void addPostedColumn(const QString& heading, qreal x, qreal width);

private:
    db::Table* m_cursor = nullptr;
    QHash<QString, QHash<QString, QString>> m_names; // key field -> key -> name
};
