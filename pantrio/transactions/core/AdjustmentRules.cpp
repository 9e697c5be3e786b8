/*
 * Holds the rules of an adjustment document apart from its form: numbering, a new header's
 * defaults, the checks before storing, the texts, and the recipe for a reversal. The steps
 * themselves are mostly handed to DocumentRules, with the adjustment's table names, field names
 * and messages supplied here. numbering() serves both a new adjustment and a reversal, so both
 * draw their keys from the same counter. Nothing is kept between calls, and a failed check is
 * reported by throwing.
 */
#include "pantrio/transactions/core/AdjustmentRules.h"

#include "pantrio/shell/UtilsInv.h"
#include "pantrio/transactions/core/DocumentLines.h"
#include "platform/base/FieldError.h"
#include "platform/db/Table.h"

#include <QCoreApplication>

namespace pantrio::AdjustmentRules {

namespace {
    // A namespace has no class to give the translation context, so it is named here; another name
    // would detach the existing translations.
    QString tr(const char* text) { return QCoreApplication::translate("AdjustmentRules", text); }
    constexpr int DescriptionSize = 50; // IAdjust.AdjDescription
} // namespace

DocumentRules::Numbering numbering()
{
    DocumentRules::Numbering n;
    n.table = QStringLiteral("ItemCtl");
    n.idField = QStringLiteral("NextInvAdjustmentID");
    n.ensureRow = [](db::Database& db) { EnsureItemCtlRow(db); };
    return n;
}

void startNewAdjustment(db::Database& db, db::Dataset& adjustment, const QDate& today)
{
    // The number is taken before the record is touched, so when this throws the header is still as
    // it was.
    const DocumentRules::Taken taken = DocumentRules::takeNumbers(db, numbering());
    adjustment.field(QStringLiteral("AdjustmentID")).setAsInteger(taken.id);
    DocumentRules::startDocument(
        adjustment, QStringLiteral("AdjDate"), DocumentRules::companySettings(db), today);
}

void checkHeader(db::Database& db, db::Dataset& adjustment, db::Table& locations,
    const DocumentLines& lines, const PeriodAsk& ask)
{
    // The period check comes before requireFields() because it may change the period, and the
    // required fields must be judged on the final values. A posted adjustment skips this block but
    // still needs its required fields.
    if (!adjustment.asBoolean(QStringLiteral("Posted"))) {
        DocumentRules::checkPeriod(DocumentRules::companySettings(db), adjustment, ask);
        const QString location = QStringLiteral("WarehouseID");
        if (!DocumentRules::locationExists(locations, adjustment.field(location).value()))
            throw base::FieldError(tr("Location no longer exists"), &adjustment, location);
        if (lines.storedLineCount() == 0)
            DocumentRules::refuseNoLines(lines.table(), tr("Quantities have not been entered"));
    }
    DocumentRules::requireFields(adjustment,
        {
            { QStringLiteral("AdjDate"), tr("Date") },
            { QStringLiteral("GLPeriod"), tr("Period") },
            { QStringLiteral("GLYear"), tr("Year") },
            { QStringLiteral("AdjDescription"), tr("Description") },
            { QStringLiteral("WarehouseID"), tr("Location") },
        });
}

void checkLine(db::Dataset& line, db::Table& items)
{
    DocumentRules::checkLineItem(line, items, DocumentRules::itemMessages());
}

QString caption(db::Dataset& adjustment)
{
    const QString description = adjustment.asString(QStringLiteral("AdjDescription"));
    // The default text belongs to the Insert state only: a stored adjustment whose description was
    // emptied gets an empty caption.
    if (adjustment.state() == db::Dataset::State::Insert && description.isEmpty())
        return tr("New Inventory Adjustment");
    return description;
}

QString postedChangeMessage()
{
    return tr("Posted adjustments cannot be changed...\r\rTo undo an adjustment after posting, "
              "you must \"reverse\" it (enter it again with the opposite amount).");
}

QString duplicateMessage() { return tr("AdjustmentID already exists"); }

QString deleteConfirmation(const QString& description)
{
    return tr("Delete adjustment '%1'?").arg(description);
}

QString deleteRefusal(const QString& description)
{
    return tr("Unable to delete adjustment '%1'...\rIt has already been posted").arg(description);
}

ReversalKind reversal()
{
    ReversalKind k;
    k.headerTable = QStringLiteral("IAdjust");
    k.lineTable = QStringLiteral("IAdjDet");
    k.keyField = QStringLiteral("AdjustmentID");
    k.nameField = QStringLiteral("AdjDescription");
    k.documentName = [](const QString& name) { return tr("adjustment '%1'").arg(name); };
    k.dateField = QStringLiteral("AdjDate");
    k.copiedHeaderFields = { QStringLiteral("WarehouseID") };
    k.descriptionField = QStringLiteral("AdjDescription");
    // In English the words around the original description take 25 characters, so a description
    // longer than 25 no longer fits whole into the 50.
    k.descriptionSize = DescriptionSize;
    k.quantityField = QStringLiteral("Quantity");
    k.copiedLineFields = { QStringLiteral("Seq"), QStringLiteral("ItemID") };
    k.numbering = numbering();
    return k;
}

} // namespace pantrio::AdjustmentRules
