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
 *  emits rowActivated (as a double-click does); editable with EnterMode::NextColumn: Enter
 *  moves to the next column. Ctrl+Insert emits insertRowRequested, Ctrl+Delete
 *  deleteRowRequested, Page Down pageDownPressed (then pages as usual), Shift+Tab
 *  backtabPressed (then moves back as usual). A cell of an ellipsis column shows a "..."
 *  button in the current row; clicking it or pressing Ctrl+Enter there emits ellipsisClicked. */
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

    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }
    void setEnterMode(EnterMode mode) { m_enterMode = mode; }

    /** The sum of the column widths. */
    int totalColumnWidth() const;
    /** Height of n data rows including their grid lines. */
    int rowsHeight(int n) const;

    std::function<bool(QKeyEvent*)> keyHook;

signals:
    void rowActivated();
    void insertRowRequested();
    void deleteRowRequested();
    void pageDownPressed();
    void backtabPressed();
    void ellipsisClicked(int row, int column);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void syncFromDataset();
    bool hitsEllipsis(const QModelIndex& index, const QPoint& pos) const;

    DatasetModel* m_model = nullptr;
    bool m_readOnly = true;
    bool m_syncing = false;
    int m_column = 0; // the column kept when the row changes
    EnterMode m_enterMode = EnterMode::Activate;
};

} // namespace ui
