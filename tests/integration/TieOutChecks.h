#pragma once

// The period reports read three ways -- the figure classes, a laid-out report's exported rows,
// and its pages -- and the on-hand quantities two ways -- the "Inventory Totals" screen and its
// printed list -- with checks that they tie out: every summary line adds up, the closing of the
// current period is the on-hand, a period's closing is the next one's opening, the valuation
// total is the on-hand at the cost each item's method picks, and the parts of a selection add
// up to the whole. Shared by the tie-out test and the living sample's test.

#include "pantrio/data/LookUpsDataInv.h"
#include "pantrio/data/Tables.h"
#include "pantrio/inquiry/InvTotalsForm.h"
#include "pantrio/inquiry/InvTotalsReport.h"
#include "pantrio/reports/InvReportsForm.h"
#include "pantrio/reports/PeriodReport.h"
#include "pantrio/reports/figures/PerpetualFigures.h"
#include "pantrio/reports/figures/ValuationFigures.h"
#include "pantrio/shell/UtilsInv.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/print/RowSink.h"

#include <QMap>
#include <QPair>
#include <QSet>
#include <QTest>
#include <cmath>
#include <memory>

namespace tieout {

using pantrio::FiscalPeriod;
using pantrio::ReportSelection;

/** The report wizard's entries the checks read. */
enum ReportIndex {
    ValueByItem = 0,
    ValueByItemWhse = 1,
    ValueByType = 2,
    ValueByTypeItem = 3,
    ValueByTypeItemWhse = 4,
    PerpetualByItem = 6,
    PerpetualByItemWhse = 7,
    PerpetualSummaryByItem = 10,
    PerpetualSummaryByTypeItem = 11,
};

inline bool same(double a, double b) { return std::abs(a - b) < 1e-7; }

/** A number as a report prints it: a quantity in up to 15 digits, or money with thousands
 *  separators and a negative amount in parentheses. */
inline double printedNumber(QString text)
{
    text.remove(QLatin1Char(','));
    const bool negative = text.startsWith(QLatin1Char('('));
    if (negative)
        text = text.mid(1, text.size() - 2);
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok)
        qWarning("not a printed number: %s", qPrintable(text));
    return negative ? -v : v;
}

inline QStringList pageTexts(const print::Pages& pages, const QString& element)
{
    QStringList out;
    for (const print::Page& p : pages)
        for (const print::DrawItem& item : p.itemsNamed(element))
            out << item.text;
    return out;
}

inline QString nameOf(
    db::Database& db, const char* table, const char* key, const char* name, int id)
{
    const db::Dialect& d = db.dialect();
    const auto q = [&d](const char* s) { return d.quoteIdentifier(QLatin1String(s)); };
    db::Query query(db);
    query.setSql(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :Key").arg(q(name), q(table), q(key)));
    query.param(QStringLiteral("Key")).setAsInteger(id);
    query.open();
    return query.isEmpty() ? QString() : query.asString(QLatin1String(name));
}

/** The report of that wizard entry for the period and selection, as the wizard hands it over,
 *  opened. */
inline std::unique_ptr<PeriodReport> openReport(db::Database& db, int index,
    const FiscalPeriod& period, const ReportSelection& selection,
    const FiscalPeriod& last = { 0, 0 })
{
    auto r = TfrmInvReports::CreateReport(index, db, false, period.period, period.year,
        selection.warehouseID,
        nameOf(db, "Warehse", "WarehouseID", "WarehouseName", selection.warehouseID),
        selection.itemTypeID,
        nameOf(db, "ItemType", "ItemTypeID", "TypeName", selection.itemTypeID), last.period,
        last.year);
    r->open();
    return r;
}

// ---------------------------------------------------------------- the perpetual summary

struct SummaryLine {
    QString itemNo;
    double opening = 0;
    double receipts = 0;
    double adjustments = 0;
    double usage = 0;
    double closing = 0;
};
using Summary = QList<SummaryLine>;

inline Summary summaryFigures(db::Database& db, const FiscalPeriod& period,
    const ReportSelection& selection, const FiscalPeriod& last = { 0, 0 })
{
    pantrio::Perpetual::Request r;
    r.period = period;
    r.to = last;
    r.selection = selection;
    Summary out;
    for (const pantrio::Perpetual::Line& l : pantrio::Perpetual::compute(db, r))
        out.append({ l.itemNo, l.opening, l.receipts, l.adjustments, l.usage, l.closing });
    return out;
}

inline Summary summaryExported(PeriodReport& report)
{
    print::RowTable t;
    report.exportRows(t);
    const int no = t.column(QStringLiteral("Item no."));
    const int first = t.column(QStringLiteral("Opening Balance"));
    Summary out;
    for (const print::RowTable::Row& r : t.rows) {
        if (!r.mark.isEmpty())
            continue;
        out.append({ r.cells.value(no).toString(), r.cells.value(first).toDouble(),
            r.cells.value(first + 1).toDouble(), r.cells.value(first + 2).toDouble(),
            r.cells.value(first + 3).toDouble(), r.cells.value(first + 4).toDouble() });
    }
    return out;
}

/** The summary lines as the pages print them; empty (and the test failed) when the columns
 *  do not have a value on every line. */
inline Summary summaryPrinted(const print::Pages& pages)
{
    const QStringList nos = pageTexts(pages, QStringLiteral("fldItemNo"));
    QList<QStringList> columns;
    for (const char* name :
        { "fldOpeningBalance", "fldReceipts", "fldAdjustments", "fldUsage", "fldClosingBalance" }) {
        columns << pageTexts(pages, QLatin1String(name));
        if (columns.last().size() != nos.size()) {
            QTest::qFail(qPrintable(QStringLiteral("%1 holds %2 values for %3 lines")
                                        .arg(QLatin1String(name))
                                        .arg(columns.last().size())
                                        .arg(nos.size())),
                __FILE__, __LINE__);
            return {};
        }
    }
    Summary out;
    for (int i = 0; i < nos.size(); ++i)
        out.append({ nos[i], printedNumber(columns[0][i]), printedNumber(columns[1][i]),
            printedNumber(columns[2][i]), printedNumber(columns[3][i]),
            printedNumber(columns[4][i]) });
    return out;
}

inline QString describe(const SummaryLine& l)
{
    return QStringLiteral("%1: %2 + %3 + %4 - %5 = %6")
        .arg(l.itemNo)
        .arg(l.opening)
        .arg(l.receipts)
        .arg(l.adjustments)
        .arg(l.usage)
        .arg(l.closing);
}

/** Two readings of one summary are the same lines with the same figures. */
inline bool sameSummary(const Summary& a, const Summary& b, QString* why)
{
    if (a.size() != b.size()) {
        *why = QStringLiteral("%1 lines against %2").arg(a.size()).arg(b.size());
        return false;
    }
    for (int i = 0; i < a.size(); ++i) {
        const SummaryLine& x = a[i];
        const SummaryLine& y = b[i];
        if (x.itemNo != y.itemNo || !same(x.opening, y.opening) || !same(x.receipts, y.receipts)
            || !same(x.adjustments, y.adjustments) || !same(x.usage, y.usage)
            || !same(x.closing, y.closing)) {
            *why = QStringLiteral("line %1: %2 against %3").arg(i).arg(describe(x), describe(y));
            return false;
        }
    }
    return true;
}

/** Every line: opening + receipts + adjustments - usage = closing. */
inline bool linesAddUp(const Summary& s, QString* why)
{
    for (const SummaryLine& l : s) {
        if (!same(l.opening + l.receipts + l.adjustments - l.usage, l.closing)) {
            *why = describe(l);
            return false;
        }
    }
    return true;
}

/** The summary of the period and selection from the figures, the exported rows and the
 *  pages of "Perpetual Inventory Summary by Item" (and "... by Type /Item"), checked to be
 *  one and the same and to add up on every line; the figures' reading. */
inline Summary checkedSummary(db::Database& db, const FiscalPeriod& period,
    const ReportSelection& selection, const FiscalPeriod& last = { 0, 0 })
{
    const Summary figures = summaryFigures(db, period, selection, last);
    QString why;
    if (!linesAddUp(figures, &why)) {
        QTest::qFail(
            qPrintable(QStringLiteral("a line does not add up: ") + why), __FILE__, __LINE__);
        return figures;
    }
    for (int index : { PerpetualSummaryByItem, PerpetualSummaryByTypeItem }) {
        auto report = openReport(db, index, period, selection, last);
        if (report->condition() != selection)
            continue; // the member does not offer the selection

        Summary exported = summaryExported(*report);
        Summary printed = summaryPrinted(report->render());
        if (index == PerpetualSummaryByTypeItem) {
            // In type order: compared line by line in item order.
            const auto byItemNo
                = [](const SummaryLine& a, const SummaryLine& b) { return a.itemNo < b.itemNo; };
            std::stable_sort(exported.begin(), exported.end(), byItemNo);
            std::stable_sort(printed.begin(), printed.end(), byItemNo);
        }
        Summary ordered = figures;
        std::stable_sort(ordered.begin(), ordered.end(),
            [](const SummaryLine& a, const SummaryLine& b) { return a.itemNo < b.itemNo; });
        if (!sameSummary(ordered, exported, &why)) {
            QTest::qFail(
                qPrintable(
                    QStringLiteral("%1 exports other figures: %2").arg(report->title(), why)),
                __FILE__, __LINE__);
            return figures;
        }
        if (!sameSummary(ordered, printed, &why)) {
            QTest::qFail(
                qPrintable(QStringLiteral("%1 prints other figures: %2").arg(report->title(), why)),
                __FILE__, __LINE__);
            return figures;
        }
    }
    return figures;
}

// ---------------------------------------------------------------- the on-hand totals

/** Quantity on hand by item number and location name. */
using OnHand = QMap<QPair<QString, QString>, double>;

inline QString locationFilter(int warehouseID)
{
    return warehouseID ? QStringLiteral("(WarehouseID = %1)").arg(warehouseID) : QString();
}

/** What the "Inventory Totals" screen lists, narrowed to one location (0: all). The screen
 *  lives as long as the call. */
inline OnHand totalsScreen(db::Database& db, TdmLookUpsInv& lookups, int warehouseID)
{
    TfrmInvTotals screen(db, lookups);
    screen.openUnfiltered();
    if (warehouseID) {
        screen.setFilterExpression(locationFilter(warehouseID));
        screen.setFiltered(true);
    }
    db::Query& q = screen.query();
    OnHand out;
    for (q.first(); !q.eof(); q.next())
        out[{ q.asString(QStringLiteral("ItemNo")), q.asString(QStringLiteral("WarehouseName")) }]
            += q.asFloat(QStringLiteral("QtyOnHand"));
    screen.close();
    return out;
}

/** What the printed list of the totals screen ("Inventory Totals") holds, read from its
 *  layout, narrowed the same way. */
inline OnHand totalsPrinted(db::Database& db, int warehouseID)
{
    TrptInvTotals report(db, false);
    report.qryTotals->setSql(TfrmInvTotals::totalsSql(db, TfrmInvTotals::Order::ItemNo));
    report.qryTotals->setFilter(locationFilter(warehouseID));
    report.qryTotals->setFiltered(warehouseID != 0);
    print::RowTable t;
    report.exportRows(t);
    const int no = t.column(QStringLiteral("Item no."));
    const int location = t.column(QStringLiteral("Location"));
    const int qty = t.column(QStringLiteral("Quantity On Hand"));
    OnHand out;
    for (const print::RowTable::Row& r : t.rows) {
        if (!r.mark.isEmpty())
            continue;
        const QVariant v = r.cells.value(qty);
        out[{ r.cells.value(no).toString(), r.cells.value(location).toString() }]
            += v.typeId() == QMetaType::QString ? printedNumber(v.toString()) : v.toDouble();
    }
    return out;
}

/** On-hand per item number: the locations summed. */
inline QMap<QString, double> byItem(const OnHand& onHand)
{
    QMap<QString, double> out;
    for (auto it = onHand.cbegin(); it != onHand.cend(); ++it)
        out[it.key().first] += it.value();
    return out;
}

// ---------------------------------------------------------------- what the balances say

/** A balance row with what the valuation needs, read straight from the tables. */
struct Balance {
    int itemID = 0;
    int warehouseID = 0;
    int itemTypeID = 0;
    QString itemNo;
    QString warehouseName;
    double quantity = 0;
    double unitCost = 0; // by the type's costing method: standard for 2, the average otherwise
};

inline QList<Balance> balances(db::Database& db)
{
    const db::Dialect& d = db.dialect();
    const auto q = [&d](const char* s) { return d.quoteIdentifier(QLatin1String(s)); };
    db::Query query(db);
    query.setSql(
        QStringLiteral("SELECT B.%1, B.%2, B.%3, I.%4, I.%5, I.%6, I.%7, T.%8, W.%9 "
                       "FROM %10 B LEFT OUTER JOIN %11 I ON I.%1 = B.%1 "
                       "LEFT OUTER JOIN %12 T ON T.%5 = I.%5 "
                       "LEFT OUTER JOIN %13 W ON W.%2 = B.%2")
            .arg(q("ItemID"), q("WarehouseID"), q("QtyOnHand"), q("ItemNo"), q("ItemTypeID"),
                q("StandardCost"), q("WgtAvgCost"), q("CostingMethod"), q("WarehouseName"))
            .arg(q("IBalance"), q("Item"), q("ItemType"), q("Warehse")));
    query.open();
    QList<Balance> out;
    for (query.first(); !query.eof(); query.next()) {
        Balance b;
        b.itemID = query.asInteger(QStringLiteral("ItemID"));
        b.warehouseID = query.asInteger(QStringLiteral("WarehouseID"));
        b.itemTypeID = query.asInteger(QStringLiteral("ItemTypeID"));
        b.itemNo = query.asString(QStringLiteral("ItemNo"));
        b.warehouseName = query.asString(QStringLiteral("WarehouseName"));
        b.quantity = query.asFloat(QStringLiteral("QtyOnHand"));
        b.unitCost
            = query.asInteger(QStringLiteral("CostingMethod")) == pantrio::CostingMethod::Standard
            ? query.asCurrency(QStringLiteral("StandardCost")).toDouble()
            : query.asCurrency(QStringLiteral("WgtAvgCost")).toDouble();
        out << b;
    }
    return out;
}

inline bool selects(const ReportSelection& s, const Balance& b)
{
    return (!s.hasLocation() || b.warehouseID == s.warehouseID)
        && (!s.hasItemType() || b.itemTypeID == s.itemTypeID);
}

inline qint64 cents(double quantity, double unitCost)
{
    return qint64(pantrio::RoundIt((long double)quantity * unitCost * 100));
}

/** The stock value of the selection: on-hand times the unit cost, in cents to the line -- a
 *  line per item (its locations summed) or, per location, a line per balance. */
inline qint64 expectedValueCents(
    const QList<Balance>& all, const ReportSelection& selection, bool perLocation)
{
    qint64 total = 0;
    QMap<int, QPair<double, double>> items; // item: quantity, unit cost
    for (const Balance& b : all) {
        if (!selects(selection, b))
            continue;
        if (perLocation)
            total += cents(b.quantity, b.unitCost);
        else
            items[b.itemID] = { items.value(b.itemID).first + b.quantity, b.unitCost };
    }
    for (const auto& [quantity, unitCost] : items)
        total += cents(pantrio::RoundIt((long double)quantity * 1e7) / 1e7, unitCost);
    return total;
}

/** On-hand per item number of the balances the selection lets through. */
inline QMap<QString, double> expectedOnHand(const QList<Balance>& all, const ReportSelection& s)
{
    QMap<QString, double> out;
    for (const Balance& b : all)
        if (selects(s, b))
            out[b.itemNo] += b.quantity;
    return out;
}

// ---------------------------------------------------------------- the valuation

struct ValueReading {
    qint64 totalCents = 0;
    int lines = 0;
};

inline bool isPerLocation(int index)
{
    return index == ValueByItemWhse || index == ValueByTypeItemWhse;
}

inline ValueReading valueFigures(db::Database& db, int index, const ReportSelection& selection)
{
    pantrio::Valuation::Request r;
    r.selection = selection;
    r.perLocation = isPerLocation(index);
    r.byType = index == ValueByType || index == ValueByTypeItem || index == ValueByTypeItemWhse;
    ValueReading out;
    QSet<int> types;
    for (const pantrio::Valuation::Line& l : pantrio::Valuation::compute(db, r)) {
        out.totalCents += l.valueCents;
        ++out.lines;
        types.insert(l.itemTypeID);
    }
    if (index == ValueByType)
        out.lines = int(types.size()); // one line per type
    return out;
}

inline ValueReading valueExported(PeriodReport& report)
{
    print::RowTable t;
    report.exportRows(t);
    ValueReading out;
    for (const print::RowTable::Row& r : t.rows) {
        if (r.mark.isEmpty())
            ++out.lines;
        else if (r.mark == QLatin1String("Report Total:"))
            out.totalCents = qRound64(r.cells.last().toDouble() * 100);
    }
    return out;
}

inline ValueReading valuePrinted(int index, const print::Pages& pages)
{
    const char* line = index == ValueByType ? "fldTypeValue"
        : isPerLocation(index)              ? "fldItemWhseValue"
                                            : "fldItemValue";
    ValueReading out;
    for (const QString& v : pageTexts(pages, QLatin1String(line))) {
        Q_UNUSED(v);
        ++out.lines;
    }
    const QStringList total = pageTexts(pages, QStringLiteral("fldReportTotal"));
    if (total.size() == 1)
        out.totalCents = qRound64(printedNumber(total.front()) * 100);
    else
        out.totalCents = -1; // no single report total printed
    return out;
}

} // namespace tieout
