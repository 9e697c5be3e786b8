#pragma once

#include <QFlags>
#include <QList>
#include <QString>
#include <QStringList>

namespace db {

class Database;

enum class FieldType {
    Integer, // 32-bit signed
    SmallInt, // 16-bit signed
    AutoInc, // 32-bit, assigned by the database on insert, never reused
    String, // text of at most `size` characters
    Float, // double
    Currency, // stored as a double, read and written through db::Currency
    Date, // calendar date, no time
    Boolean,
    Memo, // text of any length
};

/** Text of a bounded or any length. */
constexpr bool isTextType(FieldType t) { return t == FieldType::String || t == FieldType::Memo; }
/** Whole numbers (auto-increment included). */
constexpr bool isWholeType(FieldType t)
{
    return t == FieldType::Integer || t == FieldType::SmallInt || t == FieldType::AutoInc;
}
/** Numbers with fractions (currency included). */
constexpr bool isRealType(FieldType t) { return t == FieldType::Float || t == FieldType::Currency; }

/** True for the types that hold numbers (integers, floats, currency). */
constexpr bool isNumericType(FieldType t)
{
    switch (t) {
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::AutoInc:
    case FieldType::Float:
    case FieldType::Currency:
        return true;
    default:
        return false;
    }
}

struct FieldDef {
    QString name;
    FieldType type = FieldType::Integer;
    int size = 0; // characters for String, 0 otherwise

    bool operator==(const FieldDef&) const = default;
};

/** A field's type as messages show it: "Integer", "String(40)", ... */
QString fieldTypeText(const FieldDef& field);

enum class IndexOption {
    None = 0,
    Primary = 1,
    Unique = 2,
    CaseInsensitive = 4,
    Descending = 8, // every field of the index descending
};
Q_DECLARE_FLAGS(IndexOptions, IndexOption)

struct IndexDef {
    QString
        name; // as stored, for example "<Primary>" or "ITEMDESCRIPTION1"; looked up without case
    QStringList fields;
    IndexOptions options;

    bool isPrimary() const { return options.testFlag(IndexOption::Primary); }
    bool operator==(const IndexDef&) const = default;
};

/** One way in which a table in the database differs from its definition. */
struct SchemaDifference {
    enum Kind {
        MissingTable,
        MissingField,
        FieldTypeDiffers,
        FieldSizeDiffers,
        FieldOrderDiffers,
        ExtraField, // reported, but does not by itself call for a restructure
        MissingIndex,
        IndexDiffers,
        ExtraIndex,
    };
    Kind kind;
    QString name; // field or index name
    QString detail; // human-readable, for logs and messages
};

/** The definition of one table: fields in order and indexes. */
class TableDef {
public:
    TableDef() = default;
    TableDef(QString name, QList<FieldDef> fields, QList<IndexDef> indexes)
        : m_name(std::move(name))
        , m_fields(std::move(fields))
        , m_indexes(std::move(indexes))
    {
    }

    const QString& name() const { return m_name; }
    const QList<FieldDef>& fields() const { return m_fields; }
    const QList<IndexDef>& indexes() const { return m_indexes; }
    const FieldDef* findField(const QString& name) const; // case-insensitive; null when absent
    const IndexDef* findIndex(const QString& name) const; // case-insensitive; null when absent
    const IndexDef* primaryIndex() const; // null when the table has none

    bool exists(Database& db) const;
    /** The table as it is stored in the database: its columns in order (with the fields a
     *  definition may lack) and its indexes. EngineError(TableNotFound) when it does not exist. */
    static TableDef stored(Database& db, const QString& tableName);
    /** EngineError(GeneralError) naming the fault when the definition is not self-consistent
     *  (no fields, a field twice, an index over an unknown field, two primary indexes ...). */
    void validate() const;
    /** Creates the table with its fields and indexes. A table that exists already just as
     *  this definition has it is left as it is (another workstation starting on the same new
     *  database may have made it a moment ago); EngineError(TableExists) when it exists in
     *  another form, EngineError when the creation fails. */
    void create(Database& db) const;
    /** The differences between the stored table and this definition (empty: up to date).
     *  ExtraField entries are listed but needsRestructure() ignores them. */
    QList<SchemaDifference> compare(Database& db) const;
    /** compare() against a stored structure already read (see stored()). */
    QList<SchemaDifference> compareWith(const TableDef& stored) const;
    static bool needsRestructure(const QList<SchemaDifference>& differences);
    /** Brings the stored table to this definition keeping every row, in one transaction.
     *  Fields the definition lacks are kept after the defined ones. A value that no longer fits
     *  (a longer text, a non-number in a number field) stops the restructure with an
     *  EngineError(RestructureFailed) naming the table, field and row; the table is then left
     *  exactly as it was. */
    void restructure(Database& db) const;

private:
    /** True when the table exists just as defined; EngineError(TableExists) when it exists
     *  otherwise; false when it does not exist. */
    bool existsAsDefined(Database& db) const;

    QString m_name;
    QList<FieldDef> m_fields;
    QList<IndexDef> m_indexes;
};

} // namespace db

Q_DECLARE_OPERATORS_FOR_FLAGS(db::IndexOptions)
