/*
 * Fits the adjustment document onto the shared entry form. The constructor hands a Setup with the
 * table, key and field names to the base class, then adds the header rows and line columns and
 * ends with finishCreate. From then on the base class calls the overrides. Those that start, check
 * or caption a document pass its datasets on to AdjustmentRules, so the screen holds no business
 * rule itself.
 */
#include "pantrio/transactions/InvAdjustmentForm.h"

#include "pantrio/data/LookUpsDataInv.h"
#include "pantrio/shell/Components.h"
#include "pantrio/shell/PeriodWarning.h"
#include "pantrio/transactions/DocumentControls.h"
#include "pantrio/transactions/core/AdjustmentRules.h"
#include "platform/db/Table.h"

#include <QLineEdit>

namespace {

// Runs while the base class is being constructed, so it is a free function that touches no member
// of the form.
DocumentEntryForm::Setup adjustmentSetup()
{
    DocumentEntryForm::Setup s;
    s.componentName = pantrio::Components::InvAdjustment;
    s.headerTable = QStringLiteral("IAdjust");
    s.lineTable = QStringLiteral("IAdjDet");
    s.keyField = QStringLiteral("AdjustmentID");
    s.snapshotFields = { QStringLiteral("AdjustmentID"), QStringLiteral("Seq"),
        QStringLiteral("ItemID"), QStringLiteral("Quantity") };
    s.listFormName = pantrio::Components::InvAdjustments;
    s.helpTopic = pantrio::Help::Adjustments;
    s.pageTitle = QStringLiteral("Adjustment");
    s.reversal = pantrio::AdjustmentRules::reversal();
    return s;
}

} // namespace

TfrmInvAdjustment::TfrmInvAdjustment(db::Database& db, TdmLookUpsInv& lookups, QWidget* owner)
    : DocumentEntryForm(db, lookups, adjustmentSetup(), owner)
{
    m_dateAdjustment = addDateRow(tr("Date:"), QStringLiteral("AdjDate"));
    addPeriodRow(tr("Period:"));
    addLocationRow(tr("Location:"));
    m_editDescription = addTextRow(tr("Description:"), QStringLiteral("AdjDescription"));

    addQuantityColumn(QStringLiteral("Quantity"), tr("Quantity"), 70);
    addItemNoColumn(tr("Item no."), 90);
    addItemDescriptionColumn(tr("Description"), 260);

    // With no number box on this screen, the duplicate message is paired with the date's editor.
    setDuplicateMessage(pantrio::AdjustmentRules::duplicateMessage(), m_dateAdjustment->edit());
    finishCreate();
}

TfrmInvAdjustment::~TfrmInvAdjustment() = default;

void TfrmInvAdjustment::startNewHeader(db::Dataset& h)
{
    pantrio::AdjustmentRules::startNewAdjustment(database(), h, QDate::currentDate());
}

void TfrmInvAdjustment::checkHeader(db::Dataset& h)
{
    // The warning box is passed in with this form as its parent, so the rules can warn about the
    // period without knowing the screen.
    pantrio::AdjustmentRules::checkHeader(
        database(), h, *lookups().tblWarehse, documentLines(), pantrio::PeriodWarningBox(this));
}

void TfrmInvAdjustment::checkLine(db::Dataset& line)
{
    pantrio::AdjustmentRules::checkLine(line, *lookups().tblItem);
}

QString TfrmInvAdjustment::postedChangeMessage() const
{
    return pantrio::AdjustmentRules::postedChangeMessage();
}

QString TfrmInvAdjustment::documentCaption() { return pantrio::AdjustmentRules::caption(header()); }

QWidget* TfrmInvAdjustment::backtabTarget() const { return m_editDescription; }
