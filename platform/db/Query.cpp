#include "platform/db/Query.h"

#include "platform/db/Backend.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/FilterExpression.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

/*  A filter (the same expressions as a table's) wraps the statement as a subquery: the rows
 *  keep the statement's own order.
 *
 *  A query's result is read whole when it opens and the statement is finished at once, so no
 *  read stays open (SQL results have no key to read them in windows by, and re-running a report
 *  query per window would cost more than holding it). Results are capped at MaxRows rows: a
 *  larger one is refused with a clear message instead of exhausting memory. Table cursors are
 *  the way to browse big tables. */

namespace db {

namespace {

    constexpr int MaxRows = 250000;

    struct ParsedSql {
        QString positional; // ":Name" replaced by "?"
        QStringList order; // parameter names in the order of their marks
    };

    /** Finds ":Name" parameters outside quotes and comments ("::" is a cast, not a parameter). */
    ParsedSql parseParams(const QString& sql)
    {
        ParsedSql out;
        const int n = sql.size();
        int i = 0;
        while (i < n) {
            const QChar c = sql[i];
            if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                const QChar quote = c;
                out.positional += c;
                ++i;
                while (i < n) {
                    out.positional += sql[i];
                    if (sql[i] == quote) {
                        if (i + 1 < n && sql[i + 1] == quote) {
                            out.positional += sql[i + 1];
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    ++i;
                }
                continue;
            }
            if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
                while (i < n && sql[i] != QLatin1Char('\n'))
                    out.positional += sql[i++];
                continue;
            }
            if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
                const int end = sql.indexOf(QLatin1String("*/"), i + 2);
                const int stop = end < 0 ? n : end + 2;
                out.positional += sql.mid(i, stop - i);
                i = stop;
                continue;
            }
            if (c == QLatin1Char(':')) {
                if (i + 1 < n && sql[i + 1] == QLatin1Char(':')) {
                    out.positional += QLatin1String("::");
                    i += 2;
                    continue;
                }
                int j = i + 1;
                while (j < n && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_')))
                    ++j;
                if (j > i + 1) {
                    out.order << sql.mid(i + 1, j - i - 1);
                    out.positional += QLatin1Char('?');
                    i = j;
                    continue;
                }
            }
            out.positional += c;
            ++i;
        }
        return out;
    }

    FieldType typeOf(QMetaType type)
    {
        switch (type.id()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::UShort:
            return FieldType::Integer;
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            return FieldType::Integer;
        case QMetaType::Double:
        case QMetaType::Float:
            return FieldType::Float;
        case QMetaType::Bool:
            return FieldType::Boolean;
        case QMetaType::QDate:
        case QMetaType::QDateTime:
            return FieldType::Date;
        default:
            return FieldType::String;
        }
    }

} // namespace

struct Query::Private {
    std::vector<std::unique_ptr<Param>> params;
    QList<FieldDef> fields;
    QList<QVariantList> rows;
    QString filter;
    bool filtered = false;
};

Query::Query(Database& db, QObject* parent)
    : Dataset(parent)
    , m_db(db)
    , d(std::make_unique<Private>())
{
}

Query::~Query()
{
    if (isActive()) {
        EventBlocker block(*this);
        try {
            close();
        } catch (...) {
            // nothing is held by a closed result
        }
    }
}

void Query::setSql(const QStringList& lines)
{
    if (isActive())
        throw EngineError(GeneralError, QStringLiteral("Cannot change the SQL of an open query"));
    m_sql = lines;
}

void Query::setSql(const QString& text) { setSql(text.split(QLatin1Char('\n'))); }

QList<Param*> Query::params()
{
    const ParsedSql parsed = parseParams(sqlText());
    // Keep the values of parameters that are still named; add the new ones.
    std::vector<std::unique_ptr<Param>> kept;
    for (const QString& name : parsed.order) {
        bool have = false;
        for (const auto& p : kept)
            have = have || p->m_name.compare(name, Qt::CaseInsensitive) == 0;
        if (have)
            continue;
        std::unique_ptr<Param> p;
        for (auto& old : d->params) {
            if (old && old->m_name.compare(name, Qt::CaseInsensitive) == 0) {
                p = std::move(old);
                break;
            }
        }
        if (!p) {
            p = std::make_unique<Param>();
            p->m_name = name;
        }
        kept.push_back(std::move(p));
    }
    // Parameters whose name left the SQL keep living until the query goes, so that a
    // reference taken earlier stays valid; they are simply not bound.
    for (auto& old : d->params) {
        if (old)
            kept.push_back(std::move(old));
    }
    d->params = std::move(kept);
    QList<Param*> out;
    for (const auto& p : d->params) {
        if (parsed.order.contains(p->m_name, Qt::CaseInsensitive))
            out << p.get();
    }
    return out;
}

Param& Query::param(const QString& name)
{
    for (Param* p : params()) {
        if (p->m_name.compare(name, Qt::CaseInsensitive) == 0)
            return *p;
    }
    throw EngineError(GeneralError, QStringLiteral("Parameter '%1' not found").arg(name));
}

namespace {

    /** The statement with positional marks and the parameters' values in their order. */
    QPair<QString, QVariantList> bindParams(Database& db, const QString& sqlText, Query& query)
    {
        const ParsedSql parsed = parseParams(sqlText);
        QVariantList bound;
        const QList<Param*> ps = query.params();
        Backend& b = db.backend();
        for (const QString& name : parsed.order) {
            QVariant v;
            for (Param* p : ps) {
                if (p->name().compare(name, Qt::CaseInsensitive) == 0)
                    v = p->value();
            }
            bound << b.toParameter(v);
        }
        return { parsed.positional, bound };
    }

    QSqlQuery runBound(Database& db, const QString& sqlText, Query& query, const QString& what)
    {
        const auto [sql, bound] = bindParams(db, sqlText, query);
        return runQuery(db, sql, bound, what);
    }

    /** The statement without a trailing semicolon, to be used as a subquery. */
    QString asSubquery(QString sql)
    {
        sql = sql.trimmed();
        while (sql.endsWith(QLatin1Char(';')))
            sql = sql.chopped(1).trimmed();
        return sql;
    }

} // namespace

void Query::setFilter(const QString& expression)
{
    if (isActive() && d->filtered && !expression.trimmed().isEmpty())
        FilterExpression::toSql(expression, d->fields, m_db.backend(), m_db.dialect()); // validate
    const bool rerun = isActive() && d->filtered && expression != d->filter;
    d->filter = expression;
    if (rerun) {
        close();
        open();
    }
}

QString Query::filter() const { return d->filter; }

void Query::setFiltered(bool filtered)
{
    if (filtered == d->filtered)
        return;
    if (isActive() && filtered && !d->filter.trimmed().isEmpty())
        FilterExpression::toSql(d->filter, d->fields, m_db.backend(), m_db.dialect()); // validate
    d->filtered = filtered;
    if (isActive()) {
        close();
        open();
    }
}

bool Query::filtered() const { return d->filtered; }

void Query::prepare()
{
    const ParsedSql parsed = parseParams(sqlText());
    QSqlQuery q(m_db.sql());
    if (!q.prepare(parsed.positional))
        throw m_db.backend().mapError(q.lastError(), QStringLiteral("Prepare query"));
    params();
}

void Query::execSQL()
{
    if (isActive())
        close();
    m_db.noteWrite();
    QSqlQuery q = runBound(m_db, sqlText(), *this, QString());
    m_rowsAffected = q.numRowsAffected();
    q.finish();
}

QList<FieldDef> Query::doDescribe()
{
    d->rows.clear();
    d->fields.clear();
    QSqlQuery q = runBound(m_db, sqlText(), *this, QString());
    const QSqlRecord rec = q.record();
    if (rec.isEmpty())
        throw EngineError(GeneralError,
            QStringLiteral(
                "The query returns no result set: use execSQL for statements that change rows"));
    QList<QMetaType> seen;
    for (int i = 0; i < rec.count(); ++i) {
        FieldDef f;
        f.name = rec.fieldName(i);
        f.type = typeOf(rec.field(i).metaType());
        d->fields << f;
        seen << QMetaType();
    }
    while (q.next()) {
        if (d->rows.size() >= MaxRows) {
            d->rows.clear();
            throw EngineError(GeneralError,
                QStringLiteral("The query returns more than %1 rows; narrow it down").arg(MaxRows));
        }
        QVariantList row;
        row.reserve(rec.count());
        for (int i = 0; i < rec.count(); ++i) {
            const QVariant v = q.value(i);
            row << v;
            if (!v.isNull()) {
                const int id = v.metaType().id();
                const bool number
                    = id == QMetaType::LongLong || id == QMetaType::Int || id == QMetaType::Double;
                const int seenId = seen[i].isValid() ? seen[i].id() : QMetaType::UnknownType;
                if (!seen[i].isValid())
                    seen[i] = v.metaType();
                else if (number && seenId == QMetaType::LongLong && id == QMetaType::Double)
                    seen[i] = v.metaType(); // whole numbers, then a fraction: a float column
                else if (seenId != id && !(number && seenId == QMetaType::Double))
                    seen[i] = QMetaType::fromType<QString>(); // mixed kinds: read as text
            }
        }
        d->rows << row;
    }
    q.finish();
    // Columns without a usable declared type (computed ones; SQLite's own affinities) take
    // the type of their values: whole numbers, or floats once any value has a fraction.
    for (int i = 0; i < d->fields.size(); ++i) {
        if (seen[i].isValid() && d->fields[i].type == FieldType::String)
            d->fields[i].type = typeOf(seen[i]);
    }
    if (d->filtered && !d->filter.trimmed().isEmpty()) {
        // Read again through the filter, which names the result's columns.
        const SqlCondition cond
            = FilterExpression::toSql(d->filter, d->fields, m_db.backend(), m_db.dialect());
        auto [sql, bound] = bindParams(m_db, sqlText(), *this);
        bound << cond.params;
        d->rows.clear();
        const int columns = d->fields.size();
        forQuery(m_db,
            QStringLiteral("SELECT * FROM (%1) pantrio_filtered WHERE %2")
                .arg(asSubquery(sql), cond.sql),
            bound, QString(), [&](Rows& fq) {
                while (fq.next()) {
                    if (d->rows.size() >= MaxRows) {
                        d->rows.clear();
                        throw EngineError(GeneralError,
                            QStringLiteral("The query returns more than %1 rows; narrow it down")
                                .arg(MaxRows));
                    }
                    QVariantList row;
                    row.reserve(columns);
                    for (int i = 0; i < columns; ++i)
                        row << fq.value(i);
                    d->rows << row;
                }
            });
    }
    const Backend& b = m_db.backend();
    for (QVariantList& row : d->rows) {
        for (int i = 0; i < row.size(); ++i) {
            if (d->fields[i].type != FieldType::String)
                row[i] = b.fromStorage(d->fields[i].type, row[i]);
            else if (!row[i].isNull())
                row[i] = row[i].toString();
        }
    }
    return d->fields;
}

void Query::doOpen() { }

void Query::doClose() { d->rows.clear(); }

int Query::doRowCount() { return d->rows.size(); }

QVariantList Query::doReadRow(int n)
{
    if (n < 0 || n >= d->rows.size())
        return {};
    return d->rows.at(n);
}

QVariantList Query::doStore(bool, const QVariantList&, const QVariantList&)
{
    throw EngineError(ReadOnly, QStringLiteral("A query result cannot be modified"));
}

void Query::doDelete(const QVariantList&)
{
    throw EngineError(ReadOnly, QStringLiteral("A query result cannot be modified"));
}

int Query::doPositionOf(const QVariantList& row) { return d->rows.indexOf(row); }

void Query::doInvalidate() { }

} // namespace db
