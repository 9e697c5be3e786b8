/*
 * Shows a dataset's rows in a table view and keeps the view's current cell and the dataset's
 * current row in step, in both directions. Dataset moves and model resets arrive in
 * syncFromDataset(), user moves in currentChanged(), and the shared flag m_syncing keeps one from
 * answering the other. The model made by setDataset() holds the columns, so that call comes before
 * columns are added. Keys, clicks and focus changes are turned into signals for the owner or into
 * steps from cell to cell, depending on whether the grid is read-only and on entersRows(). Two
 * local helper classes draw the "..." button and remember header title sizes.
 */
#include "platform/ui/DataGrid.h"

#include "platform/db/Dataset.h"
#include "platform/ui/FontFactor.h"
#include "platform/ui/Guard.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace ui {

namespace {

    /** Paints the "..." button of ellipsis columns in the current row. */
    class EllipsisDelegate : public QStyledItemDelegate {
    public:
        using QStyledItemDelegate::QStyledItemDelegate;

        // Shared by paint() and DataGrid::hitsEllipsis(), so the area that reacts to a click is
        // the one drawn.
        static QRect buttonRect(const QRect& cell)
        {
            // A square as high as the row, cut down in a cell narrower than that. QRect::right()
            // is the last pixel inside, hence the + 1: a cell at x 100, 80 wide and 20 high, has
            // right() 179 and its button covers 160 to 179.
            const int w = std::min(cell.height(), cell.width());
            return QRect(cell.right() - w + 1, cell.top(), w, cell.height());
        }

        void paint(QPainter* painter, const QStyleOptionViewItem& option,
            const QModelIndex& index) const override
        {
            // The cell is painted first, so the button covers the end of a long text.
            QStyledItemDelegate::paint(painter, option, index);
            auto* grid = qobject_cast<const DataGrid*>(parent());
            const auto* model = qobject_cast<const DatasetModel*>(index.model());
            if (!grid || !model || !model->column(index.column()).ellipsis
                || grid->currentIndex().row() != index.row())
                return;
            const QRect r = buttonRect(option.rect);
            painter->save();
            painter->fillRect(r, option.palette.button());
            painter->setPen(option.palette.buttonText().color());
            // A one-pixel outline is drawn one pixel wider and higher than its rectangle, so it is
            // shrunk to stay inside the cell.
            painter->drawRect(r.adjusted(0, 0, -1, -1));
            painter->drawText(r, Qt::AlignCenter, QStringLiteral("..."));
            painter->restore();
        }
    };

    /** The column titles' header. A title's size is worked out once (laying out its text is
     *  the dearest part of a grid's making): the view asks for the header's size hint after
     *  every column added, every reset and every show, and Qt works out every title again
     *  each time. Kept per text, font and style, which are all the size depends on for the
     *  titles a DatasetModel gives (no icon, font or size of their own). */
    class TitleHeader : public QHeaderView {
    public:
        using QHeaderView::QHeaderView;

    protected:
        QSize sectionSizeFromContents(int logicalIndex) const override
        {
            const QAbstractItemModel* m = model();
            // The key below covers only what a DatasetModel's titles depend on; with another model
            // or a style sheet in play the size is worked out afresh.
            if (!m || !qobject_cast<const DatasetModel*>(m) || styled())
                return QHeaderView::sectionSizeFromContents(logicalIndex);
            // Polishing can still change the font, which is part of the key, so it has to happen
            // before the key is built.
            ensurePolished();
            // The parts are joined with a control character so that a title's end cannot run into
            // the font's description. The sort arrow takes room in a title, so headers with and
            // without it are kept apart.
            const QString key = m->headerData(logicalIndex, orientation(), Qt::DisplayRole)
                                    .toString()
                + QLatin1Char('\x1f') + font().key() + QLatin1Char('\x1f')
                + QString::number(quintptr(style()), 16) + style()->name()
                + (isSortIndicatorShown() ? QLatin1String("\x1fs") : QLatin1String(""))
                + (isRightToLeft() ? QLatin1String("\x1fr") : QLatin1String(""));
            // Static, so grids with the same titles share the sizes, also after the grid that
            // measured them is gone.
            static QHash<QString, QSize> sizes;
            if (const auto it = sizes.constFind(key); it != sizes.constEnd())
                return *it;
            const QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
            // Bounds the memory used: the table is simply emptied when full, which costs no more
            // than measuring the titles again.
            if (sizes.size() >= 4096)
                sizes.clear();
            sizes.insert(key, size);
            return size;
        }

    private:
        /** A style sheet may size titles by rules of its own: those are not kept. */
        bool styled() const
        {
            if (!qApp->styleSheet().isEmpty())
                return true;
            // A style sheet set on a parent also applies to the widgets inside it, so the whole
            // chain of parents is looked at.
            for (const QWidget* w = this; w; w = w->parentWidget())
                if (!w->styleSheet().isEmpty())
                    return true;
            return false;
        }
    };

} // namespace

DataGrid::DataGrid(QWidget* parent)
    : QTableView(parent)
{
    auto* titles = new TitleHeader(Qt::Horizontal, this);
    titles->setSectionsClickable(true); // as the view's own header
    setHorizontalHeader(titles);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    // Tab leaves the grid for the next control instead of walking through the cells;
    // focusNextPrevChild() relies on this.
    setTabKeyNavigation(false);
    horizontalHeader()->setVisible(true);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setVisible(false);
    setItemDelegate(new EllipsisDelegate(this));
}

DataGrid::~DataGrid() = default;

// Builds a new model over the dataset, which must outlive its use here as only a pointer is passed
// on. A read-only setting made earlier is carried over from m_readOnly, so setReadOnly() may be
// called before or after.
void DataGrid::setDataset(db::Dataset& dataset)
{
    DatasetModel* old = m_model;
    m_model = new DatasetModel(&dataset, this);
    m_model->setReadOnly(m_readOnly);
    // The view is switched to the new model before the old one is deleted, so it does not point to
    // a deleted model in between.
    setModel(m_model);
    delete old;
    connect(&dataset, &db::Dataset::currentRowChanged, this, &DataGrid::syncFromDataset);
    // Connected after setModel(), so on a reset the view's own handler drops the current index
    // first and syncFromDataset() then puts it back.
    connect(m_model, &QAbstractItemModel::modelReset, this, &DataGrid::syncFromDataset);
    connect(m_model, &DatasetModel::setDataFailed, this,
        [this](std::exception_ptr e) { showException(this, e); });
    syncFromDataset();
}

db::Dataset* DataGrid::dataset() const { return m_model ? m_model->dataset() : nullptr; }

int DataGrid::addColumn(const DatasetModel::Column& column)
{
    Q_ASSERT(m_model);
    const int c = m_model->addColumn(column);
    setColumnWidth(c, scaledRound(column.width));
    // Without columns there is no cell to make current, so the dataset's row can be shown only
    // once the first column is in.
    syncFromDataset();
    return c;
}

int DataGrid::addColumn(
    const QString& field, const QString& title, int width, const QString& format)
{
    DatasetModel::Column c;
    c.field = field;
    c.title = title;
    c.width = width;
    c.format = format;
    return addColumn(c);
}

int DataGrid::addLookupColumn(const QString& keyField, const QString& title, db::Dataset& lookup,
    const QString& lookupKeyField, const QString& lookupResultField, int width)
{
    Q_ASSERT(m_model);
    const int c = m_model->addLookupColumn(
        keyField, title, lookup, lookupKeyField, lookupResultField, width);
    setColumnWidth(c, scaledRound(width));
    syncFromDataset();
    return c;
}

// Besides the model's flag this switches how the grid is used: whole rows selected and no editor
// when read-only, single cells and editing by key or mouse otherwise.
void DataGrid::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    if (m_model)
        m_model->setReadOnly(readOnly);
    setSelectionBehavior(readOnly ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                             : QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed
                | QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked);
}

// The first column whose field matches, ignoring case; -1 when none does or no dataset is set.
int DataGrid::columnOfField(const QString& field) const
{
    const int n = m_model ? m_model->columnCount() : 0;
    for (int c = 0; c < n; ++c)
        if (m_model->column(c).field.compare(field, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

int DataGrid::totalColumnWidth() const
{
    int sum = 0;
    const int n = m_model ? m_model->columnCount() : 0;
    for (int c = 0; c < n; ++c)
        sum += columnWidth(c);
    return sum;
}

// Counts rows at the default height, without the column titles: 10 rows of 24 pixels give 240.
// Rows resized one by one are not taken into account.
int DataGrid::rowsHeight(int n) const
{
    // A section's size includes the grid line drawn at its edge.
    return n * verticalHeader()->defaultSectionSize();
}

// Makes the dataset's current row the view's. It returns at once while m_syncing is set, as
// currentChanged() moves the dataset itself, and leaves the view alone while the dataset is
// closed. A row outside the model, or a model without columns, clears the selection.
void DataGrid::syncFromDataset()
{
    db::Dataset* ds = dataset();
    if (!ds || !ds->isActive() || m_syncing)
        return;
    const int row = m_model->currentRow();
    m_syncing = true;
    if (row >= 0 && row < m_model->rowCount() && m_model->columnCount() > 0) {
        // After a reset the view has no current index, so the column last visited is taken from
        // m_column and the user stays in the same column.
        const int column = currentIndex().isValid() ? currentIndex().column() : m_column;
        const QModelIndex idx = m_model->index(row, std::max(0, column));
        if (idx != currentIndex())
            selectionModel()->setCurrentIndex(
                idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(idx);
    } else if (selectionModel()) {
        selectionModel()->clear();
    }
    m_syncing = false;
}

// Carries the user's move to another row over to the dataset. Moves within a row, and moves made
// by syncFromDataset(), end early. The dataset may refuse to move or may reset the model, so
// afterwards the view is checked against the row the dataset is really on.
void DataGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // An invalid index, as during a reset, leaves the remembered column untouched.
    if (current.isValid())
        m_column = current.column();
    if (m_syncing || !current.isValid() || (previous.isValid() && previous.row() == current.row()))
        return;
    db::Dataset* ds = dataset();
    if (!ds || !ds->isActive() || m_model->currentRow() == current.row())
        return;
    m_syncing = true;
    int target = current.row();
    if (entersRows() && ds->state() == db::Dataset::State::Insert && !ds->isModified()) {
        // A new row nothing was typed into is dropped on leaving it, as it is no error.
        const int added = m_model->currentRow();
        guarded(this, [ds] { ds->cancel(); });
        // Dropping the new row shifts the rows below it up by one: with the new row at 2 and a
        // click on row 5, the row wanted is now 4. Rows above it keep their numbers.
        if (added >= 0 && added < target)
            --target;
    }
    // Moving off an edited row stores it; a refused store keeps the dataset where it was.
    guarded(this, [&] { ds->moveTo(target); });
    // Cleared before the check below, since syncFromDataset() does nothing while the flag is set.
    m_syncing = false;
    // A store on leaving the row resets the model, which drops the view's current index.
    if (!currentIndex().isValid() || currentIndex().row() != m_model->currentRow())
        syncFromDataset();
    // The "..." button is painted only in the current row, so the row just left has to be redrawn
    // without it.
    if (previous.isValid())
        viewport()->update();
}

bool DataGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // Only a cell the user would open: the grid's own triggers, or a call from the program.
    const bool opening = trigger == AllEditTriggers || (editTriggers() & trigger);
    // The view calls edit() for many events that open nothing, so mayEdit is asked only when an
    // editor would really open, and not again while one is open. Without a mayEdit function there
    // is no such check.
    if (opening && index.isValid() && state() != EditingState && mayEdit && !mayEdit())
        return false;
    return QTableView::edit(index, trigger, event);
}

// Tests the same conditions as the delegate's paint(): on another row no button is drawn, so a
// press there just makes that row current and a second press reaches the button.
bool DataGrid::hitsEllipsis(const QModelIndex& index, const QPoint& pos) const
{
    if (!index.isValid() || !m_model->column(index.column()).ellipsis
        || index.row() != currentIndex().row())
        return false;
    return EllipsisDelegate::buttonRect(visualRect(index)).contains(pos);
}

void DataGrid::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex idx = indexAt(event->position().toPoint());
    // A press on the button does not reach the view, so it neither changes the selection nor
    // starts an edit.
    if (hitsEllipsis(idx, event->position().toPoint())) {
        emit ellipsisClicked(idx.row(), idx.column());
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

// A read-only grid takes a double click on a row as choosing it, and this is tested before
// entersRows(). When entersRows() holds, the cell is reported instead, with row and column -1 for
// a click outside the cells. Otherwise the view handles it and may open the editor.
void DataGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QModelIndex idx = indexAt(event->position().toPoint());
    if (m_readOnly && idx.isValid()) {
        emit rowActivated();
        event->accept();
        return;
    }
    if (entersRows()) {
        emit cellDoubleClicked(idx.row(), idx.column());
        event->accept();
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

void DataGrid::focusOutEvent(QFocusEvent* event)
{
    QTableView::focusOutEvent(event);
    if (!entersRows())
        return;
    // A window losing the focus, a pop-up opening or the grid's own editor taking it is no
    // leaving of the grid.
    const Qt::FocusReason reason = event->reason();
    // By now this is already the widget receiving the focus. An open cell editor lies inside the
    // grid, which is what isAncestorOf() detects.
    QWidget* next = QApplication::focusWidget();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason
        && !(next && isAncestorOf(next)))
        emit left();
}

bool DataGrid::focusNextPrevChild(bool next)
{
    // While a cell is being edited the step back is left to the normal handling.
    if (!next && entersRows() && m_backtabTarget && state() != EditingState) {
        // From the first cell of the first row back to the control the grid names (the focus
        // chain would go to whatever precedes the grid).
        const QModelIndex cur = currentIndex();
        if (!cur.isValid() || (cur.row() == 0 && cur.column() == 0)) {
            focusControl(m_backtabTarget);
            return true;
        }
    }
    return QTableView::focusNextPrevChild(next);
}

// Changes the column on the dataset's current row; without a model or a current row, or with a
// negative column, nothing happens.
void DataGrid::setCurrentColumn(int column)
{
    const int row = m_model ? m_model->currentRow() : -1;
    if (column < 0 || row < 0)
        return;
    setCurrentIndex(m_model->index(row, column));
}

// Moves on from the current cell: along the row, then to m_wrapColumn of the next row, and after
// the last row it asks for a new one by signal. With no current cell, as in an empty grid, it asks
// for a row at once.
void DataGrid::enterStep()
{
    if (!m_model)
        return;
    const QModelIndex cur = currentIndex();
    if (!cur.isValid()) {
        emit appendRowRequested();
        return;
    }
    int next = cur.column() + 1;
    // enterColumn may skip columns; a negative result from it means the row is finished. Without
    // it the columns are taken in turn: with three columns, the step from column 2 gives 3, which
    // becomes -1.
    if (enterColumn)
        next = enterColumn(cur.column());
    else if (next >= m_model->columnCount())
        next = -1;
    if (next >= 0) {
        setCurrentIndex(m_model->index(cur.row(), next));
        return;
    }
    if (cur.row() + 1 < m_model->rowCount()) {
        // The change of row passes through currentChanged(), which stores the row being left.
        setCurrentIndex(m_model->index(cur.row() + 1, m_wrapColumn));
        return;
    }
    emit appendRowRequested();
}

// Handles the keys used when rows are typed in, and returns whether the key was used up. A key
// pressed with Ctrl, Shift or Alt is left to keyPressEvent().
bool DataGrid::entryKey(QKeyEvent* event)
{
    // Keys on the numeric pad carry a modifier of their own; without removing it, the Enter key
    // there would not count as a plain one.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods != Qt::NoModifier)
        return false;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        enterStep();
        return true;
    case Qt::Key_PageDown:
        emit appendRowRequested();
        return true;
    case Qt::Key_Escape: {
        db::Dataset* ds = dataset();
        // With nothing to undo, Escape is passed on, so that it can still serve the window around
        // the grid.
        if (!ds || !ds->isEditing())
            return false;
        guarded(window(), [ds] { ds->cancel(); }); // undoes the row
        return true;
    }
    default:
        return false;
    }
}

// The order decides who gets a key: the screen's hook, then Ctrl+Enter for an ellipsis column,
// then entryKey(), then the grid's signals, and last the view. So when entersRows() holds, a plain
// Enter steps to the next cell and does not emit rowActivated().
void DataGrid::keyPressEvent(QKeyEvent* event)
{
    if (keyHook) {
        // The hook is the screen's key step: a step that fails stops there, the key consumed.
        bool consumed = true;
        guarded(window(), [this, event, &consumed] { consumed = keyHook(event); });
        if (consumed)
            return;
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (enter && mods == Qt::ControlModifier && currentIndex().isValid()
        && m_model->column(currentIndex().column()).ellipsis) {
        emit ellipsisClicked(currentIndex().row(), currentIndex().column());
        return;
    }
    if (entersRows() && entryKey(event)) {
        event->accept();
        return;
    }
    if (enter && mods == Qt::NoModifier) {
        emit rowActivated();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Insert && mods == Qt::ControlModifier) {
        emit insertRowRequested();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Delete && mods == Qt::ControlModifier) {
        emit deleteRowRequested();
        event->accept();
        return;
    }
    // Page Down and Backtab are only announced here; the view still handles them afterwards. A
    // plain Page Down taken by entryKey() does not get this far.
    if (event->key() == Qt::Key_PageDown)
        emit pageDownPressed();
    if (event->key() == Qt::Key_Backtab)
        emit backtabPressed();
    QTableView::keyPressEvent(event);
}

} // namespace ui
