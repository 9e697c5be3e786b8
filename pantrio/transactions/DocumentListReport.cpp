/*
 * Builds the printed list of documents on a cursor of its own, so printing does not move the list
 * on the screen. Derived reports add their columns through the helpers: dates and texts come
 * straight from a field, while the period, the names and the posted flag are computed for each row
 * as it is printed. Computed columns place their heading and their detail text separately, with
 * the same x and width, so both must change together.
 */
#include "pantrio/transactions/DocumentListReport.h"

#include "pantrio/transactions/core/DocumentRules.h"
#include "platform/db/Table.h"

namespace {
// Prints 5 March 2005 as "05 Mar 05".
constexpr const char* DateFormat = "dd MMM yy";
}

DocumentListReport::DocumentListReport(const QString& title, db::Database& database,
    const QString& table, bool quickReportA4, QObject* parent)
    : ListReport(title, quickReportA4, parent)
{
    // The report is the parent of the cursor, so the cursor lives exactly as long as the report
    // that prints from it.
    m_cursor = new db::Table(database, table, this);
    m_cursor->setObjectName(QStringLiteral("tbl") + table);
    m_cursor->setReadOnly(true);
    setDataset(m_cursor);
}

TfrmPreview* DocumentListReport::previewList(std::unique_ptr<DocumentListReport> report,
    const QString& indexName, const QString& filter, bool filtered)
{
    // The reference is taken before the report is moved away: `report` may be empty once the call
    // is made, while the cursor stays where it is.
    db::Table& cursor = *report->cursor();
    return previewInListOrder(std::move(report), cursor, indexName, filter, filtered);
}

void DocumentListReport::addPeriodColumn(const QString& heading, qreal x, qreal width)
{
    columnHeaderBand().addText(QStringLiteral("lblPeriod"), QRectF(x, 2, width, 14), heading,
        Qt::AlignRight | Qt::AlignVCenter);
    detailBand().addComputed(
        QStringLiteral("fldPeriod"), QRectF(x, 1, width, 13),
        [](const print::RenderContext& c) {
            return pantrio::DocumentRules::periodText(
                c.dataset->field(QStringLiteral("GLPeriod")).value(),
                c.dataset->field(QStringLiteral("GLYear")).value());
        },
        Qt::AlignRight | Qt::AlignVCenter);
}

void DocumentListReport::addDateColumn(
    const QString& field, const QString& heading, qreal x, qreal width)
{
    addColumn(field, heading, field, x, width).format = QLatin1String(DateFormat);
}

void DocumentListReport::addTextColumn(
    const QString& field, const QString& heading, qreal x, qreal width)
{
    addColumn(field, heading, field, x, width);
}

// `lookup` is captured by reference and read during printing, so it must outlive the report. The
// key field also names the column's parts, so one report can hold several name columns as long as
// their key fields differ.
void DocumentListReport::addNameColumn(const QString& keyField, db::Table& lookup,
    const QString& lookupKey, const QString& resultField, const QString& heading, qreal x,
    qreal width)
{
    const QString name = QStringLiteral("Name") + keyField;
    columnHeaderBand().addText(QStringLiteral("lbl") + name, QRectF(x, 2, width, 14), heading,
        Qt::AlignLeft | Qt::AlignVCenter);
    detailBand().addComputed(QStringLiteral("fld") + name, QRectF(x, 1, width, 13),
        [this, keyField, &lookup, lookupKey, resultField](const print::RenderContext& c) {
            const QVariant key = c.dataset->field(keyField).value();
            // A document without the key prints an empty name and costs no lookup.
            if (key.isNull())
                return QString();
            // Each key field has its own map, so vendor 3 and location 3 do not share a name.
            // Forty documents of one vendor need one lookup; an empty result is kept too and not
            // asked for again.
            QHash<QString, QString>& names = m_names[keyField];
            const QString k = key.toString();
            auto it = names.constFind(k);
            if (it == names.constEnd()) {
                if (!lookup.isActive())
                    lookup.open();
                it = names.insert(k, lookup.lookup({ lookupKey }, { key }, resultField).toString());
            }
            return *it;
        });
}

void DocumentListReport::addPostedColumn(const QString& heading, qreal x, qreal width)
{
    columnHeaderBand().addText(
        QStringLiteral("lblPosted"), QRectF(x, 2, width, 14), heading, Qt::AlignCenter);
    detailBand().addComputed(
        QStringLiteral("fldPosted"), QRectF(x, 1, width, 13),
        [](const print::RenderContext& c) {
            return pantrio::DocumentRules::postedText(
                c.dataset->field(QStringLiteral("Posted")).asBoolean());
        },
        Qt::AlignCenter);
}
