#pragma once

#include "pantrio/reports/PeriodReportInv.h"
#include "pantrio/reports/figures/PerpetualFiguresInv.h"

#include <vector>

/** The perpetual inventory reports of one fiscal period, one family: per item (or item and
 *  location) the opening balance and the period's movements with the balance after each
 *  (detail members), or the opening balance, receipts, adjustments, usage and closing balance
 *  in columns (summary members, with type and report totals), optionally grouped by item type.
 *  The members differ only in their Member description. */
class TInvPerpetualReport : public TInvPeriodReport {
    Q_OBJECT
public:
    struct Member {
        const char* title;
        bool byType;
        bool perLocation;
        bool summary;
        bool locationOption; // the dialog offers a location
    };

    const Member& member() const { return m_member; }
    /** The figures of the last open(). */
    const std::vector<pantrio::Perpetual::Line>& lines() const { return m_lines; }

    void exportRows(print::RowSink& sink) override;

protected:
    TInvPerpetualReport(
        db::Database& database, const Member& member, bool quickReportA4, QObject* parent);
    int computeFigures() override;

private:
    struct Row {
        int line;
        int movement; // -1: the item line of an item without movements
    };
    void buildDetail();
    void buildSummary();
    void buildTypeGroup();
    const pantrio::Perpetual::Line& lineAt(int row) const
    {
        return m_lines[size_t(m_rows[size_t(row)].line)];
    }

    Member m_member;
    std::vector<pantrio::Perpetual::Line> m_lines;
    std::vector<Row> m_rows;
};

/** "Perpetual Inventory by Item". */
class TrptPerpetualByItem : public TInvPerpetualReport {
    Q_OBJECT
public:
    TrptPerpetualByItem(db::Database& database, bool quickReportA4, QObject* parent = nullptr);
};

/** "Perpetual Inventory by Type /Item". */
class TrptPerpetualByTypeItem : public TInvPerpetualReport {
    Q_OBJECT
public:
    TrptPerpetualByTypeItem(db::Database& database, bool quickReportA4, QObject* parent = nullptr);
};

/** "Perpetual Inventory by Item /Location". */
class TrptPerpetualByItemWhse : public TInvPerpetualReport {
    Q_OBJECT
public:
    TrptPerpetualByItemWhse(db::Database& database, bool quickReportA4, QObject* parent = nullptr);
};

/** "Perpetual Inventory by Type /Item /Location" (no selection caption). */
class TrptPerpetualByTypeItemWhse : public TInvPerpetualReport {
    Q_OBJECT
public:
    TrptPerpetualByTypeItemWhse(
        db::Database& database, bool quickReportA4, QObject* parent = nullptr);
};

/** "Perpetual Inventory Summary by Item". */
class TrptPerpetualSummaryByItem : public TInvPerpetualReport {
    Q_OBJECT
public:
    TrptPerpetualSummaryByItem(
        db::Database& database, bool quickReportA4, QObject* parent = nullptr);
};

/** "Perpetual Inventory Summary by Type /Item". */
class TrptPerpetualSummaryByTypeItem : public TInvPerpetualReport {
    Q_OBJECT
public:
    TrptPerpetualSummaryByTypeItem(
        db::Database& database, bool quickReportA4, QObject* parent = nullptr);
};
