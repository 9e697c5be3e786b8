#include "platform/db/TableDef.h"

#include "platform/db/Backend.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/EngineError.h"
#include "platform/db/SchemaBuilder.h"

#include <QSet>
#include <QSqlQuery>

/*  How a table is stored (SQLite; the PostgreSQL backend mirrors it with its own means).
 *
 *  - Columns in the definition's order, declared with Dialect::columnType(), so the declared
 *    type reads back as the field's type and size ("VARCHAR(40)", "SMALLINT", "CURRENCY" ...);
 *    fields the definition lacks stay after the defined ones.
 *  - The primary index is the table's PRIMARY KEY; it reads back as "<Primary>", and compare()
 *    matches primary indexes by their option, not by name.
 *  - Every other index is a CREATE [UNIQUE] INDEX named "<table>$<index name>" (index names are
 *    global in SQLite). A case-insensitive index puts COLLATE NOCASE on its text columns, a
 *    descending one DESC on every column.
 *  - Auto-increment: as the whole primary key, INTEGER PRIMARY KEY AUTOINCREMENT; otherwise a
 *    row of _pantrio_sequence(table_name, field_name, next_value) and triggers that number a
 *    row inserted without a value (see SqliteSchemaBuilder). The whole key's number is the
 *    row id; a trigger's number is read back by rowid. No number is ever given twice: the
 *    sequences survive deletes and restructures.
 *
 *  Restructure.cpp changes a stored table to its definition. */

namespace db {

namespace {

    QString typeTextOf(const FieldDef& f)
    {
        switch (f.type) {
        case FieldType::Integer:
            return QStringLiteral("Integer");
        case FieldType::SmallInt:
            return QStringLiteral("SmallInt");
        case FieldType::AutoInc:
            return QStringLiteral("AutoInc");
        case FieldType::String:
            return QStringLiteral("String(%1)").arg(f.size);
        case FieldType::Float:
            return QStringLiteral("Float");
        case FieldType::Currency:
            return QStringLiteral("Currency");
        case FieldType::Date:
            return QStringLiteral("Date");
        case FieldType::Boolean:
            return QStringLiteral("Boolean");
        case FieldType::Memo:
            return QStringLiteral("Memo");
        }
        return QString();
    }

    bool isText(FieldType t) { return t == FieldType::String || t == FieldType::Memo; }

    QString optionsText(IndexOptions o)
    {
        QStringList parts;
        if (o.testFlag(IndexOption::Primary))
            parts << QStringLiteral("primary");
        if (o.testFlag(IndexOption::Unique))
            parts << QStringLiteral("unique");
        if (o.testFlag(IndexOption::CaseInsensitive))
            parts << QStringLiteral("case-insensitive");
        if (o.testFlag(IndexOption::Descending))
            parts << QStringLiteral("descending");
        return parts.isEmpty() ? QStringLiteral("no options") : parts.join(QLatin1String(", "));
    }

    QString indexText(const IndexDef& i)
    {
        return QStringLiteral("%1 (%2)").arg(
            i.fields.join(QLatin1Char(';')), optionsText(i.options));
    }

    int indexOfField(const QList<FieldDef>& fields, const QString& name)
    {
        for (int i = 0; i < fields.size(); ++i) {
            if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    }

    /** The options as they can be stored and read back: a primary index is unique, and
     *  case-insensitivity exists only where the index has a text field. */
    IndexOptions effectiveOptions(const IndexDef& index, const QList<FieldDef>& fields)
    {
        IndexOptions o = index.options;
        if (o.testFlag(IndexOption::Primary))
            o |= IndexOption::Unique;
        if (o.testFlag(IndexOption::CaseInsensitive)) {
            bool anyText = false;
            for (const QString& name : index.fields) {
                const int i = indexOfField(fields, name);
                anyText = anyText || (i >= 0 && isText(fields[i].type));
            }
            if (!anyText)
                o &= ~IndexOptions(IndexOption::CaseInsensitive);
        }
        return o;
    }

    bool sameFieldList(const QStringList& a, const QStringList& b)
    {
        if (a.size() != b.size())
            return false;
        for (int i = 0; i < a.size(); ++i) {
            if (a[i].compare(b[i], Qt::CaseInsensitive) != 0)
                return false;
        }
        return true;
    }

} // namespace

QString fieldTypeText(const FieldDef& field) { return typeTextOf(field); }

const FieldDef* TableDef::findField(const QString& name) const
{
    const int i = indexOfField(m_fields, name);
    return i < 0 ? nullptr : &m_fields[i];
}

const IndexDef* TableDef::findIndex(const QString& name) const
{
    for (const IndexDef& i : m_indexes) {
        if (i.name.compare(name, Qt::CaseInsensitive) == 0)
            return &i;
    }
    return nullptr;
}

const IndexDef* TableDef::primaryIndex() const
{
    for (const IndexDef& i : m_indexes) {
        if (i.isPrimary())
            return &i;
    }
    return nullptr;
}

void TableDef::validate() const
{
    auto bad = [this](const QString& why) {
        return EngineError(GeneralError,
            QStringLiteral("The definition of table %1 is not valid: %2.").arg(m_name, why));
    };
    if (m_name.trimmed().isEmpty())
        throw EngineError(GeneralError, QStringLiteral("A table definition has no name."));
    if (m_fields.isEmpty())
        throw bad(QStringLiteral("it has no fields"));
    QSet<QString> names;
    for (const FieldDef& f : m_fields) {
        if (f.name.trimmed().isEmpty())
            throw bad(QStringLiteral("a field has no name"));
        if (names.contains(f.name.toLower()))
            throw bad(QStringLiteral("field %1 appears twice").arg(f.name));
        names.insert(f.name.toLower());
        if (f.type == FieldType::String && f.size <= 0)
            throw bad(QStringLiteral("string field %1 has no size").arg(f.name));
    }
    QSet<QString> indexNames;
    int primaries = 0;
    for (const IndexDef& i : m_indexes) {
        if (i.name.trimmed().isEmpty())
            throw bad(QStringLiteral("an index has no name"));
        if (indexNames.contains(i.name.toLower()))
            throw bad(QStringLiteral("index %1 appears twice").arg(i.name));
        indexNames.insert(i.name.toLower());
        if (i.fields.isEmpty())
            throw bad(QStringLiteral("index %1 has no fields").arg(i.name));
        for (const QString& f : i.fields) {
            if (!names.contains(f.toLower()))
                throw bad(QStringLiteral("index %1 names the unknown field %2").arg(i.name, f));
        }
        if (i.isPrimary())
            ++primaries;
    }
    if (primaries > 1)
        throw bad(QStringLiteral("it has more than one primary index"));
}

bool TableDef::exists(Database& db) const { return db.tableExists(m_name); }

TableDef TableDef::stored(Database& db, const QString& tableName)
{
    return db.backend().readTableDef(tableName);
}

bool TableDef::existsAsDefined(Database& db) const
{
    if (!exists(db))
        return false;
    if (!needsRestructure(compareWith(stored(db, m_name))))
        return true;
    throw EngineError(TableExists, QStringLiteral("Table %1 already exists.").arg(m_name));
}

void TableDef::create(Database& db) const
{
    validate();
    // Another workstation may have created it since the caller looked: a table made just as
    // this definition has it is left as it is.
    if (existsAsDefined(db))
        return;
    std::unique_ptr<SchemaBuilder> builder = SchemaBuilder::create(db);
    const IndexDef* primary = primaryIndex();
    Transaction tx(db);
    // Looked for again under the database's write lock, which the transaction now holds: of
    // two workstations creating it at once, one creates it and the other finds it made.
    if (existsAsDefined(db))
        return;
    db.exec(builder->createTableSql(m_name, m_fields, primary));
    for (const IndexDef& index : m_indexes) {
        if (!index.isPrimary())
            db.exec(builder->createIndexSql(m_name, index, m_fields));
    }
    builder->installAutoIncrement(m_name, m_fields, primary, {});
    tx.commit();
    db.backend().schemaChanged();
}

QList<SchemaDifference> TableDef::compare(Database& db) const
{
    if (!exists(db))
        return { { SchemaDifference::MissingTable, m_name,
            QStringLiteral("Table %1 does not exist").arg(m_name) } };
    return compareWith(stored(db, m_name));
}

QList<SchemaDifference> TableDef::compareWith(const TableDef& stored) const
{
    QList<SchemaDifference> out;
    const QList<FieldDef>& have = stored.fields();

    // Fields: presence, type and size, then the order of those present.
    QList<int> storedPositions;
    for (const FieldDef& f : m_fields) {
        const int at = indexOfField(have, f.name);
        if (at < 0) {
            out.append({ SchemaDifference::MissingField, f.name,
                QStringLiteral("Field %1 is missing").arg(f.name) });
            continue;
        }
        storedPositions << at;
        const FieldDef& s = have[at];
        if (s.type != f.type) {
            out.append({ SchemaDifference::FieldTypeDiffers, f.name,
                QStringLiteral("Field %1 is %2, defined as %3")
                    .arg(f.name, typeTextOf(s), typeTextOf(f)) });
        } else if (f.type == FieldType::String && s.size != f.size) {
            out.append({ SchemaDifference::FieldSizeDiffers, f.name,
                QStringLiteral("Field %1 is %2, defined as %3")
                    .arg(f.name, typeTextOf(s), typeTextOf(f)) });
        }
    }
    // The k-th defined field that is present must be the k-th stored column: fields the
    // definition lacks belong after the defined ones.
    {
        int k = 0;
        for (const FieldDef& f : m_fields) {
            const int at = indexOfField(have, f.name);
            if (at < 0)
                continue;
            if (at != k)
                out.append({ SchemaDifference::FieldOrderDiffers, f.name,
                    QStringLiteral("Field %1 is at position %2, defined at %3")
                        .arg(f.name)
                        .arg(at + 1)
                        .arg(k + 1) });
            ++k;
        }
    }
    for (const FieldDef& s : have) {
        if (indexOfField(m_fields, s.name) < 0)
            out.append({ SchemaDifference::ExtraField, s.name,
                QStringLiteral("Field %1 (%2) is not in the definition")
                    .arg(s.name, typeTextOf(s)) });
    }

    // Indexes: the primary ones are matched as such, the others by name.
    auto differs = [&](const IndexDef& def, const IndexDef& st) {
        return !sameFieldList(def.fields, st.fields)
            || effectiveOptions(def, m_fields) != effectiveOptions(st, have);
    };
    const IndexDef* defPrimary = primaryIndex();
    const IndexDef* storedPrimary = stored.primaryIndex();
    if (defPrimary && !storedPrimary) {
        out.append({ SchemaDifference::MissingIndex, defPrimary->name,
            QStringLiteral("Index %1 is missing").arg(defPrimary->name) });
    } else if (!defPrimary && storedPrimary) {
        out.append({ SchemaDifference::ExtraIndex, storedPrimary->name,
            QStringLiteral("Index %1 (%2) is not in the definition")
                .arg(storedPrimary->name, indexText(*storedPrimary)) });
    } else if (defPrimary && storedPrimary && differs(*defPrimary, *storedPrimary)) {
        out.append({ SchemaDifference::IndexDiffers, defPrimary->name,
            QStringLiteral("Index %1 is %2, defined as %3")
                .arg(defPrimary->name, indexText(*storedPrimary), indexText(*defPrimary)) });
    }
    for (const IndexDef& def : m_indexes) {
        if (def.isPrimary())
            continue;
        const IndexDef* st = nullptr;
        for (const IndexDef& i : stored.indexes()) {
            if (!i.isPrimary() && i.name.compare(def.name, Qt::CaseInsensitive) == 0)
                st = &i;
        }
        if (!st) {
            out.append({ SchemaDifference::MissingIndex, def.name,
                QStringLiteral("Index %1 is missing").arg(def.name) });
        } else if (differs(def, *st)) {
            out.append({ SchemaDifference::IndexDiffers, def.name,
                QStringLiteral("Index %1 is %2, defined as %3")
                    .arg(def.name, indexText(*st), indexText(def)) });
        }
    }
    for (const IndexDef& st : stored.indexes()) {
        if (st.isPrimary())
            continue;
        const IndexDef* def = findIndex(st.name);
        if (!def || def->isPrimary())
            out.append({ SchemaDifference::ExtraIndex, st.name,
                QStringLiteral("Index %1 (%2) is not in the definition")
                    .arg(st.name, indexText(st)) });
    }
    return out;
}

bool TableDef::needsRestructure(const QList<SchemaDifference>& differences)
{
    for (const SchemaDifference& d : differences) {
        if (d.kind != SchemaDifference::ExtraField)
            return true;
    }
    return false;
}

} // namespace db
