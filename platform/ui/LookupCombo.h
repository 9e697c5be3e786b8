#pragma once

#include <QComboBox>
#include <QVariant>

namespace db {
class Dataset;
}

namespace ui {

class DatasetModel;

/** A drop-down list over a lookup dataset: it shows the lookup's display field and stands for
 *  the key field's value (null when nothing is chosen). The rows are read on demand, so a
 *  large lookup table is fine. Delete (with the list closed) clears the choice. The lookup
 *  dataset's cursor never moves. Link it to a data field with LookupComboLink. */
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

    DatasetModel* m_model = nullptr;
    QString m_keyField;
    QString m_displayField;
    QVariant m_key;
    bool m_dropped = false;
};

} // namespace ui
