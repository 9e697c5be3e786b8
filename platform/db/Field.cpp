/*
 * Reads and writes one column of the dataset's current row through the dataset's buffer. The
 * getters take the raw QVariant from value(), give the type's empty reading when it is null, and
 * otherwise convert by the type the variant really holds, which need not match the getter. The
 * typed setters go through setValue(), where toFieldValue() converts to the column's declared type
 * before the dataset gets the value. No value is kept here, so repeated reads follow the dataset
 * as it changes.
 */
#include "platform/db/Field.h"

#include "platform/db/Dataset.h"
#include "platform/db/EngineError.h"
#include "platform/db/FieldValue.h"

#include <cmath>

namespace db {

QVariant Field::value() const { return m_dataset->bufferValue(m_index); }

bool Field::isNull() const { return value().isNull(); }

int Field::asInteger() const { return int(asLargeInt()); }

// Fractions round half away from zero, so 2.5 gives 3 and -2.5 gives -3. Text that is not a whole
// number, such as '12.5', reads as 0 and raises no error.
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
        // Currency's metatype id is not a constant that a case label can use, so it is tested
        // here.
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
        // Fifteen significant digits hide binary noise: 0.1 + 0.2 gives 0.3.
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
    // QVariant's own text rule would read 'no' as true, so the accepted words are listed and other
    // text is false.
    if (v.metaType().id() == QMetaType::QString) {
        const QString t = v.toString().trimmed().toLower();
        return t == QLatin1String("true") || t == QLatin1String("t") || t == QLatin1String("1")
            || t == QLatin1String("yes");
    }
    return v.toBool();
}

// The conversion runs first, so a value it refuses throws before the dataset is touched.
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

} // namespace db
