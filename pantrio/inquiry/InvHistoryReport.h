#pragma once

#include "pantrio/browse/ListReport.h"

#include <QHash>
#include <QPair>

namespace db {
class Database;
class Table;
} // namespace db

class TfrmPreview;

/** "Inventory History": the history rows as the history screen shows them (newest first, its
 *  filter), with the period, date, item, type, quantity, unit cost, location and the
 *  transaction's description. */
class TrptInvHistory : public ListReport {
    Q_OBJECT
public:
    TrptInvHistory(db::Database& database, bool quickReportA4, QObject* parent = nullptr);
    ~TrptInvHistory() override;

    /** The report's own cursor over IHist in PERIODDATEDESC order; it is given the screen's
     *  filter and filtered flag, then opened. */
    db::Table* tblIHist = nullptr;

    /** Creates the report with the screen's filter, opens its cursor and previews it. Errors
     *  opening the cursor reach the caller; no preview opens then. */
    static TfrmPreview* PreviewList(
        db::Database& database, bool quickReportA4, const QString& filter, bool filtered);

private:
    /** A column whose text is worked out per row; returns its detail element. */
    print::Element& addComputedColumn(const QString& name, const QString& heading, qreal x, qreal width,
        std::function<QString(db::Dataset&)> text, Qt::Alignment alignment = Qt::AlignLeft);

    QHash<int, QPair<QString, QString>> m_items; // item key → number, description
    QHash<int, QString> m_locations;
};
