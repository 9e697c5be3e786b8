#pragma once

#include "platform/db/TableDef.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

namespace db {

class Backend;
class Dialect;

/** A filter expression turned into SQL: a condition with `?` marks and the values they bind. */
struct SqlCondition {
    QString sql;
    QVariantList params;
    QStringList fields; // the fields it reads, as the definition names them
};

/** Parses a filter expression over a row's fields into an SQL condition with bound
 *  parameters; nothing of the text is ever pasted into SQL except the field names it matched.
 *
 *  Grammar: expr := term (OR term)*; term := factor (AND factor)*; factor := NOT factor |
 *  '(' expr ')' | operand [op operand] | operand IS [NOT] NULL; op := = <> != < > <= >=;
 *  operand := field name (plain, or in double quotes or square brackets) | integer | decimal |
 *  'text' ('' for a quote) | true | false. Keywords ignore case. A field alone stands for
 *  "field = true". In comparisons an empty field reads as 0, false or ''. Anything else raises
 *  EngineError(InvalidFilter) naming what was wrong, as does an expression nested deeper than
 *  MaxNesting or with more than MaxComparisons comparisons. */
class FilterExpression {
public:
    /** Parentheses nest at most this deep, and an expression has at most this many
     *  comparisons; beyond, it is refused like any other bad filter. */
    static constexpr int MaxNesting = 20;
    static constexpr int MaxComparisons = 2000;

    /** columnSql gives the SQL for a field's column (quoted, possibly qualified). */
    static SqlCondition toSql(const QString& text, const QList<FieldDef>& fields,
        const Backend& backend, const Dialect& dialect,
        const std::function<QString(const FieldDef&)>& columnSql = {});
};

} // namespace db
