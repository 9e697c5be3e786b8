/*
 * Gives the lists of documents their shared commands: post, reverse, find, open and delete. What
 * differs between the kinds comes from the Setup and from the virtual functions of the derived
 * list. The constructor adds two calculated fields to the table, and the column helpers, called
 * later by the derived constructor, show them. Posting and reversing check the access right first,
 * and the rows are read again once something was written. An entry screen stays in a unique_ptr
 * until its row is open and only then goes to the application, so a failed opening leaves no
 * half-made window behind.
 */
#include "pantrio/transactions/DocumentListForm.h"

#include "pantrio/browse/EditForm.h"
#include "pantrio/data/LookUpsDataInv.h"
#include "pantrio/shell/MainServices.h"
#include "pantrio/transactions/DocumentFindForm.h"
#include "pantrio/transactions/PostForm.h"
#include "pantrio/transactions/core/DocumentKeys.h"
#include "pantrio/transactions/core/DocumentRules.h"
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
#include <QPointer>
#include <QPushButton>
#include <memory>

namespace {
// These names tie the calculated fields made in the constructor to the columns of addPeriodColumn
// and addPostedColumn; neither is a field of the stored table.
const QString PeriodText = QStringLiteral("PeriodText");
const QString PostedText = QStringLiteral("PostedText");
} // namespace

DocumentListForm::DocumentListForm(
    db::Database& db, TdmLookUpsInv& lookups, const Setup& setup, QWidget* owner)
    : ListForm(db, setup.componentName, setup.headerTable, setup.indexName, owner)
    , m_lookups(lookups)
    , m_setup(setup)
{
    // addLocationColumn reads the location names from this table, so it has to be open before the
    // grid shows a row.
    TdmLookUpsInv::openIfClosed(*lookups.tblWarehse);
    db::Table& t = table();
    // Eight characters hold the longest usual text: "12/2005" takes seven.
    t.addCalculatedField(PeriodText, db::FieldType::String, 8);
    t.addCalculatedField(PostedText, db::FieldType::String, 3);
    // The texts are worked out from the row's own fields, so they follow the row whenever it is
    // read again. The handler uses nothing of the form and captures nothing.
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
    connect(m_actPost, &QAction::triggered, this, &DocumentListForm::btnPostClick);
    mnuRecords()->addSeparator();
    mnuRecords()->addAction(m_actPost);
    m_actReverse = new QAction(tr("Re&verse..."), this);
    m_actReverse->setObjectName(QStringLiteral("mnuReverse"));
    connect(m_actReverse, &QAction::triggered, this, &DocumentListForm::mnuReverseClick);
    // A kind without reversals leaves the reversal's header table empty. The action is made all
    // the same, so actReverse() is never null after construction, and mnuReverseClick tests the
    // same condition again.
    m_actReverse->setVisible(!setup.reversal.headerTable.isEmpty());
    mnuRecords()->addAction(m_actReverse);
}

DocumentListForm::~DocumentListForm() = default;

FilterForm::Setup DocumentListForm::filterSetup(const QString& caption)
{
    // The field names and expressions here are those of the header tables, so a document's table
    // needs WarehouseID and Posted for this filter to work.
    FilterForm::Setup s;
    s.caption = caption;
    s.lookupLabel = tr("Location:");
    s.keyField = QStringLiteral("WarehouseID");
    s.displayField = QStringLiteral("WarehouseName");
    s.groupTitle = tr("Posted");
    s.yesExpression = QStringLiteral("(Posted = true)");
    s.noExpression = QStringLiteral("(Posted = false)");
    return s;
}

// ---------------------------------------------------------------- columns

void DocumentListForm::addPeriodColumn(const QString& title, int width)
{
    ui::DatasetModel::Column c;
    c.field = PeriodText;
    c.title = title;
    c.width = width;
    c.alignment = Qt::AlignRight | Qt::AlignVCenter;
    grid()->addColumn(c);
}

void DocumentListForm::addDateColumn(const QString& field, const QString& title, int width)
{
    grid()->addColumn(field, title, width, ui::Formats::HistoryDate);
}

void DocumentListForm::addTextColumn(const QString& field, const QString& title, int width)
{
    grid()->addColumn(field, title, width);
}

void DocumentListForm::addLocationColumn(const QString& title, int width)
{
    grid()->addLookupColumn(QStringLiteral("WarehouseID"), title, *m_lookups.tblWarehse,
        QStringLiteral("WarehouseID"), QStringLiteral("WarehouseName"), width);
}

void DocumentListForm::addPostedColumn(const QString& title, int width)
{
    ui::DatasetModel::Column c;
    c.field = PostedText;
    c.title = title;
    c.width = width;
    c.alignment = Qt::AlignCenter;
    grid()->addColumn(c);
}

// ---------------------------------------------------------------- commands

void DocumentListForm::postIfAny(bool onlyWhenAny)
{
    // With `onlyWhenAny` (the closing list) a missing right or an empty queue ends this without a
    // word. From the menu the right is checked with a refusal, and the dialog opens even when
    // nothing waits.
    ui::guarded(this, [this, onlyWhenAny] {
        // Posting is offered only to whoever may post; asked for, a refusal says who may.
        const QString key = pantrio::documentAccessKey("Post", m_setup.headerTable);
        if (onlyWhenAny ? !pantrio::HoldsRight(key) : !pantrio::SecurityCheck(key, m_setup.caption))
            return;
        // The dialog itself counts the waiting documents, so it has to be built before it is known
        // whether it will be shown.
        const std::unique_ptr<PostForm> dialog(createPostDialog());
        if (onlyWhenAny && dialog->documentCount() == 0)
            return;
        // Posting changes the Posted flag in the database, not in the rows already read; a closed
        // table has nothing to read again.
        if (ui::execModal(*dialog) == QDialog::Accepted && table().isActive())
            table().refresh();
    });
}

void DocumentListForm::btnPostClick() { postIfAny(false); }

void DocumentListForm::closeEvent(QCloseEvent* event)
{
    // Documents left unposted are offered for posting before the list goes.
    if (m_setup.offerPostingOnClose)
        postIfAny(true);
    // The base decides about the close event itself, after the posting dialog has ended, so
    // posting still works on a list that is fully there.
    ListForm::closeEvent(event);
}

// ---------------------------------------------------------------- reversing

std::optional<int> DocumentListForm::reverseDocument(
    db::Database& db, const pantrio::ReversalKind& kind, int key, QWidget* parent)
{
    // The steps go from the cheapest refusal to the write: the right, the state of the document,
    // the user's consent. Nothing is stored before the OK, so each earlier exit leaves the books
    // as they were.
    if (!pantrio::SecurityCheck(pantrio::documentAccessKey("Reverse", kind.headerTable), QString()))
        return std::nullopt;
    pantrio::DocumentReversal reversal(db, kind);
    reversal.check(key);
    if (!ui::Prompter::current().confirmOkCancel(reversal.confirmation(key), parent))
        return std::nullopt;
    ui::BusyCursor busy;
    // The reversal is dated today, whatever the date of the document it reverses.
    return reversal.reverse(key, QDate::currentDate()).key;
}

void DocumentListForm::openReversal(const QString& listFormName, int key)
{
    auto* app = ui::Application::instance();
    auto* list = app ? app->form<DocumentListForm>(listFormName) : nullptr;
    if (!list)
        return;
    // The list reads its rows again first: the reversal is new to it, and its window of rows
    // must not stand in for the original's.
    if (list->table().isActive())
        list->table().refresh();
    // Uses the key field of the list found, since this function is static and has no setup of its
    // own.
    list->locateKey(list->m_setup.keyField, key);
    std::unique_ptr<EditForm> form(list->createEditForm());
    // The screen is still owned here, so an exception from openRow deletes it.
    form->openRow(key);
    // An entry screen that does not implement NewDocumentScreen is shown as well, only without the
    // taking back on Cancel.
    if (auto* screen = dynamic_cast<pantrio::NewDocumentScreen*>(form.get())) {
        // Cancel takes the reversal back, as it takes back any new document.
        QPointer<DocumentListForm> shown(list);
        // The list can be closed and destroyed while the entry screen is still open. The QPointer
        // is null then and nothing is discarded; a plain pointer would dangle.
        screen->takeBackOnCancel([shown, key] {
            if (!shown)
                return;
            pantrio::DocumentReversal(shown->database(), shown->m_setup.reversal).discard(key);
            if (shown->table().isActive())
                shown->table().refresh();
        });
    }
    ui::Application::showForm(form.release());
}

void DocumentListForm::mnuReverseClick()
{
    ui::guarded(this, [this] {
        const QVariant key = selectedKey();
        if (key.isNull() || m_setup.reversal.headerTable.isEmpty())
            return;
        const std::optional<int> reversal
            = reverseDocument(database(), m_setup.reversal, key.toInt(), this);
        if (!reversal)
            return;
        // Passing the own component name makes openReversal work on the list registered under that
        // name, the same path a caller outside the list takes.
        openReversal(m_setup.componentName, *reversal);
    });
}

void DocumentListForm::openDocument(int documentID)
{
    std::unique_ptr<EditForm> form(createEditForm());
    form->openRow(documentID); // ui::UserError when the document is gone
    ui::Application::showForm(form.release());
}

void DocumentListForm::btnFindClick()
{
    ui::guarded(this, [this] {
        auto* app = ui::Application::instance();
        if (m_setup.findDialogName.isEmpty() || !app)
            return;
        // The dialog is looked up by name first, so the one made at the first use serves every
        // later search.
        auto* dialog = app->findForm<DocumentFindForm>(m_setup.findDialogName);
        if (!dialog) {
            dialog = createDocumentFindDialog();
            if (!dialog)
                return;
            // The application takes over the dialog, and the object name set next is what findForm
            // needs to find it again.
            app->adopt(dialog);
            dialog->setObjectName(m_setup.findDialogName);
        }
        // Set at each use, because the kept dialog may last have searched a list that is gone.
        dialog->setTarget(this);
        ui::execModal(*dialog);
    });
}

bool DocumentListForm::canDeleteSelected()
{
    return pantrio::SecurityCheck(
        pantrio::documentAccessKey("Delete", m_setup.headerTable), m_setup.caption);
}

void DocumentListForm::deleteDependents()
{
    db::Table& t = table();
    // The record lock keeps every other workstation off the document while it goes; the row
    // is read afresh, so a document posted meanwhile is seen as posted.
    t.edit();
    if (t.asBoolean(QStringLiteral("Posted"))) {
        const QString name = t.asString(m_setup.nameField);
        // Leaves the edit state before the refusal, so the posted document does not stay locked;
        // the exception then stops the deletion with all lines still in place.
        t.cancel();
        throw ui::UserError(postedDeleteRefusal(name));
    }
    // Only the lines go here, not the header row. For receipts the statement removes the rows of
    // IRecDet whose ReceiptID is the key; the names are quoted for the database in use and the key
    // is bound as a parameter.
    const db::Dialect& d = database().dialect();
    database().exec(
        QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
            .arg(d.quoteIdentifier(m_setup.lineTable), d.quoteIdentifier(m_setup.keyField)),
        { t.field(m_setup.keyField).value() });
}
