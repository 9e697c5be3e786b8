#pragma once

#include "platform/print/Report.h"

#include <QString>
#include <memory>

namespace db {
class Database;
class Dataset;
class Table;
} // namespace db

class TfrmPreview;

/** What Pantrio's column reports share: the paper of the default printer (A4 or Letter), the
 *  title, bold column headings over a rule, and columns that put a heading and a field in
 *  line with each other. */
class ListReport : public print::Report {
    Q_OBJECT
public:
    /** `quickReportA4`: the data module's A4 flag (Letter otherwise). */
    ListReport(const QString& title, bool quickReportA4, QObject* parent = nullptr);

    /** A column at x (points from the left margin) and width: its heading in the column
     *  headings and its field in the detail band. Numbers are right-aligned by the format.
     *  Returns the detail element. */
    print::Element& addColumn(const QString& name, const QString& heading, const QString& fieldName,
        qreal x, qreal width, const QString& format = QString(),
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);

    /** What the top of every page after the first says: what the report covers (its title,
     *  and a period and a selection where it has them), on one line. */
    QString runningTitle() const { return coverage().join(QStringLiteral(" \u2014 ")); }

    /** Checks that a default printer is defined; otherwise shows the no-printer message and
     *  returns false. */
    static bool CheckPrinterDefined();

protected:
    /** Gives `cursor` (the report's own table cursor) the list's index name, filter and
     *  filtered flag, opens it and previews the report, so the printed list has the screen's
     *  rows in the screen's order. Errors opening the cursor reach the caller; no preview
     *  opens then. */
    static TfrmPreview* previewInListOrder(std::unique_ptr<ListReport> report, db::Table& cursor,
        const QString& indexName, const QString& filter, bool filtered);
    /** Opens `data` (the report's own query) and previews the report. */
    static TfrmPreview* previewOpened(std::unique_ptr<ListReport> report, db::Dataset& data);
};
