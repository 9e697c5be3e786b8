#pragma once

#include "platform/ui/DatasetModel.h"

#include <QTableView>
#include <functional>

namespace db {
class Dataset;
}

namespace ui {

/** A grid over a dataset: a QTableView over a DatasetModel whose current row follows the
 *  dataset's current row both ways. Read-only with whole-row selection, row and column lines
 *  and column titles unless changed. Column widths are given unscaled; setDataset() and
 *  addColumn() apply FontFactor (rounded).
 *
 *  Keys: keyHook sees every key first (return true to consume it). Then, read-only: Enter
 *  emits rowActivated (as a double-click does). Ctrl+Insert emits insertRowRequested,
 *  Ctrl+Delete deleteRowRequested, Page Down pageDownPressed (then pages as usual), Shift+Tab
 *  backtabPressed (then moves back as usual). A cell of an ellipsis column shows a "..."
 *  button in the current row; clicking it or pressing Ctrl+Enter there emits ellipsisClicked.
 *
 *  An editable grid with EnterMode::NextColumn is a grid rows are entered in: Enter moves to
 *  the column enterColumn gives (the next one unless set; -1 for the next row's wrapColumn),
 *  and past the last row emits appendRowRequested, as Page Down does instead of paging;
 *  Escape undoes the row being edited; Shift+Tab in the first cell of the first row moves the
 *  focus to backtabTarget when one is set; a double-click emits cellDoubleClicked instead of
 *  opening the cell; leaving the grid (not for its own editors or a pop-up) emits left; a new
 *  row nothing was typed into is dropped when another row is made current. A click on the
 *  current cell opens it, as typing and F2 do; mayEdit can keep every cell shut. */
class DataGrid : public QTableView {
    Q_OBJECT
public:
    enum class EnterMode { Activate, NextColumn };

    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    /** Shows `dataset` (replaces any previous one; the model is owned by the grid). */
    void setDataset(db::Dataset& dataset);
    db::Dataset* dataset() const;
    DatasetModel* datasetModel() const { return m_model; }

    int addColumn(const DatasetModel::Column& column);
    int addColumn(const QString& field, const QString& title, int width = 64,
        const QString& format = QString());
    int addLookupColumn(const QString& keyField, const QString& title, db::Dataset& lookup,
        const QString& lookupKeyField, const QString& lookupResultField, int width = 64);

    using QTableView::edit; // opens a cell (mayEdit still asked)
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }
    void setEnterMode(EnterMode mode) { m_enterMode = mode; }
    bool entersRows() const { return !m_readOnly && m_enterMode == EnterMode::NextColumn; }

    /** The column of the next row that Enter moves to from a row's last column. */
    void setWrapColumn(int column) { m_wrapColumn = column; }
    int wrapColumn() const { return m_wrapColumn; }
    /** Where Shift+Tab from the first cell of the first row goes; null: the usual way. */
    void setBacktabTarget(QWidget* target) { m_backtabTarget = target; }
    /** The column Enter moves to from `column`; -1 for the next row. Not set: the next column,
     *  and from the last one the next row. */
    std::function<int(int column)> enterColumn;

    /** Enter's step in a grid rows are entered in, as the key does it (a cell editor calls it
     *  once it has written its cell). */
    void enterStep();
    /** Makes `column` of the current row current (no row yet: nothing). */
    void setCurrentColumn(int column);

    /** The first column showing `field` (case-insensitive); -1 when none does. */
    int columnOfField(const QString& field) const;
    /** The sum of the column widths. */
    int totalColumnWidth() const;
    /** Height of n data rows including their grid lines. */
    int rowsHeight(int n) const;

    std::function<bool(QKeyEvent*)> keyHook;
    /** Asked before a cell opens for typing; false keeps it shut (the hook says why). */
    std::function<bool()> mayEdit;

signals:
    void rowActivated();
    void insertRowRequested();
    void deleteRowRequested();
    void pageDownPressed();
    void backtabPressed();
    void ellipsisClicked(int row, int column);
    /** A grid rows are entered in wants a new last row (Page Down, Enter past the last row). */
    void appendRowRequested();
    void cellDoubleClicked(int row, int column);
    /** The focus left the grid for a control outside it. */
    void left();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

private:
    void syncFromDataset();
    bool hitsEllipsis(const QModelIndex& index, const QPoint& pos) const;
    /** The keys of a grid rows are entered in; true when consumed. */
    bool entryKey(QKeyEvent* event);

    DatasetModel* m_model = nullptr;
    bool m_readOnly = true;
    bool m_syncing = false;
    int m_column = 0; // the column kept when the row changes
    EnterMode m_enterMode = EnterMode::Activate;
    int m_wrapColumn = 0;
    QWidget* m_backtabTarget = nullptr;
};

} // namespace ui
