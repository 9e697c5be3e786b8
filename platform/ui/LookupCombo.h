#pragma once

#include <QComboBox>
#include <QElapsedTimer>
#include <QPointer>
#include <QVariant>

#include <memory>

namespace db {
class Dataset;
class Table;
}

namespace ui {

class DatasetModel;

/** A drop-down list over a lookup dataset: it shows the lookup's display field and stands for
 *  the key field's value (null when nothing is chosen). Delete (with the list closed) clears
 *  the choice. The lookup dataset's cursor never moves. Link it to a data field with
 *  LookupComboLink.
 *
 *  However large the lookup table, the list holds a bounded window of its rows: over a table
 *  ordered by the display field it reads through a cursor of its own on the same table, order
 *  and filter (read again whenever the lookup is), in pages as it is scrolled; typing narrows
 *  it through that index to the rows whose shown text starts with what was typed (typed keys
 *  run together until a pause, as in any list; Backspace takes one back), and the first of them
 *  is chosen; a key is found through the index too. Over any other dataset typing searches the
 *  rows as Qt's lists do. */
class LookupCombo : public QComboBox {
    Q_OBJECT
public:
    explicit LookupCombo(QWidget* parent = nullptr);
    ~LookupCombo() override;

    void setLookup(db::Dataset& lookup, const QString& keyField, const QString& displayField);
    /** The open list also shows these fields, in columns after the display field (the box
     *  itself shows the display field). Call after setLookup. */
    void setListedFields(const QStringList& fields);
    db::Dataset* lookupDataset() const;
    const QString& keyField() const { return m_keyField; }
    const QString& displayField() const { return m_displayField; }

    /** The chosen key; null when none. */
    QVariant key() const { return m_key; }
    /** The key as an integer, 0 when none. */
    int keyAsInteger() const { return m_key.isNull() ? 0 : m_key.toInt(); }
    /** Shows the row with this key (none when null or not found); emits nothing. */
    void setKey(const QVariant& key);
    void clearKey() { setKey(QVariant()); }
    /** The shown text of the chosen row; empty when none. */
    QString displayText() const { return currentText(); }
    /** Any field of the chosen row (null when none). */
    QVariant chosenValue(const QString& field) const;
    /** From this many rows on, a lookup table's list holds, while it is closed, only the rows
     *  shown as the chosen one (the whole list is read in pages once it is opened). */
    static constexpr int LargeList = 5000;

    /** What typing has narrowed the list to; empty when it shows every row. */
    const QString& typedPrefix() const { return m_typed; }

    bool isDroppedDown() const;
    /** Closes an open list, taking its highlighted entry as the choice (as the user would). */
    void closeUpAccepting();

    void showPopup() override;
    void hidePopup() override;

signals:
    /** The user chose a row or cleared the choice (not emitted by setKey). */
    void keyEdited(const QVariant& key);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void onActivated(int row);
    void reapplyKey();
    /** Opens, closes or reads again the own cursor as the lookup does. */
    void followLookup();
    /** Narrows the list to the rows whose shown text starts with `prefix` (all rows when it
     *  is empty); false, and the list as it was, when no row does. */
    bool narrowTo(const QString& prefix);
    /** Narrows the closed list of a large table to the chosen key's shown text (nothing when
     *  no key is chosen). */
    void narrowToKey();
    /** The values of the first row whose shown text starts with `prefix`; empty when none. */
    QVariantList firstStartingWith(const QString& prefix);
    /** A typed key for the list's narrowing; true when consumed. */
    bool typedKey(QKeyEvent* event);

    DatasetModel* m_model = nullptr;
    QString m_keyField;
    QString m_displayField;
    QVariant m_key;
    bool m_dropped = false;
    QPointer<db::Dataset> m_lookup;
    std::unique_ptr<db::Table> m_window; // the list's own cursor over a lookup table
    bool m_narrows = false; // the own cursor is ordered by the display field
    bool m_large = false; // ... and holds more than LargeList rows
    QString m_typed;
    QElapsedTimer m_typedAt;
};

} // namespace ui
