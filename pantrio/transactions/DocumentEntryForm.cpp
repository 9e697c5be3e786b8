/*
 * Runs the entry screen of one document, a header row with its lines, which a document type
 * configures through Setup and the methods that add rows and columns. Dataset events drive it:
 * inserting, editing or deleting a line first puts the header in edit and takes a snapshot of the
 * lines, so the header's state speaks for the whole document. Saving settles the pending line,
 * stores the header and flushes the lines; abandoning puts the lines back from the snapshot and
 * then cancels the header. Rows and columns must be added before finishCreate, which measures them
 * and attaches the checks to their fields.
 */
#include "pantrio/transactions/DocumentEntryForm.h"

#include "pantrio/data/LookUpsDataInv.h"
#include "pantrio/masters/CompanyRules.h"
#include "pantrio/masters/ItemSearchInvForm.h"
#include "pantrio/shell/Components.h"
#include "pantrio/transactions/DocumentControls.h"
#include "pantrio/transactions/DocumentListForm.h"
#include "pantrio/transactions/core/DocumentLines.h"
#include "platform/db/Table.h"
#include "platform/ui/Application.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataLinks.h"
#include "platform/ui/Errors.h"
#include "platform/ui/FieldError.h"
#include "platform/ui/Format.h"
#include "platform/ui/Guard.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Prompter.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

using pantrio::DocumentRules::ItemChoice;

namespace {
const QString ItemField = QStringLiteral("ItemID");
const QString PostedField = QStringLiteral("Posted");
} // namespace

DocumentEntryForm::DocumentEntryForm(
    db::Database& db, TdmLookUpsInv& lookups, const Setup& setup, QWidget* owner)
    : EditForm(db, setup.headerTable, owner)
    , m_lookups(lookups)
    , m_setup(setup)
{
    setObjectName(setup.componentName);
    // The item and location columns and boxes look their texts up in these tables, which may still
    // be closed when the form is built.
    TdmLookUpsInv::openIfClosed(*lookups.tblItem);
    TdmLookUpsInv::openIfClosed(*lookups.tblWarehse);

    m_lines.reset(new db::Table(db, setup.lineTable));
    m_lines->setObjectName(QStringLiteral("tbl") + setup.lineTable);
    m_documentLines
        = std::make_unique<pantrio::DocumentLines>(*m_lines, setup.keyField, setup.snapshotFields);

    db::Table& h = header();
    h.onNewRecord.add([this](db::Dataset& ds) { headerNewRecord(ds); });
    h.afterInsert.add([this](db::Dataset&) { showHeaderState(); });
    // The posted mark is tested twice: before the edit on the row in hand, and after it on the row
    // as read again.
    h.beforeEdit.add([this](db::Dataset& ds) { headerBeforeEdit(ds); });
    h.afterEdit.add([this](db::Dataset& ds) { headerAfterEdit(ds); });
    h.beforePost.add([this](db::Dataset& ds) { headerBeforePost(ds); });
    // saveDocument reads this to decide whether the list has to move to the document.
    h.afterPost.add([this](db::Dataset&) { m_headerStored = true; });
    // The marks and the Reverse button depend on the row, its state and its fields, so all three
    // signals lead to the same method. It therefore runs often and has to stay cheap.
    connect(&h, &db::Dataset::currentRowChanged, this, &DocumentEntryForm::showHeaderState);
    connect(&h, &db::Dataset::stateChanged, this, &DocumentEntryForm::showHeaderState);
    connect(&h, &db::Dataset::fieldChanged, this, &DocumentEntryForm::showHeaderState);

    db::Table& l = *m_lines;
    // These handlers run before the line is touched, so an exception from beginLineChange stops
    // the insert, edit or delete with the lines unchanged.
    l.beforeInsert.add([this](db::Dataset&) { beginLineChange(); });
    l.beforeEdit.add([this](db::Dataset&) { beginLineChange(); });
    l.beforeDelete.add([this](db::Dataset&) { beginLineChange(); });
    l.onNewRecord.add([this](db::Dataset& ds) { lineNewRecord(ds); });
    l.beforePost.add([this](db::Dataset& ds) { lineBeforePost(ds); });

    // One page holds the header and the lines; its tab shows only when a document adds pages.
    auto* page = new QWidget(pages());
    page->setObjectName(QStringLiteral("pgDocument"));
    pages()->addTab(page, setup.pageTitle);
    pages()->setTabBarAutoHide(true);
    auto* layout = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    m_headerForm = new QFormLayout;
    top->addLayout(m_headerForm, 1);
    m_lblPosted = makePostedLabel(tr("POSTED"), page);
    m_lblReversal = new QLabel(page);
    m_lblReversal->setObjectName(QStringLiteral("lblReversal"));
    m_lblReversal->setVisible(false);
    auto* marks = new QVBoxLayout;
    marks->addWidget(m_lblPosted, 0, Qt::AlignRight);
    marks->addWidget(m_lblReversal, 0, Qt::AlignRight);
    marks->addStretch(1);
    top->addLayout(marks);
    layout->addLayout(top);

    m_grid = new ui::DataGrid(page);
    m_grid->setObjectName(QStringLiteral("grdLines"));
    m_grid->setDataset(l);
    m_grid->setReadOnly(false);
    m_grid->setEnterMode(ui::DataGrid::EnterMode::NextColumn);
    pantrio::setBrowseGridLook(m_grid);
    m_grid->enterColumn = [this](int column) { return nextEnterColumn(column); };
    m_grid->mayEdit = [this] { return mayEditLine(); };
    m_grid->keyHook = [this](QKeyEvent* e) { return gridKey(e); };
    layout->addWidget(m_grid, 1);
    // finishCreate later replaces these default messages with the ones itemMessages gives for the
    // document.
    m_delegate = new DocumentLineDelegate(
        m_grid, *lookups.tblItem, pantrio::DocumentRules::itemMessages());
    // The result goes back to the delegate, which keeps the cell's editor open when the item was
    // refused.
    m_delegate->chooseItem = [this](int id, ItemChoice choice) { return chooseItem(id, choice); };
    m_delegate->fillQuantity = [this](double quantity) { fillScannedQuantity(quantity); };
    // This follows the selection model the grid has now. Giving the grid another model creates a
    // new selection model, and the connection would have to be made again.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
        &DocumentEntryForm::gridCurrentChanged);
    connect(m_grid, &ui::DataGrid::insertRowRequested, this, &DocumentEntryForm::mnuNewLineClick);
    connect(m_grid, &ui::DataGrid::appendRowRequested, this, &DocumentEntryForm::mnuNewLineClick);
    connect(
        m_grid, &ui::DataGrid::deleteRowRequested, this, &DocumentEntryForm::mnuDeleteLineClick);
    connect(m_grid, &ui::DataGrid::ellipsisClicked, this, &DocumentEntryForm::openItemSearch);
    connect(m_grid, &ui::DataGrid::cellDoubleClicked, this, &DocumentEntryForm::openItemSearch);
    connect(m_grid, &ui::DataGrid::left, this, &DocumentEntryForm::gridLeft);

    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("popLines"));
    QAction* newLine = m_popup->addAction(tr("New"), this, &DocumentEntryForm::mnuNewLineClick);
    newLine->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    newLine->setShortcutContext(Qt::WidgetShortcut); // the grid takes the keys itself
    QAction* deleteLine
        = m_popup->addAction(tr("Delete"), this, &DocumentEntryForm::mnuDeleteLineClick);
    deleteLine->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    deleteLine->setShortcutContext(Qt::WidgetShortcut);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // The menu stays shut on a posted document; the grid's own keys can still ask for a
        // change, which headerBeforeEdit then refuses.
        if (!isPosted())
            m_popup->popup(m_grid->viewport()->mapToGlobal(pos));
    });

    // The screen sees its header controls' keys before they do (Page Down to the lines, the
    // Enter jumps): one filter for the whole program, which passes on everything not of this
    // window.
    qApp->installEventFilter(this);

    m_btnReverse = addBottomButton(tr("&Reverse..."), QStringLiteral("btnReverse"));
    // showHeaderState shows the button once the document is posted and its type has a reversal set
    // up.
    m_btnReverse->setVisible(false);
    connect(m_btnReverse, &QPushButton::clicked, this, &DocumentEntryForm::btnReverseClick);

    setKeyField(setup.keyField);
    setListFormName(setup.listFormName);
    setHelpTopic(setup.helpTopic);
}

QPushButton* DocumentEntryForm::addBottomButton(const QString& text, const QString& objectName)
{
    auto* button = new QPushButton(text, bottomPanel());
    button->setObjectName(objectName);
    // Keeps Enter from pressing this button as a dialog's default.
    button->setAutoDefault(false);
    auto* bar = static_cast<QHBoxLayout*>(bottomPanel()->layout());
    // Left of the stretch that pushes OK and Cancel to the right, in the order added.
    int at = 0;
    // The stretch is a layout item without a widget, so the walk stops there. With two buttons
    // ahead of it, at ends as 2 and the new button goes in third, just before the stretch.
    while (at < bar->count() && bar->itemAt(at)->widget())
        ++at;
    bar->insertWidget(at, button);
    return button;
}

DocumentEntryForm::~DocumentEntryForm() = default;

// ---------------------------------------------------------------- building

void DocumentEntryForm::addHeaderRow(
    const QString& caption, QWidget* field, std::initializer_list<QWidget*> beside)
{
    pantrio::addFieldRow(m_headerForm, caption, field, beside);
    // The first row added becomes the first field, so the order of the calls matters beyond the
    // layout.
    if (!m_firstField)
        m_firstField = field;
}

QLineEdit* DocumentEntryForm::addTextRow(
    const QString& caption, const QString& field, const QString& hint)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(QStringLiteral("edit") + field);
    if (!hint.isEmpty())
        edit->setToolTip(hint);
    new ui::LineEditLink(edit, header(), field);
    addHeaderRow(caption, edit, {});
    return edit;
}

DateBox* DocumentEntryForm::addDateRow(const QString& caption, const QString& field)
{
    auto* box = new DateBox;
    box->setObjectName(QStringLiteral("date") + field);
    new DateBoxLink(box, header(), field);
    addHeaderRow(caption, box, {});
    return box;
}

void DocumentEntryForm::addPeriodRow(const QString& caption)
{
    const PeriodBoxes boxes = makePeriodBoxes(header());
    m_editPeriod = boxes.period;
    m_editYear = boxes.year;
    auto* label = new QLabel(caption);
    // addRow sets no buddy for a label made beforehand, so the caption's shortcut key is tied here
    // to the period box rather than to the row widget.
    label->setBuddy(m_editPeriod);
    m_headerForm->addRow(label, boxes.row);
    if (!m_firstField)
        m_firstField = m_editPeriod;
}

void DocumentEntryForm::addLocationRow(const QString& caption)
{
    m_location = pantrio::addLookupRow(m_headerForm, caption, QStringLiteral("cboLocation"),
        *m_lookups.tblWarehse, QStringLiteral("WarehouseID"), QStringLiteral("WarehouseName"),
        QStringLiteral("btnLocation"));
    if (!m_firstField)
        m_firstField = m_location.combo;
    new ui::LookupComboLink(m_location.combo, header(), QStringLiteral("WarehouseID"));
    connect(m_location.button, &QPushButton::clicked, this, &DocumentEntryForm::btnLocationClick);
}

// The sample is negative with a long fraction, to leave room for the sign and the decimals: a
// limit of 1,000 would give -999.1234567.
int DocumentEntryForm::addQuantityColumn(const QString& field, const QString& title, int width)
{
    using pantrio::DocumentRules::Limits::Quantity;
    // The largest quantity with seven decimals, as the general form shows it.
    width = widthForLargest(m_grid, width, ui::formatNumber(-(Quantity - 1) - 0.1234567, QString()));
    m_quantityColumn = m_grid->addColumn(field, title, width);
    m_grid->setWrapColumn(m_quantityColumn);
    // finishCreate hands this field and title to keepLineRanges, so a quantity column added after
    // it would go without its range check.
    m_quantityField = { field, title };
    m_delegate->setColumn(m_quantityColumn, DocumentLineDelegate::Kind::Number);
    return m_quantityColumn;
}

int DocumentEntryForm::addItemNoColumn(const QString& title, int width)
{
    // The column number is kept because refused items put the cursor there and entering the column
    // opens the item search.
    m_itemNoColumn = m_delegate->addItemColumn(
        title, width, QStringLiteral("ItemNo"), DocumentLineDelegate::Kind::ItemNumber, true);
    return m_itemNoColumn;
}

int DocumentEntryForm::addItemDescriptionColumn(const QString& title, int width)
{
    // Typed into through its drop-down of items, which sets the line's item.
    m_descriptionColumn = m_delegate->addItemColumn(title, width,
        QStringLiteral("ItemDescription"), DocumentLineDelegate::Kind::ItemDescription, false);
    return m_descriptionColumn;
}

// The column is sized for a value just inside the negative limit, so a limit of 1,000 would be
// measured as -999.999 in the money format. Cells show that format, while an open editor uses
// MoneyEdit.
int DocumentEntryForm::addCostColumn(const QString& field, const QString& title, int width)
{
    width = widthForLargest(m_grid, width,
        ui::formatNumber(-pantrio::DocumentRules::Limits::UnitCost + 0.001, ui::Formats::Money));
    const int c = m_grid->addColumn(field, title, width, ui::Formats::Money);
    m_costField = { field, title };
    m_delegate->setColumn(c, DocumentLineDelegate::Kind::Number, ui::Formats::MoneyEdit);
    return c;
}

// The cell's value passes through the three functions given here. The delegate edits it as a date,
// handing the model a QDate, or an empty QVariant for a blank box.
int DocumentEntryForm::addKeptDateColumn(const QString& field, const QString& title, int width,
    std::function<QVariant(int row)> read, std::function<QString(const QVariant&)> show,
    std::function<void(const QVariant&)> write)
{
    ui::DatasetModel::Column column;
    column.field = field;
    column.title = title;
    column.width = width;
    column.read = std::move(read);
    column.show = std::move(show);
    column.write = std::move(write);
    const int c = m_grid->addColumn(column);
    m_delegate->setColumn(c, DocumentLineDelegate::Kind::Date);
    return c;
}

// The grid's width is summed from its columns, so they must all be there by now. The scroll bar
// and the frame are added so that they do not cover the last column.
void DocumentEntryForm::finishCreate()
{
    // The window is as wide as the line columns.
    m_grid->setMinimumWidth(m_grid->totalColumnWidth() + 2 * m_grid->frameWidth()
        + m_grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2);
    // The small lookup buttons are recognised by their caption alone, so one with other text keeps
    // its normal width.
    for (QPushButton* button : findChildren<QPushButton*>())
        if (button->text() == QLatin1String("..."))
            button->setMaximumWidth(
                button->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 16);
    EditForm::finishCreate();
    // The lines start on a null key; showHeaderState passes the real one as soon as there is a
    // header row.
    m_documentLines->showDocument(QVariant());
    m_lines->field(ItemField).onValidate.add(
        [this](db::Field&, const QVariant& value) { itemValidate(value); });
    // What the lines take is bounded as it is typed; lines given back by Cancel are taken as
    // they were stored.
    pantrio::DocumentRules::keepLineRanges(
        *m_lines, m_quantityField, m_costField, [this] { return m_restoring; });
    // Documents without a GLPeriod field go without this check. An empty period passes here, while
    // a number outside FirstPeriod to LastPeriod, such as 13 in a year of twelve, is refused
    // before it is stored.
    if (db::Field* period = header().findField(QStringLiteral("GLPeriod")))
        period->onValidate.add([](db::Field&, const QVariant& value) {
            using namespace pantrio::CompanyRules;
            if (!value.isNull() && (value.toInt() < FirstPeriod || value.toInt() > LastPeriod))
                throw ui::UserError(periodRangeMessage(value.toInt(), tr("Period")));
        });
    m_delegate->setMessages(itemMessages());
    m_grid->setBacktabTarget(backtabTarget());
    m_grid->setMinimumHeight(
        m_grid->rowsHeight(6) + m_grid->horizontalHeader()->sizeHint().height());
    showHeaderState();
}

// ---------------------------------------------------------------- what documents may change

pantrio::DocumentRules::ItemMessages DocumentEntryForm::itemMessages() const
{
    return pantrio::DocumentRules::itemMessages();
}

QWidget* DocumentEntryForm::backtabTarget() const { return m_location.combo; }

// With five columns, 3 leads to 4, and 4 gives -1 because there is no column after it.
int DocumentEntryForm::nextEnterColumn(int column) const
{
    const int next = column + 1;
    return next < m_grid->datasetModel()->columnCount() ? next : -1;
}

// With null, refuse passes the error on without naming a control to go to.
QWidget* DocumentEntryForm::focusForField(const QString&) const { return nullptr; }

QString DocumentEntryForm::closeQuestion() const { return tr("Do you want to save changes?"); }

bool DocumentEntryForm::isPosted() const
{
    db::Table& h = header();
    // An empty table has no row to read, unless a first record is being entered: then Posted comes
    // from its edit buffer.
    if (!h.isActive() || (h.isEmpty() && !h.isEditing()))
        return false;
    return h.asBoolean(PostedField);
}

void DocumentEntryForm::updateCaption()
{
    if (header().isActive())
        setWindowTitle(documentCaption());
}

// ---------------------------------------------------------------- the header

void DocumentEntryForm::headerNewRecord(db::Dataset& h)
{
    // Line numbering starts over for the new document before its own defaults are set.
    m_documentLines->resetNextSeq();
    startNewHeader(h);
}

void DocumentEntryForm::headerBeforeEdit(db::Dataset& h)
{
    // Line changes put the header in edit as well, so this one test guards the whole document. The
    // user has seen the message by the time SilentAbort is thrown, so the exception carries none.
    if (h.asBoolean(PostedField)) {
        ui::Prompter::current().information(postedChangeMessage(), this);
        throw ui::SilentAbort();
    }
    m_documentLines->readNextSeq();
}

void DocumentEntryForm::headerAfterEdit(db::Dataset& h)
{
    // The row as read for the edit: another workstation may have posted it meanwhile.
    if (h.asBoolean(PostedField)) {
        // The edit is cancelled before the refresh so that the header is not left in edit. The
        // exception then stops whoever asked for the edit; for a line change, that is before a
        // snapshot is taken.
        h.cancel();
        header().refresh(); // from now on the screen shows it posted, and refuses with the box
        throw ui::SilentAbort();
    }
}

void DocumentEntryForm::headerBeforePost(db::Dataset& h)
{
    try {
        // Both handlers end in an exception, so a header that fails its check is not posted.
        // refuse throws on each of its paths and does not return here.
        checkHeader(h);
    } catch (const ui::FieldError& e) {
        refuse(e);
    } catch (const ui::SilentAbort&) {
        // The period outside the expected range was not confirmed: back to the period.
        if (m_editPeriod)
            ui::focusControl(m_editPeriod);
        throw;
    }
}

void DocumentEntryForm::showHeaderState()
{
    db::Table& h = header();
    if (!h.isActive())
        return;
    // An empty table that is not being edited has no key to pass on; a header being inserted has
    // one in its buffer.
    if (!(h.isEmpty() && !h.isEditing()))
        m_documentLines->showDocument(h.field(m_setup.keyField).value());
    const bool posted = isPosted();
    m_lblPosted->setVisible(posted);
    m_btnReverse->setVisible(posted && !m_setup.reversal.headerTable.isEmpty());
    QString reversalNote;
    // The note beside the header is for documents that can be reversed but have no description
    // field set up for the reversal.
    if (m_setup.reversal.descriptionField.isEmpty() && !m_setup.reversal.headerTable.isEmpty()) {
        const db::Field* of = h.findField(pantrio::DocumentReversal::ReversalOfField);
        const QVariant original = of && !(h.isEmpty() && !h.isEditing()) ? of->value() : QVariant();
        // The note is looked up only when the reversed document changes, because this method also
        // runs for each changed header field.
        if (original != m_shownReversalOf) {
            m_shownReversalOf = original;
            m_reversalNote = original.isNull()
                ? QString()
                : pantrio::DocumentReversal(database(), m_setup.reversal).note(original);
        }
        reversalNote = m_reversalNote;
    }
    m_lblReversal->setText(reversalNote);
    m_lblReversal->setVisible(!reversalNote.isEmpty());
    // Called last, so that the document's own reaction finds the marks and the line table already
    // up to date.
    headerChanged();
}

void DocumentEntryForm::refuse(const ui::FieldError& e)
{
    if (e.dataset() == m_lines.get()) {
        // ItemID stands behind both the item number and the description column, so a lookup by
        // field would be ambiguous; the number column is named outright. The cursor moves before
        // the throw, so the message points at the right cell.
        if (!e.fieldName().isEmpty())
            setCurrentColumn(e.fieldName().compare(ItemField, Qt::CaseInsensitive) == 0
                    ? m_itemNoColumn
                    : m_grid->columnOfField(e.fieldName()));
        throw ui::UserError(e.message(), m_grid);
    }
    if (QWidget* control = focusForField(e.fieldName()))
        throw ui::UserError(e.message(), control);
    throw e;
}

// ---------------------------------------------------------------- the lines

void DocumentEntryForm::beginLineChange()
{
    // Putting the header in edit makes Cancel and the closing question cover a change made only to
    // a line, and it lets headerBeforeEdit read the next line number. The snapshot comes second,
    // so a refused edit leaves none behind.
    db::Table& h = header();
    if (!h.isEditing())
        h.edit(); // refused for a posted document, and so the line change is
    m_documentLines->takeSnapshot();
}

void DocumentEntryForm::lineNewRecord(db::Dataset& line)
{
    // The key comes from the header's buffer, so lines can be entered under a new header that is
    // not yet stored.
    line.field(m_setup.keyField).setValue(header().field(m_setup.keyField).value());
}

void DocumentEntryForm::lineBeforePost(db::Dataset& line)
{
    try {
        checkLine(line);
    } catch (const ui::FieldError& e) {
        refuse(e);
    }
    // Reached only when the line passed its check, so a refused line is not numbered.
    m_documentLines->numberLine(line);
}

void DocumentEntryForm::itemValidate(const QVariant& value)
{
    // Null and 0 both mean no item, which lets an item be cleared from a line.
    if (value.isNull() || value.toInt() == 0)
        return;
    try {
        pantrio::DocumentRules::checkItemChoice(
            *m_lookups.tblItem, value.toInt(), m_choice, itemMessages());
    } catch (const ui::UserError&) {
        // An item picked by description but refused sends the cursor to the item number. The
        // exception goes on, so the field keeps its old item.
        if (m_choice == ItemChoice::ByDescription)
            setCurrentColumn(m_itemNoColumn);
        throw;
    }
}

bool DocumentEntryForm::chooseItem(int itemID, ItemChoice choice)
{
    // No item is not a refusal: the line stays as it is and the caller goes on.
    if (itemID == 0)
        return true;
    return ui::guarded(this, [this, itemID, choice] {
        // Setting the field runs itemValidate, which reads m_choice, so the choice is set first.
        // The guard puts it back to ByNumber even when the item is refused; otherwise a later item
        // would be checked as one picked by description.
        const auto byNumber = qScopeGuard([this] { m_choice = ItemChoice::ByNumber; });
        m_choice = choice;
        if (!m_lines->isEditing())
            m_lines->edit(); // a grid without lines starts one
        m_lines->field(ItemField).setAsInteger(itemID);
    });
}

void DocumentEntryForm::fillScannedQuantity(double quantity)
{
    // The quantity goes only into a line already in edit, as chooseItem leaves it.
    if (m_quantityColumn < 0 || !m_lines->isEditing())
        return;
    db::Field& field = m_lines->field(m_grid->datasetModel()->column(m_quantityColumn).field);
    // Only an empty quantity is filled: a typed 3 stays 3 when a case code for 24 is scanned, and
    // so does a typed 0.
    if (field.isNull())
        ui::guarded(this, [&] { field.setAsFloat(quantity); });
}

void DocumentEntryForm::openItemSearch()
{
    ui::guarded(this, [this] {
        auto* app = ui::Application::instance();
        auto* search
            = app ? app->form<TfrmItemSearchInv>(pantrio::Components::ItemSearchInv) : nullptr;
        if (!search)
            return;
        // A first line still being entered may not count as a row yet, so the edit state is tested
        // as well. Without a line the search starts on no item.
        const bool hasLine = m_lines->isEditing() || !m_lines->isEmpty();
        search->switchOffTypeFilter();
        search->SetItemID(hasLine ? m_lines->asInteger(ItemField) : 0);
        if (ui::execModal(*search) != QDialog::Accepted)
            return;
        // The quantity is filled only if the line took the item and the search brought a quantity
        // above zero. chooseItem shows its own refusal and returns false, so the error is not
        // shown twice.
        if (chooseItem(search->GetItemID(), ItemChoice::ByNumber) && search->scanQuantity() > 0)
            fillScannedQuantity(search->scanQuantity());
    });
}

bool DocumentEntryForm::mayEditLine()
{
    // A posted document's cells stay shut: the first key gives its box, the cell is unchanged.
    if (!isPosted())
        return true;
    // The cell is refused before an editor opens; otherwise the user could type a whole value and
    // lose it when the header refuses the edit.
    ui::Prompter::current().information(postedChangeMessage(), this);
    return false;
}

bool DocumentEntryForm::gridKey(QKeyEvent* key)
{
    // Alt+Down opens the description list, as it opens any drop-down.
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if (key->key() == Qt::Key_Down && mods == Qt::AltModifier
        && m_grid->currentIndex().column() == m_descriptionColumn
        && m_grid->currentIndex().isValid()) {
        // Opening the editor is enough, since the delegate's combo drops its list down by itself.
        m_grid->edit(m_grid->currentIndex());
        return true;
    }
    return false;
}

void DocumentEntryForm::appendLine()
{
    // A new line not yet touched stays the one new line (Page Down, then Ctrl+Ins).
    if (!(m_lines->state() == db::Dataset::State::Insert && !m_lines->isModified()))
        m_lines->append();
    // Entry of a line starts at the quantity. Without a quantity column the number is negative and
    // the cursor stays where it is.
    setCurrentColumn(m_quantityColumn);
    if (!m_grid->hasFocus())
        m_grid->setFocus(Qt::OtherFocusReason);
}

void DocumentEntryForm::mnuNewLineClick()
{
    ui::guarded(this, [this] { appendLine(); });
}

void DocumentEntryForm::mnuDeleteLineClick()
{
    ui::guarded(this, [this] {
        // A first line being entered can be removed though the table still counts as empty, so
        // only the two conditions together mean there is nothing to delete.
        if (!m_lines->isEditing() && m_lines->isEmpty())
            return;
        m_lines->remove();
    });
}

void DocumentEntryForm::settleLine()
{
    if (!m_lines->isEditing())
        return;
    // A new line nothing was typed into is dropped, as the grid drops it when it is left.
    if (m_lines->state() == db::Dataset::State::Insert && !m_lines->isModified()) {
        m_lines->cancel();
        return;
    }
    // A line that fails its check throws from here, so callers run this under guarded and skip
    // their remaining steps.
    m_lines->post();
}

void DocumentEntryForm::setCurrentColumn(int column)
{
    const int row = m_grid->datasetModel()->currentRow();
    if (column < 0 || row < 0)
        return;
    // Tells gridCurrentChanged that the screen, not the user, moves the cursor; without it,
    // sending the user to a refused item number would open the search as well.
    m_quietColumn = true;
    const auto loud = qScopeGuard([this] { m_quietColumn = false; });
    m_grid->setCurrentColumn(column);
}

// ---------------------------------------------------------------- keys

void DocumentEntryForm::gridCurrentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // Only the user's move into the column opens the search: not the screen's own moves, nor
    // the grid finding its place again after its rows were read anew (no previous cell then).
    if (m_quietColumn || !current.isValid() || current.column() != m_itemNoColumn)
        return;
    // Going up or down within the item number column opens nothing; the search is for arriving
    // from another column.
    if (!previous.isValid() || previous.column() == m_itemNoColumn)
        return;
    if (!m_grid->hasFocus())
        return;
    // Once the move into the column is over, and only if the user is still there.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (isVisible() && m_grid->hasFocus()
                && m_grid->currentIndex().column() == m_itemNoColumn)
                openItemSearch();
        },
        Qt::QueuedConnection);
}

void DocumentEntryForm::gridLeft()
{
    // Cancel discards the pending line: leaving the grid for it stores nothing.
    if (QApplication::focusWidget() == btnCancel())
        return;
    ui::guarded(this, [this] {
        // A refused line throws here, so the cursor stays on it instead of going back to the first
        // line and column.
        settleLine();
        if (m_lines->isActive() && !m_lines->isEmpty())
            m_lines->first();
        setCurrentColumn(0);
    });
}

bool DocumentEntryForm::handleWindowKey(QObject* watched, QKeyEvent* key)
{
    auto* w = qobject_cast<QWidget*>(watched);
    // The filter sees a key again as Qt passes it from the focused control up to its parents.
    // Taking it only at the focus widget handles it once, and the ancestor test leaves other
    // windows' keys alone.
    if (!w || w != QApplication::focusWidget() || !isAncestorOf(w))
        return false;
    // The document's own keys come first and can replace the Page Down below.
    if (windowKey(w, key))
        return true;
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    const bool inGrid = w == m_grid || m_grid->isAncestorOf(w);
    // Inside the grid, its cell editors included, Page Down is left to the grid.
    if (key->key() == Qt::Key_PageDown && mods == Qt::NoModifier && !inGrid) {
        ui::guarded(this, [this] {
            m_grid->setFocus(Qt::OtherFocusReason);
            if (m_lines->isEditing() || !m_lines->isEmpty()) {
                m_lines->first();
                setCurrentColumn(m_quantityColumn);
            } else {
                appendLine();
            }
        });
        // The key counts as used even when the new line was refused, so the header control does
        // not act on it too.
        return true;
    }
    return false;
}

bool DocumentEntryForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress
        && handleWindowKey(watched, static_cast<QKeyEvent*>(event)))
        return true;
    return EditForm::eventFilter(watched, event);
}

// ---------------------------------------------------------------- OK, Cancel, close

bool DocumentEntryForm::saveDocument()
{
    return ui::guarded(this, [this] {
        // Text still waiting in a header box is written first, and the pending line is settled
        // before the header is stored. A refusal of either therefore stops the save with the
        // header not yet stored.
        commitHeaderControls();
        settleLine();
        if (header().isEditing())
            store();
        // A line found in edit after the header was stored is posted too, so that the flush covers
        // it.
        if (m_lines->isEditing())
            m_lines->post();
        m_lines->flushBuffers();
        documentStored();
        if (m_headerStored)
            repositionList(header().field(m_setup.keyField).value());
        // Dropped only at the very end: if a step above fails, the take-back remains for a later
        // Cancel.
        m_takeBack = nullptr; // OK keeps it
    });
}

void DocumentEntryForm::takeBack()
{
    if (!m_takeBack)
        return;
    // The step is moved out and the member cleared before the call, so it cannot run a second
    // time, even if it throws.
    const auto step = std::move(m_takeBack);
    m_takeBack = nullptr;
    step();
}

void DocumentEntryForm::abandonDocument()
{
    ui::BusyCursor busy;
    // Runs when the method is left on either path or by an exception, after the lines and the
    // header have been dealt with.
    const auto back = qScopeGuard([this] { takeBack(); });
    // With the header not in edit no line change has begun, so there is no snapshot to put back
    // and cancelling the line is enough.
    if (!header().isEditing()) {
        m_lines->cancel();
        return;
    }
    m_lines->cancel();
    // Switches the range checks off while stored lines are put back, so an old line outside
    // today's limits does not block Cancel.
    m_restoring = true;
    const auto restored = qScopeGuard([this] { m_restoring = false; });
    // The header is still in edit at this point, so if putting a line back sets off
    // beginLineChange, it finds the edit already open. Cancelling the header comes after.
    m_documentLines->restoreSnapshot();
    m_lines->flushBuffers();
    header().cancel(); // a new header goes; its key and number stay used
}

void DocumentEntryForm::btnOKClick()
{
    // After a successful save neither table is in edit, so closeEvent accepts without asking. A
    // refused save leaves the screen open with the data as typed.
    if (saveDocument())
        close();
}

void DocumentEntryForm::btnCancelClick()
{
    if (ui::guarded(this, [this] { abandonDocument(); }))
        close();
}

void DocumentEntryForm::closeEvent(QCloseEvent* event)
{
    const auto accept = [this, event] {
        event->accept();
        // No longer one of the program's open entry screens (the postings look for them).
        setObjectName(QString());
    };
    db::Table& h = header();
    // With neither the header nor a line in edit there is nothing to lose, so the window closes
    // without a question.
    if (!h.isActive() || (!h.isEditing() && !m_lines->isEditing())) {
        accept();
        return;
    }
    // A new document untouched, in its header and its lines, goes as Cancel would take it.
    const bool untouched = h.state() == db::Dataset::State::Insert && !h.isModified()
        && !ui::FieldLink::hasPendingChanges(h) && !m_documentLines->snapshotTaken()
        && !(m_lines->isEditing() && m_lines->isModified());
    // Text typed but not yet written to its field, or a snapshot taken for a line change, is
    // enough to bring the question instead. The unused header is still abandoned properly, so that
    // its pending insert is cancelled.
    if (untouched) {
        if (ui::guarded(this, [this] { abandonDocument(); }))
            accept();
        else
            event->ignore();
        return;
    }
    auto* app = ui::Application::instance();
    const auto answer = ui::Prompter::current().ask(app ? app->title() : QString(), closeQuestion(),
        ui::Prompter::Icon::Question, ui::Prompter::Buttons::YesNoCancel, ui::Prompter::Answer::Yes,
        this);
    switch (answer) {
    case ui::Prompter::Answer::Yes:
        // A save that was refused keeps the window open, so the user can correct the document.
        if (saveDocument())
            accept();
        else
            event->ignore();
        break;
    case ui::Prompter::Answer::No:
        if (ui::guarded(this, [this] { abandonDocument(); }))
            accept();
        else
            event->ignore();
        break;
    // Cancel in the question goes back to the document with its edits still pending.
    default:
        event->ignore();
        break;
    }
}

// ---------------------------------------------------------------- reversing

void DocumentEntryForm::btnReverseClick()
{
    ui::guarded(this, [this] {
        if (!isPosted() || m_setup.reversal.headerTable.isEmpty())
            return;
        const int key = header().asInteger(m_setup.keyField);
        const std::optional<int> reversal
            = DocumentListForm::reverseDocument(database(), m_setup.reversal, key, this);
        // No result means there is no reversal to open, so this document stays on the screen.
        if (!reversal)
            return;
        close(); // a posted document has nothing to save
        DocumentListForm::openReversal(m_setup.listFormName, *reversal);
    });
}

// ---------------------------------------------------------------- the location button

void DocumentEntryForm::btnLocationClick()
{
    // The list opens on the location now in the header's buffer, even if it is not yet stored.
    ui::guarded(this, [this] {
        pantrio::openListOn(pantrio::Components::WarehousesInv, QStringLiteral("Warehouses"),
            tr("Locations"), QStringLiteral("WarehouseID"),
            header().field(QStringLiteral("WarehouseID")).value());
    });
}
