#pragma once

#include "pantrio/transactions/core/PhysicalCount.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTableView>

/** The count list of the "Enter Inventory" screen: one row per item in the chosen order, and,
 *  while the order is by category, a heading row before each category's items. Only "Current
 *  Quantity" (the count) and "Standard Cost" take typing; the list is never written back. Counts
 *  typed since the list was filled (or since its counts were last accepted), and rows removed,
 *  count as edits. */
class CountListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        ColItemNo,
        ColCategory,
        ColItem,
        ColStandardCost,
        ColPriorQuantity,
        ColCurrentQuantity,
        ColumnCount
    };

    explicit CountListModel(QObject* parent = nullptr);

    /** Fills the list (sorted by the current order); the list is then unedited. */
    void setRows(QList<pantrio::CountRow> rows);
    void clear() { setRows({}); }
    /** The rows in the current order. */
    const QList<pantrio::CountRow>& rows() const { return m_rows; }
    bool isEmpty() const { return m_rows.isEmpty(); }

    void setOrder(pantrio::CountOrder order);
    pantrio::CountOrder order() const { return m_order; }
    /** The order a column's title sorts by; none for the quantity columns. */
    static std::optional<pantrio::CountOrder> orderOfColumn(int column);

    /** The row of rows() a model row shows; -1 for a category heading. */
    int entryAt(int modelRow) const;
    /** The model row showing rows()[entry]. */
    int modelRowOf(int entry) const;
    /** The model row of the item; -1 when it is not listed. */
    int modelRowOfItem(int itemID) const;
    bool isHeading(int modelRow) const
    {
        return modelRow >= 0 && modelRow < m_layout.size() && m_layout.at(modelRow) < 0;
    }

    bool isEdited() const { return m_edited; }
    /** Takes the counts as the list's new unedited state. */
    void acceptEdits() { m_edited = false; }
    /** After the usage of the differences was recorded: every prior quantity becomes its
     *  count (what the books will say once that usage is posted), and the list is unedited. */
    void takeCountsAsPrior();
    /** Sets the counts of the items named (others keep theirs); an edit. */
    void setCounts(const QHash<int, double>& counts);
    /** Counts that arrive for the items named (scans, count files): an item's first count since
     *  the list was filled (or its counts accepted) replaces the book figure the row starts with;
     *  every later one, and one after a typed count, adds to it. An edit. */
    void addCounts(const QHash<int, double>& counts);
    /** Takes every count as not counted yet: the next count of an item replaces its figure. */
    void forgetCounts() { m_counted.clear(); }
    /** True when the item's count was typed, scanned or read since the list was filled. */
    bool isCounted(int itemID) const { return m_counted.contains(itemID); }
    /** Leaves the item of that model row out of the list (a heading left without items goes
     *  too); an edit. False for a heading row. */
    bool removeItemAt(int modelRow);

    /** The first model row, in the current order, whose sorted value begins with `text`
     *  without regard to case (standard cost: the first cost at or above the number); -1. */
    int findFirst(const QString& text) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    /** The model rows changed as a whole (filled, sorted, an item removed): headings move. */
    void layoutRebuilt();

private:
    void rebuildLayout();

    QList<pantrio::CountRow> m_rows;
    QList<int> m_layout; // per model row: index into m_rows, or -1 for a heading
    pantrio::CountOrder m_order = pantrio::CountOrder::ItemNo;
    bool m_edited = false;
    QSet<int> m_counted; // items whose count was typed, scanned or read since filled
};

/** The editors of the count list: "Current Quantity" in a spin box in steps of 1 from 0 to the
 *  row's prior quantity (0 to 1 when that is 0 or less), "Standard Cost" in a money box. */
class CountListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
        const QModelIndex& index) const override;
    void setModelData(
        QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

    /** The range of the count's spin box for a prior quantity. */
    static std::pair<double, double> countRange(double priorQuantity);
    static constexpr int CountDecimals = 3;
};

/** The grid of the count list: category headings span the row, alternate rows are shaded, the
 *  Delete key (or Ctrl+Delete) leaves the current item out, and a pending edit can be stored
 *  on demand. */
class CountGrid : public QTableView {
    Q_OBJECT
public:
    explicit CountGrid(QWidget* parent = nullptr);
    void setCountModel(CountListModel* model);
    CountListModel* countModel() const { return m_model; }

    /** Stores the value being typed into a cell, if any. */
    void storePendingEdit();
    /** The item of the current row; 0 when none (or a heading). */
    int currentItemID() const;
    void setCurrentItem(int itemID);

signals:
    void itemRemoved();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void applySpans();
    CountListModel* m_model = nullptr;
};
