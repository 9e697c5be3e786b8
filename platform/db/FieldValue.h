#pragma once

#include "platform/db/TableDef.h"

#include <QString>
#include <QVariant>

namespace db {

/** Converts a value given to a field into the field's own form (int, double, QString, QDate,
 *  bool; null stays null). Throws EngineError(ValueTooLong) for text longer than the field or a
 *  number outside its type, EngineError(GeneralError) for a value of the wrong kind. */
QVariant toFieldValue(const FieldDef& field, const QVariant& value);

/** The value a field of this type reads as when it is empty (0, false, '' or an invalid date). */
QVariant emptyValue(FieldType type);

} // namespace db
