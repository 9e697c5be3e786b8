#pragma once

#include "pantrio/reports/PeriodReport.h"
#include "pantrio/reports/figures/PerpetualFigures.h"

#include <vector>

/** What tells the perpetual inventory reports apart. */
struct PerpetualMember {
    const char* title;
    bool byType;
    bool perLocation;
    bool summary;
    bool locationOption; // the dialog offers a location
};

/** The perpetual inventory reports of one fiscal period, one family: per item (or item and
 *  location) the opening balance and the period's movements with the balance after each
 *  (detail members), or the opening balance, receipts, adjustments, usage and closing balance
 *  in columns (summary members, with type and report totals), optionally grouped by item type.
 *  The members differ only in their Member description. */
class PerpetualReport : public PeriodFamily<PerpetualMember, pantrio::Perpetual::Line> {
    Q_OBJECT
public:
    void exportRows(print::RowSink& sink) override;

protected:
    PerpetualReport(
        db::Database& database, const Member& member, bool quickReportA4, QObject* parent);
    int computeFigures() override;

private:
    struct Row {
        int line;
        int movement; // -1: the item line of an item without movements
    };
    void buildDetail();
    void buildSummary();
    const Line& lineAt(int row) const { return m_lines[size_t(m_rows[size_t(row)].line)]; }

    std::vector<Row> m_rows;
};

/** The members' descriptions: title, byType, perLocation, summary, locationOption. */
namespace pantrio::PerpetualMembers {
using M = PerpetualMember;
inline constexpr M ByItem { QT_TRANSLATE_NOOP("PerpetualReport", "Perpetual Inventory by Item"),
    false, false, false, true };
inline constexpr M ByTypeItem { QT_TRANSLATE_NOOP(
                                    "PerpetualReport", "Perpetual Inventory by Type /Item"),
    true, false, false, true };
inline constexpr M ByItemWhse { QT_TRANSLATE_NOOP(
                                    "PerpetualReport", "Perpetual Inventory by Item /Location"),
    false, true, false, false };
inline constexpr M ByTypeItemWhse { QT_TRANSLATE_NOOP("PerpetualReport",
                                        "Perpetual Inventory by Type /Item /Location"),
    true, true, false, false };
inline constexpr M SummaryByItem { QT_TRANSLATE_NOOP(
                                       "PerpetualReport", "Perpetual Inventory Summary by Item"),
    false, false, true, true };
inline constexpr M SummaryByTypeItem { QT_TRANSLATE_NOOP("PerpetualReport",
                                           "Perpetual Inventory Summary by Type /Item"),
    true, false, true, true };
} // namespace pantrio::PerpetualMembers

/** "Perpetual Inventory by Item". */
class TrptPerpetualByItem
    : public PeriodMember<PerpetualReport, pantrio::PerpetualMembers::ByItem> {
    Q_OBJECT
public:
    using PeriodMember::PeriodMember;
};

/** "Perpetual Inventory by Type /Item". */
class TrptPerpetualByTypeItem
    : public PeriodMember<PerpetualReport, pantrio::PerpetualMembers::ByTypeItem> {
    Q_OBJECT
public:
    using PeriodMember::PeriodMember;
};

/** "Perpetual Inventory by Item /Location". */
class TrptPerpetualByItemWhse
    : public PeriodMember<PerpetualReport, pantrio::PerpetualMembers::ByItemWhse> {
    Q_OBJECT
public:
    using PeriodMember::PeriodMember;
};

/** "Perpetual Inventory by Type /Item /Location" (no selection caption). */
class TrptPerpetualByTypeItemWhse
    : public PeriodMember<PerpetualReport, pantrio::PerpetualMembers::ByTypeItemWhse> {
    Q_OBJECT
public:
    using PeriodMember::PeriodMember;
};

/** "Perpetual Inventory Summary by Item". */
class TrptPerpetualSummaryByItem
    : public PeriodMember<PerpetualReport, pantrio::PerpetualMembers::SummaryByItem> {
    Q_OBJECT
public:
    using PeriodMember::PeriodMember;
};

/** "Perpetual Inventory Summary by Type /Item". */
class TrptPerpetualSummaryByTypeItem
    : public PeriodMember<PerpetualReport, pantrio::PerpetualMembers::SummaryByTypeItem> {
    Q_OBJECT
public:
    using PeriodMember::PeriodMember;
};
