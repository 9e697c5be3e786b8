#include "platform/ui/DatasetModel.h"

#include "platform/db/Dataset.h"
#include "platform/db/EngineError.h"
#include "platform/ui/Format.h"

#include <QLocale>
#include <QSet>
#include <limits>
#include <utility>

namespace ui {

namespace {
    constexpr int MaxCachedRows = 512;
    /** Within this many rows of an estimated count's end the rows are counted exactly. */
    constexpr int NearEndRows = 200;
    /** At most this many rows are shown while the count is an estimate. A view keeps a few
     *  bytes per row (its row header's sections) and walks them when it is reset or shown, so
     *  a million-row estimate would cost the first page what the table's size costs (20000
     *  rows cost a list's first showing a tenth more than 1000). The scroll bar is an
     *  estimate's until the view nears its end; there the rows are counted and all come. */
    constexpr int MaxEstimatedRows = 5000;
    /** A name not yet looked up is looked up together with those of the rows that follow it,
     *  up to this many rows on (a screenful, as the view asks row by row). */
    constexpr int LookAheadRows = 40;

    QString keyText(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }
} // namespace

DatasetModel::DatasetModel(db::Dataset* dataset, QObject* parent)
    : QAbstractTableModel(parent)
    , m_dataset(dataset)
{
    Q_ASSERT(dataset);
    connect(dataset, &db::Dataset::rowsReset, this, &DatasetModel::reload);
    connect(dataset, &db::Dataset::stateChanged, this, &DatasetModel::onStateChanged);
    connect(dataset, &db::Dataset::currentRowChanged, this, &DatasetModel::onCurrentRowChanged);
    connect(dataset, &db::Dataset::fieldChanged, this, &DatasetModel::onFieldChanged);
    m_rowCount = dataset->isActive() ? shownEstimate() : 0;
    m_inserting = dataset->state() == db::Dataset::State::Insert;
    m_lastCurrent = currentRow();
}

DatasetModel::~DatasetModel() = default;

int DatasetModel::addColumn(const Column& column)
{
    beginInsertColumns(QModelIndex(), int(m_columns.size()), int(m_columns.size()));
    m_columns.append(column);
    endInsertColumns();
    const int n = int(m_columns.size()) - 1;
    if (db::Dataset* lookup = column.lookupDataset) {
        // The lookup's rows are read again: its texts are too.
        connect(lookup, &db::Dataset::rowsReset, this, [this, n] {
            // The cached values go before dataChanged, since a view reads its cells again on that
            // signal. n stays the right column because addColumn() only appends.
            m_lookupCache.remove(n);
            if (m_rowCount > 0)
                emit dataChanged(index(0, n), index(m_rowCount - 1, n));
        });
    }
    return n;
}

int DatasetModel::addColumn(
    const QString& field, const QString& title, int width, const QString& format)
{
    Column c;
    c.field = field;
    c.title = title;
    c.width = width;
    c.format = format;
    return addColumn(c);
}

int DatasetModel::addLookupColumn(const QString& keyField, const QString& title,
    db::Dataset& lookup, const QString& lookupKeyField, const QString& lookupResultField, int width)
{
    Column c;
    c.field = keyField;
    c.title = title;
    c.width = width;
    c.lookupDataset = &lookup;
    c.lookupKeyField = lookupKeyField;
    c.lookupResultField = lookupResultField;
    // The cell shows the looked-up text but its value is the key, so typing into it would
    // overwrite the key field.
    c.readOnly = true;
    return addColumn(c);
}

int DatasetModel::shownEstimate()
{
    m_estimate = m_dataset->estimatedRecordCount(&m_countExact);
    return m_countExact ? m_estimate : qMin(m_estimate, MaxEstimatedRows);
}

bool DatasetModel::isInserting() const { return m_inserting; }

int DatasetModel::currentRow() const
{
    if (!m_dataset || !m_dataset->isActive())
        return -1;
    // The new row sits after the stored ones: with 10 records, numbered 0 to 9, it is row 10.
    if (m_inserting)
        return m_rowCount;
    return m_dataset->recNo();
}

void DatasetModel::onStateChanged()
{
    const bool inserting = m_dataset && m_dataset->state() == db::Dataset::State::Insert;
    // m_inserting holds the state as of the last reload, so a difference means that an insert has
    // begun or ended.
    if (inserting != m_inserting) {
        reload(); // the new row comes or goes
        return;
    }
    // Starting or ending an edit changes no row: the current one shows buffer or store.
    onFieldChanged(nullptr);
}

void DatasetModel::reload()
{
    beginResetModel();
    m_cache.clear();
    m_fieldIndex.clear();
    m_countExact = true;
    m_exactWanted = false;
    m_wantedRow = -1;
    m_rowCount = m_dataset && m_dataset->isActive() ? shownEstimate() : 0;
    m_inserting = m_dataset && m_dataset->state() == db::Dataset::State::Insert;
    m_lastCurrent = currentRow();
    endResetModel();
}

void DatasetModel::onCurrentRowChanged()
{
    if (!m_dataset || !m_dataset->isActive())
        return;
    if (m_countExact) {
        if (m_dataset->recordCount() != m_rowCount) {
            reload();
            return;
        }
    } else {
        // Working out where the row stands may count the rows (a row near the end): the count
        // is then known, and the row may stand anywhere below an estimate that was too high.
        const int at = m_dataset->recNo();
        if (m_dataset->isRecordCountKnown())
            makeCountExact();
        else if (at >= m_rowCount - NearEndRows)
            nearEnd(at);
    }
    const int current = currentRow();
    // The current row may have been read again (an edit re-reads it).
    m_cache.remove(current);
    const int last = int(m_columns.size()) - 1;
    if (last >= 0) {
        if (m_lastCurrent >= 0 && m_lastCurrent < shownRows() && m_lastCurrent != current) {
            m_cache.remove(m_lastCurrent);
            emit dataChanged(index(m_lastCurrent, 0), index(m_lastCurrent, last));
        }
        if (current >= 0 && current < shownRows())
            emit dataChanged(index(current, 0), index(current, last));
    }
    m_lastCurrent = current;
}

void DatasetModel::wantExactCount(int row) const
{
    if (m_countExact || row < m_rowCount - NearEndRows)
        return;
    m_wantedRow = qMax(m_wantedRow, row);
    if (m_exactWanted)
        return;
    m_exactWanted = true;
    QMetaObject::invokeMethod(
        const_cast<DatasetModel*>(this),
        [this] {
            auto* self = const_cast<DatasetModel*>(this);
            const int row = std::exchange(self->m_wantedRow, -1);
            if (m_exactWanted)
                self->nearEnd(row);
        },
        Qt::QueuedConnection);
}

void DatasetModel::nearEnd(int row)
{
    m_exactWanted = false;
    if (m_countExact || !m_dataset || !m_dataset->isActive())
        return;
    // Shown fewer rows than estimated and still far from the estimate's end: all the
    // estimated rows come, still without counting (a search that lands deep in a big list).
    if (!m_dataset->isRecordCountKnown() && m_rowCount < m_estimate
        && row < m_estimate - NearEndRows) {
        beginInsertRows(QModelIndex(), m_rowCount, m_estimate - 1);
        m_rowCount = m_estimate;
        endInsertRows();
        return;
    }
    makeCountExact();
}

void DatasetModel::makeCountExact()
{
    m_exactWanted = false;
    if (m_countExact || !m_dataset || !m_dataset->isActive())
        return;
    const int count = m_dataset->recordCount();
    m_countExact = true;
    // The rows shown so far stay where they are: the view keeps its place.
    if (count > m_rowCount) {
        beginInsertRows(QModelIndex(), m_rowCount, count - 1);
        m_rowCount = count;
        endInsertRows();
    } else if (count < m_rowCount) {
        beginRemoveRows(QModelIndex(), count, m_rowCount - 1);
        m_rowCount = count;
        m_cache.clear();
        endRemoveRows();
    }
}

// The field passed in is ignored and the whole current row is repainted, since several columns,
// lookup ones included, may rest on the same field.
void DatasetModel::onFieldChanged(db::Field*)
{
    const int current = currentRow();
    m_cache.remove(current);
    if (current >= 0 && current < shownRows() && !m_columns.isEmpty())
        emit dataChanged(index(current, 0), index(current, int(m_columns.size()) - 1));
}

int DatasetModel::fieldIndex(const QString& name) const
{
    // The lower-case key matches the case-insensitive comparison below. A miss is stored as -1, so
    // an unknown name is not searched for again until reload() clears the cache.
    const QString key = name.toLower();
    const auto it = m_fieldIndex.constFind(key);
    if (it != m_fieldIndex.constEnd())
        return *it;
    int found = -1;
    if (m_dataset) {
        const auto& fields = m_dataset->fields();
        for (int i = 0; i < int(fields.size()); ++i) {
            if (fields[i]->name().compare(name, Qt::CaseInsensitive) == 0) {
                found = i;
                break;
            }
        }
    }
    m_fieldIndex.insert(key, found);
    return found;
}

QVariantList DatasetModel::rowValues(int row) const
{
    if (!m_dataset || !m_dataset->isActive() || row < 0 || row >= shownRows())
        return {};
    if (m_dataset->isEditing() && row == currentRow()) {
        QVariantList values;
        for (const auto& f : m_dataset->fields())
            values.append(f->value());
        return values;
    }
    const auto it = m_cache.constFind(row);
    if (it != m_cache.constEnd())
        return *it;
    if (m_cache.size() >= MaxCachedRows)
        m_cache.clear();
    QVariantList values = m_dataset->row(row);
    m_cache.insert(row, values);
    if (!m_countExact && (values.isEmpty() || m_dataset->isRecordCountKnown()))
        wantExactCount(std::numeric_limits<int>::max()); // the estimate was more than the rows, or the end was read
    else
        wantExactCount(row);
    return values;
}

QVariant DatasetModel::value(int row, const QString& field) const
{
    const int i = fieldIndex(field);
    const QVariantList values = rowValues(row);
    // A closed dataset or a row out of range gives an empty list, which the size test turns into a
    // null value.
    return i >= 0 && i < values.size() ? values.at(i) : QVariant();
}

int DatasetModel::findRow(const QString& field, const QVariant& value) const
{
    if (value.isNull() || !m_dataset || !m_dataset->isActive())
        return -1;
    // The dataset finds the row by its value (an indexed search on a table): the rows are not
    // read here, however many there are.
    try {
        return m_dataset->positionOf(field, value);
    } catch (const db::EngineError&) {
        return -1; // a value that cannot be one of the field's matches no row
    }
}

QVariant DatasetModel::lookupValue(int c, const QVariant& key) const
{
    const Column& col = m_columns.at(c);
    db::Dataset* lookup = col.lookupDataset;
    if (!lookup || !lookup->isActive() || key.isNull())
        return QVariant();
    // Each key is looked up once (an indexed search on a table) and its value kept until the
    // lookup's rows change: a big lookup table is never read whole.
    QHash<QString, QVariant>& values = m_lookupCache[c];
    const QString k = keyText(key);
    const auto found = values.constFind(k);
    if (found != values.constEnd())
        return *found;
    // Stays null when the result field or a matching row is not found. The null is cached as well,
    // so a key without a match is not searched for each time its cell is painted.
    QVariant value;
    if (db::Field* r = lookup->findField(col.lookupResultField)) {
        try {
            const QVariantList row = lookup->rowWith(col.lookupKeyField, key);
            if (r->index() < row.size())
                value = row.at(r->index());
        } catch (const db::EngineError&) {
            // a key that cannot be one of the lookup's values names no row
        }
    }
    if (values.size() >= MaxCachedRows)
        values.clear();
    values.insert(k, value);
    return value;
}

void DatasetModel::lookUpFrom(int c, int row) const
{
    const Column& col = m_columns.at(c);
    db::Dataset* lookup = col.lookupDataset;
    if (!lookup || !lookup->isActive())
        return;
    // Every lookup column over the same lookup and keys (an item's number and its
    // description) is filled by the same reading.
    QList<int> siblings;
    for (int other = 0; other < int(m_columns.size()); ++other) {
        const Column& o = m_columns.at(other);
        if (o.lookupDataset == col.lookupDataset && !o.read
            && o.field.compare(col.field, Qt::CaseInsensitive) == 0
            && o.lookupKeyField.compare(col.lookupKeyField, Qt::CaseInsensitive) == 0)
            siblings << other;
    }
    const QHash<QString, QVariant>& known = m_lookupCache[c];
    QVariantList keys;
    QSet<QString> asked;
    const int end = qMin(shownRows(), row + LookAheadRows);
    for (int r = row; r < end; ++r) {
        const QVariant key = value(r, col.field);
        const QString k = keyText(key);
        if (key.isNull() || known.contains(k) || asked.contains(k))
            continue;
        asked.insert(k);
        keys << key;
    }
    if (keys.size() < 2)
        return; // one alone is looked up as it is asked for
    QList<QVariantList> rows;
    try {
        rows = lookup->rowsWith(col.lookupKeyField, keys);
    } catch (const db::EngineError&) {
        return; // each is looked up alone, as asked for
    }
    for (int s : siblings) {
        QHash<QString, QVariant>& values = m_lookupCache[s];
        if (values.size() + keys.size() > MaxCachedRows)
            values.clear();
        const db::Field* r = lookup->findField(m_columns.at(s).lookupResultField);
        for (int i = 0; i < keys.size() && i < rows.size(); ++i) {
            const QVariantList& found = rows.at(i);
            values.insert(keyText(keys.at(i)),
                r && r->index() < found.size() ? found.at(r->index()) : QVariant());
        }
    }
}

QVariant DatasetModel::lookupText(int c, const QVariant& key) const
{
    const QVariant value = lookupValue(c, key);
    if (value.isNull())
        return QVariant();
    const Column& col = m_columns.at(c);
    // Formatted by the type of the result field, not of the key. The lookup pointer needs no test:
    // lookupValue() returns a non-null value only when the lookup dataset exists and is active.
    return displayText(col.lookupDataset->findField(col.lookupResultField), value, col.format);
}

QString DatasetModel::displayText(
    const db::Field* field, const QVariant& value, const QString& format)
{
    if (value.isNull())
        return QString();
    const db::FieldType type = field ? field->type() : db::FieldType::String;
    switch (type) {
    case db::FieldType::Float:
    case db::FieldType::Currency:
    case db::FieldType::Integer:
    case db::FieldType::SmallInt:
    case db::FieldType::AutoInc: {
        // A Currency inside a QVariant is a type of its own, so it is taken out as such and
        // converted by its own method.
        const double v = value.userType() == qMetaTypeId<db::Currency>()
            ? value.value<db::Currency>().toDouble()
            : value.toDouble();
        if (!format.isEmpty())
            return formatNumber(v, format);
        return type == db::FieldType::Float || type == db::FieldType::Currency
            ? formatNumber(v, QString())
            : QString::number(value.toLongLong());
    }
    case db::FieldType::Date: {
        const QDate d = value.toDate();
        return format.isEmpty() ? QLocale().toString(d, QLocale::ShortFormat)
                                : formatDate(d, format);
    }
    case db::FieldType::Boolean:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case db::FieldType::Memo:
        // Only the first line fits a cell. Text of One, CR, LF, Two is cut at the LF, which leaves
        // One and the CR, and the CR is then removed.
        return value.toString().section(QLatin1Char('\n'), 0, 0).remove(QLatin1Char('\r'));
    case db::FieldType::String:
        break;
    }
    return value.toString();
}

int DatasetModel::rowCount(const QModelIndex& parent) const
{
    // Qt asks for the children of a cell in the same way; a table has none, so a valid parent
    // gives 0.
    return parent.isValid() ? 0 : shownRows();
}

int DatasetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= shownRows() || index.column() >= m_columns.size())
        return QVariant();
    const Column& col = m_columns.at(index.column());
    if (col.read) {
        switch (role) {
        case Qt::DisplayRole: {
            const QVariant v = col.read(index.row());
            return col.show ? col.show(v) : v.toString();
        }
        case Qt::EditRole:
        case ValueRole:
            return col.read(index.row());
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(
                col.alignment ? col.alignment : (Qt::AlignLeft | Qt::AlignVCenter));
        default:
            return QVariant();
        }
    }
    const bool isLookup = !col.lookupDataset.isNull();
    db::Field* field = m_dataset ? m_dataset->findField(col.field) : nullptr;
    // The field's value in the row (the field's index is its place in a row).
    const auto stored = [&] {
        if (!field)
            return QVariant();
        const QVariantList values = rowValues(index.row());
        return field->index() < values.size() ? values.at(field->index()) : QVariant();
    };
    switch (role) {
    case Qt::DisplayRole: {
        const QVariant v = stored();
        if (isLookup) {
            if (!v.isNull() && !m_lookupCache.value(index.column()).contains(keyText(v)))
                lookUpFrom(index.column(), index.row());
            return lookupText(index.column(), v);
        }
        return displayText(field, v, col.format);
    }
    case Qt::EditRole:
    case ValueRole:
        return stored();
    case Qt::TextAlignmentRole:
        if (col.alignment)
            return QVariant::fromValue(col.alignment);
        if (field && !isLookup && db::isNumericType(field->type()))
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QVariant();
    if (role == Qt::DisplayRole)
        return m_columns.at(section).title;
    return QVariant();
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    const Column& col = m_columns.at(index.column());
    db::Field* field = m_dataset ? m_dataset->findField(col.field) : nullptr;
    const bool writable = col.read ? bool(col.write) : (field && !field->isReadOnly());
    if (!m_readOnly && !col.readOnly && writable && m_dataset && m_dataset->canModify())
        f |= Qt::ItemIsEditable;
    return f;
}

bool DatasetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const Column& col = m_columns.at(index.column());
    // Exceptions must not cross Qt's item machinery: the grid's edit hooks report them.
    try {
        if (index.row() != currentRow() && !m_dataset->moveTo(index.row()))
            return false;
        if (!m_dataset->isEditing())
            m_dataset->edit();
        if (col.write) {
            col.write(value);
            emit dataChanged(index, index);
        } else {
            m_dataset->field(col.field).setValue(value);
        }
    } catch (...) {
        emit setDataFailed(std::current_exception());
        return false;
    }
    return true;
}

} // namespace ui
