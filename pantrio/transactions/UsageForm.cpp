/*
 * Runs the entry screen of one usage on top of DocumentEntryForm, which holds the header and line
 * tables. The constructor builds the fields and columns, then hooks the line table's events so
 * that the header's total follows every line stored or deleted. Amounts come from the item's cost
 * in m_costs, and the checks and messages come from UsageRules. The old amount remembered before a
 * line change is shared state: the "before" handlers set it and moveTotal() uses it up. Printing
 * stores the pending line first and then opens UsageReport.
 */
#include "pantrio/transactions/UsageForm.h"

#include "pantrio/data/LookUpsDataInv.h"
#include "pantrio/shell/Components.h"
#include "pantrio/shell/PeriodWarning.h"
#include "pantrio/shell/UtilsInv.h"
#include "pantrio/transactions/DocumentControls.h"
#include "pantrio/transactions/UsageReport.h"
#include "pantrio/transactions/core/LotBook.h"
#include "pantrio/transactions/core/UsageRules.h"
#include "platform/db/EngineError.h"
#include "platform/db/Table.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataLinks.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Format.h"
#include "platform/ui/Guard.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/Prompter.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

namespace {

const QString ExtAmount = QStringLiteral("ExtAmount");
const QString InvoiceAmount = QStringLiteral("InvoiceAmount");

// Tells the base class which tables, key, list and help topic this document uses. It is a free
// function because the result is needed as a constructor argument, before any member exists.
DocumentEntryForm::Setup usageSetup()
{
    DocumentEntryForm::Setup s;
    s.componentName = pantrio::Components::Usage;
    s.headerTable = QStringLiteral("IUsage");
    s.lineTable = QStringLiteral("IUsageDet");
    s.keyField = QStringLiteral("UsageID");
    s.snapshotFields
        = { QStringLiteral("UsageID"), QStringLiteral("Seq"), QStringLiteral("Quantity"),
              QStringLiteral("ItemID"), QStringLiteral("UnitCost"), QStringLiteral("ItemOvDesc") };
    s.listFormName = pantrio::Components::Usages;
    s.helpTopic = pantrio::Help::Usage;
    s.pageTitle = QStringLiteral("Usage");
    s.reversal = pantrio::UsageRules::reversal();
    return s;
}

} // namespace

TfrmUsage::TfrmUsage(db::Database& db, TdmLookUpsInv& lookups, bool quickReportA4, QWidget* owner)
    : DocumentEntryForm(db, lookups, usageSetup(), owner)
    , m_costs(std::make_unique<pantrio::UsageRules::UnitCosts>(db))
    , m_quickReportA4(quickReportA4)
{
    m_editUsageNo = new QLineEdit;
    m_editUsageNo->setObjectName(QStringLiteral("editUsageNo"));
    new ui::LineEditLink(m_editUsageNo, header(), QStringLiteral("UsageNo"));
    m_chkPrinted = new QCheckBox(tr("Printed"));
    m_chkPrinted->setObjectName(QStringLiteral("chkPrinted"));
    new ui::CheckBoxLink(m_chkPrinted, header(), QStringLiteral("Printed"));
    addHeaderRow(tr("Usage no.:"), m_editUsageNo, { m_chkPrinted });
    addLocationRow(tr("Location:"));
    m_dateUsage = addDateRow(tr("Date:"), QStringLiteral("InventoryDate"));
    addPeriodRow(tr("Period:"));
    m_editDescription = addTextRow(tr("Description:"), QStringLiteral("Description"));
    // The running total, shown only: the lines make it.
    m_editTotal = new QLineEdit;
    m_editTotal->setObjectName(QStringLiteral("editInvoiceAmount"));
    // Tab and mouse clicks pass over the total, and the link below is read-only too, so only
    // moveTotal() changes it from this screen.
    m_editTotal->setFocusPolicy(Qt::NoFocus);
    m_editTotal->setAlignment(Qt::AlignRight);
    auto* total = new ui::LineEditLink(m_editTotal, header(), InvoiceAmount);
    total->setDisplayFormat(ui::Formats::Money);
    total->setReadOnly(true);
    addHeaderRow(tr("Total:"), m_editTotal, {});

    db::Table& l = lines();
    l.addCalculatedField(ExtAmount, db::FieldType::Currency);
    // Uses the same function as the running total, so the amount in the column and the amount
    // added to the header cannot follow different rules.
    l.onCalcFields.add(
        [this](db::Dataset& line) { line.field(ExtAmount).setAsCurrency(lineExtAmount(line)); });
    addQuantityColumn(QStringLiteral("Quantity"), tr("Quantity"), 64);
    addItemNoColumn(tr("Item"), 80);
    m_overrideColumn
        = grdLines()->addColumn(QStringLiteral("ItemOvDesc"), tr("Override Description"), 150);
    addItemDescriptionColumn(tr("Description"), 170);
    // The first function finds the date of a row's item, the second turns it into text. An unknown
    // date becomes a null value and shows as an empty cell.
    m_bestBeforeColumn = addKeptDateColumn(
        QStringLiteral("BestBefore"), tr("Best Before"), 72,
        [this](int row) {
            const QDate d = soonestBestBefore(
                grdLines()->datasetModel()->value(row, QStringLiteral("ItemID")));
            return d.isValid() ? QVariant(d) : QVariant();
        },
        [](const QVariant& v) {
            return v.isNull() ? QString() : v.toDate().toString(pantrio::Date2000Settings().format);
        },
        {});
    m_unitCostColumn = addCostColumn(QStringLiteral("UnitCost"), tr("Unit Cost"), 72);
    ui::DatasetModel::Column ext;
    ext.field = ExtAmount;
    ext.title = tr("Ext Amount");
    ext.width = 80;
    ext.format = ui::Formats::Money;
    ext.readOnly = true;
    m_extAmountColumn = grdLines()->addColumn(ext);

    // The running total: each line change remembers the line's amount before it, and the
    // stored or deleted line moves the total by the difference.
    l.beforeInsert.add([this](db::Dataset&) { m_oldExtAmount = db::Currency(); });
    // Must run before the edit begins, while the fields still hold the old quantity and item.
    l.beforeEdit.add([this](db::Dataset& line) { m_oldExtAmount = lineExtAmount(line); });
    l.beforeDelete.add([this](db::Dataset& line) {
        // A line being inserted or changed keeps the amount it had before that began.
        if (line.state() == db::Dataset::State::Browse)
            m_oldExtAmount = lineExtAmount(line);
    });
    // Serves new and changed lines alike. With a total of 50.00, a line going from 12.00 to 15.00
    // gives 50.00 - 12.00 + 15.00 = 53.00; a new line of 15.00 has an old amount of zero and gives
    // 65.00.
    l.afterPost.add([this](db::Dataset& line) { moveTotal(lineExtAmount(line)); });
    // A deleted line adds nothing, so only its old amount leaves the total: 50.00 - 12.00 + 0 =
    // 38.00.
    l.afterDelete.add([this](db::Dataset&) { moveTotal(db::Currency()); });

    m_btnPrint = addBottomButton(tr("&Print..."), QStringLiteral("btnPrint"));
    connect(m_btnPrint, &QPushButton::clicked, this, &TfrmUsage::btnPrintClick);

    setDuplicateMessage(pantrio::UsageRules::duplicateMessage(), m_editUsageNo);
    finishCreate();
    // The unit cost follows the item chosen, at its cost as stored now.
    l.field(QStringLiteral("ItemID")).onChange.add([this](db::Field& item) {
        // Clearing the item leaves the unit cost as it was, and nothing is written unless the line
        // is being edited.
        if (item.isNull() || !item.dataset().isEditing())
            return;
        item.dataset()
            .field(QStringLiteral("UnitCost"))
            .setAsCurrency(m_costs->reread(item.asInteger()));
    });
}

// Defined here because the header only declares UnitCosts, and the unique_ptr needs the complete
// type to delete it.
TfrmUsage::~TfrmUsage() = default;

// Answers from a cache that holds the dates of one location only. Returns an invalid date when the
// item or location is missing or no date is known.
QDate TfrmUsage::soonestBestBefore(const QVariant& itemID)
{
    if (itemID.isNull() || !header().isActive())
        return QDate();
    const QVariant location = header().field(QStringLiteral("WarehouseID")).value();
    // Another location makes every date kept so far wrong, so the whole cache goes, not just this
    // item's entry.
    if (location != m_soonestAt) {
        m_soonest.clear();
        m_soonestAt = location;
    }
    if (location.isNull())
        return QDate();
    const auto found = m_soonest.constFind(itemID.toInt());
    if (found != m_soonest.constEnd())
        return *found;
    // A date the grid cannot read leaves the cell empty rather than the screen unusable.
    QDate d;
    try {
        d = pantrio::LotBook(database()).soonestBestBefore(itemID.toInt(), location.toInt());
    } catch (const db::EngineError&) {
    }
    // An invalid date is kept too, so an item without a date, or one whose read failed, is not
    // read again at each call until the location changes.
    m_soonest.insert(itemID.toInt(), d);
    return d;
}

// A line still lacking its item or quantity counts as zero, so a half-filled line can be shown and
// summed. The cost is the item's from m_costs, not the line's UnitCost field.
db::Currency TfrmUsage::lineExtAmount(db::Dataset& line)
{
    const db::Field& item = line.field(QStringLiteral("ItemID"));
    const QVariant quantity = line.field(QStringLiteral("Quantity")).value();
    if (item.isNull() || quantity.isNull())
        return db::Currency();
    return pantrio::UsageRules::extendedAmount(quantity, m_costs->cost(item.asInteger()));
}

void TfrmUsage::moveTotal(db::Currency added)
{
    db::Table& h = header();
    const db::Currency old = m_oldExtAmount;
    // Reset before the early returns below, so that an old amount never carries over into the next
    // line change.
    m_oldExtAmount = db::Currency();
    if (!h.isEditing()) // every line change puts the header into edit first
        return;
    db::Field& total = h.field(InvoiceAmount);
    // With the last line gone the total becomes null, not 0.00.
    if (lines().isEmpty()) {
        total.clear();
        return;
    }
    // A null total counts as zero, so the first line of a document gives 0 - 0 + its own amount.
    const db::Currency current = total.isNull() ? db::Currency() : total.asCurrency();
    total.setAsCurrency(current - old + added);
}

void TfrmUsage::startNewHeader(db::Dataset& h)
{
    pantrio::UsageRules::startNewUsage(database(), h, *lookups().tblWarehse, QDate::currentDate());
}

void TfrmUsage::checkHeader(db::Dataset& h)
{
    pantrio::UsageRules::checkHeader(
        database(), h, *lookups().tblWarehse, documentLines(), pantrio::PeriodWarningBox(this));
}

void TfrmUsage::checkLine(db::Dataset& line)
{
    pantrio::UsageRules::checkLine(line, *lookups().tblItem);
}

QString TfrmUsage::postedChangeMessage() const
{
    return pantrio::UsageRules::postedChangeMessage();
}

QString TfrmUsage::documentCaption() { return pantrio::UsageRules::caption(header()); }

pantrio::DocumentRules::ItemMessages TfrmUsage::itemMessages() const
{
    return pantrio::UsageRules::itemMessages();
}

// Gives the column that Enter moves to; -1 stands for the next line. The jump from the description
// also passes over "Best Before", which was added between the two.
int TfrmUsage::nextEnterColumn(int column) const
{
    // Past "Unit Cost": from "Description" to "Ext Amount", and from there to the next line.
    if (column == descriptionColumn())
        return m_extAmountColumn;
    if (column == m_extAmountColumn)
        return -1;
    return DocumentEntryForm::nextEnterColumn(column);
}

QString TfrmUsage::closeQuestion() const { return pantrio::UsageRules::closeQuestion(); }

void TfrmUsage::showEvent(QShowEvent* event)
{
    DocumentEntryForm::showEvent(event);
    // Spontaneous events come from the window system, for example when a minimized window is
    // restored. They and later shows do not repeat the check.
    if (m_shownOnce || event->spontaneous())
        return;
    m_shownOnce = true;
    // Once the screen stands, so that the message box has it behind it.
    QMetaObject::invokeMethod(
        this, [this] { ui::guarded(this, [this] { sayWhenLocationGone(); }); },
        Qt::QueuedConnection);
}

// Runs from the event queue, so the window may have been hidden since the call was queued; hence
// the visibility test. New, empty and posted documents are passed over as well.
void TfrmUsage::sayWhenLocationGone()
{
    db::Table& h = header();
    if (!isVisible() || !h.isActive() || h.state() == db::Dataset::State::Insert || h.isEmpty()
        || isPosted())
        return;
    if (pantrio::DocumentRules::locationExists(
            *lookups().tblWarehse, h.field(QStringLiteral("WarehouseID")).value()))
        return;
    ui::Prompter::current().information(
        pantrio::UsageRules::locationGoneMessage(h.asString(QStringLiteral("UsageNo"))), this);
    // After the message the cursor goes to the location box, where another location can be chosen.
    ui::focusControl(cboLocation());
}

void TfrmUsage::btnPrintClick()
{
    ui::guarded(this, [this] {
        if (!ListReport::CheckPrinterDefined())
            return;
        // Has to come before the preview, because the report reads the lines from the database
        // with a query of its own.
        settlePendingLine(); // the page shows the lines as they stand on the screen
        UsageReport::Preview(
            database(), UsageReport::headerOf(header(), *lookups().tblWarehse), m_quickReportA4);
    });
}
