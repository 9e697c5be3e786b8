#pragma once

#include "platform/db/Currency.h"
#include "platform/db/Event.h"
#include "platform/db/TableDef.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace db {

class Dataset;

/** One column of a dataset, as seen through the current row. An empty (null) value reads as
 *  0, false, an invalid date or the empty string. Writes need the dataset in Edit or Insert
 *  (calculated fields are written only inside onCalcFields). */
class Field {
public:
    enum class Kind { Data, Calculated };

    const QString& name() const { return m_name; }
    FieldType type() const { return m_type; }
    int size() const { return m_size; }
    Kind kind() const { return m_kind; }
    int index() const { return m_index; }
    Dataset& dataset() const { return *m_dataset; }
    /** A label for grids and messages; the field name unless set. */
    QString displayLabel() const { return m_displayLabel.isEmpty() ? m_name : m_displayLabel; }
    void setDisplayLabel(const QString& label) { m_displayLabel = label; }
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

    QVariant value() const; // null QVariant when empty
    bool isNull() const;
    int asInteger() const;
    qint64 asLargeInt() const;
    double asFloat() const;
    Currency asCurrency() const;
    QString asString() const; // numbers in plain C-locale text, dates ISO
    QDate asDate() const;
    bool asBoolean() const;

    void setValue(
        const QVariant& value); // converted to the field's type; EngineError when it can't be
    void setAsInteger(int v);
    void setAsFloat(double v);
    void setAsCurrency(Currency v);
    void setAsString(const QString& v); // longer than size(): EngineError(ValueTooLong)
    void setAsDate(const QDate& v);
    void setAsBoolean(bool v);
    void clear(); // make it empty (null)

    /** Runs before a new value is accepted (a listener throws to refuse it). */
    Event<Field&, const QVariant&> onValidate;
    /** Runs after the value changed. */
    Event<Field&> onChange;

private:
    friend class Dataset;
    Dataset* m_dataset = nullptr;
    QString m_name;
    QString m_displayLabel;
    FieldType m_type = FieldType::Integer;
    int m_size = 0;
    int m_index = -1;
    Kind m_kind = Kind::Data;
    bool m_readOnly = false;
};

/** What table cursors and queries share: a current row over an ordered set of rows, states,
 *  typed field access, editing, calculated fields and events.
 *
 *  Navigation never needs every row in memory: rows are read in windows as the cursor moves
 *  (row(n) and moveTo(n) give random access for grids).
 *
 *  Events take any number of listeners, run in the order added (a base screen and its subclass
 *  both listen); a listener throws to abandon the operation (beforePost, beforeDelete,
 *  beforeEdit, beforeInsert) and the dataset is then left as it was before the call. */
class Dataset : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };

    ~Dataset() override;

    void open();
    void close();
    bool isActive() const { return m_state != State::Inactive; }
    void setActive(bool active) { active ? open() : close(); }
    State state() const { return m_state; }
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }
    /** True once a field was changed since edit/insert/append began. */
    bool isModified() const { return m_modified; }

    // Navigation (Browse state; moving while editing posts first, as the engine does).
    void first();
    void last();
    void next(); // past the last row sets eof()
    void prior(); // before the first row sets bof()
    bool moveBy(int distance);
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    bool isEmpty();
    int recordCount(); // rows in the current range and filter
    /** 0-based position of the current row in the current order, -1 when empty. */
    int recNo();
    /** Makes row n (0-based, in the current order) current; false when out of range. */
    bool moveTo(int n);
    /** The values of row n (0-based) without moving; calculated fields included. */
    QVariantList row(int n);

    // Fields
    const std::vector<std::unique_ptr<Field>>& fields() const { return m_fields; }
    Field& field(const QString& name); // case-insensitive; EngineError(FieldNotFound) when absent
    Field* findField(const QString& name); // case-insensitive; null when absent
    Field& operator[](const QString& name) { return field(name); }
    /** Adds a calculated field, filled by onCalcFields for each row read. Before open(). */
    Field& addCalculatedField(const QString& name, FieldType type, int size = 0);

    int asInteger(const QString& f) { return field(f).asInteger(); }
    double asFloat(const QString& f) { return field(f).asFloat(); }
    Currency asCurrency(const QString& f) { return field(f).asCurrency(); }
    QString asString(const QString& f) { return field(f).asString(); }
    QDate asDate(const QString& f) { return field(f).asDate(); }
    bool asBoolean(const QString& f) { return field(f).asBoolean(); }
    bool isNull(const QString& f) { return field(f).isNull(); }

    // Editing
    virtual void append(); // a new row, stored at its place in the order on post()
    virtual void insert(); // same as append for keyed tables
    virtual void edit(); // tables: takes the record lock (retries per session)
    virtual void post();
    virtual void cancel();
    virtual void remove(); // deletes the current row
    bool canModify() const;
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly; }

    // Events
    Event<Dataset&> afterOpen;
    Event<Dataset&> beforeClose;
    Event<Dataset&> beforeInsert;
    Event<Dataset&> onNewRecord; // defaults for a new row
    Event<Dataset&> afterInsert;
    Event<Dataset&> beforeEdit;
    Event<Dataset&> afterEdit;
    Event<Dataset&> beforePost; // row checks; throw to refuse
    Event<Dataset&> afterPost;
    Event<Dataset&> beforeCancel;
    Event<Dataset&> afterCancel;
    Event<Dataset&> beforeDelete; // integrity checks; throw to refuse
    Event<Dataset&> afterDelete;
    Event<Dataset&> afterScroll;
    Event<Dataset&> onCalcFields;

    /** Suspends the notifications to linked controls and grids (not the events) until the
     *  matching enableControls(); bulk work runs between the two. Nested calls count. */
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_controlsDisabled > 0; }
    /** Suspends the events above while it lives, for bulk work that must skip them. */
    class EventBlocker {
    public:
        explicit EventBlocker(Dataset& ds);
        ~EventBlocker();

    private:
        Dataset& m_ds;
    };

signals:
    void stateChanged(db::Dataset::State state);
    /** The current row moved (or was re-read). */
    void currentRowChanged();
    /** A field of the current row changed (null field: the whole row). */
    void fieldChanged(db::Field* field);
    /** The set of rows changed as a whole: open, close, refresh, range, filter, order,
     *  post or delete. Row numbers are to be read again. */
    void rowsReset();

protected:
    explicit Dataset(QObject* parent = nullptr);

    // ---- what Table and Query supply ----
    // A "row" below is what doReadRow gives: the data fields' values in field order, in the
    // fields' own types, possibly followed by hidden values the subclass needs to find the row
    // again (a row id). Only the first data-field-count values are shown.
    /** Describes the columns; called by open() before doOpen(). */
    virtual QList<FieldDef> doDescribe() = 0;
    virtual void doOpen() = 0;
    virtual void doClose() = 0;
    virtual int doRowCount() = 0;
    /** Row n (0-based) in the current order; empty when there is no row n. */
    virtual QVariantList doReadRow(int n) = 0;
    /** Stores the edit buffer (data values); `original` is the row as read for an edit, empty
     *  for an insert. Returns the row as stored (values the database assigned included). */
    virtual QVariantList doStore(
        bool inserting, const QVariantList& values, const QVariantList& original)
        = 0;
    virtual void doDelete(const QVariantList& original) = 0;
    /** Before an edit: locks and re-reads the row; returns it as it is now. */
    virtual QVariantList doBeginEdit(const QVariantList& original);
    virtual void doEndEdit(); // after post or cancel: release what doBeginEdit took
    /** Position of a row (as doStore returned it) in the current order; -1 when not visible. */
    virtual int doFindRow(const QVariantList& row) = 0;
    /** Forgets cached rows (after a store, a refresh or a change of order). */
    virtual void doInvalidate() = 0;
    virtual bool doCanModify() const { return true; }

    /** Forgets cached rows and the row count, then stays on `keep` where it is still visible,
     *  else on the row at the same position (or the last one). Announces rowsReset. */
    void resetRows(const QVariantList* keep = nullptr);
    /** Makes row n current (after a locate); false when there is no row n. */
    bool setCurrent(int n);
    /** Goes to the first row, as after a change of range, filter or order. */
    void resetToFirst();
    /** The current row as read (hidden values included); empty when there is none. */
    const QVariantList& currentRow() const { return m_original; }
    int currentIndex() const { return m_current; }
    int dataFieldCount() const { return m_dataFieldCount; }
    Field* addDataField(const FieldDef& def);

private:
    friend class Field;
    QVariant bufferValue(int index) const;
    void setBufferValue(Field& field, QVariant value);
    void loadRow(int n, const QVariantList& row); // makes a row read current
    void clearCurrent();
    /** Makes row pos current; past the end, the last row; no row at all when empty. */
    void landNear(int pos);
    void calcFields(QVariantList& values);
    void fire(const Event<Dataset&>& event);
    void checkActive() const;
    void checkBrowse(); // posts a pending edit
    void checkEditing() const;
    void notifyRow();
    void notifyState();
    void notifyReset();
    void setState(State state);
    void scrolled();

    State m_state = State::Inactive;
    std::vector<std::unique_ptr<Field>> m_fields;
    int m_dataFieldCount = 0;
    QVariantList m_buffer; // current row: data fields then calculated
    QVariantList m_original; // row as read, for the store's key
    int m_current = -1;
    int m_rowCount = -1;
    bool m_eof = true;
    bool m_bof = true;
    bool m_modified = false;
    bool m_readOnly = false;
    bool m_inCalc = false;
    int m_controlsDisabled = 0;
    int m_eventsBlocked = 0;
};

} // namespace db
