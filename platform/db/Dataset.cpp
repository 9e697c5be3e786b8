#include "platform/db/Dataset.h"

#include "platform/db/EngineError.h"
#include "platform/db/FieldValue.h"

#include <QDate>
#include <cmath>

namespace db {

// ---------------------------------------------------------------- Field

QVariant Field::value() const { return m_dataset->bufferValue(m_index); }

bool Field::isNull() const { return value().isNull(); }

int Field::asInteger() const { return int(asLargeInt()); }

qint64 Field::asLargeInt() const
{
    const QVariant v = value();
    if (v.isNull())
        return 0;
    switch (v.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return std::llround(v.toDouble());
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    case QMetaType::QString:
        return v.toString().trimmed().toLongLong();
    default:
        if (v.metaType() == QMetaType::fromType<Currency>())
            return std::llround(v.value<Currency>().toDouble());
        return v.toLongLong();
    }
}

double Field::asFloat() const
{
    const QVariant v = value();
    if (v.isNull())
        return 0.0;
    if (v.metaType() == QMetaType::fromType<Currency>())
        return v.value<Currency>().toDouble();
    if (v.metaType().id() == QMetaType::QString)
        return v.toString().trimmed().toDouble();
    return v.toDouble();
}

Currency Field::asCurrency() const
{
    const QVariant v = value();
    if (v.isNull())
        return Currency();
    if (v.metaType() == QMetaType::fromType<Currency>())
        return v.value<Currency>();
    if (v.metaType().id() == QMetaType::QString) {
        Currency c;
        return Currency::fromString(v.toString(), &c) ? c : Currency();
    }
    return Currency::fromDouble(v.toDouble());
}

QString Field::asString() const
{
    const QVariant v = value();
    if (v.isNull())
        return QString();
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate);
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(v.toDouble(), 'g', 15);
    default:
        if (v.metaType() == QMetaType::fromType<Currency>())
            return QString::number(v.value<Currency>().toDouble(), 'g', 15);
        return v.toString();
    }
}

QDate Field::asDate() const
{
    const QVariant v = value();
    if (v.isNull())
        return QDate();
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return v.toDate();
    case QMetaType::QDateTime:
        return v.toDateTime().date();
    default:
        return QDate::fromString(v.toString().left(10), Qt::ISODate);
    }
}

bool Field::asBoolean() const
{
    const QVariant v = value();
    if (v.isNull())
        return false;
    if (v.metaType().id() == QMetaType::QString) {
        const QString t = v.toString().trimmed().toLower();
        return t == QLatin1String("true") || t == QLatin1String("t") || t == QLatin1String("1")
            || t == QLatin1String("yes");
    }
    return v.toBool();
}

void Field::setValue(const QVariant& value)
{
    m_dataset->setBufferValue(*this, toFieldValue(FieldDef { m_name, m_type, m_size }, value));
}

void Field::setAsInteger(int v) { setValue(v); }

void Field::setAsFloat(double v) { setValue(v); }

void Field::setAsCurrency(Currency v) { setValue(QVariant::fromValue(v)); }

void Field::setAsString(const QString& v) { setValue(v); }

void Field::setAsDate(const QDate& v) { setValue(v.isValid() ? QVariant(v) : QVariant()); }

void Field::setAsBoolean(bool v) { setValue(v); }

void Field::clear() { m_dataset->setBufferValue(*this, QVariant()); }

// ---------------------------------------------------------------- Dataset

Dataset::Dataset(QObject* parent)
    : QObject(parent)
{
}

Dataset::~Dataset() = default;

void Dataset::fire(const Event<Dataset&>& event)
{
    if (m_eventsBlocked == 0)
        event(*this);
}

void Dataset::notifyRow()
{
    if (m_controlsDisabled == 0)
        emit currentRowChanged();
}

void Dataset::notifyState()
{
    if (m_controlsDisabled == 0)
        emit stateChanged(m_state);
}

void Dataset::notifyReset()
{
    if (m_controlsDisabled == 0)
        emit rowsReset();
}

void Dataset::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    notifyState();
}

void Dataset::scrolled()
{
    notifyRow();
    fire(afterScroll);
}

void Dataset::checkActive() const
{
    if (m_state == State::Inactive)
        throw EngineError(
            GeneralError, QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void Dataset::checkBrowse()
{
    checkActive();
    if (isEditing())
        post();
}

void Dataset::checkEditing() const
{
    if (!isEditing())
        throw EngineError(NotEditing, QStringLiteral("Dataset not in edit or insert mode"));
}

Field* Dataset::addDataField(const FieldDef& def)
{
    auto f = std::make_unique<Field>();
    f->m_dataset = this;
    f->m_name = def.name;
    f->m_type = def.type;
    f->m_size = def.size;
    f->m_kind = Field::Kind::Data;
    Field* raw = f.get();
    m_fields.insert(m_fields.begin() + m_dataFieldCount, std::move(f));
    ++m_dataFieldCount;
    for (int i = 0; i < int(m_fields.size()); ++i)
        m_fields[i]->m_index = i;
    return raw;
}

Field& Dataset::addCalculatedField(const QString& name, FieldType type, int size)
{
    if (isActive())
        throw EngineError(GeneralError,
            QStringLiteral("Calculated field %1 must be added while the dataset is closed")
                .arg(name));
    if (findField(name))
        throw EngineError(GeneralError, QStringLiteral("Field %1 already exists").arg(name));
    auto f = std::make_unique<Field>();
    f->m_dataset = this;
    f->m_name = name;
    f->m_type = type;
    f->m_size = size;
    f->m_kind = Field::Kind::Calculated;
    f->m_index = int(m_fields.size());
    m_fields.push_back(std::move(f));
    return *m_fields.back();
}

Field* Dataset::findField(const QString& name)
{
    for (const auto& f : m_fields) {
        if (f->m_name.compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    }
    return nullptr;
}

Field& Dataset::field(const QString& name)
{
    if (Field* f = findField(name))
        return *f;
    throw EngineError(FieldNotFound, QStringLiteral("Field '%1' not found").arg(name));
}

QVariant Dataset::bufferValue(int index) const
{
    if (index < 0 || index >= m_buffer.size())
        return QVariant();
    return m_buffer.at(index);
}

void Dataset::setBufferValue(Field& field, QVariant value)
{
    if (field.m_kind == Field::Kind::Calculated) {
        if (!m_inCalc)
            throw EngineError(ReadOnly,
                QStringLiteral("Calculated field %1 is filled by the dataset").arg(field.m_name));
        if (m_buffer.size() < int(m_fields.size()))
            m_buffer.resize(m_fields.size());
        m_buffer[field.m_index] = value;
        return;
    }
    checkEditing();
    if (field.m_readOnly)
        throw EngineError(
            ReadOnly, QStringLiteral("Field '%1' cannot be modified").arg(field.m_name));
    if (field.onValidate && m_eventsBlocked == 0)
        field.onValidate(field, value);
    m_buffer[field.m_index] = value;
    m_modified = true;
    if (field.onChange && m_eventsBlocked == 0)
        field.onChange(field);
    // Calculated values follow the data they are made of.
    if (onCalcFields && m_dataFieldCount < int(m_fields.size()))
        calcFields(m_buffer);
    if (m_controlsDisabled == 0)
        emit fieldChanged(&field);
}

void Dataset::calcFields(QVariantList& values)
{
    if (values.size() < int(m_fields.size()))
        values.resize(m_fields.size());
    for (int i = m_dataFieldCount; i < int(m_fields.size()); ++i)
        values[i] = QVariant();
    if (!onCalcFields || m_dataFieldCount == int(m_fields.size()) || m_eventsBlocked > 0)
        return;
    // The handler reads and writes "the current row": point the buffer at these values.
    const bool own = &values == &m_buffer;
    QVariantList saved;
    if (!own) {
        saved = m_buffer;
        m_buffer = values;
    }
    m_inCalc = true;
    try {
        onCalcFields(*this);
    } catch (...) {
        m_inCalc = false;
        if (!own) {
            values = m_buffer;
            m_buffer = saved;
        }
        throw;
    }
    m_inCalc = false;
    if (!own) {
        values = m_buffer;
        m_buffer = saved;
    }
}

void Dataset::loadRow(int n, const QVariantList& row)
{
    m_current = n;
    m_original = row;
    m_buffer = row.mid(0, m_dataFieldCount);
    while (m_buffer.size() < m_dataFieldCount)
        m_buffer << QVariant();
    calcFields(m_buffer);
}

void Dataset::clearCurrent()
{
    m_current = -1;
    m_original.clear();
    m_buffer.clear();
    for (int i = 0; i < int(m_fields.size()); ++i)
        m_buffer << QVariant();
}

void Dataset::open()
{
    if (isActive())
        return;
    const QList<FieldDef> defs = doDescribe();
    // Keep Field objects by name, so that links made while the dataset was closed stay valid.
    std::vector<std::unique_ptr<Field>> oldData;
    std::vector<std::unique_ptr<Field>> calculated;
    for (auto& f : m_fields)
        (f->m_kind == Field::Kind::Data ? oldData : calculated).push_back(std::move(f));
    m_fields.clear();
    for (const FieldDef& def : defs) {
        std::unique_ptr<Field> f;
        for (auto& old : oldData) {
            if (old && old->m_name.compare(def.name, Qt::CaseInsensitive) == 0) {
                f = std::move(old);
                break;
            }
        }
        if (!f) {
            f = std::make_unique<Field>();
            f->m_dataset = this;
        }
        f->m_name = def.name;
        f->m_type = def.type;
        f->m_size = def.size;
        f->m_kind = Field::Kind::Data;
        m_fields.push_back(std::move(f));
    }
    m_dataFieldCount = int(m_fields.size());
    for (auto& c : calculated)
        m_fields.push_back(std::move(c));
    for (int i = 0; i < int(m_fields.size()); ++i)
        m_fields[i]->m_index = i;

    doOpen();
    m_rowCount = -1;
    m_modified = false;
    m_state = State::Browse;
    try {
        const QVariantList row = doReadRow(0);
        if (row.isEmpty()) {
            clearCurrent();
            m_eof = m_bof = true;
        } else {
            loadRow(0, row);
            m_bof = true;
            m_eof = false;
        }
    } catch (...) {
        m_state = State::Inactive;
        doClose();
        throw;
    }
    notifyState();
    notifyReset();
    fire(afterOpen);
    scrolled();
}

void Dataset::close()
{
    if (!isActive())
        return;
    if (isEditing())
        cancel();
    fire(beforeClose);
    doClose();
    m_state = State::Inactive;
    m_rowCount = -1;
    clearCurrent();
    m_eof = m_bof = true;
    notifyState();
    notifyReset();
}

void Dataset::first()
{
    checkBrowse();
    const QVariantList row = doReadRow(0);
    if (row.isEmpty()) {
        clearCurrent();
        m_eof = m_bof = true;
    } else {
        loadRow(0, row);
        m_bof = true;
        m_eof = false;
    }
    scrolled();
}

void Dataset::last()
{
    checkBrowse();
    const int count = recordCount();
    QVariantList row = count > 0 ? doReadRow(count - 1) : QVariantList();
    if (row.isEmpty()) {
        clearCurrent();
        m_eof = m_bof = true;
    } else {
        loadRow(count - 1, row);
        m_eof = true;
        m_bof = false;
    }
    scrolled();
}

void Dataset::next()
{
    checkBrowse();
    if (m_current < 0) {
        m_eof = true;
        return;
    }
    const QVariantList row = doReadRow(m_current + 1);
    if (row.isEmpty()) {
        m_eof = true;
        m_bof = false;
        return;
    }
    loadRow(m_current + 1, row);
    m_eof = m_bof = false;
    scrolled();
}

void Dataset::prior()
{
    checkBrowse();
    if (m_current <= 0) {
        m_bof = true;
        return;
    }
    const QVariantList row = doReadRow(m_current - 1);
    if (row.isEmpty()) {
        m_bof = true;
        return;
    }
    loadRow(m_current - 1, row);
    m_eof = m_bof = false;
    scrolled();
}

bool Dataset::moveBy(int distance)
{
    checkBrowse();
    if (distance == 0 || m_current < 0)
        return distance == 0;
    const int target = m_current + distance;
    if (target < 0) {
        first();
        m_bof = true;
        return false;
    }
    if (!moveTo(target)) {
        last();
        return false;
    }
    return true;
}

bool Dataset::isEmpty()
{
    if (!isActive())
        return true;
    if (m_current >= 0 || m_state == State::Insert)
        return false;
    return doReadRow(0).isEmpty();
}

int Dataset::recordCount()
{
    if (!isActive())
        return 0;
    if (m_rowCount < 0)
        m_rowCount = doRowCount();
    return m_rowCount;
}

int Dataset::recNo()
{
    if (!isActive())
        return -1;
    return m_current;
}

bool Dataset::moveTo(int n)
{
    checkBrowse();
    if (n < 0)
        return false;
    if (n == m_current)
        return true;
    const QVariantList row = doReadRow(n);
    if (row.isEmpty())
        return false;
    loadRow(n, row);
    m_eof = m_bof = false;
    scrolled();
    return true;
}

QVariantList Dataset::row(int n)
{
    checkActive();
    if (n == m_current && !isEditing() && !m_buffer.isEmpty())
        return m_buffer;
    QVariantList values = doReadRow(n);
    if (values.isEmpty())
        return values;
    values = values.mid(0, m_dataFieldCount);
    calcFields(values);
    return values;
}

bool Dataset::canModify() const { return isActive() && !m_readOnly && doCanModify(); }

void Dataset::append()
{
    checkBrowse();
    if (!canModify())
        throw EngineError(ReadOnly, QStringLiteral("Cannot modify a read-only dataset"));
    fire(beforeInsert);
    const QVariantList savedOriginal = m_original;
    const QVariantList savedBuffer = m_buffer;
    m_buffer.clear();
    for (int i = 0; i < int(m_fields.size()); ++i)
        m_buffer << QVariant();
    m_original.clear();
    m_state = State::Insert;
    try {
        fire(onNewRecord);
    } catch (...) {
        m_state = State::Browse;
        m_original = savedOriginal;
        m_buffer = savedBuffer;
        throw;
    }
    if (onCalcFields)
        calcFields(m_buffer);
    m_modified = false; // defaults alone do not make the row modified
    notifyState();
    notifyRow();
    fire(afterInsert);
}

void Dataset::insert() { append(); }

void Dataset::edit()
{
    checkActive();
    if (isEditing())
        return;
    if (m_current < 0 && isEmpty()) {
        append(); // editing an empty dataset starts a new row
        return;
    }
    if (!canModify())
        throw EngineError(ReadOnly, QStringLiteral("Cannot modify a read-only dataset"));
    fire(beforeEdit);
    const QVariantList fresh = doBeginEdit(m_original);
    const bool changed = fresh != m_original;
    try {
        loadRow(m_current, fresh);
    } catch (...) {
        doEndEdit();
        throw;
    }
    m_state = State::Edit;
    m_modified = false;
    notifyState();
    if (changed)
        notifyRow();
    fire(afterEdit);
}

void Dataset::post()
{
    checkEditing();
    fire(beforePost);
    const bool inserting = m_state == State::Insert;
    const QVariantList values = m_buffer.mid(0, m_dataFieldCount);
    const QVariantList stored = doStore(inserting, values, m_original);
    doEndEdit();
    m_state = State::Browse;
    m_modified = false;
    const int previous = m_current;
    doInvalidate();
    m_rowCount = -1;
    // A stored row outside the range or filter leaves the cursor near where it was.
    const int pos = doFindRow(stored);
    landNear(pos >= 0 ? pos : qMax(0, previous));
    notifyState();
    notifyReset();
    notifyRow();
    fire(afterPost);
}

void Dataset::cancel()
{
    if (!isEditing())
        return;
    fire(beforeCancel);
    doEndEdit();
    m_state = State::Browse;
    m_modified = false;
    if (m_current >= 0) {
        const QVariantList row = doReadRow(m_current);
        if (row.isEmpty())
            clearCurrent();
        else
            loadRow(m_current, row);
    } else {
        clearCurrent();
    }
    notifyState();
    notifyRow();
    fire(afterCancel);
}

void Dataset::remove()
{
    checkActive();
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_current < 0)
        throw EngineError(
            RecordNotFound, QStringLiteral("Cannot perform this operation on an empty dataset"));
    if (!canModify())
        throw EngineError(ReadOnly, QStringLiteral("Cannot modify a read-only dataset"));
    fire(beforeDelete);
    const bool wasEditing = m_state == State::Edit;
    doDelete(m_original);
    if (wasEditing)
        doEndEdit();
    m_state = State::Browse;
    m_modified = false;
    const int previous = m_current;
    doInvalidate();
    m_rowCount = -1;
    QVariantList row = doReadRow(previous);
    int pos = previous;
    if (row.isEmpty() && previous > 0) {
        pos = previous - 1;
        row = doReadRow(pos);
    }
    if (row.isEmpty()) {
        clearCurrent();
        m_eof = m_bof = true;
    } else {
        loadRow(pos, row);
        m_eof = m_bof = false;
    }
    if (wasEditing)
        notifyState();
    notifyReset();
    notifyRow();
    fire(afterDelete);
}

QVariantList Dataset::doBeginEdit(const QVariantList& original) { return original; }

void Dataset::doEndEdit() { }

void Dataset::landNear(int pos)
{
    QVariantList row = doReadRow(pos);
    if (row.isEmpty() && pos > 0) {
        pos = recordCount() - 1;
        row = pos >= 0 ? doReadRow(pos) : QVariantList();
    }
    if (row.isEmpty()) {
        clearCurrent();
        m_eof = m_bof = true;
    } else {
        loadRow(pos, row);
        m_eof = m_bof = false;
    }
}

void Dataset::resetRows(const QVariantList* keep)
{
    const int previous = m_current;
    doInvalidate();
    m_rowCount = -1;
    const int pos = keep && !keep->isEmpty() ? doFindRow(*keep) : -1;
    landNear(pos >= 0 ? pos : qMax(0, previous));
    notifyReset();
    notifyRow();
}

bool Dataset::setCurrent(int n)
{
    const QVariantList row = doReadRow(n);
    if (row.isEmpty())
        return false;
    loadRow(n, row);
    m_eof = m_bof = false;
    scrolled();
    return true;
}

void Dataset::resetToFirst()
{
    doInvalidate();
    m_rowCount = -1;
    const QVariantList row = doReadRow(0);
    if (row.isEmpty()) {
        clearCurrent();
        m_eof = m_bof = true;
    } else {
        loadRow(0, row);
        m_bof = true;
        m_eof = false;
    }
    notifyReset();
    scrolled();
}

void Dataset::disableControls() { ++m_controlsDisabled; }

void Dataset::enableControls()
{
    if (m_controlsDisabled == 0)
        return;
    if (--m_controlsDisabled == 0) {
        emit stateChanged(m_state);
        emit rowsReset();
        emit currentRowChanged();
    }
}

Dataset::EventBlocker::EventBlocker(Dataset& ds)
    : m_ds(ds)
{
    ++m_ds.m_eventsBlocked;
}

Dataset::EventBlocker::~EventBlocker() { --m_ds.m_eventsBlocked; }

} // namespace db
