#pragma once

#include "pantrio/reports/PeriodReport.h"
#include "pantrio/reports/figures/ValuationFigures.h"

#include <QHash>
#include <vector>

/** What tells the valuation reports apart. */
struct ValueMember {
    const char* title;
    bool byType;
    bool perLocation;
    bool typeLinesOnly; // one line per type, no item lines
    bool selectionLabel;
};

/** The valuation reports, one family: today's stock at its unit cost by costing method, per
 *  item or per item and location, optionally grouped by item type (or by type alone), with
 *  item totals (items at two locations or more), type totals and the report total. Totals
 *  are exact sums of the printed values (cents). The members differ only in their Member
 *  description. */
class ValueReport : public PeriodFamily<ValueMember, pantrio::Valuation::Line> {
    Q_OBJECT
public:
    qint64 totalCents() const { return m_totalCents; }

    void exportRows(print::RowSink& sink) override;

protected:
    ValueReport(db::Database& database, const Member& member, bool quickReportA4, QObject* parent);
    int computeFigures() override;

private:
    const Line& lineAt(int row) const { return m_lines[size_t(row)]; }
    struct ItemTotal {
        double quantity = 0;
        qint64 cents = 0;
    };

    QHash<int, qint64> m_typeCents;
    QHash<int, ItemTotal> m_itemTotals; // per-location members
    qint64 m_totalCents = 0;
};

/** The members' descriptions: title, byType, perLocation, typeLinesOnly, selectionLabel. */
namespace pantrio::ValueMembers {
using M = ValueMember;
inline constexpr M ByItem { QT_TRANSLATE_NOOP("ValueReport", "Inventory Value by Item"), false,
    false, false, true };
inline constexpr M ByItemWhse {
    QT_TRANSLATE_NOOP("ValueReport", "Inventory Value by Item /Location"), false, true, false, true
};
inline constexpr M ByType { QT_TRANSLATE_NOOP("ValueReport", "Inventory Value by Type"), true,
    false, true, true };
inline constexpr M ByTypeItem { QT_TRANSLATE_NOOP("ValueReport", "Inventory Value by Type /Item"),
    true, false, false, true };
inline constexpr M ByTypeItemWhse { QT_TRANSLATE_NOOP(
                                        "ValueReport", "Inventory Value by Type /Item /Location"),
    true, true, false, false };
} // namespace pantrio::ValueMembers

/** "Inventory Value by Item". */
class TrptValueByItem : public PeriodMember<ValueReport, pantrio::ValueMembers::ByItem> {
    Q_OBJECT
public:
    using PeriodMember::PeriodMember;
};

/** "Inventory Value by Item /Location". */
class TrptValueByItemWhse : public PeriodMember<ValueReport, pantrio::ValueMembers::ByItemWhse> {
    Q_OBJECT
public:
    using PeriodMember::PeriodMember;
};

/** "Inventory Value by Type". */
class TrptValueByType : public PeriodMember<ValueReport, pantrio::ValueMembers::ByType> {
    Q_OBJECT
public:
    using PeriodMember::PeriodMember;
};

/** "Inventory Value by Type /Item". */
class TrptValueByTypeItem : public PeriodMember<ValueReport, pantrio::ValueMembers::ByTypeItem> {
    Q_OBJECT
public:
    using PeriodMember::PeriodMember;
};

/** "Inventory Value by Type /Item /Location" (no selection caption). */
class TrptValueByTypeItemWhse
    : public PeriodMember<ValueReport, pantrio::ValueMembers::ByTypeItemWhse> {
    Q_OBJECT
public:
    using PeriodMember::PeriodMember;
};
