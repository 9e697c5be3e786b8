#pragma once

#include "pantrio/reports/PeriodReportInv.h"
#include "pantrio/reports/figures/ValuationFiguresInv.h"

#include <QHash>
#include <vector>

/** The valuation reports, one family: today's stock at its unit cost by costing method, per
 *  item or per item and location, optionally grouped by item type (or by type alone), with
 *  item totals (items at two locations or more), type totals and the report total. Totals
 *  are exact sums of the printed values (cents). */
class TInvValueReport : public TInvPeriodReport {
    Q_OBJECT
public:
    struct Member {
        const char* title;
        bool byType;
        bool perLocation;
        bool typeLinesOnly; // one line per type, no item lines
        bool selectionLabel;
    };

    const Member& member() const { return m_member; }
    const std::vector<pantrio::Valuation::Line>& lines() const { return m_lines; }
    qint64 totalCents() const { return m_totalCents; }

    void exportRows(print::RowSink& sink) override;

protected:
    TInvValueReport(
        db::Database& database, const Member& member, bool quickReportA4, QObject* parent);
    int computeFigures() override;

private:
    const pantrio::Valuation::Line& lineAt(int row) const { return m_lines[size_t(row)]; }
    QString typeText(const pantrio::Valuation::Line& l) const;
    struct ItemTotal {
        double quantity = 0;
        qint64 cents = 0;
    };

    Member m_member;
    std::vector<pantrio::Valuation::Line> m_lines;
    QHash<int, qint64> m_typeCents;
    QHash<int, ItemTotal> m_itemTotals; // per-location members
    qint64 m_totalCents = 0;
};

/** "Inventory Value by Item". */
class TrptValueByItem : public TInvValueReport {
    Q_OBJECT
public:
    TrptValueByItem(db::Database& database, bool quickReportA4, QObject* parent = nullptr);
};

/** "Inventory Value by Item /Location". */
class TrptValueByItemWhse : public TInvValueReport {
    Q_OBJECT
public:
    TrptValueByItemWhse(db::Database& database, bool quickReportA4, QObject* parent = nullptr);
};

/** "Inventory Value by Type". */
class TrptValueByType : public TInvValueReport {
    Q_OBJECT
public:
    TrptValueByType(db::Database& database, bool quickReportA4, QObject* parent = nullptr);
};

/** "Inventory Value by Type /Item". */
class TrptValueByTypeItem : public TInvValueReport {
    Q_OBJECT
public:
    TrptValueByTypeItem(db::Database& database, bool quickReportA4, QObject* parent = nullptr);
};

/** "Inventory Value by Type /Item /Location" (no selection caption). */
class TrptValueByTypeItemWhse : public TInvValueReport {
    Q_OBJECT
public:
    TrptValueByTypeItemWhse(db::Database& database, bool quickReportA4, QObject* parent = nullptr);
};
