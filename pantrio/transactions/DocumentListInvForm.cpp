/*
 * Drives a document list from the Setup its subclass passes in: the constructor adds two
 * calculated text fields, names the commands and builds the Post and Reverse menu entries. User
 * commands run inside ui::guarded, so the code beneath them can throw to refuse. Posting goes
 * through postIfAny, both from the menu and on closing. Reversing writes the new document first,
 * reads the list again, then moves to the new row and opens it. Deleting takes the record lock
 * before it looks at the posted flag, and that order must stay.
 */
#include "pantrio/transactions/DocumentListInvForm.h"

#include "pantrio/data/LookUpsDataInv.h"
#include "pantrio/masters/EditFormInv.h"
#include "pantrio/transactions/DocumentFindInvForm.h"
#include "pantrio/transactions/PostInvForm.h"
#include "pantrio/transactions/core/DocumentRulesInv.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Table.h"
#include "platform/ui/Application.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Format.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Prompter.h"

#include <QAction>
#include <QCloseEvent>
#include <QDate>
#include <QMenu>
#include <QPushButton>
#include <memory>

namespace {
// These names tie the calculated fields made in the constructor to the columns that show them;
// both sides must use the same constant.
const QString PeriodText = QStringLiteral("PeriodText");
const QString PostedText = QStringLiteral("PostedText");
} // namespace

TfrmDocumentListInv::TfrmDocumentListInv(
    db::Database& db, TdmLookUpsInv& lookups, const Setup& setup, QWidget* owner)
    : TfrmListInv(db, setup.componentName, setup.headerTable, setup.indexName, owner)
    , m_lookups(lookups)
    , m_setup(setup)
{
    // The location column finds its names in this shared table, so it has to be open before rows
    // are drawn.
    TdmLookUpsInv::openIfClosed(*lookups.tblWarehse);
    db::Table& t = table();
    // Eight characters hold the longest usual text: period 12 of 2005 gives "12/2005", which takes
    // seven.
    t.addCalculatedField(PeriodText, db::FieldType::String, 8);
    t.addCalculatedField(PostedText, db::FieldType::String, 3);
    // Runs for a row whenever its calculated fields are needed, so the header table of every
    // document kind must have GLPeriod, GLYear and Posted.
    t.onCalcFields.add([](db::Dataset& ds) {
        ds.field(PeriodText)
            .setAsString(
                pantrio::DocumentRules::periodText(ds.field(QStringLiteral("GLPeriod")).value(),
                    ds.field(QStringLiteral("GLYear")).value()));
        ds.field(PostedText)
            .setAsString(
                pantrio::DocumentRules::postedText(ds.asBoolean(QStringLiteral("Posted"))));
    });

    setBaseCaption(setup.caption, true);
    setKeyField(setup.keyField);
    setRecordFields(QString(), setup.nameField);
    setHelpTopic(setup.helpTopic);
    setHelpCaption(setup.helpCaption);
    setFilterDialogName(setup.filterDialogName);
    setFindDialogName(setup.findDialogName);
    setPrinterCheck(true);

    btnNew()->setObjectName(QStringLiteral("btnNew"));
    btnEdit()->setObjectName(QStringLiteral("btnEdit"));
    btnDelete()->setObjectName(QStringLiteral("btnDelete"));
    btnFind()->setObjectName(QStringLiteral("btnFind"));
    btnFilter()->setObjectName(QStringLiteral("btnFilter"));

    m_actPost = new QAction(tr("&Post..."), this);
    m_actPost->setObjectName(QStringLiteral("mnuPost"));
    connect(m_actPost, &QAction::triggered, this, &TfrmDocumentListInv::btnPostClick);
    mnuRecords()->addSeparator();
    mnuRecords()->addAction(m_actPost);
    m_actReverse = new QAction(tr("Re&verse..."), this);
    m_actReverse->setObjectName(QStringLiteral("mnuReverse"));
    connect(m_actReverse, &QAction::triggered, this, &TfrmDocumentListInv::mnuReverseClick);
    // A kind without a reversal header table has no reversal, so the entry is hidden;
    // mnuReverseClick tests the same condition again.
    m_actReverse->setVisible(!setup.reversal.headerTable.isEmpty());
    mnuRecords()->addAction(m_actReverse);
}

TfrmDocumentListInv::~TfrmDocumentListInv() = default;

TfrmFilterInv::Setup TfrmDocumentListInv::filterSetup(const QString& caption)
{
    TfrmFilterInv::Setup s;
    s.caption = caption;
    s.lookupLabel = tr("Location:");
    s.keyField = QStringLiteral("WarehouseID");
    s.displayField = QStringLiteral("WarehouseName");
    s.groupTitle = tr("Posted");
    // Both expressions are filter text applied to the header table, so they name its real Posted
    // field and not the calculated PostedText.
    s.yesExpression = QStringLiteral("(Posted = true)");
    s.noExpression = QStringLiteral("(Posted = false)");
    return s;
}

// ---------------------------------------------------------------- columns

void TfrmDocumentListInv::addPeriodColumn(const QString& title, int width)
{
    ui::DatasetModel::Column c;
    c.field = PeriodText;
    c.title = title;
    c.width = width;
    c.alignment = Qt::AlignRight | Qt::AlignVCenter;
    grid()->addColumn(c);
}

void TfrmDocumentListInv::addDateColumn(const QString& field, const QString& title, int width)
{
    grid()->addColumn(field, title, width, ui::Formats::HistoryDate);
}

void TfrmDocumentListInv::addTextColumn(const QString& field, const QString& title, int width)
{
    grid()->addColumn(field, title, width);
}

void TfrmDocumentListInv::addLocationColumn(const QString& title, int width)
{
    grid()->addLookupColumn(QStringLiteral("WarehouseID"), title, *m_lookups.tblWarehse,
        QStringLiteral("WarehouseID"), QStringLiteral("WarehouseName"), width);
}

void TfrmDocumentListInv::addPostedColumn(const QString& title, int width)
{
    ui::DatasetModel::Column c;
    c.field = PostedText;
    c.title = title;
    c.width = width;
    c.alignment = Qt::AlignCenter;
    grid()->addColumn(c);
}

// ---------------------------------------------------------------- commands

void TfrmDocumentListInv::postIfAny(bool onlyWhenAny)
{
    ui::guarded(this, [this, onlyWhenAny] {
        // The dialog is built even when it may not be shown, because it is what counts the waiting
        // documents. The unique_ptr frees it on every way out, the early return included.
        const std::unique_ptr<TfrmPostInv> dialog(createPostDialog());
        if (onlyWhenAny && dialog->documentCount() == 0)
            return;
        // Only an accepted dialog can have changed posted flags, and a closed table cannot be
        // refreshed, so both are tested.
        if (ui::execModal(*dialog) == QDialog::Accepted && table().isActive())
            table().refresh();
    });
}

// Passing false opens the dialog even when nothing waits to be posted, unlike the offer made on
// closing.
void TfrmDocumentListInv::btnPostClick() { postIfAny(false); }

void TfrmDocumentListInv::closeEvent(QCloseEvent* event)
{
    // Documents left unposted are offered for posting before the list goes.
    if (m_setup.offerPostingOnClose)
        postIfAny(true);
    // The base handles the close whatever the user did in the posting dialog; cancelling that
    // dialog does not keep the list open.
    TfrmListInv::closeEvent(event);
}

// ---------------------------------------------------------------- reversing

std::optional<int> TfrmDocumentListInv::reverseDocument(
    db::Database& db, const pantrio::ReversalKindInv& kind, int key, QWidget* parent)
{
    pantrio::DocumentReversalInv reversal(db, kind);
    // Throws the refusal before any question is asked, so the user is not asked to confirm
    // something that cannot be done.
    reversal.check(key);
    if (!ui::Prompter::current().confirmOkCancel(reversal.confirmation(key), parent))
        return std::nullopt;
    // Set only after the answer, so that the question itself is not shown under a busy cursor. The
    // reversal is dated today, not with the date of the original.
    ui::BusyCursor busy;
    return reversal.reverse(key, QDate::currentDate()).key;
}

void TfrmDocumentListInv::openReversal(const QString& listFormName, int key)
{
    auto* app = ui::Application::instance();
    auto* list = app ? app->form<TfrmDocumentListInv>(listFormName) : nullptr;
    if (!list)
        return;
    // Moves the list first, so that the row behind the entry screen is the document being shown.
    list->locateKey(list->m_setup.keyField, key);
    list->openDocument(key);
}

void TfrmDocumentListInv::mnuReverseClick()
{
    ui::guarded(this, [this] {
        const QVariant key = selectedKey();
        // An empty list has no selected key, and a null would otherwise turn into document 0 in
        // toInt().
        if (key.isNull() || m_setup.reversal.headerTable.isEmpty())
            return;
        const std::optional<int> reversal
            = reverseDocument(database(), m_setup.reversal, key.toInt(), this);
        if (!reversal)
            return;
        // The reversal was written outside this table's cursor; without reading again, locateKey
        // might not find the new row.
        table().refresh();
        openReversal(m_setup.componentName, *reversal);
    });
}

void TfrmDocumentListInv::openDocument(int documentID)
{
    // The form belongs to this pointer until the row is open, so a throw from openRow destroys it
    // unseen. After release() the shown form is no longer owned here.
    std::unique_ptr<TfrmEditInv> form(createEditForm());
    form->openRow(documentID); // ui::UserError when the document is gone
    ui::Application::showForm(form.release());
}

void TfrmDocumentListInv::btnFindClick()
{
    ui::guarded(this, [this] {
        auto* app = ui::Application::instance();
        if (m_setup.findDialogName.isEmpty() || !app)
            return;
        auto* dialog = app->findForm<TfrmDocumentFindInv>(m_setup.findDialogName);
        // Created once and then found again by its object name, which is why the name set below
        // must be the one searched for here.
        if (!dialog) {
            dialog = createDocumentFindDialog();
            if (!dialog)
                return;
            app->adopt(dialog);
            dialog->setObjectName(m_setup.findDialogName);
        }
        // Set on every call because the dialog outlives the list: a list closed and created again
        // must replace the earlier target.
        dialog->setTarget(this);
        ui::execModal(*dialog);
    });
}

void TfrmDocumentListInv::deleteDependents()
{
    db::Table& t = table();
    // The record lock keeps every other workstation off the document while it goes; the row
    // is read afresh, so a document posted meanwhile is seen as posted.
    t.edit();
    // Must follow edit(): read before the lock, the flag could be out of date by the time the
    // lines are deleted.
    if (t.asBoolean(QStringLiteral("Posted"))) {
        // The name is taken while the row is still current, then cancel() ends the edit so that
        // the refusal leaves no lock behind.
        const QString name = t.asString(m_setup.nameField);
        t.cancel();
        throw ui::UserError(postedDeleteRefusal(name));
    }
    const db::Dialect& d = database().dialect();
    // Table and field names cannot be parameters, so they are quoted into the text, while the key
    // is bound. For receipts this deletes from IRecDet the lines whose ReceiptID equals that of
    // the current row.
    database().exec(
        QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
            .arg(d.quoteIdentifier(m_setup.lineTable), d.quoteIdentifier(m_setup.keyField)),
        { t.field(m_setup.keyField).value() });
}
