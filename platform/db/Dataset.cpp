/*
 * Keeps a cursor over rows that subclasses supply, together with the edit state, field values and
 * notifications around it. Public calls such as next(), edit() and post() check the state, ask the
 * do...() hooks for rows or storage, and put the result in place through loadRow() or land().
 * m_original holds the current row as the hook returned it and m_buffer the field values shown and
 * edited, data fields first and calculated ones after. Moving the cursor posts a pending edit
 * first, while close() cancels it. Signals and event handlers can each be held back by a nesting
 * counter.
 */
#include "platform/db/Dataset.h"

#include "platform/db/EngineError.h"
#include "platform/db/FieldValue.h"

#include <QDate>
#include <cmath>

namespace db {

Dataset::Dataset(QObject* parent)
    : QObject(parent)
{
}

Dataset::~Dataset() = default;

// Handlers stay silent while at least one EventBlocker lives; signals are governed separately by
// m_controlsDisabled.
void Dataset::fire(const Event<Dataset&>& event)
{
    if (m_eventsBlocked == 0)
        event(*this);
}

// A signal held back here is not remembered; enableControls() makes up for it by emitting all
// three kinds.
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

// Tells listeners at once, so it suits changes where the row is already in place. open(), post()
// and cancel() assign m_state directly and notify after the row has been loaded.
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

// Run before the cursor moves. If post() throws, the move does not happen and the row stays in
// editing with its values.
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
    // The lookup stores indexes, and inserting a field shifts those behind it.
    m_fieldLookup.clear();
    // Data fields must fill indexes 0 to m_dataFieldCount - 1, as buffers are cut and cleared at
    // that border. With three data and two calculated fields, the new one gets index 3 and the
    // calculated ones move from 3 and 4 to 4 and 5.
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
    // The check ignores case and covers data fields too, but only those known so far, such as from
    // an earlier open().
    if (findField(name))
        throw EngineError(GeneralError, QStringLiteral("Field %1 already exists").arg(name));
    auto f = std::make_unique<Field>();
    f->m_dataset = this;
    f->m_name = name;
    f->m_type = type;
    f->m_size = size;
    f->m_kind = Field::Kind::Calculated;
    f->m_index = int(m_fields.size());
    m_fieldLookup.clear();
    m_fields.push_back(std::move(f));
    return *m_fields.back();
}

Field* Dataset::findField(const QString& name)
{
    // Names are asked for again and again, spelled the same way: remember each spelling.
    const auto known = m_fieldLookup.constFind(name);
    // Holds indexes, not pointers, so code that changes m_fields must clear the lookup. Names that
    // were not found are not remembered and are searched for again.
    if (known != m_fieldLookup.constEnd())
        return *known < int(m_fields.size()) ? m_fields[*known].get() : nullptr;
    for (int i = 0; i < int(m_fields.size()); ++i) {
        if (m_fields[i]->m_name.compare(name, Qt::CaseInsensitive) == 0) {
            m_fieldLookup.insert(name, i);
            return m_fields[i].get();
        }
    }
    return nullptr;
}

Field& Dataset::field(const QString& name)
{
    if (Field* f = findField(name))
        return *f;
    throw EngineError(FieldNotFound, QStringLiteral("Field '%1' not found").arg(name));
}

// An index outside the buffer reads as null rather than failing.
QVariant Dataset::bufferValue(int index) const
{
    if (index < 0 || index >= m_buffer.size())
        return QVariant();
    return m_buffer.at(index);
}

void Dataset::setBufferValue(Field& field, QVariant value)
{
    // Calculated fields can be written only while calcFields() runs the handler; such a write
    // needs no edit mode and does not mark the row modified.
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
    // Runs before the value is stored, so a handler that throws leaves the old value in place.
    // onChange runs afterwards and already sees the new one.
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

// Fills the calculated part of `values`, which may be the current buffer or any other row, such as
// one read by row(). The list is first grown to one value per field.
void Dataset::calcFields(QVariantList& values)
{
    if (values.size() < int(m_fields.size()))
        values.resize(m_fields.size());
    // Cleared first, so that a field the handler skips is null instead of keeping an earlier
    // result. With events blocked or no handler set, they stay null.
    for (int i = m_dataFieldCount; i < int(m_fields.size()); ++i)
        values[i] = QVariant();
    if (!onCalcFields || m_dataFieldCount == int(m_fields.size()) || m_eventsBlocked > 0)
        return;
    // The handler reads and writes "the current row": point the buffer at these values.
    const bool own = &values == &m_buffer;
    QVariantList saved;
    if (!own) {
        saved = m_buffer;
        // The handler reaches values through Field objects, which look in m_buffer. The current
        // row is therefore swapped out for the call and put back afterwards, also when the handler
        // throws.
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
    // Kept whole, including values a subclass may append behind the data fields, because the hooks
    // get this row back to find, store or delete it.
    m_original = row;
    // Takes just the data fields; a short row is padded with nulls, so each data field has a value
    // before calcFields() adds the rest.
    m_buffer = row.mid(0, m_dataFieldCount);
    while (m_buffer.size() < m_dataFieldCount)
        m_buffer << QVariant();
    calcFields(m_buffer);
}

// "No row" is position -1 with an empty m_original. The buffer still gets one null per field, so
// that fields can be read.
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
    m_fieldLookup.clear();
    // Keep Field objects by name, so that links made while the dataset was closed stay valid.
    std::vector<std::unique_ptr<Field>> oldData;
    std::vector<std::unique_ptr<Field>> calculated;
    // A Field is reused when its name matches apart from case, and keeps its handlers and
    // read-only flag. Old data fields without a match are destroyed when open() ends, so pointers
    // to those do not stay valid.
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

    // If this throws, the state is still Inactive. After it succeeds, a failure while reading the
    // first row is undone with doClose().
    doOpen();
    m_rowCount = -1;
    m_modified = false;
    // Set before the first row is loaded, so that an onCalcFields handler already finds the
    // dataset active.
    m_state = State::Browse;
    try {
        land(doFirst());
        // land() clears both end flags for a row it finds, so the start has to be marked
        // afterwards.
        m_bof = true;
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
    // Unposted changes are discarded here; a caller that wants them must post() before closing.
    if (isEditing())
        cancel();
    // Fired while the dataset is still active, so the handler can read the last current row.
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
    land(doFirst());
    m_bof = true;
    scrolled();
}

void Dataset::last()
{
    checkBrowse();
    land(doLast());
    // On an empty dataset the cursor is at both ends; otherwise last() marks only the end.
    m_bof = m_original.isEmpty();
    m_eof = true;
    scrolled();
}

// Stepping past the end keeps the last row current and just sets m_eof. With three rows, next() on
// the third leaves it loaded, fires no afterScroll and turns m_eof on, so a loop testing for the
// end after each next() visits all three.
void Dataset::next()
{
    checkBrowse();
    if (m_current == -1) {
        m_eof = true;
        return;
    }
    // Passes the row as well as its position, since the position may be UnknownPosition.
    const Landing next = doStep(m_original, m_current, true);
    if (next.row.isEmpty()) {
        m_eof = true;
        m_bof = false;
        return;
    }
    loadRow(next.position, next.row);
    m_eof = m_bof = false;
    scrolled();
}

void Dataset::prior()
{
    checkBrowse();
    // Position 0 is known to be the first row, so nothing is read.
    if (m_current == -1 || m_current == 0) {
        m_bof = true;
        return;
    }
    const Landing prior = doStep(m_original, m_current, false);
    if (prior.row.isEmpty()) {
        m_bof = true;
        return;
    }
    loadRow(prior.position, prior.row);
    m_eof = m_bof = false;
    scrolled();
}

// True if the cursor moved the whole distance. With ten rows and the cursor at position 7,
// moveBy(5) aims at 12, lands on the last row, 9, and returns false; moveBy(-9) aims at -2 and
// lands on the first.
bool Dataset::moveBy(int distance)
{
    checkBrowse();
    if (distance == 0 || m_current == -1)
        return distance == 0;
    // One step needs no position: the neighbour is found by its key.
    if (distance == 1 || distance == -1) {
        const bool forward = distance > 0;
        forward ? next() : prior();
        return forward ? !m_eof : !m_bof;
    }
    const int target = recNo() + distance;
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
    if (m_current != -1 || m_state == State::Insert)
        return false;
    // Having no current row does not prove there are none, so the rows themselves are asked.
    return doFirst().row.isEmpty();
}

// Counting can be costly, so the result is kept in m_rowCount, where -1 means unknown. Code that
// may change the set of rows must set it back to -1, as post(), remove() and the resets do.
int Dataset::recordCount()
{
    if (!isActive())
        return 0;
    if (m_rowCount < 0)
        m_rowCount = doRowCount();
    return m_rowCount;
}

int Dataset::estimatedRecordCount(bool* exact)
{
    *exact = true;
    if (!isActive())
        return 0;
    if (m_rowCount >= 0)
        return m_rowCount;
    const int n = doEstimateRowCount(exact);
    // An estimate is not cached, or recordCount() would later return it as the true count.
    if (*exact)
        m_rowCount = n;
    return n;
}

bool Dataset::isRecordCountKnown()
{
    return !isActive() || m_rowCount >= 0 || doRowCountKnown();
}

int Dataset::doEstimateRowCount(bool* exact)
{
    *exact = true;
    return doRowCount();
}

int Dataset::recNo()
{
    if (!isActive())
        return -1;
    // The cursor can hold a row without knowing its number, which is worked out when first asked
    // for and then kept. If the row is not found, -1 is returned but UnknownPosition stays, so the
    // next call tries again.
    if (m_current == UnknownPosition) {
        // While inserting, the position is the one of the row the insert began on.
        const QVariantList& row = m_state == State::Insert ? m_beforeInsert : m_original;
        const int position = row.isEmpty() ? -1 : doPositionOf(row);
        m_current = position >= 0 ? position : UnknownPosition;
        // Shares the number with post() and cancel(), which return to the place where the insert
        // began.
        if (m_state == State::Insert && m_current >= 0)
            m_beforeInsertPosition = m_current;
        return position;
    }
    return m_current;
}

// A position past the end returns false and leaves the cursor alone, but a pending edit has been
// posted by then. Moving to the present position succeeds without any signal.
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

// Reads a row without moving the cursor. The buffer serves as a shortcut for the current row
// except during editing, when it may hold unposted values.
QVariantList Dataset::row(int n)
{
    checkActive();
    if (n >= 0 && n == m_current && !isEditing() && !m_buffer.isEmpty())
        return m_buffer;
    QVariantList values = doReadRow(n);
    if (values.isEmpty())
        return values;
    values = values.mid(0, m_dataFieldCount);
    calcFields(values);
    return values;
}

int Dataset::positionOf(const QString& field, const QVariant& value)
{
    checkActive();
    const Field* f = findField(field);
    // Calculated fields are not part of the rows the hooks supply, and null is never matched, so
    // neither can be searched for.
    if (!f || f->kind() != Field::Kind::Data || value.isNull())
        return -1;
    return doPositionOfValue(f->index(), value);
}

QVariantList Dataset::rowWith(const QString& field, const QVariant& value)
{
    checkActive();
    const Field* f = findField(field);
    if (!f || f->kind() != Field::Kind::Data || value.isNull())
        return {};
    QVariantList values = doRowWithValue(f->index(), value);
    if (values.isEmpty())
        return values;
    values = values.mid(0, m_dataFieldCount);
    calcFields(values);
    return values;
}

// The result has one entry per asked value, in the same order, and an empty list where nothing
// matched. For 5, null, 9 the hook is asked for 5 and 9, `at` holds 0 and 2, and the entry at 1
// stays empty.
QList<QVariantList> Dataset::rowsWith(const QString& field, const QVariantList& values)
{
    checkActive();
    QList<QVariantList> found(values.size());
    const Field* f = findField(field);
    if (!f || f->kind() != Field::Kind::Data)
        return found;
    QVariantList asked;
    QList<int> at;
    for (int i = 0; i < values.size(); ++i) {
        if (!values[i].isNull()) {
            asked << values[i];
            at << i;
        }
    }
    if (asked.isEmpty())
        return found;
    QList<QVariantList> rows = doRowsWithValues(f->index(), asked);
    for (int i = 0; i < at.size() && i < rows.size(); ++i) {
        QVariantList& row = rows[i];
        if (row.isEmpty())
            continue;
        row = row.mid(0, m_dataFieldCount);
        calcFields(row);
        found[at[i]] = std::move(row);
    }
    return found;
}

// Default that looks values up one by one. An override must keep the order and return an empty row
// for a miss, because rowsWith() pairs results with values by place.
QList<QVariantList> Dataset::doRowsWithValues(int index, const QVariantList& values)
{
    QList<QVariantList> rows;
    rows.reserve(values.size());
    for (const QVariant& v : values)
        rows << doRowWithValue(index, v);
    return rows;
}

QVariantList Dataset::doRowWithValue(int index, const QVariant& value)
{
    const int n = doPositionOfValue(index, value);
    return n < 0 ? QVariantList() : doReadRow(n);
}

// Default that reads rows from the start until one matches or an empty row marks the end. Values
// are compared as text with case respected, so the number 5 matches "5".
int Dataset::doPositionOfValue(int index, const QVariant& value)
{
    const QString wanted = value.toString();
    for (int n = 0;; ++n) {
        const QVariantList values = doReadRow(n);
        if (values.isEmpty())
            return -1;
        const QVariant& v = values.at(index);
        if (!v.isNull() && v.toString() == wanted)
            return n;
    }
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
    // Remembers the row the insert began on, which cancel() returns to and post() uses as a
    // fallback place.
    m_beforeInsert = m_original;
    m_beforeInsertPosition = m_current;
    m_buffer.clear();
    for (int i = 0; i < int(m_fields.size()); ++i)
        m_buffer << QVariant();
    // An insert has no stored row behind it, so doStore() receives an empty original.
    m_original.clear();
    // Set before onNewRecord, because its handler fills in defaults and setting a data field
    // requires an editing state.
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

// The new row is given no place here; post() asks doLandNear() where it ended up.
void Dataset::insert() { append(); }

void Dataset::edit()
{
    checkActive();
    if (isEditing())
        return;
    if (m_current == -1 && isEmpty()) {
        append(); // editing an empty dataset starts a new row
        return;
    }
    if (!canModify())
        throw EngineError(ReadOnly, QStringLiteral("Cannot modify a read-only dataset"));
    fire(beforeEdit);
    // The hook may return a newer version of the row than the one shown. Editing starts from that
    // version, and listeners are told of a row change only if it differs.
    const QVariantList fresh = doBeginEdit(m_original);
    const bool changed = fresh != m_original;
    try {
        loadRow(m_current, fresh);
    } catch (...) {
        // Gives back what doBeginEdit() took, because the edit never started.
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
    // If beforePost or the store throws, state and buffer are untouched and the user can correct
    // the values and post again. Calculated values are not passed on.
    const QVariantList stored = doStore(inserting, values, m_original);
    doEndEdit();
    m_state = State::Browse;
    m_modified = false;
    // A stored row outside the range or filter leaves the cursor near where it was.
    const QVariantList was = inserting ? m_beforeInsert : m_original;
    const int position = inserting ? m_beforeInsertPosition : m_current;
    m_beforeInsert.clear();
    // Dropped before landing, so that the row is searched for among the rows as they are after the
    // store.
    doInvalidate();
    m_rowCount = -1;
    land(doLandNear(&stored, was, position));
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
    const bool inserting = m_state == State::Insert;
    m_state = State::Browse;
    m_modified = false;
    // Back to the row as it was read when the edit began, or to the row the insert began on.
    const QVariantList was = inserting ? m_beforeInsert : m_original;
    const int position = inserting ? m_beforeInsertPosition : m_current;
    m_beforeInsert.clear();
    // An empty answer means the old row is no longer there, and the cursor then lands near its
    // place. An insert begun without a current row has nothing to return to and ends with no row.
    const QVariantList row = was.isEmpty() ? was : doRowAfterCancel(was);
    if (!row.isEmpty())
        loadRow(position, row);
    else if (was.isEmpty())
        clearCurrent();
    else
        land(doLandNear(nullptr, was, position));
    notifyState();
    notifyRow();
    fire(afterCancel);
}

void Dataset::remove()
{
    checkActive();
    // A new row was never stored, so removing it is just a cancel.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_current == -1)
        throw EngineError(
            RecordNotFound, QStringLiteral("Cannot perform this operation on an empty dataset"));
    if (!canModify())
        throw EngineError(ReadOnly, QStringLiteral("Cannot modify a read-only dataset"));
    fire(beforeDelete);
    const bool wasEditing = m_state == State::Edit;
    const QVariantList was = m_original;
    // Runs before the edit is ended, so a failed delete leaves the dataset in the state it had.
    doDelete(was);
    if (wasEditing)
        doEndEdit();
    m_state = State::Browse;
    m_modified = false;
    doInvalidate();
    m_rowCount = -1;
    // The deleted row's position now belongs to the row after it: after deleting position 4, the
    // default doLandNear() shows the former position 5.
    land(doLandNear(nullptr, was, m_current));
    if (wasEditing)
        notifyState();
    notifyReset();
    notifyRow();
    fire(afterDelete);
}

QVariantList Dataset::doBeginEdit(const QVariantList& original) { return original; }

void Dataset::doEndEdit() { }

// These defaults work by row number through doReadRow(), where an empty row means there is none. A
// subclass can override them to find rows by key.
Dataset::Landing Dataset::doFirst() { return Landing { doReadRow(0), 0 }; }

Dataset::Landing Dataset::doLast()
{
    const int count = recordCount();
    return count > 0 ? Landing { doReadRow(count - 1), count - 1 } : Landing {};
}

Dataset::Landing Dataset::doStep(const QVariantList& current, int position, bool forward)
{
    // Falls back to searching for the row when its number is unknown; if it is not found, the step
    // ends as at an edge.
    if (position < 0)
        position = doPositionOf(current);
    if (position < 0)
        return {};
    const int n = position + (forward ? 1 : -1);
    return n < 0 ? Landing {} : Landing { doReadRow(n), n };
}

// Tries the row to keep, then the old position, then the place of the old row, then 0. If that
// lies past the end, the last row is taken: after deleting position 4 of five rows, position 4 is
// empty, the new count is 4, and the cursor goes to 3.
Dataset::Landing Dataset::doLandNear(
    const QVariantList* keep, const QVariantList& was, int position)
{
    int pos = keep && !keep->isEmpty() ? doPositionOf(*keep) : -1;
    if (pos < 0)
        pos = position >= 0 ? position : (was.isEmpty() ? 0 : qMax(0, doPositionOf(was)));
    QVariantList row = doReadRow(pos);
    if (row.isEmpty() && pos > 0) {
        pos = recordCount() - 1;
        row = pos >= 0 ? doReadRow(pos) : QVariantList();
    }
    return Landing { row, pos };
}

// Sends no signals; the callers notify once their state is complete. Both end flags are set
// together only when there is no row.
void Dataset::land(const Landing& landing)
{
    if (landing.row.isEmpty()) {
        clearCurrent();
        m_eof = m_bof = true;
    } else {
        loadRow(landing.position, landing.row);
        m_eof = m_bof = false;
    }
}

// Reads the rows anew but stays on or near the current one; `keep` names a row to prefer and may
// be null. Unlike resetToFirst(), it does not fire afterScroll.
void Dataset::resetRows(const QVariantList* keep)
{
    const QVariantList was = m_original;
    doInvalidate();
    m_rowCount = -1;
    land(doLandNear(keep, was, m_current));
    notifyReset();
    notifyRow();
}

// For a row a subclass has found itself: an empty landing leaves the cursor where it was and
// returns false.
bool Dataset::landOn(const Landing& landing)
{
    if (landing.row.isEmpty())
        return false;
    loadRow(landing.position, landing.row);
    m_eof = m_bof = false;
    scrolled();
    return true;
}

void Dataset::resetToFirst()
{
    doInvalidate();
    m_rowCount = -1;
    land(doFirst());
    m_bof = true;
    notifyReset();
    scrolled();
}

void Dataset::disableControls() { ++m_controlsDisabled; }

void Dataset::enableControls()
{
    // A surplus call is ignored, so the counter cannot go negative and later signals are not lost.
    if (m_controlsDisabled == 0)
        return;
    if (--m_controlsDisabled == 0) {
        // Whatever was held back is not known, so all three are sent, changed or not: the state
        // first, then the rows, then the current row.
        emit stateChanged(m_state);
        emit rowsReset();
        emit currentRowChanged();
    }
}

Dataset::EventBlocker::EventBlocker(Dataset& ds)
    : m_ds(ds)
{
    // A counter, so blockers can nest. It silences onValidate, onChange and onCalcFields as well,
    // so rows loaded meanwhile have null calculated values.
    ++m_ds.m_eventsBlocked;
}

Dataset::EventBlocker::~EventBlocker() { --m_ds.m_eventsBlocked; }

} // namespace db
