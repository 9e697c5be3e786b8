/*
 * Turns whatever a caller hands to a field into the form that field's type is kept in, or throws
 * EngineError. toFieldValue() lets null through as null and then branches on the field type, with
 * integerValue() doing the range work for the whole-number types and badValue() raising the
 * wrong-kind error. Blank text becomes null for the non-text types, while text fields keep it as
 * text. emptyValue() goes the other way and supplies what a null reads as. No state is kept
 * between calls.
 */
#include "platform/db/FieldValue.h"

#include "platform/db/Currency.h"
#include "platform/db/EngineError.h"

#include <QDate>
#include <QDateTime>
#include <cmath>
#include <limits>

namespace db {

namespace {

    // The three-argument arg() fills the placeholders in one pass, so a '%2' inside the user's
    // value stays as typed. Being noreturn, it lets callers end a case without a return.
    [[noreturn]] void badValue(const FieldDef& field, const QVariant& value, const char* kind)
    {
        throw EngineError(GeneralError,
            QStringLiteral("'%1' is not a valid %2 value for field %3")
                .arg(value.toString(), QLatin1String(kind), field.name));
    }

    // Gives an int for a value within low..high, both inclusive, and null for blank text. Text
    // must be a whole number: ' 42 ' gives 42, '4.5' is refused.
    QVariant integerValue(const FieldDef& field, const QVariant& value, qint64 low, qint64 high)
    {
        qint64 n = 0;
        switch (value.metaType().id()) {
        case QMetaType::Double:
        case QMetaType::Float: {
            const double d = value.toDouble();
            // The range is checked before rounding because llround() has no defined result for a
            // value outside qint64, and NaN would pass both comparisons. A SmallInt takes 32766.5
            // as 32767 but refuses 32767.4.
            if (!std::isfinite(d) || d > double(high) || d < double(low))
                throw EngineError(ValueTooLong,
                    QStringLiteral("The value %1 is out of range for field %2")
                        .arg(d)
                        .arg(field.name));
            n = std::llround(d);
            break;
        }
        case QMetaType::Bool:
            n = value.toBool() ? 1 : 0;
            break;
        case QMetaType::QString: {
            const QString t = value.toString().trimmed();
            if (t.isEmpty())
                return QVariant();
            bool ok = false;
            n = t.toLongLong(&ok);
            if (!ok)
                badValue(field, value, "integer");
            break;
        }
        default: {
            bool ok = false;
            n = value.toLongLong(&ok);
            if (!ok)
                badValue(field, value, "integer");
        }
        }
        if (n < low || n > high)
            throw EngineError(ValueTooLong,
                QStringLiteral("The value %1 is out of range for field %2").arg(n).arg(field.name));
        // Both callers pass bounds that fit 32 bits, so the cast loses nothing.
        return int(n);
    }

} // namespace

QVariant emptyValue(FieldType type)
{
    switch (type) {
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::AutoInc:
        return 0;
    case FieldType::Float:
    // Currency is kept as a double, the form toFieldValue() gives it too.
    case FieldType::Currency:
        return 0.0;
    case FieldType::String:
    case FieldType::Memo:
        return QStringLiteral(""); // empty, not null: it binds as ''
    case FieldType::Date:
        return QDate();
    case FieldType::Boolean:
        return false;
    }
    return QVariant();
}

QVariant toFieldValue(const FieldDef& field, const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    switch (field.type) {
    case FieldType::Integer:
    case FieldType::AutoInc:
        return integerValue(
            field, value, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
    case FieldType::SmallInt:
        return integerValue(
            field, value, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max());
    case FieldType::Float: {
        if (value.metaType() == QMetaType::fromType<Currency>())
            return value.value<Currency>().toDouble();
        bool ok = false;
        const double d = value.metaType().id() == QMetaType::QString
            ? value.toString().trimmed().toDouble(&ok)
            : value.toDouble(&ok);
        if (!ok) {
            if (value.metaType().id() == QMetaType::QString && value.toString().trimmed().isEmpty())
                return QVariant();
            badValue(field, value, "floating-point");
        }
        return d;
    }
    case FieldType::Currency: {
        if (value.metaType() == QMetaType::fromType<Currency>())
            return value.value<Currency>().toDouble();
        if (value.metaType().id() == QMetaType::QString) {
            const QString t = value.toString().trimmed();
            if (t.isEmpty())
                return QVariant();
            Currency c;
            if (!Currency::fromString(t, &c))
                badValue(field, value, "currency");
            return c.toDouble();
        }
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (!ok)
            badValue(field, value, "currency");
        // The round trip through Currency gives a plain number the same form as one that arrived
        // as text or Currency.
        return Currency::fromDouble(d).toDouble();
    }
    case FieldType::String:
    case FieldType::Memo: {
        QString s = value.metaType().id() == QMetaType::QDate ? value.toDate().toString(Qt::ISODate)
                                                              : value.toString();
        // A size of 0 means no limit, and Memo ignores size. QString counts UTF-16 units, so a
        // character outside the basic plane uses two.
        if (field.type == FieldType::String && field.size > 0 && s.size() > field.size) {
            throw EngineError(ValueTooLong,
                QStringLiteral("The value for field %1 is too long: it holds at most "
                               "%2 characters")
                    .arg(field.name)
                    .arg(field.size));
        }
        return s;
    }
    case FieldType::Date: {
        switch (value.metaType().id()) {
        case QMetaType::QDate:
            return value.toDate().isValid() ? value : QVariant();
        case QMetaType::QDateTime:
            return value.toDateTime().date();
        case QMetaType::QString: {
            const QString t = value.toString().trimmed();
            if (t.isEmpty())
                return QVariant();
            // Ten characters are the length of yyyy-MM-dd, so '2024-03-05T10:30:00' gives
            // 2024-03-05.
            const QDate d = QDate::fromString(t.left(10), Qt::ISODate);
            if (!d.isValid())
                badValue(field, value, "date");
            return d;
        }
        default:
            badValue(field, value, "date");
        }
    }
    case FieldType::Boolean: {
        if (value.metaType().id() == QMetaType::QString) {
            const QString t = value.toString().trimmed().toLower();
            if (t.isEmpty())
                return QVariant();
            if (t == QLatin1String("true") || t == QLatin1String("t") || t == QLatin1String("1")
                || t == QLatin1String("yes"))
                return true;
            if (t == QLatin1String("false") || t == QLatin1String("f") || t == QLatin1String("0")
                || t == QLatin1String("no"))
                return false;
            // Unlike Field::asBoolean(), which reads unknown text as false, a write refuses it.
            badValue(field, value, "Boolean");
        }
        return value.toBool();
    }
    }
    return value;
}

} // namespace db
