/*
 * Converts field values between their in-memory form and the form bound in SQL, and gives the
 * default way to run a statement: prepare, bind by position, execute, let a reader walk the rows,
 * finish. The free functions go through db.backend(), so an engine that overrides run() or
 * withQuery() changes what their callers get. run() binds values untouched, so they must already
 * have passed through toStorage() or toParameter(). A failed prepare or execute leaves as the
 * EngineError that mapError() builds.
 */
#include "platform/db/Backend.h"

#include <QSet>

#include "platform/db/Currency.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Session.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace db {

// The field type picks the target form, and a value already in that form skips conversion. Unset
// and null values become an invalid QVariant, which binds as NULL for every field type.
QVariant Backend::toStorage(FieldType type, const QVariant& value) const
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    const int id = value.typeId();
    switch (type) {
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::AutoInc:
        // A field's own value is an int: no conversion machinery for it.
        if (id == QMetaType::Int)
            return QVariant(qlonglong(*static_cast<const int*>(value.constData())));
        if (id == QMetaType::LongLong)
            return value;
        return value.toLongLong();
    case FieldType::Float:
        if (id == QMetaType::Double)
            return value;
        return value.toDouble();
    case FieldType::Currency:
        if (id == QMetaType::Double)
            return value;
        if (value.metaType() == QMetaType::fromType<Currency>())
            return value.value<Currency>().toDouble();
        return value.toDouble();
    case FieldType::String:
    case FieldType::Memo: {
        // In Qt 6 a QVariant holding a null QString is not itself null, so it gets past the test
        // at the top and has to be caught here.
        if (id == QMetaType::QString && !static_cast<const QString*>(value.constData())->isNull())
            return value;
        // A null QString would bind as NULL: an empty text is stored as ''.
        const QString text = value.toString();
        return text.isNull() ? QStringLiteral("") : text;
    }
    case FieldType::Date:
        if (id == QMetaType::QDate)
            return value;
        if (id == QMetaType::QDateTime)
            return value.toDateTime().date();
        return QDate::fromString(value.toString(), Qt::ISODate);
    case FieldType::Boolean:
        if (id == QMetaType::Bool)
            return value;
        return value.toBool();
    }
    return value;
}

namespace {

    /** The date a text starting "yyyy-MM-dd" stands for (as Qt::ISODate reads it, without
     *  its parsing machinery: a history row has one to read); invalid otherwise. */
    QDate isoDate(const QString& text)
    {
        const auto digit = [&](int i) {
            const char16_t c = text.at(i).unicode();
            return c >= u'0' && c <= u'9' ? int(c - u'0') : -1;
        };
        // The length is tested first because at() needs a valid index. Text of another shape goes
        // to Qt's parser, cut to ten characters.
        if (text.size() < 10 || text.at(4) != QLatin1Char('-') || text.at(7) != QLatin1Char('-'))
            return QDate::fromString(text.left(10), Qt::ISODate);
        int parts[8];
        // i walks the text and k the digits, skipping both dashes: "2024-03-15" fills parts with
        // 2,0,2,4,0,3,1,5.
        for (int i = 0, k = 0; i < 10; ++i) {
            if (i == 4 || i == 7)
                continue;
            parts[k] = digit(i);
            if (parts[k++] < 0)
                return QDate();
        }
        // Those digits give 2024, 3 and 15. A day that does not exist, as in "2024-02-30", makes
        // an invalid QDate, which fromStorage() turns into null.
        return QDate(parts[0] * 1000 + parts[1] * 100 + parts[2] * 10 + parts[3],
            parts[4] * 10 + parts[5], parts[6] * 10 + parts[7]);
    }

} // namespace

// Not a full mirror of toStorage(): integers come back as int, and a Currency field comes back as
// a double, not a Currency.
QVariant Backend::fromStorage(FieldType type, const QVariant& stored) const
{
    if (!stored.isValid() || stored.isNull())
        return QVariant();
    const int id = stored.typeId();
    switch (type) {
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::AutoInc:
        if (id == QMetaType::Int)
            return stored;
        if (id == QMetaType::LongLong)
            return QVariant(int(*static_cast<const qlonglong*>(stored.constData())));
        return stored.toInt();
    case FieldType::Float:
    case FieldType::Currency:
        if (id == QMetaType::Double)
            return stored;
        return stored.toDouble();
    case FieldType::String:
    case FieldType::Memo:
        if (id == QMetaType::QString)
            return stored;
        return stored.toString();
    case FieldType::Date: {
        if (id == QMetaType::QDate)
            return stored;
        if (id == QMetaType::QDateTime)
            return stored.toDateTime().date();
        const QString text = stored.toString();
        const QDate d = isoDate(text);
        // An invalid QDate inside a QVariant would not count as null, so unreadable text is
        // returned as an empty QVariant instead.
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case FieldType::Boolean:
        // QVariant's toBool() takes any text but "", "0" and "false" as true, so "f" would read as
        // true; text is therefore matched against the true spellings only.
        if (id == QMetaType::QString) {
            const QString t = stored.toString().trimmed().toLower();
            return t == QLatin1String("1") || t == QLatin1String("true") || t == QLatin1String("t");
        }
        if (id == QMetaType::Bool)
            return stored;
        return stored.toBool();
    }
    return stored;
}

// With no field type to go by, the value's own type decides. Dates and Booleans go through the
// virtual toStorage(), so a backend's override applies here too; a QDateTime loses its time of
// day.
QVariant Backend::toParameter(const QVariant& value) const
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    switch (value.metaType().id()) {
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return toStorage(FieldType::Date, value);
    case QMetaType::Bool:
        return toStorage(FieldType::Boolean, value);
    default:
        if (value.metaType() == QMetaType::fromType<Currency>())
            return value.value<Currency>().toDouble();
        return value;
    }
}

// Names are compared and keyed in lower case, so look results up that way. A table that does not
// exist is left out, where readTableDef() would throw.
QHash<QString, TableDef> Backend::readTableDefs(const QStringList& tables)
{
    QHash<QString, TableDef> out;
    QSet<QString> present;
    for (const QString& name : tableNames())
        present.insert(name.toLower());
    for (const QString& table : tables) {
        if (present.contains(table.toLower()))
            out.insert(table.toLower(), readTableDef(table));
    }
    return out;
}

QString Backend::insertSql(const Dialect& dialect, const QString& table, const QStringList& columns)
{
    QString sql = QStringLiteral("INSERT INTO %1").arg(dialect.quoteIdentifier(table));
    // An empty column list with empty VALUES is not standard SQL, so a row made only of defaults
    // needs this form.
    if (columns.isEmpty())
        return sql + QStringLiteral(" DEFAULT VALUES");
    QStringList quoted, marks;
    for (const QString& c : columns) {
        quoted << dialect.quoteIdentifier(c);
        marks << QStringLiteral("?");
    }
    // Both lists go into one arg() call, so a "%2" inside a column name is not taken for a
    // placeholder. Columns A and B give two quoted names and "?, ?".
    return sql
        + QStringLiteral(" (%1) VALUES (%2)")
              .arg(quoted.join(QLatin1String(", ")), marks.join(QLatin1String(", ")));
}

void execOrThrow(Database& db, QSqlQuery& query, const QString& what)
{
    if (!query.exec())
        throw db.backend().mapError(query.lastError(), what);
}

QSqlQuery runQuery(Database& db, const QString& sql, const QVariantList& params,
    const QString& what, bool forwardOnly)
{
    return db.backend().run(db, sql, params, what, forwardOnly);
}

QSqlQuery Backend::run(Database& db, const QString& sql, const QVariantList& params,
    const QString& what, bool forwardOnly)
{
    QSqlQuery query(db.sql());
    // Has to be set before the statement executes; a forward-only result can only be stepped
    // through with next().
    query.setForwardOnly(forwardOnly);
    if (!query.prepare(sql))
        throw db.backend().mapError(query.lastError(), what);
    // The order of params must match the order of the `?` marks.
    for (const QVariant& p : params)
        query.addBindValue(p);
    execOrThrow(db, query, what);
    return query;
}

bool QueryRows::next() { return m_query.next(); }

QVariant QueryRows::value(int column) const { return m_query.value(column); }

int QueryRows::rowsAffected() const { return m_query.numRowsAffected(); }

int QueryRows::columnCount() const
{
    // -1 means not asked yet. The count is kept because record() builds a whole record and
    // values() asks for the count on every row.
    if (m_columns < 0)
        m_columns = m_query.record().count();
    return m_columns;
}

// The Rows object refers to the local query, so a reader must copy what it needs and not keep it.
// If the reader throws, the query's destructor releases the result. This default treats every
// StatementUse alike.
void Backend::withQuery(Database& db, const QString& sql, const QVariantList& params,
    const QString& what, const std::function<void(Rows&)>& read, StatementUse)
{
    QSqlQuery query = run(db, sql, params, what, true);
    if (read) {
        QueryRows rows(query);
        read(rows);
    }
    query.finish();
}

bool Backend::deferWrite(Database&, const QString&, const QVariantList&, const QString&)
{
    // Nothing was run or kept, so the caller must execute the write itself.
    return false;
}

void forQuery(Database& db, const QString& sql, const QVariantList& params, const QString& what,
    const std::function<void(Rows&)>& read)
{
    db.backend().withQuery(db, sql, params, what, read, StatementUse::Any);
}

// Differs from forQuery() only in the StatementUse passed on, so use it just for reads that cannot
// fail on the data: a backend may then skip guarding the transaction against that failure.
void forCursorRead(Database& db, const QString& sql, const QVariantList& params,
    const QString& what, const std::function<void(Rows&)>& read)
{
    db.backend().withQuery(db, sql, params, what, read, StatementUse::CursorRead);
}

} // namespace db
