/*
 * Keeps the rows of a physical count, shows them in a table with headings between categories, and
 * takes counts that are typed or handed in. CountListModel holds the sorted rows in m_rows, and
 * m_layout maps model rows to indexes into them, with -1 for a heading. After the rows change in
 * order or number, rebuildLayout() must run and layoutRebuilt follow, on which CountGrid sets its
 * heading spans anew. Typed values pass from the CountListDelegate editor through setData(), while
 * setCounts() and addCounts() write to the rows directly. All three record items in m_counted,
 * which decides whether addCounts() replaces or adds.
 */
#include "pantrio/transactions/EnterInventoryFormModel.h"

#include "platform/ui/Errors.h"
#include "platform/ui/Format.h"
#include "platform/ui/Guard.h"
#include "platform/ui/NumberSpinBox.h"

#include <QDoubleSpinBox>
#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPalette>
#include <cmath>

using pantrio::CountOrder;
using pantrio::CountRow;

namespace {

QString quantityText(const std::optional<double>& q)
{
    return q ? ui::formatNumber(*q, QString()) : QString();
}

/** The value a row is sorted by, as text (incremental search). */
QString sortedText(const CountRow& r, CountOrder order)
{
    switch (order) {
    case CountOrder::ItemNo:
        return r.itemNo;
    case CountOrder::Category:
        return r.typeName;
    case CountOrder::Item:
        return r.itemDescription;
    case CountOrder::Cost:
        // Costs are searched by number in findFirst(), which returns before it would ask for this
        // text.
        return QString();
    }
    return QString();
}

} // namespace

CountListModel::CountListModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void CountListModel::setRows(QList<CountRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    // Sorting comes before rebuildLayout(), because the layout stores positions in the sorted list
    // and finds categories by comparing neighbours.
    pantrio::PhysicalCount::sort(m_rows, m_order);
    rebuildLayout();
    m_edited = false;
    m_counted.clear();
    endResetModel();
    // Emitted only after the reset has ended, so that the grid sets its spans against the final
    // row count.
    emit layoutRebuilt();
}

void CountListModel::setOrder(CountOrder order)
{
    // The rows already stand in this order, and a needless reset would cost the view its current
    // cell and selection.
    if (order == m_order)
        return;
    beginResetModel();
    m_order = order;
    // Edits survive a new order: the counts move with their rows, and m_counted goes by item ID,
    // not by position.
    pantrio::PhysicalCount::sort(m_rows, m_order);
    rebuildLayout();
    endResetModel();
    emit layoutRebuilt();
}

std::optional<CountOrder> CountListModel::orderOfColumn(int column)
{
    switch (column) {
    case ColItemNo:
        return CountOrder::ItemNo;
    case ColCategory:
        return CountOrder::Category;
    case ColItem:
        return CountOrder::Item;
    case ColStandardCost:
        return CountOrder::Cost;
    default:
        return std::nullopt;
    }
}

// Gives one model row per item and, in category order, a heading wherever the category differs
// from the row before. Rows of Dairy, dairy and Meat give the layout -1, 0, 1, -1, 2: case is
// ignored, so the first two share a heading. An item follows each heading, which data() depends
// on.
void CountListModel::rebuildLayout()
{
    m_layout.clear();
    // Twice the item count is the most that can be needed: every item in a category of its own.
    m_layout.reserve(m_rows.size() * 2);
    const bool grouped = m_order == CountOrder::Category;
    for (int i = 0; i < m_rows.size(); ++i) {
        if (grouped
            && (i == 0
                || m_rows.at(i).typeName.compare(m_rows.at(i - 1).typeName, Qt::CaseInsensitive)
                    != 0))
            m_layout.append(-1);
        m_layout.append(i);
    }
}

int CountListModel::entryAt(int modelRow) const
{
    return modelRow >= 0 && modelRow < m_layout.size() ? m_layout.at(modelRow) : -1;
}

// Expects a real index into the rows. Passing -1 would match the first heading in the layout
// instead of reporting nothing found.
int CountListModel::modelRowOf(int entry) const { return int(m_layout.indexOf(entry)); }

int CountListModel::modelRowOfItem(int itemID) const
{
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows.at(i).itemID == itemID)
            return modelRowOf(i);
    return -1;
}

// A row with prior 20 and count 14 becomes prior 14 and count 14. As m_counted is emptied too, a
// further 5 through addCounts() then gives 5, not 19.
void CountListModel::takeCountsAsPrior()
{
    for (CountRow& r : m_rows)
        r.priorQuantity = r.quantity;
    m_edited = false;
    m_counted.clear();
    // With an empty list there is no first or last index to report.
    if (!m_layout.isEmpty())
        emit dataChanged(index(0, ColPriorQuantity), index(rowCount() - 1, ColCurrentQuantity));
}

void CountListModel::setCounts(const QHash<int, double>& counts)
{
    for (int i = 0; i < m_rows.size(); ++i) {
        const auto it = counts.constFind(m_rows.at(i).itemID);
        // Items absent from the hash keep their count, and IDs in the hash that are not listed
        // have no effect.
        if (it == counts.cend())
            continue;
        m_rows[i].quantity = it.value();
        // Marks the figure as a real count, so a later addCounts() adds to it instead of replacing
        // it.
        m_counted.insert(m_rows.at(i).itemID);
        m_edited = true;
        const int row = modelRowOf(i);
        emit dataChanged(index(row, ColCurrentQuantity), index(row, ColCurrentQuantity));
    }
}

void CountListModel::addCounts(const QHash<int, double>& counts)
{
    for (int i = 0; i < m_rows.size(); ++i) {
        const auto it = counts.constFind(m_rows.at(i).itemID);
        if (it == counts.cend())
            continue;
        CountRow& r = m_rows[i];
        // A row that starts at 12 and has not been counted becomes 3 when 3 arrives, and 5 when 2
        // more follow. The test must come before the insert below, or the first arrival would be
        // added to the 12.
        r.quantity = (m_counted.contains(r.itemID) ? r.counted() : 0) + it.value();
        m_counted.insert(r.itemID);
        m_edited = true;
        const int row = modelRowOf(i);
        emit dataChanged(index(row, ColCurrentQuantity), index(row, ColCurrentQuantity));
    }
}

// Takes the item out of m_rows and announces the one or two model rows that vanish. With the
// layout -1, 0, 1, -1, 2, removing model row 4 takes its heading at row 3 along, so rows 3 to 4
// go; removing row 2 takes that row alone.
bool CountListModel::removeItemAt(int modelRow)
{
    const int entry = entryAt(modelRow);
    if (entry < 0)
        return false;
    // A heading that would stand alone goes with its last item.
    const bool headingAbove = isHeading(modelRow - 1);
    const bool itemBelow = modelRow + 1 < m_layout.size() && !isHeading(modelRow + 1);
    const int first = headingAbove && !itemBelow ? modelRow - 1 : modelRow;
    // The range is given in model rows as they stand before the removal and must match exactly
    // what rebuildLayout() drops, or the view loses step with the model.
    beginRemoveRows(QModelIndex(), first, modelRow);
    m_rows.removeAt(entry);
    // Removing an entry shifts the index of every later row down by one, so the whole layout is
    // built again.
    rebuildLayout();
    m_edited = true;
    endRemoveRows();
    emit layoutRebuilt();
    return true;
}

int CountListModel::findFirst(const QString& text) const
{
    if (text.isEmpty())
        return -1;
    // Costs are compared as numbers, not by prefix: with 1.25, 2.50 and 4.00 listed in that order,
    // typing 2 finds 2.50. Text that is no number finds nothing.
    if (m_order == CountOrder::Cost) {
        double value = 0;
        if (!ui::parseNumber(text, &value))
            return -1;
        const db::Currency wanted = db::Currency::fromDouble(value);
        for (int i = 0; i < m_rows.size(); ++i)
            if (m_rows.at(i).standardCost >= wanted)
                return modelRowOf(i);
        return -1;
    }
    for (int i = 0; i < m_rows.size(); ++i)
        if (sortedText(m_rows.at(i), m_order).startsWith(text, Qt::CaseInsensitive))
            return modelRowOf(i);
    return -1;
}

int CountListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_layout.size());
}

int CountListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant CountListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_layout.size())
        return QVariant();
    const int entry = m_layout.at(index.row());
    // Reading the next layout position is within bounds because rebuildLayout() puts an item
    // straight after each heading.
    if (entry < 0) {
        // A category heading: the category of the items below it.
        const CountRow& next = m_rows.at(m_layout.at(index.row() + 1));
        // The heading text sits in the first column since the grid's span starts there and shows
        // that cell across the row.
        if (role == Qt::DisplayRole && index.column() == ColItemNo)
            return next.typeName;
        if (role == Qt::FontRole) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return QVariant();
    }
    const CountRow& r = m_rows.at(entry);
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case ColItemNo:
            return r.itemNo;
        case ColCategory:
            return r.typeName;
        case ColItem:
            return r.itemDescription;
        case ColStandardCost:
            return ui::formatNumber(r.standardCost.toDouble(), ui::Formats::UnitCost);
        case ColPriorQuantity:
            return quantityText(r.priorQuantity);
        case ColCurrentQuantity:
            return quantityText(r.quantity);
        }
    } else if (role == Qt::EditRole) {
        // Editing gets plain numbers instead of formatted text; the delegate also reads the prior
        // quantity through this role to set its range.
        switch (index.column()) {
        case ColStandardCost:
            return r.standardCost.toDouble();
        case ColPriorQuantity:
            return r.prior();
        case ColCurrentQuantity:
            return r.counted();
        default:
            return data(index, Qt::DisplayRole);
        }
    } else if (role == Qt::TextAlignmentRole) {
        // Relies on the column order: the standard cost and the columns after it are the numeric
        // ones.
        if (index.column() >= ColStandardCost)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    }
    return QVariant();
}

QVariant CountListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case ColItemNo:
        return tr("Item\nNo");
    case ColCategory:
        return tr("Category");
    case ColItem:
        return tr("Item");
    case ColStandardCost:
        return tr("Standard\nCost");
    case ColPriorQuantity:
        return tr("Prior\nQuantity");
    case ColCurrentQuantity:
        return tr("Current\nQuantity");
    }
    return QVariant();
}

Qt::ItemFlags CountListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // A heading can be neither selected nor edited, and setData() relies on this to turn headings
    // away.
    if (isHeading(index.row()))
        return Qt::ItemIsEnabled;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == ColCurrentQuantity || index.column() == ColStandardCost)
        f |= Qt::ItemIsEditable;
    return f;
}

bool CountListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // The flags test also guarantees that entryAt() below gives a real row, since headings are not
    // editable.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    bool ok = false;
    const double v = value.toDouble(&ok);
    if (!ok || !std::isfinite(v) || v < 0)
        return false;
    CountRow& r = m_rows[entryAt(index.row())];
    if (index.column() == ColCurrentQuantity) {
        // Recorded before the comparison, so confirming an unchanged figure still makes it a
        // count, though not an edit. If a row shows 12 and the user enters 12, a later 3 through
        // addCounts() gives 15 instead of 3.
        m_counted.insert(r.itemID);
        if (r.quantity && *r.quantity == v)
            return true;
        r.quantity = v;
    } else {
        const db::Currency cost = db::Currency::fromDouble(v);
        if (cost == r.standardCost)
            return true;
        r.standardCost = cost;
    }
    m_edited = true;
    emit dataChanged(index, index);
    return true;
}

// ---------------------------------------------------------------- editors

std::pair<double, double> CountListDelegate::countRange(double priorQuantity)
{
    return { 0.0, priorQuantity > 0 ? priorQuantity : 1.0 };
}

QWidget* CountListDelegate::createEditor(
    QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    auto* box = new ui::NumberSpinBox(parent);
    box->setFrame(false);
    box->setAlignment(Qt::AlignRight);
    if (index.column() == CountListModel::ColCurrentQuantity) {
        // The range follows the row: it is set afresh whenever an editor opens on a row.
        const auto [low, high] = countRange(
            index.siblingAtColumn(CountListModel::ColPriorQuantity).data(Qt::EditRole).toDouble());
        box->setObjectName(QStringLiteral("spinCount"));
        box->setDecimals(CountDecimals);
        box->setRange(low, high);
        box->setSingleStep(1);
        return box;
    }
    if (index.column() == CountListModel::ColStandardCost) {
        box->setObjectName(QStringLiteral("spinStandardCost"));
        box->setDecimals(4);
        box->setRange(0, 999999999);
        box->setSingleStep(0.01);
        return box;
    }
    // Other columns have no use for the number box, which would otherwise stay behind as a child
    // of the parent.
    delete box;
    return QStyledItemDelegate::createEditor(parent, option, index);
}

void CountListDelegate::setModelData(
    QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    // Typed text that is no number is refused with its box, and the cell keeps its value.
    auto* box = qobject_cast<ui::NumberSpinBox*>(editor);
    if (box && !box->isTypedNumber()) {
        const QString text = box->cleanText();
        ui::guarded(editor->window(), [&text] {
            throw ui::UserError(tr("'%1' is not a valid floating point value").arg(text));
        });
        return;
    }
    // The base class passes the editor's value to the model's setData(), where negative and
    // non-finite numbers are still refused.
    QStyledItemDelegate::setModelData(editor, model, index);
}

// ---------------------------------------------------------------- the grid

CountGrid::CountGrid(QWidget* parent)
    : QTableView(parent)
{
    setAlternatingRowColors(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
        | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    // A view does not take ownership of its delegate, so the grid is made its parent to have it
    // deleted along with the grid.
    setItemDelegate(new CountListDelegate(this));
    verticalHeader()->setVisible(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
}

void CountGrid::setCountModel(CountListModel* model)
{
    m_model = model;
    setModel(model);
    connect(model, &CountListModel::layoutRebuilt, this, &CountGrid::applySpans);
    // The model may already hold rows whose signal came before the connection was made.
    applySpans();
}

void CountGrid::applySpans()
{
    // Spans belong to row positions, so old ones would otherwise stay on rows that now show items.
    clearSpans();
    for (int row = 0; row < m_model->rowCount(); ++row)
        if (m_model->isHeading(row))
            setSpan(row, 0, 1, CountListModel::ColumnCount);
}

void CountGrid::storePendingEdit()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    // The open editor is a widget of the viewport's own.
    const QList<QWidget*> editors
        = viewport()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* editor : editors) {
        if (!editor->isVisible()) // closed, waiting to be deleted
            continue;
        // Committing comes first because closing discards the editor and its text. If the delegate
        // refuses the text, the editor is closed all the same and the cell keeps its former value.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

int CountGrid::currentItemID() const
{
    // Without a current cell the row is -1, for which entryAt() gives -1 just as for a heading, so
    // both end in 0.
    const int entry = m_model ? m_model->entryAt(currentIndex().row()) : -1;
    return entry < 0 ? 0 : m_model->rows().at(entry).itemID;
}

void CountGrid::setCurrentItem(int itemID)
{
    const int row = m_model->modelRowOfItem(itemID);
    if (row >= 0)
        setCurrentIndex(m_model->index(row, CountListModel::ColCurrentQuantity));
}

void CountGrid::keyPressEvent(QKeyEvent* event)
{
    const bool remove = event->key() == Qt::Key_Delete
        && (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::ControlModifier);
    // While a cell is being edited the key is left to the base class, so that it cannot remove the
    // row.
    if (remove && state() != QAbstractItemView::EditingState && m_model) {
        // Position and column are read beforehand, as the removal itself can move the current
        // index.
        const int row = currentIndex().row();
        const int column = currentIndex().column();
        if (m_model->removeItemAt(row)) {
            // The cursor stays at the same position, moves up if that was the end, and steps over
            // a heading. With the layout -1, 0, 1, -1, 2, removing row 2 leaves a heading at row
            // 2, so row 3 becomes current. An emptied list gives -1 and no cell is chosen.
            const int next = std::min(row, m_model->rowCount() - 1);
            if (next >= 0)
                setCurrentIndex(m_model->index(
                    m_model->isHeading(next) && next + 1 < m_model->rowCount() ? next + 1 : next,
                    column));
            emit itemRemoved();
        }
        // The key counts as handled even when the current row is a heading and nothing was
        // removed.
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}
