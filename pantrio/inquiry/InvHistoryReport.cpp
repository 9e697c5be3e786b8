/*
 * Lays out the movement history as a printed list over its own IHist cursor. While being
 * constructed, the report reads the item and location names into two hashes, so a printed row
 * finds its names in memory instead of running a query. Columns worked out per row go through
 * addComputedColumn(), the others through addColumn(); Period and TransDate also get a separate
 * value for exports. PreviewList() ties it together: it builds the report, then hands it over with
 * its cursor and the screen's filter.
 */
#include "pantrio/inquiry/InvHistoryReport.h"

#include "pantrio/data/Tables.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/ui/Format.h"

TrptInvHistory::TrptInvHistory(db::Database& database, bool quickReportA4, QObject* parent)
    : ListReport(tr("Inventory History"), quickReportA4, parent)
{
    tblIHist = new db::Table(database, QStringLiteral("IHist"), this);
    tblIHist->setObjectName(QStringLiteral("tblIHist"));
    tblIHist->setReadOnly(true);
    tblIHist->setIndexName(QStringLiteral("PERIODDATEDESC"));
    setDataset(tblIHist);

    // The names of items and locations, read once for the whole report.
    database.connect();
    // The connection is made beforehand because the two name queries run right here, well before
    // tblIHist is opened.
    const db::Dialect& d = database.dialect();
    db::Query q(database);
    q.setSql(QStringLiteral("SELECT %1, %2, %3 FROM %4")
                 .arg(d.quoteIdentifier(QStringLiteral("ItemID")),
                     d.quoteIdentifier(QStringLiteral("ItemNo")),
                     d.quoteIdentifier(QStringLiteral("ItemDescription")),
                     d.quoteIdentifier(QStringLiteral("Item"))));
    q.open();
    // ItemID is the hash key, so a movement's number and description come from a single lookup.
    for (q.first(); !q.eof(); q.next())
        m_items.insert(q.asInteger(QStringLiteral("ItemID")),
            { q.asString(QStringLiteral("ItemNo")),
                q.asString(QStringLiteral("ItemDescription")) });
    // The same query object is used again for the locations, so it is closed before its SQL is
    // replaced.
    q.close();
    q.setSql(QStringLiteral("SELECT %1, %2 FROM %3")
                 .arg(d.quoteIdentifier(QStringLiteral("WarehouseID")),
                     d.quoteIdentifier(QStringLiteral("WarehouseName")),
                     d.quoteIdentifier(QStringLiteral("Warehse"))));
    q.open();
    for (q.first(); !q.eof(); q.next())
        m_locations.insert(q.asInteger(QStringLiteral("WarehouseID")),
            q.asString(QStringLiteral("WarehouseName")));
    q.close();

    // value() returns a pair of empty strings for an unknown key, so a movement whose item no
    // longer exists still prints, with number and description blank. The location lookup below
    // behaves the same way.
    const auto item
        = [this](db::Dataset& ds) { return m_items.value(ds.asInteger(QStringLiteral("ItemID"))); };
    // An export writes every CSV's way: the period as year and month, the date as a date.
    addComputedColumn(
        QStringLiteral("Period"), tr("Period"), 0, 42,
        [](db::Dataset& ds) {
            return QStringLiteral("%1/%2")
                .arg(ds.asInteger(QStringLiteral("GLPeriod")))
                .arg(ds.asInteger(QStringLiteral("GLYear")));
        },
        Qt::AlignRight)
        .value
        = [](const print::RenderContext& c) -> QVariant {
        // With no row to read, the export gets an empty value.
        if (!c.dataset)
            return QVariant();
        // Year first and padded with zeros, so the exported text sorts by time: period 3 of 2024
        // is printed as "3/2024" but exported as "2024-03".
        return QStringLiteral("%1-%2")
            .arg(c.dataset->asInteger(QStringLiteral("GLYear")), 4, 10, QLatin1Char('0'))
            .arg(c.dataset->asInteger(QStringLiteral("GLPeriod")), 2, 10, QLatin1Char('0'));
    };
    addComputedColumn(QStringLiteral("TransDate"), tr("Date"), 44, 50, [](db::Dataset& ds) {
        return ui::formatDate(ds.asDate(QStringLiteral("TransDate")), ui::Formats::HistoryDate);
    }).value = [](const print::RenderContext& c) -> QVariant {
        // The null test keeps a missing date an empty value in the export instead of passing on
        // whatever asDate() makes of it.
        if (!c.dataset || c.dataset->field(QStringLiteral("TransDate")).isNull())
            return QVariant();
        return c.dataset->asDate(QStringLiteral("TransDate"));
    };
    // Columns are placed by hand with gaps of 2 to 4 units: this one ends at 96 + 46 = 142 and the
    // next starts at 144. Widening a column means moving those to its right.
    addComputedColumn(QStringLiteral("ItemNo"), tr("Item no."), 96, 46,
        [item](db::Dataset& ds) { return item(ds).first; });
    addComputedColumn(QStringLiteral("ItemDescription"), tr("Description"), 144, 86,
        [item](db::Dataset& ds) { return item(ds).second; });
    addComputedColumn(QStringLiteral("TransType"), tr("Type"), 232, 52, [](db::Dataset& ds) {
        return pantrio::TransType::displayText(ds.asInteger(QStringLiteral("TransType")));
    });
    addColumn(QStringLiteral("Quantity"), tr("Quantity"), QStringLiteral("Quantity"), 286, 48)
        .alignment
        = Qt::AlignRight | Qt::AlignVCenter;
    // An amount cut short could be read as a different one, so shortening is switched off.
    addColumn(QStringLiteral("UnitCost"), tr("Unit Cost"), QStringLiteral("UnitCost"), 336, 50,
        ui::Formats::UnitCost)
        .elide
        = false;
    addComputedColumn(
        QStringLiteral("WarehouseName"), tr("Location"), 390, 64, [this](db::Dataset& ds) {
            return m_locations.value(ds.asInteger(QStringLiteral("WarehouseID")));
        });
    // Takes the width left over from 458 to the right edge, so it has to stay the last column.
    // Long descriptions wrap onto further lines.
    addColumn(QStringLiteral("TransDescription"), tr("Description"),
        QStringLiteral("TransDescription"), 458, contentWidth() - 458)
        .wordWrap
        = true;
    // Dates and periods are short and are never shown cut.
    for (const char* name : { "fldPeriod", "fldTransDate" })
        detailBand().element(QLatin1String(name))->elide = false;
    // The quantity's heading stands over its figures.
    if (print::Element* heading = columnHeaderBand().element(QStringLiteral("lblQuantity")))
        heading->alignment = Qt::AlignRight | Qt::AlignVCenter;
}

TrptInvHistory::~TrptInvHistory() = default;

// Heading and detail element share x and width, so they line up, and their names are `name` with
// "lbl" or "fld" in front; the constructor later finds fldPeriod that way. `alignment` need only
// give the horizontal part, as vertical centring is added here. The returned element lets the
// caller attach an export value.
print::Element& TrptInvHistory::addComputedColumn(const QString& name, const QString& heading,
    qreal x, qreal width, std::function<QString(db::Dataset&)> text, Qt::Alignment alignment)
{
    columnHeaderBand().addText(QStringLiteral("lbl") + name, QRectF(x, 2, width, 14), heading,
        alignment | Qt::AlignVCenter);
    // The wrapper handles a missing dataset by giving an empty string, so the `text` functions can
    // rely on having a row.
    return detailBand().addComputed(
        QStringLiteral("fld") + name, QRectF(x, 1, width, 13),
        [text = std::move(text)](
            const print::RenderContext& c) { return c.dataset ? text(*c.dataset) : QString(); },
        alignment | Qt::AlignVCenter);
}

TfrmPreview* TrptInvHistory::PreviewList(
    db::Database& database, bool quickReportA4, const QString& filter, bool filtered)
{
    auto report = std::make_unique<TrptInvHistory>(database, quickReportA4);
    // Taken before the report is moved into the call below, since `report` may no longer be used
    // to reach it there. The move passes on ownership and leaves the object in place, so the
    // reference stays valid.
    db::Table& cursor = *report->tblIHist;
    return previewInListOrder(
        std::move(report), cursor, QStringLiteral("PERIODDATEDESC"), filter, filtered);
}
