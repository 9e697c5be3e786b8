#pragma once

#include "pantrio/browse/ListReport.h"
#include "pantrio/reports/figures/ReportSelection.h"

#include <QString>
#include <functional>
#include <vector>

namespace db {
class Database;
}

namespace print {
class MemoryDataset;
class RowSink;
} // namespace print

/** What the period reports share: the hand-over from the report selection dialog (the
 *  location and item type keys of the condition, the selection caption, the fiscal period),
 *  the title band with the title on the left and the period and selection captions on the
 *  right, and rows that are the report's figures, worked out by open() before the layout.
 *
 *  A subclass computes its figures in computeFigures() and gives the number of rows the layout
 *  walks through; its bands read the figures of the current row. Its exportRows() writes the
 *  figures as a table. */
class PeriodReport : public ListReport {
    Q_OBJECT
public:
    /** The condition: the location and item type the report is restricted to (0: any). */
    void setCondition(const pantrio::ReportSelection& selection);
    const pantrio::ReportSelection& condition() const { return m_selection; }
    /** The condition as the report's query line reads it (for example "WHERE (WarehouseID =
     *  2) AND (ItemTypeID = 5)"); built from the keys alone. */
    QString conditionLine() const { return m_selection.conditionLine(); }

    /** Whether the report prints the selection caption. */
    bool hasSelectionLabel() const { return m_hasSelectionLabel; }
    /** The text of lblSelection; the period caption moves up beside it when it has text. */
    void setSelectionCaption(const QString& text);
    QString selectionCaption() const;

    /** Whether the report is of one fiscal period (it shows lblPeriod). */
    bool hasPeriod() const { return m_hasPeriod; }
    /** The fiscal period reported; lblPeriod reads "Period: " + "03/2005". */
    void setPeriod(int period, int year);
    const pantrio::FiscalPeriod& period() const { return m_period; }
    /** The last period of a range from period() on (lblPeriod then reads "Period: 01/2026 -
     *  12/2026"); one not after period() leaves the one period. */
    void setLastPeriod(int period, int year);
    /** The last period reported: period() unless a later one was set. */
    pantrio::FiscalPeriod lastPeriod() const
    {
        return m_last.value() > m_period.value() ? m_last : m_period;
    }
    /** The location whose history the figures take (0: every location); the condition's. */
    int location() const { return m_selection.warehouseID; }

    /** The title, then the period and selection captions. */
    QStringList coverage() const override;

    /** Works the figures out (the report's query is opened): EngineError from the database
     *  reaches the caller. The layout then walks through them. */
    void open();
    bool isOpen() const { return m_opened; }

    /** The element that shows the selection caption, and the period caption (may be null). */
    print::Element* lblSelection() const { return m_lblSelection; }
    print::Element* lblPeriod() const { return m_lblPeriod; }

protected:
    PeriodReport(db::Database& database, const QString& title, bool quickReportA4,
        bool hasSelectionLabel, bool hasPeriod, QObject* parent);

    db::Database& database() const { return m_database; }
    /** Computes the figures; returns the number of rows the layout walks. */
    virtual int computeFigures() = 0;
    /** The row the layout is on. */
    static int rowOf(const print::RenderContext& ctx);

    /** A heading in the column headings over a column at x and width (right-aligned for
     *  numbers); `top` and `height` for two-line headings. */
    print::Element& heading(const QString& name, const QString& text, qreal x, qreal width,
        bool number, qreal top = 2, qreal height = 14);
    /** A computed text on a band at x and width; numbers right-aligned and never cut. */
    print::Element& cell(print::Band& band, const QString& name, qreal x, qreal width,
        std::function<QString(int row)> text, bool number = false);
    /** The same, for a text that depends on where it is printed (the top of a page, say). */
    print::Element& cell(print::Band& band, const QString& name, qreal x, qreal width,
        std::function<QString(int row, const print::RenderContext& ctx)> text, bool number = false);
    /** The headings over the item cells: "Item no.", "Description" and, per location,
     *  "Location". */
    void itemHeadings(
        qreal noX, qreal noW, qreal descX, qreal descW, bool perLocation, qreal locX, qreal locW);
    /** The item number and description cells of a line band (and the location's, per
     *  location); `line` gives the figure line of a row. */
    void itemCells(print::Band& band, qreal noX, qreal noW, qreal descX, qreal descW,
        bool perLocation, qreal locX, qreal locW,
        std::function<const pantrio::ItemLine&(int row)> line);
    /** Whether an item's number and description print on a line of a per-location report:
     *  on its first line, and again at the top of a page, so that no page starts without
     *  saying whose lines they are. */
    static bool showsItem(bool firstOfItem, const print::RenderContext& ctx)
    {
        return firstOfItem || ctx.topOfPage || ctx.continued || ctx.measuring;
    }
    /** Makes the column headings `height` points high with the rule under them. */
    void setHeadingsHeight(qreal height);

    /** A group whose key is `key` of the row the layout is on. */
    print::Group& addGroupOn(std::function<int(int row)> key);
    /** Makes `header` the heading of an item type's lines: the type's name (typeCaption) in
     *  `font`, repeated at the top of a page with " (continued)"; `line` gives the figure line
     *  of a row. */
    void setTypeHeading(print::Band& header, const QFont& font,
        std::function<const pantrio::ItemLine&(int row)> line);
    /** Makes `band` a totals band in `font`, 20 points high, with a rule from `ruleFrom` to the
     *  right margin over its figures (named "lin<name>"). */
    void setTotalsBand(print::Band& band, const QString& name, const QFont& font, qreal ruleFrom);
    /** An item type as its heading names it: its name, or "Type <id>" when it has none. */
    static QString typeCaption(const pantrio::ItemLine& line);
    /** Writes the export's row that starts an item type: its caption in the first of `width`
     *  cells, marked "Group". */
    static void exportTypeRow(print::RowSink& sink, const pantrio::ItemLine& line, int width);

    /** Cents as money is shown ("#,###,##0.00#;(#,###,##0.00#)"), a quantity in up to 15
     *  significant digits, cents as the number an export writes. */
    static QString moneyText(qint64 cents);
    static QString quantityText(double quantity);
    static QVariant moneyValue(qint64 cents) { return double(cents) / 100.0; }

    print::MemoryDataset* rows() const { return m_rows; }

private:
    db::Database& m_database;
    pantrio::ReportSelection m_selection;
    pantrio::FiscalPeriod m_period;
    pantrio::FiscalPeriod m_last { 0, 0 };
    bool m_hasSelectionLabel;
    bool m_hasPeriod;
    bool m_opened = false;
    print::MemoryDataset* m_rows = nullptr;
    print::Element* m_lblSelection = nullptr;
    print::Element* m_lblPeriod = nullptr;
};

/** A family of period reports whose members differ only in their description (`MemberT`: a
 *  title and the flags the family's layout reads), computing figure lines of type `LineT`. */
template <class MemberT, class LineT> class PeriodFamily : public PeriodReport {
public:
    using Member = MemberT;
    using Line = LineT;

    const Member& member() const { return m_member; }
    /** The figures of the last open(). */
    const std::vector<Line>& lines() const { return m_lines; }

protected:
    /** `title`: the member's title as the family translates it. */
    PeriodFamily(db::Database& database, const Member& member, const QString& title,
        bool quickReportA4, bool hasSelectionLabel, bool hasPeriod, QObject* parent)
        : PeriodReport(database, title, quickReportA4, hasSelectionLabel, hasPeriod, parent)
        , m_member(member)
    {
    }

    /** Whether line i is the first, or the last, of its item type (or of its item). */
    bool typeStartsAt(size_t i) const
    {
        return i == 0 || m_lines[i - 1].itemTypeID != m_lines[i].itemTypeID;
    }
    bool typeEndsAt(size_t i) const
    {
        return i + 1 == m_lines.size() || m_lines[i + 1].itemTypeID != m_lines[i].itemTypeID;
    }
    bool itemEndsAt(size_t i) const
    {
        return i + 1 == m_lines.size() || m_lines[i + 1].itemID != m_lines[i].itemID;
    }

    const Member m_member;
    std::vector<Line> m_lines;
};

/** One member of a report family: the family's report made with the member's description `M`.
 *  Each member is a class of its own, named as the report is known. */
template <class Family, const typename Family::Member& M> class PeriodMember : public Family {
public:
    PeriodMember(db::Database& database, bool quickReportA4, QObject* parent = nullptr)
        : Family(database, M, quickReportA4, parent)
    {
    }
};
