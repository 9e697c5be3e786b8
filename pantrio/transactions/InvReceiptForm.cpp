/*
 * Runs the receipt entry screen and adds two things to the shared form: a box that chooses the
 * vendor by number, and a best-before date for each line. A date is first pending for the line
 * being entered, moves into a map by Seq when the line posts, and reaches LotBook in
 * documentStored. Text typed in the vendor box waits behind a flag until the box is left, Enter is
 * pressed or the header controls are committed. The other document rules are passed to
 * ReceiptRules.
 */
#include "pantrio/transactions/InvReceiptForm.h"

#include "pantrio/browse/ListForm.h"
#include "pantrio/data/LookUpsDataInv.h"
#include "pantrio/shell/Components.h"
#include "pantrio/shell/PeriodWarning.h"
#include "pantrio/shell/UtilsInv.h"
#include "pantrio/transactions/DocumentControls.h"
#include "pantrio/transactions/core/LotBook.h"
#include "pantrio/transactions/core/ReceiptRules.h"
#include "platform/db/Table.h"
#include "platform/ui/Application.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataLinks.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Errors.h"
#include "platform/ui/FieldError.h"
#include "platform/ui/Guard.h"
#include "platform/ui/LookupCombo.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

namespace {

constexpr int VendorNoSize = 10;
const QString BestBeforeField = QStringLiteral("BestBefore");

DocumentEntryForm::Setup receiptSetup()
{
    DocumentEntryForm::Setup s;
    s.componentName = pantrio::Components::InvReceipt;
    s.headerTable = QStringLiteral("IReceipt");
    s.lineTable = QStringLiteral("IRecDet");
    s.keyField = QStringLiteral("ReceiptID");
    s.snapshotFields = { QStringLiteral("ReceiptID"), QStringLiteral("Seq"),
        QStringLiteral("ItemID"), QStringLiteral("QtyReceived"), QStringLiteral("UnitCost") };
    s.listFormName = pantrio::Components::InvReceipts;
    s.helpTopic = pantrio::Help::Receipts;
    s.pageTitle = QStringLiteral("Receipt");
    s.reversal = pantrio::ReceiptRules::reversal();
    return s;
}

} // namespace

TfrmInvReceipt::TfrmInvReceipt(db::Database& db, TdmLookUpsInv& lookups, QWidget* owner)
    : DocumentEntryForm(db, lookups, receiptSetup(), owner)
{
    // The vendor table has to be open before the combo, the number box and the checks look vendors
    // up in it.
    TdmLookUpsInv::openIfClosed(*lookups.tblVendor);
    m_editReceiptNo = addTextRow(tr("Receipt no.:"), QStringLiteral("ReceiptNo"));
    m_dateReceipt = addDateRow(tr("Date:"), QStringLiteral("ReceiptDate"));
    addPeriodRow(tr("Period:"));
    m_editPO = addTextRow(tr("PO:"), QStringLiteral("PurchaseOrderNo"), tr("Purchase Order no."));

    m_editVendorNo = new QLineEdit;
    m_editVendorNo->setObjectName(QStringLiteral("editVendorNo"));
    m_editVendorNo->setMaxLength(VendorNoSize);
    // Room for the ten digits plus two spare and 8 pixels: with a digit 7 pixels wide that is 12 *
    // 7 + 8 = 92.
    m_editVendorNo->setMaximumWidth(
        m_editVendorNo->fontMetrics().horizontalAdvance(QLatin1Char('0')) * (VendorNoSize + 2) + 8);
    // textEdited is emitted for the user's edits but not for setText, so refilling the box from
    // the record never looks like typing.
    connect(m_editVendorNo, &QLineEdit::textEdited, this, [this] { m_vendorTyped = true; });
    m_vendor.combo = new ui::LookupCombo;
    m_vendor.combo->setObjectName(QStringLiteral("cboVendor"));
    m_vendor.combo->setLookup(
        *lookups.tblVendor, QStringLiteral("VendorID"), QStringLiteral("VendorName"));
    m_vendor.combo->setListedFields({ QStringLiteral("VendorNo") });
    new ui::LookupComboLink(m_vendor.combo, header(), QStringLiteral("VendorID"));
    m_vendor.button = new QPushButton(QStringLiteral("..."));
    m_vendor.button->setObjectName(QStringLiteral("btnVendor"));
    m_vendor.button->setAutoDefault(false);
    connect(m_vendor.button, &QPushButton::clicked, this, &TfrmInvReceipt::btnVendorClick);
    addHeaderRow(tr("Vendor:"), m_editVendorNo, { m_vendor.combo, m_vendor.button });
    addLocationRow(tr("Location:"));

    addQuantityColumn(QStringLiteral("QtyReceived"), tr("Quantity"), 70);
    addItemNoColumn(tr("Item no."), 90);
    addItemDescriptionColumn(tr("Description"), 240);
    m_unitCostColumn = addCostColumn(QStringLiteral("UnitCost"), tr("Unit Cost"), 80);
    // BestBefore is held outside the line table, so the column gets three callbacks: one reads the
    // date of a row, one formats it, and one takes the user's entry as a typed pending date. An
    // invalid date is turned into a null value, which the formatter shows as an empty cell.
    m_bestBeforeColumn = addKeptDateColumn(
        BestBeforeField, tr("Best Before"), 80,
        [this](int row) {
            const QDate d = bestBeforeAt(row);
            return d.isValid() ? QVariant(d) : QVariant();
        },
        [](const QVariant& v) {
            return v.isNull() ? QString() : v.toDate().toString(pantrio::Date2000Settings().format);
        },
        [this](const QVariant& v) { setPendingBestBefore(v.toDate(), true); });

    setDuplicateMessage(pantrio::ReceiptRules::duplicateMessage(), m_editReceiptNo);
    finishCreate();
    header()
        .field(QStringLiteral("VendorID"))
        .onValidate.add([this](db::Field&, const QVariant& v) {
            // The this-> is needed: the bare name would mean the constructor's parameter, which
            // this lambda does not capture.
            pantrio::ReceiptRules::checkVendorChoice(*this->lookups().tblVendor, v);
        });

    // The best-before date of the line being entered follows the line's own steps.
    lines().onNewRecord.add([this](db::Dataset&) { clearPendingBestBefore(); });
    lines().afterCancel.add([this](db::Dataset&) { clearPendingBestBefore(); });
    // The pending date enters the map only once the line is stored, so a refused or cancelled line
    // leaves the map as it was. Storing Seq 3 with a valid date sets entry 3; storing it with an
    // emptied date removes entry 3. A line posted without touching its date changes nothing.
    lines().afterPost.add([this](db::Dataset& line) {
        if (!m_pendingSet)
            return;
        const int seq = line.asInteger(QStringLiteral("Seq"));
        if (m_pending.isValid())
            m_lotDates.insert(seq, m_pending);
        else
            m_lotDates.remove(seq);
        m_lotDatesChanged = true;
        clearPendingBestBefore();
    });
    // Seq is noted while the line is still current, because after the delete the dataset no longer
    // stands on it. The map entry goes only in afterDelete, so a delete that fails keeps its date.
    lines().beforeDelete.add(
        [this](db::Dataset& line) { m_deletingSeq = line.field(QStringLiteral("Seq")).value(); });
    lines().afterDelete.add([this](db::Dataset&) {
        if (!m_deletingSeq.isNull() && m_lotDates.remove(m_deletingSeq.toInt()))
            m_lotDatesChanged = true;
        m_deletingSeq.clear();
    });
    // A new line's date starts as the receipt's date plus the item's shelf life, unless the
    // user gave it one.
    lines().field(QStringLiteral("ItemID")).onChange.add([this](db::Field& item) {
        // Changing the item on a line already stored leaves its date alone, as does a date the
        // user typed on the new line.
        if (lines().state() != db::Dataset::State::Insert || m_pendingTyped || item.isNull())
            return;
        const QDate d = pantrio::LotBook(database())
                            .defaultBestBefore(item.asInteger(),
                                header().field(QStringLiteral("ReceiptDate")).asDate());
        // Without the clear, switching from an item with a default date to one without would keep
        // the first item's date.
        if (d.isValid())
            setPendingBestBefore(d, false);
        else
            clearPendingBestBefore();
    });
}

TfrmInvReceipt::~TfrmInvReceipt() = default;

void TfrmInvReceipt::startNewHeader(db::Dataset& h)
{
    pantrio::ReceiptRules::startNewReceipt(database(), h, QDate::currentDate());
}

void TfrmInvReceipt::checkHeader(db::Dataset& h)
{
    pantrio::ReceiptRules::checkHeader(database(), h, *lookups().tblVendor, *lookups().tblWarehse,
        documentLines(), pantrio::PeriodWarningBox(this));
    // The period and header rules above apply to a reversal too; only the best-before test is
    // skipped.
    if (isReversal())
        return;
    // The receipt's date may have moved past a line's best-before since the line was stored.
    const QDate received = h.field(QStringLiteral("ReceiptDate")).asDate();
    QList<int> seqs = m_lotDates.keys();
    std::sort(seqs.begin(), seqs.end());
    for (int seq : std::as_const(seqs)) {
        try {
            pantrio::LotBook::checkBestBefore(m_lotDates.value(seq), received);
        } catch (const ui::UserError& e) {
            // Thrown again with the grid attached, as the fault lies in a line and not in a header
            // box.
            throw ui::UserError(e.message(), grdLines());
        }
    }
}

void TfrmInvReceipt::checkLine(db::Dataset& line)
{
    pantrio::ReceiptRules::checkLine(line, *lookups().tblItem);
    // A reversal keeps the dates of the lines it takes back, however long ago they were.
    if (m_pendingSet && !isReversal()) {
        try {
            pantrio::LotBook::checkBestBefore(
                m_pending, header().field(QStringLiteral("ReceiptDate")).asDate());
        } catch (const ui::UserError& e) {
            // Becomes a FieldError naming the line and BestBefore, so the refusal is tied to that
            // column.
            throw ui::FieldError(e.message(), &line, BestBeforeField);
        }
    }
}

// A header without the reversal field counts as an ordinary receipt, the same as one where the
// field is null.
bool TfrmInvReceipt::isReversal()
{
    db::Field* of = header().findField(pantrio::DocumentReversal::ReversalOfField);
    return of && !of->isNull();
}

QDate TfrmInvReceipt::bestBeforeAt(int row) const
{
    const ui::DatasetModel* model = grdLines()->datasetModel();
    // The pending date wins over the stored one, but only on the current row while it is being
    // edited. That includes a pending empty date, so a date the user has just cleared does not
    // reappear from the map.
    if (m_pendingSet && lines().isEditing() && row == model->currentRow())
        return m_pending;
    const QVariant seq = model->value(row, QStringLiteral("Seq"));
    return seq.isNull() ? QDate() : m_lotDates.value(seq.toInt());
}

// The typed mark is sticky: once the user has given a date, a later call with typed false cannot
// lower it. Only clearPendingBestBefore resets it.
void TfrmInvReceipt::setPendingBestBefore(const QDate& date, bool typed)
{
    m_pending = date;
    m_pendingSet = true;
    m_pendingTyped = m_pendingTyped || typed;
    const ui::DatasetModel* model = grdLines()->datasetModel();
    const int row = model->currentRow();
    // No dataset field changed, so the grid has to be told to redraw this one cell. A negative row
    // means there is no current line to redraw.
    if (row >= 0)
        emit grdLines()->datasetModel()->dataChanged(
            model->index(row, m_bestBeforeColumn), model->index(row, m_bestBeforeColumn));
}

void TfrmInvReceipt::clearPendingBestBefore()
{
    m_pendingSet = false;
    m_pendingTyped = false;
    m_pending = QDate();
}

void TfrmInvReceipt::showLotDates()
{
    db::Table& h = header();
    if (!h.isActive() || (h.isEmpty() && !h.isEditing()))
        return;
    const QVariant key = h.field(QStringLiteral("ReceiptID")).value();
    // headerChanged comes here on each call, so reading again for the same receipt would throw
    // away dates entered but not yet written.
    if (key == m_lotDatesOf)
        return;
    m_lotDatesOf = key;
    m_lotDatesChanged = false;
    // A header without a key yet starts with an empty map.
    m_lotDates = key.isNull() ? QHash<int, QDate>()
                              : pantrio::LotBook(database()).bestBeforeDates(key.toInt());
}

void TfrmInvReceipt::documentStored()
{
    // Nothing is written when no date changed or there is no ReceiptID to write under.
    if (!m_lotDatesChanged || m_lotDatesOf.isNull())
        return;
    // The whole map replaces the receipt's stored dates, so removed entries vanish too. The flag
    // drops only afterwards; if the write throws, the dates still count as unsaved.
    pantrio::LotBook(database()).replaceBestBeforeDates(m_lotDatesOf.toInt(), m_lotDates);
    m_lotDatesChanged = false;
}

QString TfrmInvReceipt::postedChangeMessage() const
{
    return pantrio::ReceiptRules::postedChangeMessage();
}

QString TfrmInvReceipt::documentCaption() { return pantrio::ReceiptRules::caption(header()); }

QWidget* TfrmInvReceipt::focusForField(const QString& field) const
{
    // A refusal about VendorID goes to the number box instead of the combo; null leaves other
    // fields without a special target.
    return field.compare(QLatin1String("VendorID"), Qt::CaseInsensitive) == 0 ? m_editVendorNo
                                                                              : nullptr;
}

QString TfrmInvReceipt::currentVendorNo() const
{
    db::Table& h = header();
    if (!h.isActive() || (h.isEmpty() && !h.isEditing()))
        return QString();
    return pantrio::ReceiptRules::vendorNumber(
        *lookups().tblVendor, h.field(QStringLiteral("VendorID")).value());
}

void TfrmInvReceipt::headerChanged()
{
    // The member stays null until the constructor makes the box, so an earlier call has nothing to
    // fill.
    if (!m_editVendorNo)
        return;
    showLotDates();
    // Text typed but not yet taken must survive a header change, or the user's number would be
    // overwritten.
    if (!m_vendorTyped)
        m_editVendorNo->setText(currentVendorNo());
    m_editVendorNo->setReadOnly(isPosted());
}

void TfrmInvReceipt::takeVendorNumber()
{
    // Only what the user typed is taken: the box otherwise shows the receipt's vendor (or,
    // for a vendor that is gone, nothing the user chose).
    if (!m_vendorTyped)
        return;
    const QString text = m_editVendorNo->text();
    // Typing the vendor's own number again must not put the receipt into edit mode.
    if (text == currentVendorNo()) {
        m_vendorTyped = false;
        return;
    }
    db::Table& h = header();
    try {
        if (text.isEmpty()) {
            if (!h.isEditing())
                h.edit();
            h.field(QStringLiteral("VendorID")).clear();
        } else {
            // The number is looked up before edit() is called, so an unknown number leaves the
            // header's state and vendor untouched.
            const int vendorID = pantrio::ReceiptRules::vendorByNumber(*lookups().tblVendor, text);
            if (!h.isEditing())
                h.edit();
            h.field(QStringLiteral("VendorID")).setAsInteger(vendorID);
        }
    } catch (const ui::SilentAbort&) {
        // A posted receipt refused the change: the box shows its vendor again.
        m_vendorTyped = false;
        headerChanged();
        throw;
    } catch (const ui::UserError& e) {
        // The typed flag stays set here, so the refused text is kept and tried again on the next
        // exit or commit.
        m_editVendorNo->selectAll();
        throw ui::UserError(e.message(), m_editVendorNo);
    }
    m_vendorTyped = false;
    headerChanged();
}

void TfrmInvReceipt::editVendorNoExit()
{
    // Reached from the event loop, where no caller could handle a refusal, so the guard deals with
    // it.
    ui::guarded(this, [this] { takeVendorNumber(); });
}

// Not guarded, unlike editVendorNoExit: the refusal has to travel on to the caller that is
// committing the header.
void TfrmInvReceipt::commitHeaderControls() { takeVendorNumber(); }

// Returns true when the key has been used up here, and false to leave it to the usual handling.
bool TfrmInvReceipt::windowKey(QWidget* focused, QKeyEvent* key)
{
    if (focused != m_editVendorNo)
        return false;
    // Enter on the numeric keypad carries KeypadModifier, which is masked out so that it works
    // like Return.
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if (mods != Qt::NoModifier)
        return false;
    if (key->key() == Qt::Key_Escape) {
        // Back to the number of the receipt's vendor.
        m_vendorTyped = false;
        m_editVendorNo->setText(currentVendorNo());
        return true;
    }
    // With an empty box Enter is not handled here, so the usual handling applies.
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        && !m_editVendorNo->text().isEmpty()) {
        // A number names the vendor: on to the location, past the vendor list.
        if (ui::guarded(this, [this] { takeVendorNumber(); }))
            ui::focusControl(cboLocation());
        return true;
    }
    return false;
}

bool TfrmInvReceipt::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_editVendorNo && event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Switching windows or opening a popup does not count as leaving the box.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            QMetaObject::invokeMethod(
                this,
                [this] {
                    // The call is queued to run after the focus change has finished. By then the
                    // form may be hidden or the number already taken by a commit, so both are
                    // tested again.
                    if (isVisible() && m_vendorTyped)
                        editVendorNoExit();
                },
                Qt::QueuedConnection);
    }
    return DocumentEntryForm::eventFilter(watched, event);
}

void TfrmInvReceipt::btnVendorClick()
{
    ui::guarded(this, [this] {
        // A vendors list already open may be filtered so that this vendor is hidden, so its filter
        // is reset and its rows read again before it is opened on VendorID.
        auto* app = ui::Application::instance();
        if (auto* existing
            = app ? app->findForm<ListForm>(pantrio::Components::Vendors) : nullptr) {
            // An open list shows every vendor, read again; a failure here is no reason to stop.
            try {
                existing->resetFilter();
                existing->table().refresh();
            } catch (...) {
            }
        }
        pantrio::openListOn(pantrio::Components::Vendors, QStringLiteral("Vendors"), tr("Vendors"),
            QStringLiteral("VendorID"), header().field(QStringLiteral("VendorID")).value());
    });
}
