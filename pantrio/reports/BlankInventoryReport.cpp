/*
 * Builds a count sheet from one query and lays it out in bands: a heading with lines to fill in, a
 * header per item type, a row with an empty box per item, and a closing item count. The
 * constructor composes the SQL according to the chosen location and the no-balance option, binds
 * the location if there is one, and then places the bands. It does not open the query; the caller
 * must do that before the report is rendered.
 */
#include "pantrio/reports/BlankInventoryReport.h"

#include "pantrio/reports/figures/ReportSelection.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

#include <QLocale>

// The rows depend on `warehouseID` and the caption on `locationName`, and nothing compares the
// two. The caller has to pass a matching pair: 0 with an empty name, or an identifier with its
// location's name.
BlankInventoryReport::BlankInventoryReport(db::Database& database, bool quickReportA4,
    int warehouseID, const QString& locationName, bool includeNoBalance, QObject* parent)
    : ListReport(tr("Inventory Count Sheet"), quickReportA4, parent)
    , m_warehouseID(warehouseID)
    , m_locationCaption(
          tr("Location: ") + (locationName.isEmpty() ? tr("All locations") : locationName))
{
    // Offered as "Inventory Count Sheet Main Kitchen", so that a kitchen's sheets tell apart.
    setFileName(pantrio::ReportFileName(title(), nullptr, nullptr, locationName, QString()));
    database.connect();
    const db::Dialect& d = database.dialect();
    const auto q = [&d](const char* name) { return d.quoteIdentifier(QLatin1String(name)); };
    // Only the column is quoted; the alias is written as it is, so col("i", "ItemID") gives i.
    // followed by the quoted ItemID.
    const auto col = [&q](const char* alias, const char* column) {
        return QLatin1String(alias) + QLatin1Char('.') + q(column);
    };
    // A null Suspended counts as false, so such items are listed. EXISTS keeps an item to one row
    // however many balance rows it has. The no-balance branch looks at all locations: with
    // location 3 chosen, an item whose only balance is at location 5 stays off the sheet even when
    // the option is on. The suffix test takes the last 8 characters, the length of ", Pledge": for
    // a description of 20 characters it starts at 13.
    QStringList sql {
        QStringLiteral("SELECT %1, %2, %3, %4, %5")
            .arg(col("i", "ItemID"), col("i", "ItemNo"), col("i", "ItemDescription"),
                col("i", "ItemTypeID"), col("t", "TypeName")),
        QStringLiteral("FROM %1 i INNER JOIN %2 t ON t.%3 = i.%3")
            .arg(q("Item"), q("ItemType"), q("ItemTypeID")),
        QStringLiteral("WHERE t.%1 = %2 AND COALESCE(i.%3, %4) = %4")
            .arg(q("Inventory"), d.booleanLiteral(true), q("Suspended"), d.booleanLiteral(false)),
        // As the count: an item whose description ends in ", Pledge" is never counted.
        QStringLiteral("AND COALESCE(SUBSTR(%1, LENGTH(%1) - 7), '') <> ', Pledge'")
            .arg(col("i", "ItemDescription")),
        QStringLiteral("AND (EXISTS (SELECT 1 FROM %1 b WHERE b.%2 = i.%2%3)%4)")
            .arg(q("IBalance"), q("ItemID"),
                warehouseID > 0 ? QStringLiteral(" AND b.%1 = :WarehouseID").arg(q("WarehouseID"))
                                : QString(),
                // Never counted anywhere: no balance row at all (as the count screen's
                // "Include Zero Count Items" adds them).
                includeNoBalance
                    ? QStringLiteral(" OR NOT EXISTS (SELECT 1 FROM %1 n WHERE n.%2 = i.%2)")
                          .arg(q("IBalance"), q("ItemID"))
                    : QString()),
        QStringLiteral("ORDER BY %1, %2, %3, %4")
            .arg(d.orderTerm(d.caseInsensitive(col("t", "TypeName")), false),
                col("t", "ItemTypeID"),
                d.orderTerm(d.caseInsensitive(col("i", "ItemDescription")), false),
                col("i", "ItemNo")),
    };
    qryItems = new db::Query(database, this);
    qryItems->setObjectName(QStringLiteral("qryItems"));
    qryItems->setSql(sql);
    // The text contains :WarehouseID only under this same condition, so the two tests must stay
    // alike.
    if (warehouseID > 0)
        qryItems->param(QStringLiteral("WarehouseID")).setAsInteger(warehouseID);
    setDataset(qryItems);

    const qreal width = contentWidth();
    // The right-hand 110 units are kept for counting. With a content width of 700, countLeft is
    // 590, the description runs from 86 to 580, and the box below spans 598 to 692, leaving 8
    // units on either side.
    const qreal countLeft = width - 110;

    // Who counted where and when, filled in by hand.
    print::Band& header = pageHeaderBand();
    QFont headerFont = defaultFont();
    headerFont.setPointSizeF(10);
    header.setFont(headerFont);
    header.setHeight(42);
    header.addText(
        QStringLiteral("lblLocation"), QRectF(0, 2, width * 0.55, 16), m_locationCaption);
    header.addText(
        QStringLiteral("lblCountDate"), QRectF(width * 0.55, 2, 80, 16), tr("Count date:"));
    header.addLine(QStringLiteral("linCountDate"), width * 0.55 + 80, 15, width, 15, 0.5);
    header.addText(
        QStringLiteral("lblCountedBy"), QRectF(width * 0.55, 22, 80, 16), tr("Counted by:"));
    header.addLine(QStringLiteral("linCountedBy"), width * 0.55 + 80, 35, width, 35, 0.5);

    addColumn(QStringLiteral("ItemNo"), tr("Item no."), QStringLiteral("ItemNo"), 0, 80).wordWrap
        = true;
    addColumn(QStringLiteral("ItemDescription"), tr("Description"),
        QStringLiteral("ItemDescription"), 86, countLeft - 96)
        .wordWrap
        = true;
    // This heading is added by hand, because the count has no dataset field and so no addColumn
    // call to bring a heading with it.
    columnHeaderBand().addText(QStringLiteral("lblCount"), QRectF(countLeft, 2, 110, 14),
        tr("Count"), Qt::AlignHCenter | Qt::AlignVCenter);

    // Room to write: a box per item, and a faint rule across the row.
    detailBand().setHeight(22);
    // Moves the elements placed so far to a common height within the taller row. It has to come
    // before the box and the rule are added, or they would be given the text's top and height as
    // well.
    for (const auto& e : detailBand().elements())
        e->rect = QRectF(e->rect.left(), 5, e->rect.width(), 13);
    detailBand().addBox(QStringLiteral("boxCount"), QRectF(countLeft + 8, 3, 94, 17), 0.75);
    // The rule ends where the count area begins, so it does not run beneath the box.
    print::Element& rule
        = detailBand().addLine(QStringLiteral("linRow"), 0, 21.5, countLeft, 21.5, 0.25);
    rule.color = QColor(0xA0, 0xA0, 0xA0);

    // The query sorts by type name and then by ItemTypeID, which keeps the rows of a type together
    // even when two types share a name. Changing that order could split a type into several
    // groups.
    print::Group& byType = addGroup(QStringLiteral("ItemTypeID"));
    print::Band& typeHeader = byType.header();
    QFont typeFont = defaultFont();
    typeFont.setPointSizeF(10);
    typeFont.setBold(true);
    typeHeader.setFont(typeFont);
    typeHeader.setHeight(24);
    typeHeader.setRepeatOnNewPage(true);
    typeHeader.addComputed(QStringLiteral("lblTypeName"), QRectF(0, 8, width, 15),
        [](const print::RenderContext& ctx) {
            // The name is read while the header is being rendered. On a page where the group
            // carries on, a type "Dairy" is headed "Dairy (continued)".
            const QString name = ctx.dataset->field(QStringLiteral("TypeName")).asString();
            return ctx.continued ? name + tr(" (continued)") : name;
        });
    byType.footer().setHeight(4);

    QFont totalFont = defaultFont();
    totalFont.setItalic(true);
    summaryBand().setFont(totalFont);
    summaryBand().setHeight(26);
    print::Element& count
        = summaryBand().addSum(QStringLiteral("lblItemCount"), QRectF(0, 10, width, 14), QString(),
            QStringLiteral("#,##0"), Qt::AlignLeft | Qt::AlignVCenter);
    count.text = tr("Items to count: ");
    // Each row adds 1, so the sum is the number of items: 1,250 rows print as 1,250.
    count.sumOf = [](db::Dataset&) { return 1.0; };
}

BlankInventoryReport::~BlankInventoryReport() = default;

QStringList BlankInventoryReport::coverage() const { return { title(), m_locationCaption }; }
