/*
 * Lays out one usage as a printed page: a title band with the document's data, one detail row per
 * line and a total. headerOf() copies the header values into a plain structure, the constructor
 * builds the query and the bands from it, and Preview() ties a new report to the preview window.
 * Each line's amount is worked out by extAmountOf() wherever it is shown or summed, so the rows
 * and the total rest on the same figure.
 */
#include "pantrio/transactions/UsageReport.h"

#include "pantrio/browse/PreviewForm.h"
#include "pantrio/transactions/core/DocumentRules.h"
#include "pantrio/transactions/core/UsageRules.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Format.h"

namespace {

constexpr qreal CaptionWidth = 70; // "Description:" and the like, left of their values
constexpr qreal LineHeight = 14;
constexpr qreal HeaderTop = 30;

// Uses the CurrentCost column worked out by the query, not the UnitCost stored with the line, just
// as the entry screen takes its amounts from the item's cost.
double extAmountOf(db::Dataset& line)
{
    return pantrio::UsageRules::extendedAmount(line.field(QStringLiteral("Quantity")).value(),
        line.asCurrency(QStringLiteral("CurrentCost")))
        .toDouble();
}

} // namespace

UsageReport::UsageReport(
    db::Database& database, const Header& header, bool quickReportA4, QObject* parent)
    : ListReport(tr("Inventory Usage"), quickReportA4, parent)
{
    const db::Dialect& d = database.dialect();
    // Puts names into the quoting of the connected database, so the same statement text serves
    // each dialect.
    const auto n = [&d](const char* name) { return d.quoteIdentifier(QLatin1String(name)); };
    m_lines = new db::Query(database, this);
    m_lines->setObjectName(QStringLiteral("qryUsageLines"));
    m_lines->setSql({
        QStringLiteral("SELECT D.%1, D.%2, D.%3, D.%4, I.%5, I.%6, %7 AS %8")
            .arg(n("Seq"), n("Quantity"), n("UnitCost"), n("ItemOvDesc"), n("ItemNo"),
                n("ItemDescription"),
                pantrio::UsageRules::unitCostExpression(
                    database, QStringLiteral("I"), QStringLiteral("T")),
                n("CurrentCost")),
        QStringLiteral("FROM %1 D LEFT JOIN %2 I ON I.%3 = D.%3")
            .arg(n("IUsageDet"), n("Item"), n("ItemID")),
        QStringLiteral("LEFT JOIN %1 T ON T.%2 = I.%2").arg(n("ItemType"), n("ItemTypeID")),
        QStringLiteral("WHERE D.%1 = :UsageID").arg(n("UsageID")),
        QStringLiteral("ORDER BY D.%1").arg(n("Seq")),
    });
    m_lines->param(QStringLiteral("UsageID")).setAsInteger(header.usageID);
    setDataset(m_lines);

    // The document: its number and state beside the title, the rest under it.
    const qreal w = contentWidth();
    print::Band& top = titleBand();
    // 30 + 4 * 14 + 8 = 94: the title, four rows of text and a small gap before the column
    // headings. A further row below needs another LineHeight here.
    top.setHeight(HeaderTop + 4 * LineHeight + 8);
    // The title comes from the base class and is cut to the left half, since the usage number
    // takes the right half.
    if (print::Element* t = top.element(QStringLiteral("lblTitle"))) {
        t->alignment = Qt::AlignLeft | Qt::AlignVCenter;
        t->rect = QRectF(0, 0, w / 2, 24);
    }
    top.addText(QStringLiteral("lblUsageNo"), QRectF(w / 2, 0, w / 2, 24),
        tr("Usage no.: %1").arg(header.usageNo), Qt::AlignRight | Qt::AlignVCenter);
    const struct {
        const char* name;
        QString caption;
        QString value;
    } rows[] = {
        { "Date", tr("Date:"), ui::formatDate(header.date, ui::Formats::HistoryDate) },
        { "Location", tr("Location:"), header.location },
        { "Period", tr("Period:"), header.period },
        { "Description", tr("Description:"), header.description },
    };
    qreal y = HeaderTop;
    for (const auto& row : rows) {
        top.addText(QStringLiteral("lbl") + QLatin1String(row.name),
            QRectF(0, y, CaptionWidth, LineHeight), row.caption);
        // The value starts at 70 and ends 100 short of the right edge, which leaves that strip
        // free for the posted mark beside the first row.
        top.addText(QStringLiteral("fld") + QLatin1String(row.name),
            QRectF(CaptionWidth, y, w - CaptionWidth - 100, LineHeight), row.value);
        y += LineHeight;
    }
    print::Element& posted
        = top.addText(QStringLiteral("lblPosted"), QRectF(w - 100, HeaderTop, 100, LineHeight),
            header.posted ? tr("POSTED") : tr("Not posted"), Qt::AlignRight | Qt::AlignVCenter);
    posted.font.setBold(header.posted);
    if (header.posted)
        posted.color = Qt::red;

    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    // The columns are placed by hand: the quantity ends at 60, the item number runs from 70 to
    // 150, the description from 156 to 376, the unit cost from 382 to 452 and the amount from 458
    // to the edge. Widening one means moving those to its right.
    addColumn(QStringLiteral("Quantity"), tr("Quantity"), QStringLiteral("Quantity"), 0, 60,
        QString(), right);
    addColumn(QStringLiteral("ItemNo"), tr("Item no."), QStringLiteral("ItemNo"), 70, 80);
    columnHeaderBand().addText(
        QStringLiteral("lblDescription"), QRectF(156, 2, 220, 14), tr("Description"));
    // Computed, because the text comes from one of two fields; the heading is therefore added
    // separately, with the same left edge and width.
    detailBand().addComputed(QStringLiteral("fldDescription"), QRectF(156, 1, 220, 13),
        [](const print::RenderContext& c) {
            // The line's own description where it has one, as the screen shows it.
            const QString own = c.dataset->field(QStringLiteral("ItemOvDesc")).asString();
            return own.isEmpty() ? c.dataset->field(QStringLiteral("ItemDescription")).asString()
                                 : own;
        });
    addColumn(QStringLiteral("UnitCost"), tr("Unit Cost"), QStringLiteral("UnitCost"), 382, 70,
        ui::Formats::Money);
    const qreal amountX = 458;
    columnHeaderBand().addText(QStringLiteral("lblExtAmount"), QRectF(amountX, 2, w - amountX, 14),
        tr("Ext Amount"), right);
    print::Element& amount = detailBand().addComputed(
        QStringLiteral("fldExtAmount"), QRectF(amountX, 1, w - amountX, 13),
        [](const print::RenderContext& c) {
            return text::formatNumber(extAmountOf(*c.dataset), ui::Formats::Money);
        },
        right);
    // Supplies the amount as a number beside the formatted text above.
    amount.value = [](const print::RenderContext& c) { return QVariant(extAmountOf(*c.dataset)); };
    // An amount cut short could be misread, so it is never shortened to fit its box.
    amount.elide = false;

    summaryBand().setHeight(24);
    summaryBand().addLine(QStringLiteral("linTotal"), amountX, 3, w, 3);
    QFont bold = defaultFont();
    bold.setBold(true);
    summaryBand().setFont(bold);
    summaryBand().addText(
        QStringLiteral("lblTotal"), QRectF(amountX - 100, 6, 96, 14), tr("Total"), right);
    print::Element& total = summaryBand().addSum(QStringLiteral("fldTotal"),
        QRectF(amountX, 6, w - amountX, 14), QString(), ui::Formats::Money);
    // The field name passed above is empty because the amount is no column of the query; this
    // function supplies the figure to add for each line.
    total.sumOf = [](db::Dataset& line) { return extAmountOf(line); };
    total.elide = false;
}

UsageReport::~UsageReport() = default;

// Takes the values as the dataset holds them now, so the page shows header changes that are not
// stored yet. A usage without a location gets an empty location text.
UsageReport::Header UsageReport::headerOf(db::Dataset& usage, db::Table& locations)
{
    Header h;
    h.usageID = usage.asInteger(QStringLiteral("UsageID"));
    h.usageNo = usage.asString(QStringLiteral("UsageNo"));
    h.date = usage.asDate(QStringLiteral("InventoryDate"));
    const QVariant location = usage.field(QStringLiteral("WarehouseID")).value();
    if (!location.isNull()) {
        // The shared location table is opened when needed and left open.
        if (!locations.isActive())
            locations.open();
        h.location = locations
                         .lookup({ QStringLiteral("WarehouseID") }, { location },
                             QStringLiteral("WarehouseName"))
                         .toString();
    }
    h.period = pantrio::DocumentRules::periodText(usage.field(QStringLiteral("GLPeriod")).value(),
        usage.field(QStringLiteral("GLYear")).value());
    h.description = usage.asString(QStringLiteral("Description"));
    h.posted = usage.asBoolean(QStringLiteral("Posted"));
    return h;
}

TfrmPreview* UsageReport::Preview(db::Database& database, const Header& header, bool quickReportA4)
{
    auto report = std::make_unique<UsageReport>(database, header, quickReportA4);
    // Taken before the move, because `report` is null afterwards. The query is a child of the
    // report, so the reference stays valid as long as the report lives.
    db::Query& lines = *report->lines();
    return previewOpened(std::move(report), lines);
}
