#include "platform/ui/LookupCombo.h"

#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Dialect.h"
#include "platform/db/EngineError.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/ui/DatasetModel.h"

#include <QAbstractItemView>
#include <QApplication>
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
    // With uniform sizes the list measures one item and uses that for the rest, instead of reading
    // every row.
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
    if (m_lookup)
        disconnect(m_lookup, nullptr, this, nullptr);
    m_lookup = &lookup;
    m_typed.clear();
    m_narrows = false;
    db::Dataset* shown = &lookup;
    std::unique_ptr<db::Table> window;
    if (auto* table = qobject_cast<db::Table*>(&lookup)) {
        window = std::make_unique<db::Table>(table->database(), table->tableName());
        window->setObjectName(table->objectName() + QStringLiteral("List"));
        window->setReadOnly(true);
        window->setIndexName(table->indexName());
        window->setFilter(table->filter());
        window->setFiltered(table->filtered());
        shown = window.get();
        connect(&lookup, &db::Dataset::stateChanged, this, &LookupCombo::followLookup);
        connect(&lookup, &db::Dataset::rowsReset, this, &LookupCombo::followLookup);
    }
    auto* model = new DatasetModel(shown, this);
    model->setReadOnly(true);
    model->addColumn(displayField, displayField);
    QAbstractItemModel* old = QComboBox::model();
    setModel(model);
    setModelColumn(0);
    if (m_model && old == m_model)
        m_model->deleteLater();
    m_model = model;
    // The old cursor goes once its model, which may still be asked, has gone.
    if (m_window)
        m_window.release()->deleteLater();
    m_window = std::move(window);
    connect(model, &QAbstractItemModel::modelReset, this, &LookupCombo::reapplyKey);
    followLookup();
    reapplyKey();
}

void LookupCombo::followLookup()
{
    if (!m_window || !m_lookup)
        return;
    if (!m_lookup->isActive()) {
        if (m_window->isActive())
            m_window->close();
        return;
    }
    if (!m_window->isActive()) {
        // The lookup is open on the same order: its index says what the list is ordered by.
        auto* same = qobject_cast<db::Table*>(m_lookup.data());
        const QStringList order = same ? same->indexFieldNames() : QStringList();
        m_narrows = !order.isEmpty() && order.first().compare(m_displayField, Qt::CaseInsensitive) == 0;
        m_large = false;
        if (m_narrows) {
            // Whether the table is large, without counting all of its rows.
            db::Database& database = m_window->database();
            db::Query probe(database);
            probe.setSql(QStringLiteral("SELECT COUNT(*) AS n FROM (SELECT 1 AS one FROM %1 LIMIT %2) probe")
                             .arg(database.dialect().quoteIdentifier(m_window->tableName()))
                             .arg(LargeList + 1));
            probe.open();
            m_large = probe.fields().front()->asInteger() > LargeList;
            probe.close();
        }
        if (m_large)
            narrowToKey(); // before the rows are counted: the closed list counts only these
        m_window->open();
        if (m_model)
            m_model->reload();
        return;
    }
    // The lookup was read again (a row stored elsewhere): so is the list.
    m_window->refresh();
}

void LookupCombo::narrowToKey()
{
    if (!m_window || !m_large)
        return;
    QString shown = QString(2, QChar(0xFFFF)); // no text is shown so: no row
    if (!m_key.isNull() && m_lookup && m_lookup->isActive()) {
        const db::Field* f = m_lookup->findField(m_displayField);
        QVariantList row;
        try {
            row = m_lookup->rowWith(m_keyField, m_key);
        } catch (const db::EngineError&) {
            row.clear(); // a key that cannot be one names no row
        }
        if (f && f->index() < row.size())
            shown = row.at(f->index()).toString();
    }
    try {
        m_window->setRange({ shown }, { shown });
    } catch (const db::EngineError&) {
        // not narrowed: the list shows every row
    }
}

bool LookupCombo::narrowTo(const QString& prefix)
{
    if (!m_window || !m_window->isActive() || !m_narrows)
        return false;
    try {
        if (prefix.isEmpty()) {
            if (m_large && !isDroppedDown())
                narrowToKey();
            else if (m_window->hasRange())
                m_window->cancelRange();
            return true;
        }
        // Every text that starts with the prefix lies between it and the prefix followed by
        // the highest character.
        m_window->setRange({ prefix }, { prefix + QChar(0xFFFF) });
        return true;
    } catch (const db::EngineError&) {
        return false; // a prefix the index cannot take narrows to nothing
    }
}

QVariantList LookupCombo::firstStartingWith(const QString& prefix)
{
    // The first row at or after the prefix in the index, without reading the rows before:
    // sought in the lookup's cursor (same table, order and filter), which does not move, so
    // that the list's own keeps its window.
    auto* seeker = qobject_cast<db::Table*>(m_lookup.data());
    const db::Field* shownField = seeker ? seeker->findField(m_displayField) : nullptr;
    if (!shownField || !seeker->isActive())
        return QVariantList();
    QVariantList row;
    try {
        row = seeker->rowNear({ prefix });
    } catch (const db::EngineError&) {
        row.clear();
    }
    if (row.size() <= shownField->index()
        || !row.at(shownField->index()).toString().startsWith(prefix, Qt::CaseInsensitive))
        return QVariantList();
    return row;
}

bool LookupCombo::typedKey(QKeyEvent* event)
{
    if (!m_narrows || isDroppedDown())
        return false;
    const Qt::KeyboardModifiers mods = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (mods != Qt::NoModifier)
        return false;
    QString prefix;
    if (event->key() == Qt::Key_Backspace) {
        if (m_typed.isEmpty())
            return false;
        prefix = m_typed.chopped(1);
    } else {
        const QString text = event->text();
        if (text.isEmpty() || !text.at(0).isPrint())
            return false;
        // Keys typed in quick succession run together; after a pause typing starts afresh.
        const bool goesOn
            = m_typedAt.isValid() && m_typedAt.elapsed() <= QApplication::keyboardInputInterval();
        prefix = (goesOn ? m_typed : QString()) + text;
    }
    m_typedAt.restart();
    if (prefix.isEmpty()) {
        m_typed.clear();
        narrowTo(QString());
        reapplyKey();
        return true;
    }
    if (!m_window || !m_window->isActive())
        return false;
    const QVariantList row = firstStartingWith(prefix);
    if (row.isEmpty())
        return true; // no row starts so: the key is not taken
    m_typed = prefix;
    // The closed list holds the rows shown as the first match is (one, as a rule); opened,
    // every row that starts with what was typed.
    const db::Field* shownField = m_lookup->findField(m_displayField);
    const db::Field* keyField = m_lookup->findField(m_keyField);
    const QString shown = row.at(shownField->index()).toString();
    try {
        m_window->setRange({ shown }, { shown });
    } catch (const db::EngineError&) {
        return true;
    }
    m_key = keyField ? row.value(keyField->index()) : QVariant();
    reapplyKey();
    emit keyEdited(m_key);
    return true;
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
    // A key set from outside may lie beyond what typing narrowed the list to.
    if (!m_typed.isEmpty() || (m_window && m_window->isActive() && m_window->hasRange())) {
        m_typed.clear();
        narrowTo(QString()); // resets the model, which shows the key again
    }
    reapplyKey();
}

// A key the lookup lacks gives row -1 and an empty display, but m_key stays, so a later reset that
// brings the row selects it. Blocking signals keeps listeners from seeing this as a change of
// choice.
void LookupCombo::reapplyKey()
{
    const int row = m_model ? m_model->findRow(m_keyField, m_key) : -1;
    const QSignalBlocker block(this);
    setCurrentIndex(row);
}

QVariant LookupCombo::chosenValue(const QString& field) const
{
    const int row = currentIndex();
    if (!m_model || row < 0)
        return QVariant();
    db::Dataset* shown = m_model->dataset();
    if (m_lookup && shown != m_lookup && shown && !shown->findField(field)) {
        // A field the lookup works out (a calculated one): its row there, found by the key.
        const db::Field* f = m_lookup->findField(field);
        const QVariantList values = f ? m_lookup->rowWith(m_keyField, m_key) : QVariantList();
        return f && f->index() < values.size() ? values.at(f->index()) : QVariant();
    }
    return m_model->value(row, field);
}

bool LookupCombo::isDroppedDown() const { return m_dropped || (view() && view()->isVisible()); }

void LookupCombo::closeUpAccepting()
{
    if (!isDroppedDown())
        return;
    const int row = view()->currentIndex().row();
    hidePopup();
    // setCurrentIndex() does not emit activated(), so onActivated() is called directly to store
    // and report the key. An unchanged row reports nothing.
    if (row >= 0 && row != currentIndex()) {
        setCurrentIndex(row);
        onActivated(row);
    }
}

void LookupCombo::showPopup()
{
    m_dropped = true;
    // Opened after typing: every row that starts with what was typed; opened otherwise, every
    // row, read in pages as the list is scrolled.
    if (m_window && m_window->isActive() && m_narrows && (!m_typed.isEmpty() || m_large)) {
        if (m_typed.isEmpty())
            m_window->cancelRange();
        else
            narrowTo(m_typed);
        reapplyKey();
    }
    QComboBox::showPopup();
}

void LookupCombo::hidePopup()
{
    m_dropped = false;
    QComboBox::hidePopup();
    if (m_large && m_typed.isEmpty())
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Closed again: back to the chosen row alone.
                if (!isDroppedDown() && m_typed.isEmpty()) {
                    narrowToKey();
                    reapplyKey();
                }
            },
            Qt::QueuedConnection);
}

void LookupCombo::onActivated(int row)
{
    m_key = m_model && row >= 0 ? m_model->value(row, m_keyField) : QVariant();
    emit keyEdited(m_key);
}

void LookupCombo::keyPressEvent(QKeyEvent* event)
{
    if (typedKey(event)) {
        event->accept();
        return;
    }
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
