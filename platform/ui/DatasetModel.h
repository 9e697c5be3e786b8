#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <exception>
#include <functional>

namespace db {
class Dataset;
class Field;
} // namespace db

namespace ui {

/** A table model over a db::Dataset: one model row per dataset row (in the dataset's order,
 *  range and filter), one model column per configured column. Rows are read on demand and
 *  cached until the dataset's rows change, so a large table is never loaded whole. While the
 *  dataset edits a row, that row shows the edit buffer; while it inserts one, the new row is
 *  an extra last row showing the buffer.
 *
 *  Display texts follow each column's format (number pictures for numbers, date pictures for
 *  dates, see Format.h); booleans show "True"/"False". A lookup column shows, for the row's
 *  key field, the result field of the lookup dataset's row with that key. Qt::EditRole and
 *  ValueRole give the stored value. */
class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int ValueRole = Qt::UserRole + 1;

    struct Column {
        QString field; // the dataset's field (for a lookup column: the key field)
        QString title;
        int width = 64; // pixels before scaling
        QString format; // number or date picture; empty: plain text
        bool readOnly = false;
        Qt::Alignment alignment = {}; // empty: numbers right, the rest left
        // Lookup column: the text of lookupResultField in lookupDataset's row whose
        // lookupKeyField equals this row's `field` (in `format` when the result is a number
        // or a date).
        QPointer<db::Dataset> lookupDataset;
        QString lookupKeyField;
        QString lookupResultField;
        bool ellipsis = false; // the grid offers a "..." button in this column's current cell
        // A column of values the dataset does not hold, kept by the screen beside it: `read`
        // gives row n's value and `show` its text (none: the value as text); `write`, when
        // set, takes the value the user gives a row once the dataset is in edit on it.
        std::function<QVariant(int row)> read;
        std::function<QString(const QVariant& value)> show;
        std::function<void(const QVariant& value)> write;
    };

    explicit DatasetModel(db::Dataset* dataset, QObject* parent = nullptr);
    ~DatasetModel() override;

    db::Dataset* dataset() const { return m_dataset; }
    /** Adds a column; returns its number. */
    int addColumn(const Column& column);
    int addColumn(const QString& field, const QString& title, int width = 64,
        const QString& format = QString());
    int addLookupColumn(const QString& keyField, const QString& title, db::Dataset& lookup,
        const QString& lookupKeyField, const QString& lookupResultField, int width = 64);
    const Column& column(int c) const { return m_columns.at(c); }
    Column& column(int c) { return m_columns[c]; }
    const QList<Column>& columns() const { return m_columns; }

    /** A model that refuses every edit (the default is editable where columns allow). */
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly; }

    /** The stored value of `field` in row `row` (any field of the dataset, shown or not). */
    QVariant value(int row, const QString& field) const;
    /** The model row of the dataset's current row (the extra last row while inserting); -1
     *  when there is none. */
    int currentRow() const;
    bool isInserting() const;

    /** The first row whose `field` equals `value`, -1 when none (found by the dataset, without
     *  reading the rows). */
    int findRow(const QString& field, const QVariant& value) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    /** The text lookup column `c` shows for the key `key` (null when the lookup has no such
     *  row). */
    QVariant lookupText(int c, const QVariant& key) const;
    /** The stored value lookup column `c` looks up for the key `key` (null when none). */
    QVariant lookupValue(int c, const QVariant& key) const;

    /** The text a column shows for a stored value. */
    static QString displayText(
        const db::Field* field, const QVariant& value, const QString& format);

signals:
    /** An edit through setData() failed; the grid shows the error. */
    void setDataFailed(std::exception_ptr error);

public slots:
    /** Forgets cached rows and reads the row count again. */
    void reload();

private:
    void onCurrentRowChanged();
    /** The rows to show for the dataset's row count as far as it is known cheaply (sets
     *  m_countExact). */
    int shownEstimate();
    /** Counts the rows exactly once the view nears the end of an estimated count. */
    void makeCountExact();
    /** Asks for nearEnd() on the next event-loop turn (from within a read) when `row` is
     *  near the end of the rows shown for an estimate. */
    void wantExactCount(int row) const;
    /** `row` is near the end of the rows shown for an estimate: shows every estimated row
     *  when it is still far from the estimate's end, else counts the rows exactly. */
    void nearEnd(int row);
    void onFieldChanged(db::Field* field);
    QVariantList rowValues(int row) const;
    /** Looks up, in one reading, the keys of lookup column `c` (and the columns beside it
     *  over the same lookup and keys) in the rows from `row` on that are not looked up yet. */
    void lookUpFrom(int c, int row) const;
    int fieldIndex(const QString& name) const;
    void onStateChanged();
    int shownRows() const { return m_rowCount + (m_inserting ? 1 : 0); }

    QPointer<db::Dataset> m_dataset;
    QList<Column> m_columns;
    bool m_readOnly = false;
    int m_rowCount = 0;
    bool m_countExact = true; // false: m_rowCount is an estimate (a big list)
    mutable bool m_exactWanted = false;
    mutable int m_wantedRow = -1; // the furthest row wanted near the end meanwhile
    int m_estimate = 0; // the dataset's estimate (m_rowCount shows at most MaxEstimatedRows)
    int m_lastCurrent = -1;
    bool m_inserting = false;
    mutable QHash<int, QVariantList> m_cache;
    mutable QHash<int, QHash<QString, QVariant>> m_lookupCache; // column → key text → value, as looked up
    mutable QHash<QString, int> m_fieldIndex;
};

} // namespace ui
