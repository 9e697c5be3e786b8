#include "pantrio/masters/ListFormInv.h"

#include "pantrio/masters/EditFormInv.h"
#include "pantrio/masters/FilterFormInv.h"
#include "pantrio/masters/FindFormInv.h"
#include "pantrio/reports/ListReportInv.h"
#include "pantrio/reports/SaveFileInv.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "platform/print/CsvWriter.h"
#include "platform/print/PrinterService.h"
#include "platform/ui/Application.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Errors.h"
#include "platform/ui/FontFactor.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Prompter.h"

#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLayout>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QShowEvent>
#include <QVBoxLayout>
#include <memory>

namespace {
constexpr int ShownRows = 12;
}

TfrmListInv::TfrmListInv(db::Database& db, const QString& componentName, const QString& tableName,
    const QString& indexName, QWidget* owner)
    : QMainWindow(owner ? owner : ui::Application::instance(), Qt::Window)
    , m_db(db)
{
    Q_ASSERT(parentWidget());
    setObjectName(componentName);
    m_table.reset(new db::Table(db, tableName));
    m_table->setObjectName(QStringLiteral("tbl") + tableName);
    if (!indexName.isEmpty())
        m_table->setIndexName(indexName);
    m_table->beforeDelete.add([this](db::Dataset&) { tableBeforeDelete(); });

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_buttonBar = new QWidget(central);
    m_buttonBar->setObjectName(QStringLiteral("pnlButtons"));
    auto* bar = new QHBoxLayout(m_buttonBar);
    bar->setContentsMargins(4, 4, 4, 4);
    bar->addStretch(1);
    m_buttonBar->installEventFilter(this);
    layout->addWidget(m_buttonBar);
    m_grid = new ui::DataGrid(central);
    m_grid->setObjectName(QStringLiteral("grdList"));
    m_grid->setDataset(*m_table);
    pantrio::setBrowseGridLook(m_grid);
    layout->addWidget(m_grid, 1);
    setCentralWidget(central);

    m_mnuFile = menuBar()->addMenu(tr("&File"));
    m_mnuRecords = menuBar()->addMenu(tr("&Records"));
    m_mnuView = menuBar()->addMenu(tr("&View"));
    m_mnuHelp = menuBar()->addMenu(tr("&Help"));

    m_actPrint = addCommand(tr("&Print..."), &TfrmListInv::mnuPrintClick);
    m_mnuFile->addAction(m_actPrint);
    m_actExportCsv = addCommand(tr("&Export CSV..."), &TfrmListInv::mnuExportCsvClick);
    m_mnuFile->addAction(m_actExportCsv);
    m_mnuFile->addSeparator();
    m_actExit = addCommand(tr("E&xit"), &TfrmListInv::mnuExitClick);
    m_mnuFile->addAction(m_actExit);

    m_actNew = addCommand(tr("&New"), &TfrmListInv::btnNewClick);
    m_actEdit = addCommand(tr("&Edit"), &TfrmListInv::btnEditClick);
    m_actDelete = addCommand(tr("&Delete"), &TfrmListInv::btnDeleteClick);
    m_actFind = addCommand(tr("&Find..."), &TfrmListInv::btnFindClick);
    m_actFind->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    m_mnuRecords->addAction(m_actNew);
    m_mnuRecords->addAction(m_actEdit);
    m_mnuRecords->addAction(m_actDelete);
    m_mnuRecords->addSeparator();
    m_mnuRecords->addAction(m_actFind);

    m_actFilter = addCommand(tr("&Filter..."), &TfrmListInv::btnFilterClick);
    m_actFilter->setCheckable(true);
    // The mark follows the filter state, not the click.
    connect(
        m_actFilter, &QAction::triggered, this, [this] { m_actFilter->setChecked(m_filterMark); });
    m_mnuView->addAction(m_actFilter);
    m_mnuSort = m_mnuView->addMenu(tr("&Sort by"));
    m_mnuSort->menuAction()->setVisible(false);
    m_sortGroup = new QActionGroup(this);
    m_sortGroup->setExclusive(true);
    m_mnuView->addSeparator();
    m_actRefresh = addCommand(tr("&Refresh"), &TfrmListInv::mnuRefreshClick);
    m_actRefresh->setShortcut(QKeySequence(Qt::Key_F5));
    m_mnuView->addAction(m_actRefresh);

    m_actHelp = addCommand(tr("&Help"), &TfrmListInv::mnuHelpClick);
    m_mnuHelp->addAction(m_actHelp);

    m_btnNew = addButton(tr("&New"), nullptr);
    connect(m_btnNew, &QPushButton::clicked, this, &TfrmListInv::btnNewClick);
    m_btnEdit = addButton(tr("&Edit"), nullptr);
    connect(m_btnEdit, &QPushButton::clicked, this, &TfrmListInv::btnEditClick);
    m_btnDelete = addButton(tr("&Delete"), nullptr);
    connect(m_btnDelete, &QPushButton::clicked, this, &TfrmListInv::btnDeleteClick);
    m_btnFind = addButton(tr("F&ind"), nullptr);
    connect(m_btnFind, &QPushButton::clicked, this, &TfrmListInv::btnFindClick);
    m_btnFilter = addButton(tr("Fil&ter"), nullptr);
    connect(m_btnFilter, &QPushButton::clicked, this, &TfrmListInv::btnFilterClick);
    m_btnFind->setVisible(false);
    m_btnFilter->setVisible(false);
    m_actFind->setVisible(false);
    m_actFilter->setVisible(false);

    m_popup = new QMenu(this);
    m_popup->addAction(tr("New"), this, &TfrmListInv::btnNewClick);
    m_popup->addAction(tr("Edit"), this, &TfrmListInv::btnEditClick);
    m_popup->addAction(tr("Delete"), this, &TfrmListInv::btnDeleteClick);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, this,
        [this](const QPoint& pos) { m_popup->popup(m_grid->viewport()->mapToGlobal(pos)); });
    connect(m_grid, &ui::DataGrid::rowActivated, this, &TfrmListInv::btnEditClick);

    resize(400, 300);
}

TfrmListInv::~TfrmListInv() = default;

QAction* TfrmListInv::addCommand(const QString& text, void (TfrmListInv::*slot)())
{
    auto* action = new QAction(text, this);
    connect(action, &QAction::triggered, this, slot);
    return action;
}

QPushButton* TfrmListInv::addButton(const QString& text, QAction*)
{
    auto* button = new QPushButton(text, m_buttonBar);
    button->setAutoDefault(false);
    auto* bar = static_cast<QHBoxLayout*>(m_buttonBar->layout());
    bar->insertWidget(bar->count() - 1, button);
    return button;
}

// ---------------------------------------------------------------- configuration

void TfrmListInv::setBaseCaption(const QString& caption, bool captionShowsFilter)
{
    m_baseCaption = caption;
    m_captionShowsFilter = captionShowsFilter;
    updateCaption();
}

void TfrmListInv::setRecordFields(const QString& numberField, const QString& nameField)
{
    m_numberField = numberField;
    m_nameField = nameField;
}

void TfrmListInv::addSortEntry(const QString& caption, const QString& indexName, bool marked)
{
    auto* action = new QAction(caption, m_sortGroup);
    action->setCheckable(true);
    action->setData(indexName);
    m_mnuSort->addAction(action);
    m_mnuSort->menuAction()->setVisible(true);
    // The first entry is checked even if not marked, so the group has a choice from the start. A
    // later marked entry takes the check over, as the group is exclusive.
    if (marked || m_sortGroup->actions().size() == 1)
        action->setChecked(true);
    // triggered() comes from choosing the entry, not from setChecked(), so neither the marking
    // above nor the one in sortBy() starts a sort.
    connect(action, &QAction::triggered, this, [this, indexName] { sortBy(indexName); });
}

void TfrmListInv::setHelpTopic(int topic)
{
    m_helpTopic = topic;
    ui::Application::setHelpTopic(this, topic);
}

void TfrmListInv::setHelpCaption(const QString& caption) { m_actHelp->setText(caption); }

void TfrmListInv::setFilterDialogName(const QString& name)
{
    m_filterDialogName = name;
    m_btnFilter->setVisible(!name.isEmpty());
    m_actFilter->setVisible(!name.isEmpty());
}

void TfrmListInv::setFindDialogName(const QString& name)
{
    m_findDialogName = name;
    m_btnFind->setVisible(!name.isEmpty());
    m_actFind->setVisible(!name.isEmpty());
}

void TfrmListInv::finishCreate()
{
    if (!m_table->isActive())
        m_table->open();
    // Columns were scaled as they were added; the window is made to fit them.
    const int columns = m_grid->datasetModel()->columnCount();
    const int width = m_grid->totalColumnWidth() + columns + ui::scaledRound(16) + 4;
    resize(width, height());
}

// ---------------------------------------------------------------- state

QVariant TfrmListInv::selectedKey() const
{
    // The null result is what the commands test for "nothing selected". A list without a key field
    // gives it too, since its rows cannot be identified.
    if (!m_table->isActive() || m_table->isEmpty() || m_keyField.isEmpty())
        return QVariant();
    const QVariant key = m_table->field(m_keyField).value();
    return key.isNull() ? QVariant() : key;
}

QString TfrmListInv::recordText() const
{
    const QString name = m_nameField.isEmpty() ? QString() : m_table->field(m_nameField).asString();
    if (m_numberField.isEmpty())
        return name;
    // An item numbered A100 and named Flour reads "A100: Flour"; the deletion question and the
    // integrity checks use this text.
    return m_table->field(m_numberField).asString() + QStringLiteral(": ") + name;
}

QString TfrmListInv::deleteConfirmation() const
{
    return pantrio::deleteConfirmationText(recordText());
}

void TfrmListInv::setFilterExpression(const QString& expression) { m_table->setFilter(expression); }

QString TfrmListInv::filterExpression() const { return m_table->filter(); }

void TfrmListInv::setFiltered(bool filtered) { m_table->setFiltered(filtered); }

bool TfrmListInv::isFiltered() const { return m_table->filtered(); }

void TfrmListInv::setFilterMark(bool mark)
{
    m_filterMark = mark;
    m_actFilter->setChecked(mark);
    emit filterStateChanged();
}

bool TfrmListInv::locateKey(const QString& field, const QVariant& key)
{
    if (!m_table->isActive())
        return false;
    // The rows are read again only on a miss, which spares a refresh when the row is already known
    // to this cursor.
    if (m_table->locate(field, key))
        return true;
    // A row stored by another cursor (an edit screen) is seen once the rows are read again.
    m_table->refresh();
    return m_table->locate(field, key);
}

void TfrmListInv::updateCaption()
{
    if (m_captionShowsFilter && m_filterMark)
        setWindowTitle(m_baseCaption + tr(" (Filtered)"));
    else
        setWindowTitle(m_baseCaption);
    emit filterStateChanged();
}

void TfrmListInv::restoreSavedSize()
{
    if (!m_savedSize.isEmpty())
        resize(m_savedSize);
}

// ---------------------------------------------------------------- show step

void TfrmListInv::runShowStep()
{
    ui::guarded(this, [this] {
        if (m_savedSize.isEmpty()) {
            if (layout())
                layout()->activate();
            const int gridClient = m_grid->height() - 2 * m_grid->frameWidth()
                - m_grid->horizontalHeader()->sizeHint().height();
            const int h = height() - gridClient + m_grid->rowsHeight(ShownRows);
            resize(width(), h);
            m_savedSize = size();
        }
        if (!m_table->isActive())
            m_table->open();
        if (!m_showStepPositionsOnly)
            m_table->refresh();
        m_table->first();
        updateCaption();
    });
}

void TfrmListInv::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!event->spontaneous())
        runShowStep();
}

void TfrmListInv::bringUp()
{
    if (isMinimized())
        showNormal();
    // Only a screen that is already visible runs the show step here; a hidden one goes straight to
    // showForm().
    if (isVisible())
        runShowStep();
    ui::Application::showForm(this);
}

void TfrmListInv::resetFilter()
{
    if (!m_filterDialogName.isEmpty()) {
        if (auto* app = ui::Application::instance())
            if (auto* dialog = app->findForm<TfrmFilterInv>(m_filterDialogName))
                dialog->btnResetClick();
    }
    setFilterMark(false);
    ui::guarded(this, [this] { setFiltered(false); });
    updateCaption();
}

bool TfrmListInv::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_buttonBar && event->type() == QEvent::MouseButtonDblClick)
        restoreSavedSize();
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------- commands

void TfrmListInv::btnNewClick()
{
    ui::guarded(this, [this] {
        ui::BusyCursor busy;
        // A screen that could not start its row is not left behind, hidden, among the screens.
        std::unique_ptr<TfrmEditInv> form(createEditForm());
        form->startNew();
        // release() gives up the local ownership at the moment the form is shown; until then a
        // failure in startNew() destroys it.
        ui::Application::showForm(form.release());
    });
}

void TfrmListInv::openEditForm(const QVariant& key)
{
    ui::guarded(this, [this, key] {
        ui::BusyCursor busy;
        std::unique_ptr<TfrmEditInv> form(createEditForm());
        form->openRow(key);
        ui::Application::showForm(form.release());
    });
}

void TfrmListInv::btnEditClick()
{
    const QVariant key = selectedKey();
    // In an empty list Edit starts a new record, and so does activating the grid, which is
    // connected to the same slot.
    if (key.isNull()) {
        btnNewClick();
        return;
    }
    openEditForm(key);
}

void TfrmListInv::tableBeforeDelete()
{
    const QString record = recordText();
    if (!ui::Prompter::current().confirmOkCancel(deleteConfirmation(), this))
        throw ui::SilentAbort();
    if (m_repaintBeforeChecks)
        m_grid->viewport()->repaint();
    pantrio::runIntegrityChecks(
        m_db, record, m_table->field(m_keyField).value(), m_checks, m_refusalKind);
    // The dependents and the row go together or not at all: the transaction begins only now,
    // after the question, so that no other workstation waits on an open confirmation.
    if (m_deleteTransaction && !m_deleteTransaction->has_value())
        m_deleteTransaction->emplace(m_db);
    deleteDependents();
}

void TfrmListInv::btnDeleteClick()
{
    ui::guarded(this, [this] {
        if (selectedKey().isNull() || !canDeleteSelected())
            return;
        // Empty at first: tableBeforeDelete() fills it through m_deleteTransaction once the user
        // has agreed and the checks have passed.
        std::optional<db::Transaction> transaction; // rolled back unless committed
        m_deleteTransaction = &transaction;
        // Declared after the transaction and so destroyed before it: the member is cleared first
        // and does not point to a dead object, even when remove() throws.
        const auto done = qScopeGuard([this] { m_deleteTransaction = nullptr; });
        m_table->remove();
        if (transaction)
            transaction->commit();
        m_table->flushBuffers();
    });
}

void TfrmListInv::sortBy(const QString& indexName)
{
    ui::guarded(this, [this, indexName] {
        ui::BusyCursor busy;
        // Entries are matched by index name, so the check mark follows the order in a call that
        // did not come from the menu as well.
        for (QAction* a : m_sortGroup->actions())
            if (a->data().toString() == indexName)
                a->setChecked(true);
        m_table->setIndexName(indexName);
        // The list starts from the top in the new order instead of staying on the row that was
        // current.
        m_table->first();
    });
}

void TfrmListInv::mnuRefreshClick()
{
    ui::guarded(this, [this] {
        ui::BusyCursor busy;
        m_table->refresh();
    });
}

void TfrmListInv::mnuPrintClick()
{
    ui::guarded(this, [this] {
        if (m_printerCheck && !TInvListReport::CheckPrinterDefined())
            return;
        printList(m_table->indexName(), m_table->filter(), m_table->filtered());
    });
}

// Does nothing here; a list that prints overrides it and gets the index, the filter and whether
// the filter is on.
void TfrmListInv::printList(const QString&, const QString&, bool) { }

void TfrmListInv::mnuExportCsvClick()
{
    ui::guarded(this, [this] {
        if (!m_table->isActive())
            m_table->open();
        const QString base = m_baseCaption.isEmpty() ? windowTitle() : m_baseCaption;
        pantrio::SaveToChosenFile(this, tr("Export CSV"), base, QStringLiteral("csv"),
            tr("CSV files (*.csv)"), QStringLiteral("dlgExportCsv"),
            [this](const QString& path, QString* error) {
                return ExportGridCsv(*m_grid, path, error);
            });
    });
}

// Writes what the grid shows: columns in their order on screen, hidden ones left out, lookup
// columns as their text. The grid must have both a model and a dataset. Rows are fetched by
// number, not by moving the cursor, so this code does not step the current row along.
bool TfrmListInv::ExportGridCsv(ui::DataGrid& grid, const QString& path, QString* error)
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
        // Turns a place on screen into a column of the model. With columns 0, 1 and 2, column 2
        // dragged to the front and 1 hidden, the file gets 2 and then 0.
        const int c = header->logicalIndex(visual);
        if (c < 0 || grid.isColumnHidden(c))
            continue;
        const ui::DatasetModel::Column& col = model->column(c);
        const db::Field* field = dataset->findField(col.field);
        shown.append({ c, field ? field->index() : -1, !col.lookupDataset.isNull() });
        headings << col.title;
    }
    return print::writeCsvFile(
        path, print::CsvWriter::listSeparator(QLocale()), print::CsvWriter::Marks::None,
        [&](print::CsvWriter& writer) {
            writer.columns(headings);
            // A closed dataset yields a file with the headings only.
            if (!dataset->isActive())
                return;
            QVariantList cells;
            for (int n = 0;; ++n) {
                const QVariantList values = dataset->row(n);
                // The row count is not asked for: an empty list from row() marks the end.
                if (values.isEmpty())
                    break;
                cells.clear();
                for (const Shown& s : std::as_const(shown)) {
                    // A column without a matching field gets an empty cell instead of being
                    // skipped, so the later cells stay under their headings.
                    const QVariant v
                        = s.field >= 0 && s.field < values.size() ? values.at(s.field) : QVariant();
                    cells << (s.lookup ? model->lookupValue(s.column, v) : v);
                }
                writer.row(QString(), cells);
                // Once writing has failed, reading the remaining rows would serve nothing.
                if (!writer.ok())
                    break;
            }
        },
        error);
}

bool TfrmListInv::quickReportA4() const
{
    return m_quickReportA4 < 0 ? print::PrinterService::isA4() : m_quickReportA4 == 1;
}

void TfrmListInv::mnuHelpClick()
{
    if (auto* app = ui::Application::instance())
        app->showHelp(m_helpTopic);
}

void TfrmListInv::btnFilterClick()
{
    ui::guarded(this, [this] {
        auto* app = ui::Application::instance();
        if (m_filterDialogName.isEmpty() || !app)
            return;
        auto* dialog = app->findForm<TfrmFilterInv>(m_filterDialogName);
        if (!dialog) {
            dialog = createFilterDialog();
            if (!dialog)
                return;
            app->adopt(dialog);
            dialog->setObjectName(m_filterDialogName);
        }
        dialog->setTarget(this);
        ui::execModal(*dialog);
    });
}

void TfrmListInv::btnFindClick()
{
    ui::guarded(this, [this] {
        auto* app = ui::Application::instance();
        if (m_findDialogName.isEmpty() || !app)
            return;
        auto* dialog = app->findForm<TfrmFindInv>(m_findDialogName);
        if (!dialog) {
            dialog = createFindDialog();
            if (!dialog)
                return;
            app->adopt(dialog);
            dialog->setObjectName(m_findDialogName);
        }
        dialog->setCallerName(objectName());
        ui::execModal(*dialog);
    });
}
