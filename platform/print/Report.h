#pragma once

#include "platform/print/Page.h"

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QMarginsF>
#include <QObject>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace db {
class Dataset;
}

namespace print {

class Band;
class Report;
class RowSink;

/** Receives the pages of a render as each one is completed. */
class PageSink {
public:
    virtual ~PageSink() = default;
    virtual void addPage(Page page) = 0;
};

/** What a computed element or a before-print hook can see while a report renders. */
struct RenderContext {
    Report& report;
    db::Dataset* dataset; // null for a report without data
    int pageNumber; // 1-based, the page being filled
    QDateTime printedAt;
    /** True while a group header prints again at the top of a page its group goes on to. */
    bool continued = false;
    /** True while the band is placed first under the page's headings (not known while its
     *  height is measured: see measuring). */
    bool topOfPage = false;
    /** True while the band's height is measured, before it is known on which page it goes; a
     *  text that depends on topOfPage should give its longer form then. */
    bool measuring = false;
};

/** One thing on a band: fixed text, a field of the current row, a computed text, a running
 *  sum, a line or a box. Positions are in points relative to the band's top left corner (x
 *  from the left margin). */
class Element {
public:
    enum class Kind { Text, Field, Computed, Sum, Line, Box };

    Kind kind = Kind::Text;
    QString name; // for hooks and tests, for example "lblSelection"
    QRectF rect;
    QString text; // Text; also the caption before the value of Field/Computed/Sum when set
    QString fieldName; // Field, and Sum when sumOf is not set
    /** Numbers: a pattern for formatNumber() (none: formatGeneral() for floats, plain digits for
     *  integers). Dates: a QDate pattern such as "dd MMM yy" (none: the locale's short date). */
    QString format;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QFont font;
    bool visible = true;
    /** Field/Computed/Text: wrap the text and let the band grow to show all of it. Otherwise
     *  text wider than the element is cut with an ellipsis. */
    bool wordWrap = false;
    /** Text wider than the element is cut with an ellipsis; numbers usually turn this off so
     *  that an amount is never shown cut (it then runs past the element's edge). */
    bool elide = true;
    qreal penWidth = 0.5; // Line, Box
    QColor color = Qt::black;
    std::function<QString(const RenderContext&)> compute; // Computed
    std::function<double(db::Dataset&)> sumOf; // Sum: the value added per detail row
    /** Computed: the value a table export gives (a number, a date, a text) instead of the
     *  printed text. */
    std::function<QVariant(const RenderContext&)> value;
    /** Whether a table export takes this element's value (fields, computed texts and sums do
     *  unless this is turned off; fixed texts, lines and boxes never do). */
    bool exported = true;

    /** Sum: the running total since the band's group (or the report, for a summary band) began. */
    double total = 0;
};

/** A horizontal strip of a page, printed once per occasion of its kind. */
class Band {
public:
    enum class Kind {
        Title,
        PageHeader,
        ColumnHeader,
        GroupHeader,
        Detail,
        GroupFooter,
        Summary,
        PageFooter
    };

    explicit Band(Kind kind)
        : m_kind(kind)
    {
    }
    Band(const Band&) = delete;
    Band& operator=(const Band&) = delete;

    Kind kind() const { return m_kind; }

    /** Fixed text. Returns the element, owned by the band. */
    Element& addText(const QString& name, const QRectF& rect, const QString& text,
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
    /** The current row's field, numbers formatted by `format` (formatNumber), others as text. */
    Element& addField(const QString& name, const QRectF& rect, const QString& fieldName,
        const QString& format = QString(),
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
    Element& addComputed(const QString& name, const QRectF& rect,
        std::function<QString(const RenderContext&)> compute,
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
    /** A running sum of a field (or of `sumOf`) over the detail rows of this band's scope. */
    Element& addSum(const QString& name, const QRectF& rect, const QString& fieldName,
        const QString& format, Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter);
    /** A line from (x1, y1) to (x2, y2). */
    Element& addLine(
        const QString& name, qreal x1, qreal y1, qreal x2, qreal y2, qreal penWidth = 0.5);
    Element& addBox(const QString& name, const QRectF& rect, qreal penWidth = 0.5);

    /** The element called `name` (case-insensitive); null when there is none. */
    Element* element(const QString& name);
    const Element* element(const QString& name) const;
    std::vector<std::unique_ptr<Element>>& elements() { return m_elements; }

    /** Font of the elements added after this call. */
    void setFont(const QFont& font) { m_font = font; }
    const QFont& font() const { return m_font; }

    qreal height() const { return m_height; }
    void setHeight(qreal points) { m_height = points; }
    bool isEnabled() const { return m_enabled; }
    /** A disabled band never prints (and takes no space). */
    void setEnabled(bool enabled) { m_enabled = enabled; }

    /** Runs each time before the band prints; it may hide elements, change their texts, the
     *  band's height, or skip this printing with setPrintThis(false). */
    std::function<void(Band&, const RenderContext&)> beforePrint;
    /** Inside beforePrint: whether this occasion prints. Reset to true before each hook call. */
    void setPrintThis(bool print) { m_printThis = print; }
    bool printThis() const { return m_printThis; }

    /** Group headers: printed again at the top of a page on which their group goes on. */
    void setRepeatOnNewPage(bool repeat) { m_repeatOnNewPage = repeat; }
    bool repeatOnNewPage() const { return m_repeatOnNewPage; }
    /** Starts a new page before this band prints (not on an empty page). */
    void setForceNewPage(bool force) { m_forceNewPage = force; }
    bool forceNewPage() const { return m_forceNewPage; }

    /** What a table export writes in its first column for this band's rows: empty for detail
     *  rows, "Group" for group headers, "Group Total" for group footers and "Total" for the
     *  summary unless set. */
    void setExportMark(const QString& mark)
    {
        m_exportMark = mark;
        m_exportMarkSet = true;
    }
    QString exportMark() const;

private:
    Element& add(std::unique_ptr<Element> e);
    Kind m_kind;
    std::vector<std::unique_ptr<Element>> m_elements;
    QFont m_font;
    qreal m_height = 18;
    bool m_enabled = true;
    bool m_printThis = true;
    bool m_repeatOnNewPage = false;
    bool m_forceNewPage = false;
    QString m_exportMark;
    bool m_exportMarkSet = false;
};

/** A level of grouping: rows with the same key print between one header and one footer. */
class Group {
public:
    explicit Group(std::function<QVariant(db::Dataset&)> key)
        : m_key(std::move(key))
        , m_header(Band::Kind::GroupHeader)
        , m_footer(Band::Kind::GroupFooter)
    {
    }
    QVariant key(db::Dataset& ds) const { return m_key(ds); }
    Band& header() { return m_header; }
    Band& footer() { return m_footer; }

private:
    std::function<QVariant(db::Dataset&)> m_key;
    Band m_header;
    Band m_footer;
};

/** A banded page report over a dataset.
 *
 *  Each page: the page header band, the column headings, the page footer at the foot of the
 *  page; the title prints at the top of the first page. Then, row by row, group headers where
 *  a group's key changes (outer groups first), the detail band, and group footers where a
 *  group ends; the summary band after the last row. A report without rows still prints its
 *  title, headings, summary and footer. Bands that do not fit the rest of a page go to the
 *  next one; a group header keeps its first detail row with it.
 *
 *  The standard page footer ("Printed at " + date and time on the left, "Page " + number on
 *  the right) is there unless setStandardFooter(false). Paper is Letter or A4, portrait. */
class Report : public QObject {
    Q_OBJECT
public:
    explicit Report(QObject* parent = nullptr);
    ~Report() override;

    /** The rows (not owned; a subclass usually owns its cursor). Opened by render() when
     *  closed; read from the first row to the last. Null: a report without data. */
    void setDataset(db::Dataset* dataset) { m_dataset = dataset; }
    db::Dataset* dataset() const { return m_dataset; }

    /** The text of the standard title element "lblTitle". */
    void setTitle(const QString& title);
    QString title() const;
    /** What the report covers, a line each: the title and, in reports that have them, the
     *  period and the selection. A CSV export writes them above the table. */
    virtual QStringList coverage() const { return { title() }; }
    /** The name a saved copy is offered under, without suffix: the title unless set. */
    void setFileName(const QString& name) { m_fileName = name; }
    QString fileName() const { return m_fileName.isEmpty() ? title() : m_fileName; }

    void setPageSize(QPageSize::PageSizeId id) { m_pageSize = id; }
    QPageSize::PageSizeId pageSize() const { return m_pageSize; }
    /** Letter, or A4 when `a4`. */
    void setA4(bool a4) { m_pageSize = a4 ? QPageSize::A4 : QPageSize::Letter; }
    /** Paper size in points, portrait. */
    QSizeF paperSize() const;
    void setMargins(const QMarginsF& points) { m_margins = points; }
    QMarginsF margins() const { return m_margins; }
    /** Width between the margins, in points: the x range of every band. */
    qreal contentWidth() const;

    Band& titleBand() { return m_title; }
    /** Printed at the top of every page after the first, where the title band is not (for
     *  example the title and period again, smaller); empty unless the report fills it. */
    Band& continuedTitleBand() { return m_continuedTitle; }
    Band& pageHeaderBand() { return m_pageHeader; }
    Band& columnHeaderBand() { return m_columnHeader; }
    Band& detailBand() { return m_detail; }
    Band& summaryBand() { return m_summary; }
    Band& pageFooterBand() { return m_pageFooter; }
    /** Adds a grouping level inside the ones added before. Owned by the report. */
    Group& addGroup(std::function<QVariant(db::Dataset&)> key);
    /** Groups on one field's value. */
    Group& addGroup(const QString& fieldName);
    std::vector<std::unique_ptr<Group>>& groups() { return m_groups; }

    void setStandardFooter(bool on);
    /** The date and time the footer shows; now, unless set (tests). */
    void setPrintedAt(const QDateTime& when) { m_printedAt = when; }

    /** Lays the report out from the first row to the last. EngineError from the data reaches
     *  the caller. RenderJob lays it out page by page instead. */
    Pages render();
    /** The pages of the last render(). */
    const Pages& pages() const { return m_pages; }

    /** The report as a table for a spreadsheet: the column headings, then one row per band
     *  printing (group headers, detail rows, group footers, the summary) with its export mark
     *  and its values unformatted. The default reads the bands: columns are the texts of the
     *  column headings from left to right, and each exported element goes to the column it
     *  lies under. Reports whose figures are not in their bands override it. EngineError from
     *  the data reaches the caller. */
    virtual void exportRows(RowSink& sink);

    /** Measures text as the pages will show it (points). */
    static QSizeF measure(const QFont& font, const QString& text, qreal wrapWidth = -1);

    /** The default font of new bands: a sans-serif of 9 points. */
    static QFont defaultFont();

signals:
    /** A page was completed during render(); number is 1-based. */
    void pageReady(int number);

private:
    friend class RenderJob;
    class Renderer;
    db::Dataset* m_dataset = nullptr;
    QPageSize::PageSizeId m_pageSize = QPageSize::Letter;
    QMarginsF m_margins { 36, 36, 36, 30 };
    Band m_title { Band::Kind::Title };
    Band m_continuedTitle { Band::Kind::Title };
    Band m_pageHeader { Band::Kind::PageHeader };
    Band m_columnHeader { Band::Kind::ColumnHeader };
    Band m_detail { Band::Kind::Detail };
    Band m_summary { Band::Kind::Summary };
    Band m_pageFooter { Band::Kind::PageFooter };
    std::vector<std::unique_ptr<Group>> m_groups;
    QDateTime m_printedAt;
    QString m_fileName;
    Pages m_pages;
};

/** One layout pass over a report, a page at a time, so that a long report can be shown from its
 *  first page while the rest is still to be made. The pages go to the sink as each one is
 *  completed. The report and its dataset must outlive the job; the dataset's controls stay
 *  disabled while it runs. */
class RenderJob {
public:
    RenderJob(Report& report, PageSink& sink);
    ~RenderJob();
    RenderJob(const RenderJob&) = delete;
    RenderJob& operator=(const RenderJob&) = delete;

    /** Lays out until one more page is complete or the report has ended; false when there
     *  was nothing left to do. The dataset is opened on the first call when closed.
     *  EngineError from the data reaches the caller. */
    bool renderPage();
    /** Lays out the rest of the report. */
    void renderAll();
    bool isComplete() const;
    /** Pages completed so far. */
    int pageCount() const;

private:
    std::unique_ptr<Report::Renderer> m_renderer;
};

} // namespace print
