#include "platform/db/TableDef.h"

#include "platform/db/Backend.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/EngineError.h"
#include "platform/db/LockManager.h"
#include "platform/db/SchemaBuilder.h"

#include <QDate>
#include <QSet>
#include <QSqlQuery>
#include <cmath>
#include <limits>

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
 *    row inserted without a value (see SqliteSchemaBuilder). Either way an insert must read
 *    the row back by rowid to learn the number, and no number is ever given twice: the
 *    sequences survive deletes and restructures.
 *
 *  A restructure runs in one transaction: every value is checked against its new field first
 *  (nothing is changed when one does not fit), then a new table is created, the rows are
 *  copied with their conversions, the old table is dropped, the new one renamed and its indexes
 *  and numbering recreated. Another cursor having the table open stops it beforehand. */

namespace db {

namespace {

    QString typeText(const FieldDef& f)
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

    QString valueText(const QVariant& v)
    {
        if (v.isNull())
            return QStringLiteral("(empty)");
        if (v.typeId() == QMetaType::QString)
            return QLatin1Char('"') + v.toString() + QLatin1Char('"');
        return v.toString();
    }

    bool parseWhole(const QVariant& v, qint64* out)
    {
        bool ok = false;
        if (v.typeId() == QMetaType::QString) {
            const QString t = v.toString().trimmed();
            if (t.isEmpty()) {
                *out = 0;
                return true;
            }
            *out = t.toLongLong(&ok);
            if (ok)
                return true;
            const double d = t.toDouble(&ok);
            if (!ok || !std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9.0e15)
                return false;
            *out = qint64(d);
            return true;
        }
        if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
            const double d = v.toDouble();
            if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9.0e15)
                return false;
            *out = qint64(d);
            return true;
        }
        if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
            return false;
        *out = v.toLongLong(&ok);
        return ok;
    }

    /** Why a stored value cannot become a value of `to`; empty when it can. Text lengths are
     *  checked in SQL, so strings are not judged here. */
    QString misfit(const QVariant& v, const FieldDef& to)
    {
        switch (to.type) {
        case FieldType::Integer:
        case FieldType::SmallInt:
        case FieldType::AutoInc: {
            qint64 n = 0;
            if (!parseWhole(v, &n))
                return QStringLiteral("not a whole number");
            const qint64 lo = to.type == FieldType::SmallInt ? std::numeric_limits<qint16>::min()
                                                             : std::numeric_limits<qint32>::min();
            const qint64 hi = to.type == FieldType::SmallInt ? std::numeric_limits<qint16>::max()
                                                             : std::numeric_limits<qint32>::max();
            if (n < lo || n > hi)
                return QStringLiteral("outside %1 to %2").arg(lo).arg(hi);
            return QString();
        }
        case FieldType::Float:
        case FieldType::Currency: {
            if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
                return QStringLiteral("not a number");
            if (v.typeId() == QMetaType::QString) {
                const QString t = v.toString().trimmed();
                bool ok = t.isEmpty();
                if (!ok)
                    t.toDouble(&ok);
                return ok ? QString() : QStringLiteral("not a number");
            }
            bool ok = false;
            v.toDouble(&ok);
            return ok ? QString() : QStringLiteral("not a number");
        }
        case FieldType::Boolean: {
            if (v.typeId() == QMetaType::Bool)
                return QString();
            if (v.typeId() == QMetaType::QString) {
                static const QSet<QString> words { QString(), QStringLiteral("0"),
                    QStringLiteral("1"), QStringLiteral("true"), QStringLiteral("false"),
                    QStringLiteral("t"), QStringLiteral("f"), QStringLiteral("yes"),
                    QStringLiteral("no"), QStringLiteral("y"), QStringLiteral("n") };
                return words.contains(v.toString().trimmed().toLower())
                    ? QString()
                    : QStringLiteral("not true or false");
            }
            qint64 n = 0;
            if (parseWhole(v, &n) && (n == 0 || n == 1))
                return QString();
            return QStringLiteral("not true or false");
        }
        case FieldType::Date: {
            if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
                return QString();
            if (v.typeId() == QMetaType::QString) {
                const QString t = v.toString().trimmed();
                if (t.isEmpty())
                    return QString();
                const bool ok = QDate::fromString(t.left(10), Qt::ISODate).isValid()
                    && (t.size() == 10 || t.at(10) == QLatin1Char('T')
                        || t.at(10) == QLatin1Char(' '));
                return ok ? QString() : QStringLiteral("not a date");
            }
            return QStringLiteral("not a date");
        }
        case FieldType::String:
        case FieldType::Memo:
            return QString();
        }
        return QString();
    }

    /** True when a stored field of type `from` must have its values checked to become `to`. */
    bool needsValueCheck(const FieldDef& from, const FieldDef& to)
    {
        if (to.type == FieldType::Memo)
            return false;
        if (to.type == FieldType::String)
            return from.type != FieldType::String || from.size > to.size || from.size <= 0;
        if (from.type == to.type)
            return false;
        const bool wideInt = to.type == FieldType::Integer || to.type == FieldType::AutoInc;
        if (wideInt
            && (from.type == FieldType::Integer || from.type == FieldType::AutoInc
                || from.type == FieldType::SmallInt))
            return false;
        const bool real = to.type == FieldType::Float || to.type == FieldType::Currency;
        if (real
            && (from.type == FieldType::Float || from.type == FieldType::Currency
                || from.type == FieldType::Integer || from.type == FieldType::SmallInt
                || from.type == FieldType::AutoInc))
            return false;
        return true;
    }

    /** Holds a table opened exclusively for as long as it lives. */
    class ExclusiveUse {
    public:
        ExclusiveUse(Database& db, const QString& table)
            : m_locks(db.locks())
            , m_table(table)
        {
            m_holder = m_locks.newHolder();
            // Another workstation restructuring the same table at the same moment has it
            // for a while: wait for it as for any lock (the table is then compared again).
            if (!db.withLockRetries([&] { return m_locks.tryOpenTable(m_holder, table, true); })) {
                m_locks.releaseHolder(m_holder);
                throw EngineError(TableLocked,
                    QStringLiteral("Table %1 is in use and cannot be restructured now. It must be "
                                   "closed by every user first.")
                        .arg(table));
            }
        }
        ~ExclusiveUse()
        {
            m_locks.closeTable(m_holder, m_table);
            m_locks.releaseHolder(m_holder);
        }
        ExclusiveUse(const ExclusiveUse&) = delete;
        ExclusiveUse& operator=(const ExclusiveUse&) = delete;

    private:
        LockManager& m_locks;
        QString m_table;
        LockManager::HolderId m_holder = 0;
    };

} // namespace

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

void TableDef::create(Database& db) const
{
    validate();
    if (exists(db))
        throw EngineError(TableExists, QStringLiteral("Table %1 already exists.").arg(m_name));
    std::unique_ptr<SchemaBuilder> builder = SchemaBuilder::create(db);
    const IndexDef* primary = primaryIndex();
    Transaction tx(db);
    // Another workstation may have created it since the look above: under the database's
    // write lock, which the transaction now holds, one of them creates it and the other finds
    // it made, as this definition asks, and leaves it.
    if (exists(db)) {
        if (!needsRestructure(compareWith(stored(db, m_name))))
            return;
        throw EngineError(TableExists, QStringLiteral("Table %1 already exists.").arg(m_name));
    }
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
                    .arg(f.name, typeText(s), typeText(f)) });
        } else if (f.type == FieldType::String && s.size != f.size) {
            out.append({ SchemaDifference::FieldSizeDiffers, f.name,
                QStringLiteral("Field %1 is %2, defined as %3")
                    .arg(f.name, typeText(s), typeText(f)) });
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
                    .arg(s.name, typeText(s)) });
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

namespace {

    /** The text naming one row for messages: its key fields and values. */
    class RowNamer {
    public:
        RowNamer(Database& db, const TableDef& stored, const IndexDef* wanted)
        {
            const IndexDef* key = nullptr;
            if (wanted) {
                bool all = true;
                for (const QString& f : wanted->fields)
                    all = all && stored.findField(f);
                if (all)
                    key = wanted;
            }
            if (!key)
                key = stored.primaryIndex();
            if (key) {
                for (const QString& f : key->fields) {
                    m_names << stored.findField(f)->name;
                    m_exprs << db.dialect().quoteIdentifier(stored.findField(f)->name);
                }
            } else {
                m_names << QStringLiteral("row");
                m_exprs << db.backend().rowIdColumn();
            }
        }
        const QStringList& exprs() const { return m_exprs; }
        int count() const { return int(m_exprs.size()); }
        QString text(const QSqlQuery& q) const
        {
            QStringList parts;
            for (int i = 0; i < m_names.size(); ++i)
                parts << QStringLiteral("%1 = %2").arg(m_names[i], valueText(q.value(i)));
            return parts.join(QLatin1String(", "));
        }

    private:
        QStringList m_names;
        QStringList m_exprs;
    };

    EngineError misfitError(
        const QString& table, const QString& field, const QString& row, const QString& why)
    {
        return EngineError(RestructureFailed,
            QStringLiteral("Table %1 cannot be restructured: the value of field %2 in the row "
                           "with %3 %4. The table has been left as it was.")
                .arg(table, field, row, why));
    }

} // namespace

void TableDef::restructure(Database& db) const
{
    validate();
    if (!exists(db)) {
        create(db);
        return;
    }
    ExclusiveUse use(db, m_name);
    const TableDef old = stored(db, m_name);
    if (!needsRestructure(compareWith(old)))
        return;

    std::unique_ptr<SchemaBuilder> builder = SchemaBuilder::create(db);
    Dialect& dialect = db.dialect();
    auto q = [&](const QString& n) { return dialect.quoteIdentifier(n); };
    const IndexDef* primary = primaryIndex();

    // The new columns: the defined fields, then the stored ones the definition lacks.
    QList<FieldDef> target = m_fields;
    for (const FieldDef& s : old.fields()) {
        if (!findField(s.name))
            target << s;
    }

    // Every value must fit its new field before anything is changed.
    const RowNamer rows(db, old, primary);
    const QString oldTable = q(old.name());
    for (const FieldDef& to : target) {
        const FieldDef* from = old.findField(to.name);
        if (!from || !needsValueCheck(*from, to))
            continue;
        const QString column = q(from->name);
        const QString what = QStringLiteral("Check table %1 for restructuring").arg(m_name);
        if (to.type == FieldType::String) {
            const QString converted = builder->convertSql(column, *from, to);
            QSqlQuery check = runQuery(db,
                QStringLiteral("SELECT %1, %2 FROM %3 WHERE length(%2) > ? LIMIT 1")
                    .arg(rows.exprs().join(QLatin1String(", ")), converted, oldTable),
                { to.size }, what);
            if (check.next()) {
                const QString text = check.value(rows.count()).toString();
                throw misfitError(m_name, to.name, rows.text(check),
                    QStringLiteral("is %1 characters long (%2), longer than the new size %3")
                        .arg(text.size())
                        .arg(valueText(text))
                        .arg(to.size));
            }
            continue;
        }
        QSqlQuery check = runQuery(db,
            QStringLiteral("SELECT %1, %2 FROM %3 WHERE %2 IS NOT NULL")
                .arg(rows.exprs().join(QLatin1String(", ")), column, oldTable),
            {}, what);
        while (check.next()) {
            const QVariant value = check.value(rows.count());
            const QString why = misfit(value, to);
            if (!why.isEmpty())
                throw misfitError(m_name, to.name, rows.text(check),
                    QStringLiteral("(%1) is %2, so it does not fit a field of type %3")
                        .arg(valueText(value), why, typeText(to)));
        }
    }

    const QString temp = QStringLiteral("_pantrio_restructure_") + m_name;
    QStringList columns;
    QStringList values;
    for (const FieldDef& to : target) {
        const FieldDef* from = old.findField(to.name);
        if (!from)
            continue;
        columns << q(to.name);
        values << builder->convertSql(q(from->name), *from, to);
    }

    // The first duplicate in the would-be unique index, named for the message.
    auto duplicateOf = [&](const IndexDef& index, const QString& source, bool converted) {
        QStringList keyExprs;
        QStringList notNull;
        for (const QString& f : index.fields) {
            QString expr = q(f);
            if (converted) {
                const FieldDef* from = old.findField(f);
                const FieldDef* to = findField(f);
                if (from && to)
                    expr = builder->convertSql(q(from->name), *from, *to);
                else if (!from)
                    expr = QStringLiteral("NULL");
            }
            notNull << expr + QLatin1String(" IS NOT NULL");
            const FieldDef* def = findField(f);
            if (index.options.testFlag(IndexOption::CaseInsensitive) && def && isText(def->type))
                expr = dialect.caseInsensitive(expr);
            keyExprs << expr;
        }
        QSqlQuery dup = runQuery(db,
            QStringLiteral("SELECT %1 FROM %2 WHERE %3 GROUP BY %1 HAVING count(*) > 1 LIMIT 1")
                .arg(keyExprs.join(QLatin1String(", ")), source,
                    notNull.join(QLatin1String(" AND "))),
            {}, QStringLiteral("Check table %1 for restructuring").arg(m_name));
        QStringList parts;
        if (dup.next()) {
            for (int i = 0; i < index.fields.size(); ++i)
                parts << QStringLiteral("%1 = %2").arg(index.fields[i], valueText(dup.value(i)));
        }
        return EngineError(RestructureFailed,
            QStringLiteral("Table %1 cannot be restructured: more than one row has %2 in the "
                           "unique index %3. The table has been left as it was.")
                .arg(m_name,
                    parts.isEmpty() ? QStringLiteral("the same key")
                                    : parts.join(QLatin1String(", ")),
                    index.name));
    };

    Transaction tx(db);
    const QHash<QString, qint64> numbering = builder->autoIncrementState(m_name, old);
    db.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(q(temp)));
    db.exec(builder->createTableSql(temp, target, primary));
    // Each step that may meet a duplicate runs under its own savepoint, so that the
    // transaction can still look for the offending key (PostgreSQL refuses any statement in a
    // transaction after a failed one).
    try {
        Transaction step(db);
        db.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
                    .arg(q(temp), columns.join(QLatin1String(", ")),
                        values.join(QLatin1String(", ")), oldTable));
        step.commit();
    } catch (const EngineError& e) {
        if (e.code() == KeyViolation && primary)
            throw duplicateOf(*primary, oldTable, true);
        throw;
    }
    db.exec(QStringLiteral("DROP TABLE %1").arg(oldTable));
    builder->dropAutoIncrement(old.name());
    db.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(q(temp), q(m_name)));
    for (const IndexDef& index : m_indexes) {
        if (index.isPrimary())
            continue;
        try {
            Transaction step(db);
            db.exec(builder->createIndexSql(m_name, index, target));
            step.commit();
        } catch (const EngineError& e) {
            if (e.code() == KeyViolation)
                throw duplicateOf(index, q(m_name), false);
            throw;
        }
    }
    builder->installAutoIncrement(m_name, target, primary, numbering);
    tx.commit();
    db.backend().schemaChanged();
}

} // namespace db
