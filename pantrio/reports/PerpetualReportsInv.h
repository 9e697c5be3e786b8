#pragma once

#include "pantrio/reports/PeriodReportInv.h"
#include "pantrio/reports/figures/PerpetualFiguresInv.h"

#include <vector>

/** What tells the perpetual inventory reports apart. */
struct TInvPerpetualMember {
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
class TInvPerpetualReport : public TInvPeriodFamily<TInvPerpetualMember, pantrio::Perpetual::Line> {
    Q_OBJECT
public:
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
    const Line& lineAt(int row) const { return m_lines[size_t(m_rows[size_t(row)].line)]; }

    std::vector<Row> m_rows;
};

/** The members' descriptions: title, byType, perLocation, summary, locationOption. */
namespace pantrio::PerpetualMembers {
using M = TInvPerpetualMember;
inline constexpr M ByItem { QT_TRANSLATE_NOOP("TInvPerpetualReport", "Perpetual Inventory by Item"),
    false, false, false, true };
inline constexpr M ByTypeItem { QT_TRANSLATE_NOOP(
                                    "TInvPerpetualReport", "Perpetual Inventory by Type /Item"),
    true, false, false, true };
inline constexpr M ByItemWhse { QT_TRANSLATE_NOOP(
                                    "TInvPerpetualReport", "Perpetual Inventory by Item /Location"),
    false, true, false, false };
inline constexpr M ByTypeItemWhse { QT_TRANSLATE_NOOP("TInvPerpetualReport",
                                        "Perpetual Inventory by Type /Item /Location"),
    true, true, false, false };
inline constexpr M SummaryByItem { QT_TRANSLATE_NOOP("TInvPerpetualReport",
                                       "Perpetual Inventory Summary by Item"),
    false, false, true, true };
inline constexpr M SummaryByTypeItem { QT_TRANSLATE_NOOP("TInvPerpetualReport",
                                           "Perpetual Inventory Summary by Type /Item"),
    true, false, true, true };
} // namespace pantrio::PerpetualMembers

/** "Perpetual Inventory by Item". */
class TrptPerpetualByItem
    : public TInvPeriodMember<TInvPerpetualReport, pantrio::PerpetualMembers::ByItem> {
    Q_OBJECT
public:
    using TInvPeriodMember::TInvPeriodMember;
};

/** "Perpetual Inventory by Type /Item". */
class TrptPerpetualByTypeItem
    : public TInvPeriodMember<TInvPerpetualReport, pantrio::PerpetualMembers::ByTypeItem> {
    Q_OBJECT
public:
    using TInvPeriodMember::TInvPeriodMember;
};

/** "Perpetual Inventory by Item /Location". */
class TrptPerpetualByItemWhse
    : public TInvPeriodMember<TInvPerpetualReport, pantrio::PerpetualMembers::ByItemWhse> {
    Q_OBJECT
public:
    using TInvPeriodMember::TInvPeriodMember;
};

/** "Perpetual Inventory by Type /Item /Location" (no selection caption). */
class TrptPerpetualByTypeItemWhse
    : public TInvPeriodMember<TInvPerpetualReport, pantrio::PerpetualMembers::ByTypeItemWhse> {
    Q_OBJECT
public:
    using TInvPeriodMember::TInvPeriodMember;
};

/** "Perpetual Inventory Summary by Item". */
class TrptPerpetualSummaryByItem
    : public TInvPeriodMember<TInvPerpetualReport, pantrio::PerpetualMembers::SummaryByItem> {
    Q_OBJECT
public:
    using TInvPeriodMember::TInvPeriodMember;
};

/** "Perpetual Inventory Summary by Type /Item". */
class TrptPerpetualSummaryByTypeItem
    : public TInvPeriodMember<TInvPerpetualReport, pantrio::PerpetualMembers::SummaryByTypeItem> {
    Q_OBJECT
public:
    using TInvPeriodMember::TInvPeriodMember;
};
