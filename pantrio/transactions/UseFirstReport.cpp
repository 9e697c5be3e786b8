/*
 * Prints the lots to use first under a heading per location. The make function gets the lines from
 * LotBook and passes them to the constructor, which sorts them and lays out title, group and
 * columns over a dataset in memory. Both that dataset and the export take their rows from rowAt,
 * so paper and export carry the same values in the same order.
 */
#include "pantrio/transactions/UseFirstReport.h"

#include "pantrio/shell/UtilsInv.h"
#include "platform/print/MemoryDataset.h"
#include "platform/print/RowSink.h"

#include <algorithm>

UseFirstReport::UseFirstReport(QList<pantrio::UseFirstLine> lines, const QString& location,
    const QDate& today, int days, bool quickReportA4, QObject* parent)
    : ListReport(tr("Use First"), quickReportA4, parent)
    , m_lines(std::move(lines))
{
    // One location after another, each soonest first.
    std::stable_sort(m_lines.begin(), m_lines.end(),
        [](const pantrio::UseFirstLine& a, const pantrio::UseFirstLine& b) {
            // Only the location is compared. The stable sort keeps the lines of one location in
            // the order they came, so soonest first depends on the order LotBook delivers.
            const int byName = a.warehouseName.compare(b.warehouseName, Qt::CaseInsensitive);
            // Locations whose names differ at most in case are told apart by id. If 4 and 7 are
            // both called "Bar", all lines of 4 come before those of 7; mixed lines would break
            // the group on WarehouseID into repeated headings.
            return byName != 0 ? byName < 0 : a.lot.warehouseID < b.lot.warehouseID;
        });
    const QString dateFormat = pantrio::Date2000Settings().format;
    // The last day is included: with 10 March as today and 3 days, the text names 13 March. Both
    // values go into one arg call, so a "%2" inside a location's name is not taken for a
    // placeholder.
    m_selection = tr("%1; best before on or before %2")
                      .arg(location.isEmpty() ? tr("All locations") : location,
                          today.addDays(days).toString(dateFormat));
    titleBand().addText(QStringLiteral("lblSelection"), QRectF(0, 26, contentWidth(), 14),
        m_selection, Qt::AlignHCenter | Qt::AlignVCenter);
    // The selection line ends at 26 + 14 = 40, so a height of at least 46 leaves 6 below it; a
    // band that is already taller keeps its height.
    titleBand().setHeight(std::max<qreal>(titleBand().height(), 46));

    // The fields stand in the order in which rowAt returns its values, so a field added or moved
    // here has to be changed there too.
    m_data = std::make_unique<print::MemoryDataset>(QList<db::FieldDef> {
        { QStringLiteral("BestBefore"), db::FieldType::Date, 0 },
        { QStringLiteral("ItemNo"), db::FieldType::String, 20 },
        { QStringLiteral("ItemDescription"), db::FieldType::String, 60 },
        { QStringLiteral("WarehouseName"), db::FieldType::String, 50 },
        { QStringLiteral("QtyLeft"), db::FieldType::Float, 0 },
        { QStringLiteral("ReceiptNo"), db::FieldType::String, 10 },
        { QStringLiteral("ReceiptDate"), db::FieldType::Date, 0 },
        { QStringLiteral("VendorName"), db::FieldType::String, 60 },
        { QStringLiteral("Expired"), db::FieldType::String, 10 },
        { QStringLiteral("WarehouseID"), db::FieldType::Integer, 0 },
    });
    // Row n is simply line n of m_lines, so the lines must already be in their final order.
    m_data->setRows(int(m_lines.size()), [this](int n) { return rowAt(n); });
    setDataset(m_data.get());

    // A heading per location, again at the top of a page it goes on to.
    print::Group& byLocation = addGroup(QStringLiteral("WarehouseID"));
    print::Band& locationHeader = byLocation.header();
    QFont locationFont = defaultFont();
    locationFont.setBold(true);
    locationHeader.setFont(locationFont);
    locationHeader.setHeight(20);
    locationHeader.setRepeatOnNewPage(true);
    // The heading shows the name although the group breaks on the id, so two locations of the same
    // name get a heading each.
    locationHeader.addComputed(QStringLiteral("lblLocation"), QRectF(0, 5, contentWidth(), 14),
        [](const print::RenderContext& ctx) {
            return ctx.dataset->field(QStringLiteral("WarehouseName")).asString();
        });

    // The last two columns depend on this width. At 540 the vendor gets 540 - 454 = 86 and ends at
    // 492, and the expired mark starts at 496. The width has to exceed 454 for the vendor to have
    // any room.
    const qreal w = contentWidth();
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    addColumn(QStringLiteral("BestBefore"), tr("Best Before"), QStringLiteral("BestBefore"), 0, 64,
        dateFormat)
        .alignment
        = left;
    addColumn(QStringLiteral("ItemNo"), tr("Item no."), QStringLiteral("ItemNo"), 68, 46);
    addColumn(QStringLiteral("Description"), tr("Description"), QStringLiteral("ItemDescription"),
        118, 116);
    addColumn(QStringLiteral("QtyLeft"), tr("Qty Left"), QStringLiteral("QtyLeft"), 238, 42,
        QStringLiteral("#,##0.###"));
    addColumn(QStringLiteral("ReceiptNo"), tr("Receipt"), QStringLiteral("ReceiptNo"), 286, 54);
    addColumn(QStringLiteral("ReceiptDate"), tr("Received"), QStringLiteral("ReceiptDate"), 344, 58,
        dateFormat)
        .alignment
        = left;
    // The vendor takes what the page leaves before the mark of an expired line.
    addColumn(QStringLiteral("Vendor"), tr("Vendor"), QStringLiteral("VendorName"), 406, w - 454);
    addColumn(QStringLiteral("Expired"), tr("Expired"), QStringLiteral("Expired"), w - 44, 44)
        .font.setBold(true);
    // Dates read as the receipt screen's date box shows them, left like the texts.
    for (const char* heading : { "lblBestBefore", "lblReceiptDate" })
        if (print::Element* e = columnHeaderBand().element(QLatin1String(heading)))
            e->alignment = left;
}

UseFirstReport::~UseFirstReport() = default;

// exportRows relies on the end of this list: the expired mark second to last and the WarehouseID
// last.
QVariantList UseFirstReport::rowAt(int n) const
{
    const pantrio::UseFirstLine& l = m_lines.at(n);
    return QVariantList { l.lot.bestBefore, l.itemNo, l.itemDescription, l.warehouseName,
        l.lot.quantityLeft, l.lot.receiptNo, l.lot.receiptDate, l.vendorName,
        l.expired ? tr("Expired") : QString(), l.lot.warehouseID };
}

void UseFirstReport::exportRows(print::RowSink& sink)
{
    // One row per lot, its location in a column of its own rather than a heading row.
    sink.columns({ tr("Best Before"), tr("Item no."), tr("Description"), tr("Location"),
        tr("Qty Left"), tr("Receipt no."), tr("Received"), tr("Vendor"), tr("Expired") });
    for (int n = 0; n < int(m_lines.size()); ++n) {
        QVariantList cells = rowAt(n);
        cells.removeLast(); // the key the groups go by
        // With the id gone, nine cells remain for the nine headings and the expired mark is the
        // last. When it is empty, a null value replaces the text, so the sink receives no value
        // instead of an empty string.
        if (cells.last().toString().isEmpty())
            cells.last() = QVariant();
        sink.row(QString(), cells);
    }
}

// The id selects the lots, while the location text only goes into the title, so the caller has to
// pass a name that fits the id, or an empty one for all.
std::unique_ptr<UseFirstReport> UseFirstReport::make(db::Database& database, int warehouseID,
    const QString& location, const QDate& today, int days, bool quickReportA4)
{
    pantrio::LotBook book(database);
    return std::make_unique<UseFirstReport>(
        book.useFirst(warehouseID, today, days), location, today, days, quickReportA4);
}
