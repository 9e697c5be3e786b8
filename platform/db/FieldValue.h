#pragma once

#include "platform/db/TableDef.h"

#include <QString>
#include <QVariant>

namespace db {

/** Converts a value given to a field into the field's own form (int, double, QString, QDate,
 *  bool; null stays null). Throws EngineError(ValueTooLong) for text longer than the field or a
 *  number outside its type, EngineError(GeneralError) for a value of the wrong kind. */
QVariant toFieldValue(const FieldDef& field, const QVariant& value);

/** True for the QMetaType ids of whole numbers (int, long long, ... of either sign). */
constexpr bool isWholeNumberTypeId(int typeId)
{
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

/** The value a field of this type reads as when it is empty (0, false, '' or an invalid date). */
QVariant emptyValue(FieldType type);

} // namespace db
