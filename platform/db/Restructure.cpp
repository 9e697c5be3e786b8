/*
 * Brings a stored table in line with its definition, or creates it when it does not exist yet.
 * needsValueCheck() decides from the field types alone which columns have to be read, and misfit()
 * then judges single values, while lengths for a new text field are measured by the database on
 * the converted text. What these checks let through must agree with the SQL that convertSql()
 * supplies for the copy, so the two have to change together. ExclusiveUse is held from before the
 * stored definition is read until the transaction has ended, and RowNamer tells the error messages
 * which row they are about.
 */
#include "platform/db/Backend.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/EngineError.h"
#include "platform/db/LockManager.h"
#include "platform/db/SchemaBuilder.h"
#include "platform/db/TableDef.h"

#include <QDate>
#include <QSet>
#include <QSqlQuery>
#include <cmath>
#include <limits>

// Restructuring a table in one transaction: every value is checked against its new field
// first (nothing is changed when one does not fit), then a new table is created, the rows
// are copied with their conversions, the old table is dropped, the new one renamed and its
// indexes and numbering recreated. Another cursor having the table open stops it beforehand.

namespace db {

namespace {

    QString valueText(const QVariant& v)
    {
        // Tested before the type, since a null variant still carries its type: a null string would
        // otherwise be shown as an empty pair of quotes.
        if (v.isNull())
            return QStringLiteral("(empty)");
        if (v.typeId() == QMetaType::QString)
            return QLatin1Char('"') + v.toString() + QLatin1Char('"');
        return v.toString();
    }

    // Reads a value as a whole number; *out means something only when the result is true. The
    // narrower range of the target field is left to misfit().
    bool parseWhole(const QVariant& v, qint64* out)
    {
        bool ok = false;
        if (v.typeId() == QMetaType::QString) {
            const QString t = v.toString().trimmed();
            // Blank text counts as fitting because convertSql() turns it into NULL; the 0 is a
            // filler that lies in every range misfit() tests.
            if (t.isEmpty()) {
                *out = 0;
                return true;
            }
            *out = t.toLongLong(&ok);
            if (ok)
                return true;
            // Text such as 12.0 or 1e3 is not a plain integer but still a whole number, so it gets
            // a second reading as a double; 12.5 differs from its floor and is refused. The bound
            // of 9.0e15 lies below 2^53 (about 9.007e15), up to which a double holds every whole
            // number exactly, and it keeps the cast to qint64 in range.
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
            // The value was read with 64 bits and is held against the target only now: 40000 fits
            // Integer, but for SmallInt it gives "outside -32768 to 32767". AutoInc shares the
            // 32-bit range of Integer.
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
                // Blank text passes, as the copy makes it NULL.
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
                // Keep these words in step with the list in convertSql(): there 1, true, t, yes
                // and y become true and other text that is not blank becomes false, so a new word
                // for true added only here would be stored as false.
                static const QSet<QString> words { QString(), QStringLiteral("0"),
                    QStringLiteral("1"), QStringLiteral("true"), QStringLiteral("false"),
                    QStringLiteral("t"), QStringLiteral("f"), QStringLiteral("yes"),
                    QStringLiteral("no"), QStringLiteral("y"), QStringLiteral("n") };
                return words.contains(v.toString().trimmed().toLower())
                    ? QString()
                    : QStringLiteral("not true or false");
            }
            // A number passes only as 0 or 1, although the SQL would turn any non-zero value into
            // true: a 2 stops the restructuring instead of losing its value.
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
                // The first ten characters must form a real ISO date, so a 30th of February fails;
                // a time may follow after T or a space. The size is compared before at(10) is
                // used, so that a bare date is not read beyond its end.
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
        // convertSql() has a text form for the other types and a Memo has no size to exceed here,
        // so no value is refused.
        if (to.type == FieldType::Memo)
            return false;
        // Decided before the test for equal types, because String to String can still shrink: 30
        // to 50 needs no check, 50 to 30 does. A stored size of zero or less says nothing about
        // the lengths, so such a column is measured too.
        if (to.type == FieldType::String)
            return from.type != FieldType::String || from.size > to.size || from.size <= 0;
        if (from.type == to.type)
            return false;
        // The target is at least as wide as the source in these cases, so the values need not be
        // read. Integer to SmallInt is not among them and reaches the check at the end.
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
        // What remains can meet a value that does not fit, such as Float to Integer, text to Date
        // or a number to Boolean.
        return true;
    }

    /** Holds a table opened exclusively for as long as it lives. */
    class ExclusiveUse {
    public:
        // Either gets the table or throws, so the code after the declaration can count on being
        // its only user.
        ExclusiveUse(Database& db, const QString& table)
            : m_locks(db.locks())
            , m_table(table)
        {
            m_holder = m_locks.newHolder();
            // Another workstation restructuring the same table at the same moment has it
            // for a while: wait for it as for any lock (the table is then compared again).
            if (!db.withLockRetries([&] { return m_locks.tryOpenTable(m_holder, table, true); })) {
                // The destructor does not run for an object whose constructor throws, so the
                // holder has to be given back here.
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
        // A copy would close the table and release the same holder a second time.
        ExclusiveUse(const ExclusiveUse&) = delete;
        ExclusiveUse& operator=(const ExclusiveUse&) = delete;

    private:
        LockManager& m_locks;
        QString m_table;
        LockManager::HolderId m_holder = 0;
    };

    /** The text naming one row for messages: its key fields and values. */
    class RowNamer {
    public:
        // Picks the fields that name a row. They must exist in the stored table, because that is
        // where the rows are read: the new primary key serves when all its fields are already
        // stored, otherwise the stored primary key, otherwise the backend's row id.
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
        // Expects a query that selects exprs() first and in order; the value under test then
        // stands at index count(). A key of two fields gives text like Area = 3, Shelf = 12.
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

    // `why` continues the sentence after the row's key, so it starts with a verb or with the value
    // in brackets and a verb. One arg() call fills in all four texts, so a percent sign and digit
    // inside a stored value are not taken for a place marker.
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
    // Declared before the transaction and so destroyed after it: the table stays held until the
    // commit or rollback is over. The checks run before the transaction starts, and this hold is
    // what ties them to the copy.
    ExclusiveUse use(db, m_name);
    // Read only once the table is held, so that a restructuring finished by someone else during
    // the wait is seen and the comparison may find nothing left to do.
    const TableDef old = stored(db, m_name);
    if (!needsRestructure(compareWith(old)))
        return;

    std::unique_ptr<SchemaBuilder> builder = SchemaBuilder::create(db);
    Dialect& dialect = db.dialect();
    auto q = [&](const QString& n) { return dialect.quoteIdentifier(n); };
    const IndexDef* primary = primaryIndex();

    // The new columns: the defined fields, then the stored ones the definition lacks.
    QList<FieldDef> target = m_fields;
    // These extra fields take part in the checks and the copy like the others, so a field missing
    // from the definition keeps its data.
    for (const FieldDef& s : old.fields()) {
        if (!findField(s.name))
            target << s;
    }

    // Every value must fit its new field before anything is changed.
    const RowNamer rows(db, old, primary);
    const QString oldTable = q(old.name());
    for (const FieldDef& to : target) {
        // A field that is new has no stored values to judge.
        const FieldDef* from = old.findField(to.name);
        if (!from || !needsValueCheck(*from, to))
            continue;
        const QString column = q(from->name);
        const QString what = QStringLiteral("Check table %1 for restructuring").arg(m_name);
        if (to.type == FieldType::String) {
            // The length is that of the text as it will be stored, not of the old value: the
            // Integer 12345 becomes '12345', five characters, and is too long for size 4. A NULL
            // has a NULL length, which the comparison does not select.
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
        // These values are judged here by misfit(), row by row until the first that fails. NULL is
        // accepted for every type and so is left out by the query.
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
                        .arg(valueText(value), why, fieldTypeText(to)));
        }
    }

    const QString temp = QStringLiteral("_pantrio_restructure_") + m_name;
    QStringList columns;
    QStringList values;
    // Both lists grow in the same pass, so entry i of one belongs to entry i of the other. The new
    // column takes its name from the target, the source keeps the stored one, and a new field is
    // left out of the copy altogether.
    for (const FieldDef& to : target) {
        const FieldDef* from = old.findField(to.name);
        if (!from)
            continue;
        columns << q(to.name);
        values << builder->convertSql(q(from->name), *from, to);
    }

    // The first duplicate in the would-be unique index, named for the message.
    auto duplicateOf = [&](const IndexDef& index, const QString& source, bool converted) {
        // Builds the error and leaves throwing it to the caller. With `converted` set, the old
        // table is searched with the conversions of the copy, so the texts '7' and '7.0' becoming
        // one real number count as equal; otherwise the columns are read as they are.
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
            // Rows with a NULL in the key are passed over, as NULLs do not normally collide in a
            // unique index. A key field without a stored source is NULL throughout, so nothing is
            // found and the message falls back to "the same key".
            notNull << expr + QLatin1String(" IS NOT NULL");
            // Folded as in createIndexSql(), so that Oak and OAK fall into one group when the
            // index ignores case.
            const FieldDef* def = findField(f);
            if (index.options.testFlag(IndexOption::CaseInsensitive) && def
                && isTextType(def->type))
                expr = dialect.caseInsensitive(expr);
            keyExprs << expr;
        }
        // The selected expressions are also the grouped ones, so result column i belongs to
        // index.fields[i].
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

    // An error thrown before commit() leaves this scope with the work undone, which is what the
    // messages promise.
    Transaction tx(db);
    // Taken while the old table still exists, for installAutoIncrement() to use after that table
    // is gone.
    const QHash<QString, qint64> numbering = builder->autoIncrementState(m_name, old);
    // A leftover table of this name would make the CREATE fail.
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
        // The inner transaction has ended by now and the old table still stands, so the search can
        // run on it.
        if (e.code() == KeyViolation && primary)
            throw duplicateOf(*primary, oldTable, true);
        throw;
    }
    // Must follow the copy, which reads from this table; it also frees the name needed by the
    // rename.
    db.exec(QStringLiteral("DROP TABLE %1").arg(oldTable));
    builder->dropAutoIncrement(old.name());
    db.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(q(temp), q(m_name)));
    // Follows the rename because physical index names begin with the table name and would
    // otherwise carry the temporary one. The primary key already came with CREATE TABLE.
    for (const IndexDef& index : m_indexes) {
        if (index.isPrimary())
            continue;
        try {
            Transaction step(db);
            db.exec(builder->createIndexSql(m_name, index, target));
            step.commit();
        } catch (const EngineError& e) {
            // The old table is already dropped within this transaction, so the search reads the
            // renamed one, whose values are converted.
            if (e.code() == KeyViolation)
                throw duplicateOf(index, q(m_name), false);
            throw;
        }
    }
    // Uses the final table name, and runs before the commit so that table and numbering change
    // together.
    builder->installAutoIncrement(m_name, target, primary, numbering);
    tx.commit();
    // Announced only after the commit, since until then the change can still be undone.
    db.backend().schemaChanged();
}

} // namespace db
