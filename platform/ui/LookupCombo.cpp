#include "platform/ui/LookupCombo.h"

#include "platform/db/Dataset.h"
#include "platform/ui/DatasetModel.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListView>
#include <QTableView>

namespace ui {

LookupCombo::LookupCombo(QWidget* parent)
    : QComboBox(parent)
{
    setEditable(false);
    // Sizing to contents would read every row of the lookup.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(12);
    if (auto* list = qobject_cast<QListView*>(view()))
        list->setUniformItemSizes(true);
    connect(this, &QComboBox::activated, this, &LookupCombo::onActivated);
}

LookupCombo::~LookupCombo() = default;

void LookupCombo::setLookup(
    db::Dataset& lookup, const QString& keyField, const QString& displayField)
{
    m_keyField = keyField;
    m_displayField = displayField;
    auto* model = new DatasetModel(&lookup, this);
    model->setReadOnly(true);
    model->addColumn(displayField, displayField);
    QAbstractItemModel* old = QComboBox::model();
    setModel(model);
    setModelColumn(0);
    if (m_model && old == m_model)
        m_model->deleteLater();
    m_model = model;
    connect(model, &QAbstractItemModel::modelReset, this, &LookupCombo::reapplyKey);
    reapplyKey();
}

void LookupCombo::setListedFields(const QStringList& fields)
{
    if (!m_model || fields.isEmpty())
        return;
    for (const QString& field : fields)
        m_model->addColumn(field, field);
    auto* table = new QTableView(this);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setShowGrid(false);
    table->horizontalHeader()->setVisible(false);
    table->verticalHeader()->setVisible(false);
    table->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    table->horizontalHeader()->setStretchLastSection(true);
    setView(table);
    setModelColumn(0);
    table->setColumnWidth(0, std::max(width(), fontMetrics().averageCharWidth() * 24));
    view()->setMinimumWidth(table->columnWidth(0) + fontMetrics().averageCharWidth() * 14);
    reapplyKey();
}

db::Dataset* LookupCombo::lookupDataset() const { return m_model ? m_model->dataset() : nullptr; }

void LookupCombo::setKey(const QVariant& key)
{
    m_key = key;
    reapplyKey();
}

void LookupCombo::reapplyKey()
{
    const int row = m_model ? m_model->findRow(m_keyField, m_key) : -1;
    const QSignalBlocker block(this);
    setCurrentIndex(row);
}

QVariant LookupCombo::chosenValue(const QString& field) const
{
    const int row = currentIndex();
    return m_model && row >= 0 ? m_model->value(row, field) : QVariant();
}

bool LookupCombo::isDroppedDown() const { return m_dropped || (view() && view()->isVisible()); }

void LookupCombo::closeUpAccepting()
{
    if (!isDroppedDown())
        return;
    const int row = view()->currentIndex().row();
    hidePopup();
    if (row >= 0 && row != currentIndex()) {
        setCurrentIndex(row);
        onActivated(row);
    }
}

void LookupCombo::showPopup()
{
    m_dropped = true;
    QComboBox::showPopup();
}

void LookupCombo::hidePopup()
{
    m_dropped = false;
    QComboBox::hidePopup();
}

void LookupCombo::onActivated(int row)
{
    m_key = m_model && row >= 0 ? m_model->value(row, m_keyField) : QVariant();
    emit keyEdited(m_key);
}

void LookupCombo::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier
        && !isDroppedDown()) {
        m_key = QVariant();
        reapplyKey();
        emit keyEdited(m_key);
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

} // namespace ui
