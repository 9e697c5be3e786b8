#pragma once

#include "platform/db/Currency.h"
#include "platform/db/Event.h"
#include "platform/db/TableDef.h"

#include <QDate>
#include <QString>
#include <QVariant>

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

} // namespace db
