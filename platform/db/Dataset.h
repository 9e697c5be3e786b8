#pragma once

#include "platform/db/Event.h"
#include "platform/db/Field.h"
#include "platform/db/TableDef.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace db {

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
    /** The rows in the current range and filter as far as they are known cheaply: the exact
     *  count when it is known or small (`exact` is then set), otherwise an estimate that does
     *  not grow with the rows (a grid's scroll bar). */
    int estimatedRecordCount(bool* exact);
    /** True when recordCount() would read nothing (the count is known already). */
    bool isRecordCountKnown();
    /** 0-based position of the current row in the current order, -1 when empty. */
    int recNo();
    /** Makes row n (0-based, in the current order) current; false when out of range. */
    bool moveTo(int n);
    /** The values of row n (0-based) without moving; calculated fields included. */
    QVariantList row(int n);
    /** The position of the first row (in the current order, range and filter) whose field
     *  holds `value`; -1 when none does. Does not move. */
    int positionOf(const QString& field, const QVariant& value);
    /** The values of that first row (calculated fields included), without moving and without
     *  working out its position; empty when none. */
    QVariantList rowWith(const QString& field, const QVariant& value);
    /** rowWith() for each of `values`, in their order (an empty list where none has it),
     *  found together where the dataset can (a grid's page of names in one read). */
    QList<QVariantList> rowsWith(const QString& field, const QVariantList& values);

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
    // A "row" below is what the subclass reads: the data fields' values in field order, in
    // the fields' own types, possibly followed by hidden values the subclass needs to find
    // the row again (a row id). Only the first data-field-count values are shown.
    //
    // The current row is known by its values; its position in the order may not be: a search
    // or a store lands on a row without counting the rows before it. The position is worked
    // out (doPositionOf) only when someone asks for it: recNo(), moveTo(), a grid.

    /** The position of a row whose place in the order has not been worked out. */
    static constexpr int UnknownPosition = -2;
    /** A row a move lands on: its values (empty: no row there) and its position, when known. */
    struct Landing {
        QVariantList row;
        int position = UnknownPosition;
    };

    /** Describes the columns; called by open() before doOpen(). */
    virtual QList<FieldDef> doDescribe() = 0;
    virtual void doOpen() = 0;
    virtual void doClose() = 0;
    virtual int doRowCount() = 0;
    /** An estimate of doRowCount() at a cost that does not grow with the rows; sets `exact`
     *  when the figure is the count itself. The default counts. */
    virtual int doEstimateRowCount(bool* exact);
    /** True when doRowCount() is known without reading. */
    virtual bool doRowCountKnown() { return false; }
    /** Row n (0-based) in the current order; empty when there is no row n. */
    virtual QVariantList doReadRow(int n) = 0;
    /** Where `row` stands in the order now; -1 when it is not among the rows. */
    virtual int doPositionOf(const QVariantList& row) = 0;
    /** The position of the first row whose data field `index` holds `value`; -1 when none.
     *  The default reads the rows in order. */
    virtual int doPositionOfValue(int index, const QVariant& value);
    /** The first row whose data field `index` holds `value`; empty when none. The default
     *  reads the rows in order. */
    virtual QVariantList doRowWithValue(int index, const QVariant& value);
    /** doRowWithValue() for each of `values` (none empty), in their order. The default asks
     *  for each in turn. */
    virtual QList<QVariantList> doRowsWithValues(int index, const QVariantList& values);
    /** The first and the last row. The defaults read rows 0 and count - 1. */
    virtual Landing doFirst();
    virtual Landing doLast();
    /** The row after (forward) or before `current`, which stands at `position` (possibly
     *  UnknownPosition); empty when there is none. The default works by position. */
    virtual Landing doStep(const QVariantList& current, int position, bool forward);
    /** After the rows changed (a store, a delete, a refresh; cached rows are forgotten): the
     *  row to stand on. That is `keep` where it is among the rows, else the row that now
     *  stands where `was` stood (at `position`): the next one, or the last row when none
     *  follows. The default works by position. */
    virtual Landing doLandNear(const QVariantList* keep, const QVariantList& was, int position);
    /** Stores the edit buffer (data values); `original` is the row as read for an edit, empty
     *  for an insert. Returns the row as stored (values the database assigned included). */
    virtual QVariantList doStore(
        bool inserting, const QVariantList& values, const QVariantList& original)
        = 0;
    virtual void doDelete(const QVariantList& original) = 0;
    /** Before an edit: locks and re-reads the row; returns it as it is now. */
    virtual QVariantList doBeginEdit(const QVariantList& original);
    virtual void doEndEdit(); // after post or cancel: release what doBeginEdit took
    /** Forgets cached rows (after a store, a refresh or a change of order). */
    virtual void doInvalidate() = 0;
    /** The row to go back to after a cancel, as it is now: `row`, unless what was read may
     *  have gone meanwhile (a rolled-back transaction); empty when it is gone. */
    virtual QVariantList doRowAfterCancel(const QVariantList& row) { return row; }
    virtual bool doCanModify() const { return true; }

    /** Forgets cached rows and the row count, then stays on `keep` where it is still visible,
     *  else near the row that was current (see doLandNear). Announces rowsReset. */
    void resetRows(const QVariantList* keep = nullptr);
    /** Makes a row found by a search current (scrolls); false when the landing is empty. */
    bool landOn(const Landing& landing);
    /** Goes to the first row, as after a change of range, filter or order. */
    void resetToFirst();
    /** The current row as read (hidden values included); empty when there is none. */
    const QVariantList& currentRow() const { return m_original; }
    /** The current row's position: -1 when there is none, UnknownPosition when not yet known. */
    int currentIndex() const { return m_current; }
    int dataFieldCount() const { return m_dataFieldCount; }
    Field* addDataField(const FieldDef& def);

private:
    friend class Field;
    QVariant bufferValue(int index) const;
    void setBufferValue(Field& field, QVariant value);
    void loadRow(int n, const QVariantList& row); // makes a row read current
    void clearCurrent();
    /** Makes the landing current (bof/eof cleared); no current row when it is empty. */
    void land(const Landing& landing);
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
    QHash<QString, int> m_fieldLookup; // a name as asked for -> its field's index
    int m_dataFieldCount = 0;
    QVariantList m_buffer; // current row: data fields then calculated
    QVariantList m_original; // row as read, for the store's key
    int m_current = -1; // position, UnknownPosition, or -1 without a current row
    // The row that was current when an insert began, to return to on cancel.
    QVariantList m_beforeInsert;
    int m_beforeInsertPosition = -1;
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
