/*
 * Runs a list window over one table cursor and connects its menus, buttons and popup entries to
 * the same command methods. The constructor leaves the table closed; a concrete list configures
 * itself and then calls finishCreate(), which opens it. Filter and Find work through kept dialogs
 * that act back on the list, Filter through a pointer and Find through the list's object name.
 * Delete is split in two: btnDeleteClick() starts the removal, and the cursor's before-delete hook
 * asks, checks and deletes dependents, sharing a transaction through m_deleteTransaction.
 */
#include "pantrio/browse/ListForm.h"

#include "pantrio/browse/EditForm.h"
#include "pantrio/browse/FilterForm.h"
#include "pantrio/browse/FindForm.h"
#include "pantrio/browse/SaveFile.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "platform/print/CsvWriter.h"
#include "platform/ui/Application.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Prompter.h"

#include <QAction>
#include <QActionGroup>
#include <QHeaderView>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <memory>

ListForm::ListForm(db::Database& db, const QString& componentName, const QString& tableName,
    const QString& indexName, QWidget* owner)
    : BrowseForm(componentName, owner)
    , m_db(db)
{
    m_table.reset(new db::Table(db, tableName));
    m_table->setObjectName(QStringLiteral("tbl") + tableName);
    if (!indexName.isEmpty())
        m_table->setIndexName(indexName);
    // The question and the checks hang on the cursor rather than on the button, so they belong to
    // the removal itself; btnDeleteClick() only has to call remove().
    m_table->beforeDelete.add([this](db::Dataset&) { tableBeforeDelete(); });
    setDataset(*m_table);

    m_actExportCsv = addCommand(tr("&Export CSV..."), &ListForm::mnuExportCsvClick);
    mnuFile()->insertAction(fileSeparator(), m_actExportCsv);

    m_mnuRecords = new QMenu(tr("&Records"), this);
    menuBar()->insertMenu(mnuView()->menuAction(), m_mnuRecords);
    m_actNew = addCommand(tr("&New"), &ListForm::btnNewClick);
    m_actEdit = addCommand(tr("&Edit"), &ListForm::btnEditClick);
    m_actDelete = addCommand(tr("&Delete"), &ListForm::btnDeleteClick);
    m_actFind = addCommand(tr("&Find..."), &ListForm::btnFindClick);
    m_actFind->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    m_mnuRecords->addAction(m_actNew);
    m_mnuRecords->addAction(m_actEdit);
    m_mnuRecords->addAction(m_actDelete);
    m_mnuRecords->addSeparator();
    m_mnuRecords->addAction(m_actFind);

    m_mnuSort = new QMenu(tr("&Sort by"), this);
    mnuView()->insertMenu(viewSeparator(), m_mnuSort);
    // An empty submenu stays out of sight until addSortEntry() adds the first entry.
    m_mnuSort->menuAction()->setVisible(false);
    m_sortGroup = new QActionGroup(this);
    m_sortGroup->setExclusive(true);

    m_btnNew = addButton(tr("&New"));
    connect(m_btnNew, &QPushButton::clicked, this, &ListForm::btnNewClick);
    m_btnEdit = addButton(tr("&Edit"));
    connect(m_btnEdit, &QPushButton::clicked, this, &ListForm::btnEditClick);
    m_btnDelete = addButton(tr("&Delete"));
    connect(m_btnDelete, &QPushButton::clicked, this, &ListForm::btnDeleteClick);
    m_btnFind = addButton(tr("F&ind"));
    connect(m_btnFind, &QPushButton::clicked, this, &ListForm::btnFindClick);
    m_btnFilter = addButton(tr("Fil&ter"));
    connect(m_btnFilter, &QPushButton::clicked, this, &ListForm::btnFilterClick);
    // Find and Filter start hidden and appear when the concrete list names their dialogs, in
    // setFindDialogName() and setFilterDialogName().
    m_btnFind->setVisible(false);
    m_btnFilter->setVisible(false);
    m_actFind->setVisible(false);
    actFilter()->setVisible(false);

    popupMenu()->addAction(tr("New"), this, &ListForm::btnNewClick);
    popupMenu()->addAction(tr("Edit"), this, &ListForm::btnEditClick);
    popupMenu()->addAction(tr("Delete"), this, &ListForm::btnDeleteClick);
    connect(grid(), &ui::DataGrid::rowActivated, this, &ListForm::btnEditClick);
}

ListForm::~ListForm() = default;

// ---------------------------------------------------------------- configuration

void ListForm::setRecordFields(const QString& numberField, const QString& nameField)
{
    m_numberField = numberField;
    m_nameField = nameField;
}

void ListForm::addSortEntry(const QString& caption, const QString& indexName, bool marked)
{
    // Having the group as its parent puts the action into the group, which the count below relies
    // on.
    auto* action = new QAction(caption, m_sortGroup);
    action->setCheckable(true);
    action->setData(indexName);
    m_mnuSort->addAction(action);
    m_mnuSort->menuAction()->setVisible(true);
    // The first entry is marked even when not asked for. If a second entry then comes with marked
    // = true, the exclusive group unchecks the first. Marking does not change the cursor's index,
    // so the marked entry should match the index name given to the constructor.
    if (marked || m_sortGroup->actions().size() == 1)
        action->setChecked(true);
    // Bound to triggered, which setChecked() does not emit; neither the marking above nor the one
    // in sortBy() therefore starts a sort.
    connect(action, &QAction::triggered, this, [this, indexName] { sortBy(indexName); });
}

void ListForm::setFilterDialogName(const QString& name)
{
    m_filterDialogName = name;
    m_btnFilter->setVisible(!name.isEmpty());
    actFilter()->setVisible(!name.isEmpty());
}

void ListForm::setFindDialogName(const QString& name)
{
    m_findDialogName = name;
    m_btnFind->setVisible(!name.isEmpty());
    m_actFind->setVisible(!name.isEmpty());
}

void ListForm::finishCreate()
{
    if (!m_table->isActive())
        m_table->open();
    BrowseForm::finishCreate();
}

// ---------------------------------------------------------------- state

QVariant ListForm::selectedKey() const
{
    // A closed table, an empty one and a list without a key field all count as "nothing selected",
    // so callers need to test only isNull().
    if (!m_table->isActive() || m_table->isEmpty() || m_keyField.isEmpty())
        return QVariant();
    const QVariant key = m_table->field(m_keyField).value();
    return key.isNull() ? QVariant() : key;
}

QString ListForm::recordText() const
{
    const QString name = m_nameField.isEmpty() ? QString() : m_table->field(m_nameField).asString();
    // With number "A12" and name "Flour" the text is "A12: Flour"; without a number field it is
    // just "Flour".
    if (m_numberField.isEmpty())
        return name;
    return m_table->field(m_numberField).asString() + QStringLiteral(": ") + name;
}

QString ListForm::deleteConfirmation() const
{
    return pantrio::deleteConfirmationText(recordText());
}

void ListForm::setFilterExpression(const QString& expression) { m_table->setFilter(expression); }

QString ListForm::filterExpression() const { return m_table->filter(); }

void ListForm::setFiltered(bool filtered) { m_table->setFiltered(filtered); }

bool ListForm::isFiltered() const { return m_table->filtered(); }

bool ListForm::locateKey(const QString& field, const QVariant& key)
{
    if (!m_table->isActive())
        return false;
    // The rows already read are tried first, so the cost of a refresh falls only on a miss.
    if (m_table->locate(field, key))
        return true;
    // A row stored by another cursor (an edit screen) is seen once the rows are read again.
    m_table->refresh();
    return m_table->locate(field, key);
}

// ---------------------------------------------------------------- show step

void ListForm::readForShowStep()
{
    if (!m_table->isActive())
        m_table->open();
    // Rows are read again so that changes stored through other cursors show up; a list that only
    // positions itself skips this.
    if (!m_showStepPositionsOnly)
        m_table->refresh();
}

void ListForm::bringUp()
{
    if (isMinimized())
        showNormal();
    // Tested before showForm(), which makes the window visible; after it, a hidden window could no
    // longer be told from one already on screen.
    if (isVisible())
        runShowStep();
    ui::Application::showForm(this);
}

void ListForm::resetFilter()
{
    // The empty factory keeps a dialog that was never opened from being created just to be reset.
    // Resetting an existing one matters because its choices persist and would otherwise disagree
    // with the unfiltered list. Its Reset does not touch the list, so the mark and the filter are
    // switched off here.
    if (auto* dialog = adoptedDialog<FilterForm>(m_filterDialogName, {}))
        dialog->btnResetClick();
    setFilterMark(false);
    ui::guarded(this, [this] { setFiltered(false); });
    updateCaption();
}

// ---------------------------------------------------------------- commands

void ListForm::btnNewClick()
{
    ui::guarded(this, [this] {
        ui::BusyCursor busy;
        // A screen that could not start its row is not left behind, hidden, among the screens.
        std::unique_ptr<EditForm> form(createEditForm());
        form->startNew();
        // Ownership is released only after startNew() has succeeded. From here the screen belongs
        // to the application and is deleted on close, so the pointer must not delete it as well.
        ui::Application::showForm(form.release());
    });
}

void ListForm::openEditForm(const QVariant& key)
{
    ui::guarded(this, [this, key] {
        ui::BusyCursor busy;
        std::unique_ptr<EditForm> form(createEditForm());
        // The edit screen receives just the key and works through its own cursor; this list sees
        // what it stores after the next refresh.
        form->openRow(key);
        ui::Application::showForm(form.release());
    });
}

void ListForm::btnEditClick()
{
    const QVariant key = selectedKey();
    // On an empty list Edit, and so activating a row, turns into New.
    if (key.isNull()) {
        btnNewClick();
        return;
    }
    openEditForm(key);
}

// Runs inside m_table->remove(), before the row goes. It returns nothing, so the way to stop the
// removal is to throw. The order matters: question, checks, transaction, dependents, so that a
// refusal comes before anything has been changed.
void ListForm::tableBeforeDelete()
{
    const QString record = recordText();
    if (!ui::Prompter::current().confirmOkCancel(deleteConfirmation(), this))
        throw ui::SilentAbort();
    // repaint() draws at once, whereas update() would wait for the event loop, which does not run
    // while the checks do.
    if (m_repaintBeforeChecks)
        grid()->viewport()->repaint();
    pantrio::runIntegrityChecks(
        m_db, record, m_table->field(m_keyField).value(), m_checks, m_refusalKind);
    // The dependents and the row go together or not at all: the transaction begins only now,
    // after the question, so that no other workstation waits on an open confirmation.
    if (m_deleteTransaction && !m_deleteTransaction->has_value())
        m_deleteTransaction->emplace(m_db);
    // The dependents go before the row that owns them. If this throws, the exception passes
    // through remove() and btnDeleteClick() rolls the transaction back, which restores those
    // already deleted.
    deleteDependents();
}

void ListForm::btnDeleteClick()
{
    ui::guarded(this, [this] {
        if (selectedKey().isNull() || !canDeleteSelected())
            return;
        // Stays empty until tableBeforeDelete() fills it through the pointer set below.
        std::optional<db::Transaction> transaction; // rolled back unless committed
        m_deleteTransaction = &transaction;
        // Declared after the transaction, so it runs first on leaving the scope: the member is
        // cleared before the object it points to is destroyed, on a throw as well.
        const auto done = qScopeGuard([this] { m_deleteTransaction = nullptr; });
        m_table->remove();
        // Reached only when remove() did not throw; the dependents and the row are committed
        // together.
        if (transaction)
            transaction->commit();
        m_table->flushBuffers();
    });
}

void ListForm::sortBy(const QString& indexName)
{
    ui::guarded(this, [this, indexName] {
        ui::BusyCursor busy;
        // Keeps the radio mark right when the call comes from code and not from the menu. A name
        // that matches no entry leaves the mark alone but is still set as the index.
        for (QAction* a : m_sortGroup->actions())
            if (a->data().toString() == indexName)
                a->setChecked(true);
        m_table->setIndexName(indexName);
        m_table->first();
    });
}

void ListForm::reRead() { m_table->refresh(); }

void ListForm::printRows()
{
    printList(m_table->indexName(), m_table->filter(), m_table->filtered());
}

// Does nothing by default; a list with a report overrides it.
void ListForm::printList(const QString&, const QString&, bool) { }

void ListForm::mnuExportCsvClick()
{
    ui::guarded(this, [this] {
        // ExportGridCsv() writes only the heading line for a closed dataset, so the table is
        // opened first.
        if (!m_table->isActive())
            m_table->open();
        const QString base = baseCaption().isEmpty() ? windowTitle() : baseCaption();
        pantrio::SaveToChosenFile(this, tr("Export CSV"), base, QStringLiteral("csv"),
            tr("CSV files (*.csv)"), QStringLiteral("dlgExportCsv"),
            [this](const QString& path, QString* error) {
                return ExportGridCsv(*grid(), path, error);
            });
    });
}

bool ListForm::ExportGridCsv(ui::DataGrid& grid, const QString& path, QString* error)
{
    ui::DatasetModel* model = grid.datasetModel();
    db::Dataset* dataset = grid.dataset();
    Q_ASSERT(model && dataset);
    struct Shown {
        int column; // in the model
        int field; // the value's place in a row; -1 when the dataset has no such field
        bool lookup;
    };
    QList<Shown> shown;
    QStringList headings;
    const QHeaderView* header = grid.horizontalHeader();
    for (int visual = 0; visual < model->columnCount(); ++visual) {
        // Walking visual positions follows the order the user dragged the columns into. If logical
        // columns 0, 1, 2 stand as 2, 0, 1 and column 0 is hidden, the file gets 2 and then 1.
        const int c = header->logicalIndex(visual);
        if (c < 0 || grid.isColumnHidden(c))
            continue;
        const ui::DatasetModel::Column& col = model->column(c);
        const db::Field* field = dataset->findField(col.field);
        // The field's place is resolved once here and not for each row. A column without a field
        // keeps its slot with -1 and yields empty values, so cells stay aligned with the headings.
        shown.append({ c, field ? field->index() : -1, !col.lookupDataset.isNull() });
        headings << col.title;
    }
    return print::writeCsvFile(
        path, print::CsvConventions::of(QLocale()), print::CsvWriter::Marks::None,
        [&](print::CsvWriter& writer) {
            writer.columns(headings);
            if (!dataset->isActive())
                return;
            QVariantList cells;
            // No row count is needed: an empty value list marks the end. With three rows, row(0)
            // to row(2) are written and row(3) stops the loop.
            for (int n = 0;; ++n) {
                const QVariantList values = dataset->row(n);
                if (values.isEmpty())
                    break;
                cells.clear();
                for (const Shown& s : std::as_const(shown)) {
                    const QVariant v
                        = s.field >= 0 && s.field < values.size() ? values.at(s.field) : QVariant();
                    // The lookup goes by the model column, not by the field's place in the row,
                    // and turns the stored value into the one the grid shows.
                    cells << (s.lookup ? model->lookupValue(s.column, v) : v);
                }
                writer.row(QString(), cells);
                // A failed write ends the loop instead of reading the remaining rows for nothing.
                if (!writer.ok())
                    break;
            }
        },
        error);
}

void ListForm::btnFilterClick()
{
    ui::guarded(this, [this] {
        auto* dialog = adoptedDialog<FilterForm>(
            m_filterDialogName, [this] { return createFilterDialog(); });
        // Null when the concrete list does not override createFilterDialog(); the command then
        // does nothing.
        if (!dialog)
            return;
        // The dialog outlives this call, so the target is set at each opening.
        dialog->setTarget(this);
        ui::execModal(*dialog);
    });
}

void ListForm::btnFindClick()
{
    ui::guarded(this, [this] {
        auto* dialog
            = adoptedDialog<FindForm>(m_findDialogName, [this] { return createFindDialog(); });
        if (!dialog)
            return;
        // FindForm finds this list again by this name and calls locateKey() on it, so the object
        // name has to be the one the application knows the screen by.
        dialog->setCallerName(objectName());
        ui::execModal(*dialog);
    });
}
