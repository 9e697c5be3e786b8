#pragma once

#include "platform/db/Backend.h"
#include "platform/db/Dataset.h"

#include <QStringList>
#include <QVariantList>

namespace db {

class Database;

enum class LocateOption { None = 0, CaseInsensitive = 1, PartialKey = 2 };
Q_DECLARE_FLAGS(LocateOptions, LocateOption)

/** A cursor over one table in the order of one of its indexes, optionally narrowed by a range
 *  on the index's leading fields and by a filter expression.
 *
 *  Order: the index's fields with its options (case-insensitive, descending), the primary key
 *  as tie-break; no index name means primary-key order. Index names are looked up without case.
 *
 *  Filter: a boolean expression over the row's fields, for example
 *  "(ItemTypeID = 4) AND (Suspended = true)" or "(Posted <> true)"; comparisons read an empty
 *  field as 0, false or ''. It is parsed, never pasted into SQL: a bad filter raises
 *  EngineError(InvalidFilter) and changes nothing. It applies only while filtered() is true.
 *
 *  Locks: edit() takes a pessimistic record lock on the row, retrying lockRetryCount times
 *  lockWaitMs apart (Session), then raises EngineError(RecordLocked); post/cancel/close
 *  release it. The lock belongs to this cursor: a second cursor, in this process or another,
 *  meets it. lockTable() holds the whole table against every other cursor's record and table
 *  locks. Locks vanish when their process dies. edit() on an empty table appends. */
class Table : public Dataset {
    Q_OBJECT
public:
    Table(Database& db, const QString& tableName, QObject* parent = nullptr);
    ~Table() override;

    Database& database() const { return m_db; }
    void setTableName(const QString& name); // while closed
    const QString& tableName() const { return m_tableName; }
    bool exists();

    /** Chooses the order; "" is the primary key. EngineError(IndexNotFound) for an unknown name. */
    void setIndexName(const QString& indexName);
    QString indexName() const { return m_indexName; }
    QStringList indexFieldNames() const;

    /** Restricts to rows whose leading index fields lie between the two keys (inclusive); a
     *  key shorter than the index matches on its prefix. */
    void setRange(const QVariantList& startKey, const QVariantList& endKey);
    void cancelRange();
    bool hasRange() const;

    void setFilter(const QString& expression); // validated at once when the table is open
    const QString& filter() const { return m_filter; }
    void setFiltered(bool filtered);
    bool filtered() const { return m_filtered; }

    /** Moves to the first row (in the current order, range and filter) whose fields equal the
     *  values; false (cursor unmoved) when none does. */
    bool locate(const QStringList& fields, const QVariantList& values, LocateOptions options = {});
    bool locate(const QString& field, const QVariant& value, LocateOptions options = {});
    /** The resultField of the first row matching, without moving; null QVariant when none. */
    QVariant lookup(
        const QStringList& fields, const QVariantList& values, const QString& resultField);
    /** Moves to the row whose current-index key equals key (a prefix allowed); false when none. */
    bool findKey(const QVariantList& key);
    /** Moves to the first row whose key is >= key in the current order. */
    void findNearest(const QVariantList& key);
    /** The values of the first row (in the current order, range and filter) whose key is >=
     *  key, found through the index without moving and without working out its position;
     *  empty when there is none. */
    QVariantList rowNear(const QVariantList& key);

    /** Re-reads the rows, staying on the current row where it still exists. */
    void refresh();
    /** Writes this table's stored rows to disk. */
    void flushBuffers();

    void lockTable(); // EngineError(TableLocked) after the retries
    void unlockTable();
    bool isTableLocked() const { return m_tableLocked; }
    /** Opened exclusively: no other cursor may open, edit or lock the table while this one is
     *  open. Set while closed. EngineError(TableLocked) from open() when it is in use. */
    void setExclusive(bool exclusive) { m_exclusive = exclusive; }
    bool exclusive() const { return m_exclusive; }

    const TableDef& storedDefinition(); // the table as it is in the database

    /** Rows are read in windows of this many rows; at most MaxCachedRows stay in memory. */
    static constexpr int WindowRows = 100;
    /** Up to this many rows a grid's row count is the exact count; beyond it an estimate
     *  until the count is needed (the grid's last rows). */
    static constexpr int ExactCountRows = 5000;
    static constexpr int MaxCachedRows = 1000;
    /** Rows held in memory now, and the most held at once since open (for tests). */
    int cachedRowCount() const;
    int peakCachedRowCount() const;

protected:
    QList<FieldDef> doDescribe() override;
    void doOpen() override;
    void doClose() override;
    int doRowCount() override;
    int doEstimateRowCount(bool* exact) override;
    bool doRowCountKnown() override;
    QVariantList doReadRow(int n) override;
    int doPositionOf(const QVariantList& row) override;
    int doPositionOfValue(int index, const QVariant& value) override;
    QVariantList doRowWithValue(int index, const QVariant& value) override;
    QList<QVariantList> doRowsWithValues(int index, const QVariantList& values) override;
    Landing doFirst() override;
    Landing doLast() override;
    Landing doStep(const QVariantList& current, int position, bool forward) override;
    Landing doLandNear(const QVariantList* keep, const QVariantList& was, int position) override;
    QVariantList doStore(
        bool inserting, const QVariantList& values, const QVariantList& original) override;
    void doDelete(const QVariantList& original) override;
    QVariantList doBeginEdit(const QVariantList& original) override;
    void doEndEdit() override;
    void doInvalidate() override;
    QVariantList doRowAfterCancel(const QVariantList& row) override;
    bool doCanModify() const override;

private:
    struct Private;
    /** Order, range and filter as set: the statements are built again. */
    void describeStored(); // the shape, order and filter of the structure read
    void rebuildOrder();
    void rebuildBase();
    /** A find's reading with the row's lock taken softly, when edits have lately followed
     *  this cursor's finds: false when it read nothing (the caller reads it plainly). */
    bool findWithLock(const QVariantList& values, QVariantList& row);
    /** Stores one new row under the table's shared hold; the row as stored (raw). */
    QVariantList insertRow(const Backend::InsertStatement& statement, const QVariantList& params);
    /** Lands on a row found by a search, at its position when a window holds it. */
    bool landOnFound(const QVariantList& row);
    /** This cursor holds the table lock and every row it has read since is as stored. */
    bool holdsFreshTableLock() const;
    /** After the connection was made again: the open hold (and an edit's record lock) taken
     *  on the new one, and every row read again when next needed. */
    void takeHoldsAgain();
    /** Keeps (or drops) a row found or stored under such a lock by its whole key. */
    void remember(const QVariantList& row);
    void forget(const QVariantList& row);

    Database& m_db;
    QString m_tableName;
    QString m_indexName;
    QString m_filter;
    bool m_filtered = false;
    bool m_exclusive = false;
    bool m_tableLocked = false;
    std::unique_ptr<Private> d;
};

} // namespace db

Q_DECLARE_OPERATORS_FOR_FLAGS(db::LocateOptions)
