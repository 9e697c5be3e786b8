#include "pantrio/transactions/UseFirstReport.h"

#include "pantrio/shell/UtilsInv.h"
#include "platform/print/MemoryDataset.h"

namespace {

enum Column {
    BestBefore,
    ItemNo,
    Description,
    Location,
    QuantityLeft,
    ReceiptNo,
    ReceiptDate,
    Vendor,
    Expired,
};

} // namespace

UseFirstReport::UseFirstReport(QList<pantrio::UseFirstLine> lines, const QString& location,
    const QDate& today, int days, bool quickReportA4, QObject* parent)
    : ListReport(tr("Use First"), quickReportA4, parent)
    , m_lines(std::move(lines))
{
    const QString dateFormat = pantrio::Date2000Settings().format;
    m_selection = tr("%1; best before on or before %2")
                      .arg(location.isEmpty() ? tr("All locations") : location,
                          today.addDays(days).toString(dateFormat));
    titleBand().addText(QStringLiteral("lblSelection"), QRectF(0, 26, contentWidth(), 14),
        m_selection, Qt::AlignHCenter | Qt::AlignVCenter);
    titleBand().setHeight(std::max<qreal>(titleBand().height(), 46));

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
    });
    const QString expired = tr("Expired");
    m_data->setRows(int(m_lines.size()), [this, expired](int n) {
        const pantrio::UseFirstLine& l = m_lines.at(n);
        return QVariantList { l.lot.bestBefore, l.itemNo, l.itemDescription, l.warehouseName,
            l.lot.quantityLeft, l.lot.receiptNo, l.lot.receiptDate, l.vendorName,
            l.expired ? expired : QString() };
    });
    setDataset(m_data.get());

    const qreal w = contentWidth();
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    addColumn(QStringLiteral("BestBefore"), tr("Best Before"), QStringLiteral("BestBefore"), 0, 46,
        dateFormat)
        .alignment
        = left;
    addColumn(QStringLiteral("ItemNo"), tr("Item no."), QStringLiteral("ItemNo"), 50, 40);
    addColumn(QStringLiteral("Description"), tr("Description"), QStringLiteral("ItemDescription"),
        94, 92);
    addColumn(QStringLiteral("Location"), tr("Location"), QStringLiteral("WarehouseName"), 190, 72);
    addColumn(QStringLiteral("QtyLeft"), tr("Qty Left"), QStringLiteral("QtyLeft"), 266, 34,
        QStringLiteral("#,##0.###"));
    addColumn(QStringLiteral("ReceiptNo"), tr("Receipt no."), QStringLiteral("ReceiptNo"), 304, 40);
    addColumn(QStringLiteral("ReceiptDate"), tr("Received"), QStringLiteral("ReceiptDate"), 348, 46,
        dateFormat)
        .alignment
        = left;
    // The vendor takes what the page leaves before the mark of an expired line.
    addColumn(QStringLiteral("Vendor"), tr("Vendor"), QStringLiteral("VendorName"), 398, w - 444);
    addColumn(QStringLiteral("Expired"), tr("Expired"), QStringLiteral("Expired"), w - 42, 42)
        .font.setBold(true);
    // Dates read as the receipt screen's date box shows them, left like the texts.
    if (print::Element* e = columnHeaderBand().element(QStringLiteral("lblBestBefore")))
        e->alignment = left;
    if (print::Element* e = columnHeaderBand().element(QStringLiteral("lblReceiptDate")))
        e->alignment = left;
}

UseFirstReport::~UseFirstReport() = default;

std::unique_ptr<UseFirstReport> UseFirstReport::make(db::Database& database, int warehouseID,
    const QString& location, const QDate& today, int days, bool quickReportA4)
{
    pantrio::LotBook book(database);
    return std::make_unique<UseFirstReport>(
        book.useFirst(warehouseID, today, days), location, today, days, quickReportA4);
}
