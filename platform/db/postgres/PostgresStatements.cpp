#include "platform/db/Database.h"
#include "platform/db/FieldValue.h"
#include "platform/db/postgres/PostgresBackend.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <cmath>

// How statements reach the server: parameters bound into the text as quoted literals (the
// server takes their types from the context), statements split at their semicolons, a
// statement run a second time prepared on the server and then only executed, and inside a
// transaction a savepoint around each statement that may fail on the data.

namespace db {

namespace {
    bool isIdentChar(QChar c)
    {
        return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
    }

    /** Where the quote opened at `open` closes (a doubled quote stands for itself; with
     *  `escapes`, a backslash escapes the next character); sql.size() when it never does. */
    qsizetype closingQuote(const QString& sql, qsizetype open, bool escapes)
    {
        const QChar quote = sql.at(open);
        const qsizetype n = sql.size();
        qsizetype j = open + 1;
        while (j < n) {
            if (escapes && sql.at(j) == QLatin1Char('\\')) {
                j += 2;
                continue;
            }
            if (sql.at(j) == quote) {
                if (j + 1 < n && sql.at(j + 1) == quote) {
                    j += 2;
                    continue;
                }
                break;
            }
            ++j;
        }
        return j;
    }

    /** For each character of sql: true when it is SQL text proper, false inside a string
     *  literal, a quoted identifier, a dollar-quoted body or a comment. */
    QList<bool> codeMask(const QString& sql)
    {
        const qsizetype n = sql.size();
        QList<bool> code(n, true);
        qsizetype i = 0;
        auto mark = [&](qsizetype from, qsizetype to) {
            for (qsizetype k = from; k < to && k < n; ++k)
                code[k] = false;
        };
        while (i < n) {
            const QChar c = sql.at(i);
            const QChar next = i + 1 < n ? sql.at(i + 1) : QChar();
            if (c == QLatin1Char('\'')) {
                const bool escapes = i > 0
                    && (sql.at(i - 1) == QLatin1Char('E') || sql.at(i - 1) == QLatin1Char('e'))
                    && (i < 2 || !isIdentChar(sql.at(i - 2)));
                const qsizetype j = closingQuote(sql, i, escapes);
                mark(i, j + 1);
                i = j + 1;
            } else if (c == QLatin1Char('"')) {
                const qsizetype j = closingQuote(sql, i, false);
                mark(i, j + 1);
                i = j + 1;
            } else if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
                qsizetype j = sql.indexOf(QLatin1Char('\n'), i);
                if (j < 0)
                    j = n;
                mark(i, j);
                i = j;
            } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
                int depth = 0;
                qsizetype j = i;
                while (j < n) {
                    if (sql.at(j) == QLatin1Char('/') && j + 1 < n
                        && sql.at(j + 1) == QLatin1Char('*')) {
                        ++depth;
                        j += 2;
                    } else if (sql.at(j) == QLatin1Char('*') && j + 1 < n
                        && sql.at(j + 1) == QLatin1Char('/')) {
                        j += 2;
                        if (--depth == 0)
                            break;
                    } else {
                        ++j;
                    }
                }
                mark(i, j);
                i = j;
            } else if (c == QLatin1Char('$') && (i == 0 || !isIdentChar(sql.at(i - 1)))) {
                // A dollar quote: $$ or $tag$ ... the same tag.
                qsizetype j = i + 1;
                while (j < n && (sql.at(j).isLetterOrNumber() || sql.at(j) == QLatin1Char('_')))
                    ++j;
                if (j < n && sql.at(j) == QLatin1Char('$')
                    && !(j > i + 1 && sql.at(i + 1).isDigit())) {
                    const QString tag = sql.mid(i, j - i + 1);
                    const qsizetype end = sql.indexOf(tag, j + 1);
                    const qsizetype stop = end < 0 ? n : end + tag.size();
                    mark(i, stop);
                    i = stop;
                } else {
                    i = j;
                }
            } else {
                ++i;
            }
        }
        return code;
    }

    QString quoted(const QString& text)
    {
        QString t = text;
        t.replace(QLatin1Char('\''), QLatin1String("''"));
        return QLatin1Char('\'') + t + QLatin1Char('\'');
    }

    /** A value as a quoted literal whose type the server takes from the context. */
    QString literal(const QVariant& v)
    {
        if (!v.isValid() || v.isNull())
            return QStringLiteral("NULL");
        if (isWholeNumberTypeId(v.typeId()))
            return QLatin1Char('\'') + v.toString() + QLatin1Char('\'');
        switch (v.typeId()) {
        case QMetaType::Bool:
            return v.toBool() ? QStringLiteral("'true'") : QStringLiteral("'false'");
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
            return QLatin1Char('\'') + v.toString() + QLatin1Char('\'');
        case QMetaType::Double:
        case QMetaType::Float: {
            const double d = v.toDouble();
            if (std::isnan(d))
                return QStringLiteral("'NaN'");
            if (std::isinf(d))
                return d > 0 ? QStringLiteral("'Infinity'") : QStringLiteral("'-Infinity'");
            return QLatin1Char('\'') + QString::number(d, 'g', QLocale::FloatingPointShortest)
                + QLatin1Char('\'');
        }
        case QMetaType::QDate: {
            const QDate d = v.toDate();
            return d.isValid() ? quoted(d.toString(Qt::ISODate)) : QStringLiteral("NULL");
        }
        case QMetaType::QDateTime: {
            const QDateTime d = v.toDateTime();
            return d.isValid() ? quoted(d.toString(Qt::ISODateWithMs)) : QStringLiteral("NULL");
        }
        case QMetaType::QByteArray:
            return QStringLiteral("'\\x%1'").arg(QString::fromLatin1(v.toByteArray().toHex()));
        default:
            break;
        }
        const QString text = v.toString();
        if (text.contains(QChar(0)))
            throw EngineError(GeneralError,
                QStringLiteral("A text value contains a NUL character, which cannot be stored."));
        return quoted(text);
    }

    /** Where the `?` marks outside literals, identifiers and comments stand. */
    QList<qsizetype> parameterMarks(const QString& sql)
    {
        const QList<bool> code = codeMask(sql);
        QList<qsizetype> marks;
        for (qsizetype i = 0; i < sql.size(); ++i) {
            if (code[i] && sql.at(i) == QLatin1Char('?'))
                marks << i;
        }
        return marks;
    }

    void checkCount(qsizetype marks, qsizetype values)
    {
        if (marks > values)
            throw EngineError(GeneralError,
                QStringLiteral("The statement has more parameters than the %1 values given.")
                    .arg(values));
        if (marks != values)
            throw EngineError(GeneralError,
                QStringLiteral("The statement has %1 parameters but %2 values were given.")
                    .arg(marks)
                    .arg(values));
    }

    /** sql with each mark replaced by `replacement(i)` for the i-th one. */
    template <typename F>
    QString replaceMarks(const QString& sql, const QList<qsizetype>& marks, F replacement)
    {
        QString out;
        out.reserve(sql.size() + marks.size() * 8);
        qsizetype from = 0;
        for (qsizetype i = 0; i < marks.size(); ++i) {
            out += QStringView(sql).mid(from, marks[i] - from);
            out += replacement(i);
            from = marks[i] + 1;
        }
        out += QStringView(sql).mid(from);
        return out;
    }

    QString substitute(
        const QString& sql, const QList<qsizetype>& marks, const QVariantList& params)
    {
        checkCount(marks.size(), params.size());
        return replaceMarks(sql, marks, [&](qsizetype i) { return literal(params.at(i)); });
    }

    enum class StatementKind { Ordinary, Begin, Commit, Control };

    StatementKind kindOf(const QString& statement)
    {
        static const QRegularExpression first(QStringLiteral("^[\\s(]*([A-Za-z]+)"));
        const QString word = first.match(statement).captured(1).toUpper();
        if (word == QLatin1String("BEGIN") || word == QLatin1String("START"))
            return StatementKind::Begin;
        if (word == QLatin1String("COMMIT") || word == QLatin1String("END"))
            return StatementKind::Commit;
        if (word == QLatin1String("ROLLBACK") || word == QLatin1String("ABORT")
            || word == QLatin1String("SAVEPOINT") || word == QLatin1String("RELEASE"))
            return StatementKind::Control;
        return StatementKind::Ordinary;
    }

    void rollbackQuietly(Database& db)
    {
        QSqlQuery q(db.sql());
        q.exec(QStringLiteral("ROLLBACK"));
    }

} // namespace

QString PostgresBackend::bindLiterals(const QString& sql, const QVariantList& params)
{
    return substitute(sql, parameterMarks(sql), params);
}

QStringList PostgresBackend::splitStatements(const QString& sql)
{
    const QList<bool> code = codeMask(sql);
    QStringList out;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= sql.size(); ++i) {
        if (i == sql.size() || (code[i] && sql.at(i) == QLatin1Char(';'))) {
            const QString piece = sql.mid(start, i - start).trimmed();
            if (!piece.isEmpty())
                out << piece;
            start = i + 1;
        }
    }
    return out;
}

PostgresBackend::Text& PostgresBackend::textOf(const QString& sql, std::unique_ptr<Text>& own)
{
    if (Text* known = m_texts.find(sql))
        return *known;
    auto t = std::make_unique<Text>();
    t->marks = parameterMarks(sql);
    const QStringList statements = splitStatements(sql);
    if (statements.size() == 1 && kindOf(statements.first()) == StatementKind::Ordinary) {
        static const QRegularExpression first(QStringLiteral("^[\\s(]*([A-Za-z]+)"));
        const QString word = first.match(sql).captured(1).toUpper();
        t->read = word == QLatin1String("SELECT");
        t->simple = t->read || word == QLatin1String("INSERT") || word == QLatin1String("UPDATE")
            || word == QLatin1String("DELETE") || word == QLatin1String("WITH")
            || word == QLatin1String("VALUES");
    }
    if (!m_texts.makeRoom([this](Text& dropped) { deallocate(dropped); })) {
        own = std::move(t);
        own->text = sql;
        return *own;
    }
    return m_texts.insert(sql, std::move(t));
}

void PostgresBackend::deallocate(Text& text)
{
    if (text.prepared.isEmpty())
        return;
    m_toDeallocate << text.prepared;
    text.prepared.clear();
    --m_preparedCount;
}

bool PostgresBackend::execOne(
    Database& db, const QString& statement, bool guarded, QSqlQuery& result, QSqlError& error)
{
    QString text = statement;
    // Statements prepared earlier and dropped since go first, outside a transaction (a name
    // the server no longer knows would fail it).
    if (!m_toDeallocate.isEmpty() && !db.inTransaction()) {
        QString drops;
        for (const QString& name : std::as_const(m_toDeallocate))
            drops += QStringLiteral("DEALLOCATE %1;\n").arg(name);
        m_toDeallocate.clear();
        QSqlQuery q(db.sql());
        q.exec(drops); // outside a transaction a name the server no longer knows changes nothing
    }
    QSqlQuery q(db.sql());
    q.setForwardOnly(false);
    if (!guarded) {
        if (!q.exec(text)) {
            error = q.lastError();
            return false;
        }
        result = std::move(q);
        return true;
    }
    if (!q.exec(QStringLiteral(
            "SAVEPOINT pantrio_statement;\n%1\n;\nRELEASE SAVEPOINT pantrio_statement")
                    .arg(text))) {
        error = q.lastError();
        return false;
    }
    if (!q.nextResult()) {
        error = q.lastError();
        QSqlQuery undo(db.sql());
        undo.exec(QStringLiteral("ROLLBACK TO SAVEPOINT pantrio_statement;\n"
                                 "RELEASE SAVEPOINT pantrio_statement"));
        return false;
    }
    result = std::move(q);
    return true;
}

void PostgresBackend::prepare(Database& db, Text& text, const QString& sql)
{
    if (m_preparedCount >= PreparedCacheSize) {
        // Drop the least recently run prepared statement.
        Text* oldest = nullptr;
        m_texts.forEach([&](Text& t) {
            if (!t.prepared.isEmpty() && !t.busy && (!oldest || t.used < oldest->used))
                oldest = &t;
        });
        if (!oldest) {
            text.noPrepare = true;
            return;
        }
        deallocate(*oldest);
    }
    const QString name = QStringLiteral("pantrio_p%1").arg(++m_prepareSerial);
    const QString body = replaceMarks(
        sql, text.marks, [](qsizetype i) { return QStringLiteral("$%1").arg(i + 1); });
    QSqlQuery q;
    QSqlError error;
    // Under a savepoint inside a transaction: a statement the server cannot prepare (a
    // parameter whose type it cannot tell) must not end the transaction.
    if (!execOne(
            db, QStringLiteral("PREPARE %1 AS %2").arg(name, body), db.inTransaction(), q, error)) {
        text.noPrepare = true;
        return;
    }
    text.prepared = name;
    ++m_preparedCount;
}

QSqlQuery PostgresBackend::runSimple(Database& db, Text& text, const QString& sql,
    const QVariantList& params, const QString& what, StatementUse use)
{
    checkCount(text.marks.size(), params.size());
    if (++text.runs >= 2 && text.prepared.isEmpty() && !text.noPrepare)
        prepare(db, text, sql);
    // A cursor's read cannot fail on the data: it needs no savepoint of its own.
    const bool guarded = db.inTransaction() && !(text.read && use == StatementUse::CursorRead);
    const auto executed = [&] {
        QString call = QStringLiteral("EXECUTE ") + text.prepared;
        if (!params.isEmpty()) {
            QStringList values;
            values.reserve(params.size());
            for (const QVariant& v : params)
                values << literal(v);
            call += QLatin1Char('(') + values.join(QLatin1String(", ")) + QLatin1Char(')');
        }
        return call;
    };
    QSqlQuery q;
    QSqlError error;
    const bool prepared = !text.prepared.isEmpty();
    if (execOne(db, prepared ? executed() : substitute(sql, text.marks, params), guarded, q, error))
        return q;
    // A prepared statement the server dropped, or whose result no longer fits the table
    // (restructured meanwhile): run the text itself, where the transaction allows.
    const QString state = error.nativeErrorCode().trimmed();
    if (prepared && (state == QLatin1String("26000") || state == QLatin1String("0A000"))
        && (guarded || !db.inTransaction())) {
        deallocate(text);
        text.noPrepare = true;
        if (execOne(db, substitute(sql, text.marks, params), guarded, q, error))
            return q;
    }
    throw mapError(error, what);
}

QSqlQuery PostgresBackend::runStatement(Database& db, const QString& sql,
    const QVariantList& params, const QString& what, StatementUse use)
{
    std::unique_ptr<Text> own;
    Text& text = textOf(sql, own);
    if (!text.simple)
        return run(db, sql, params, what, true);
    text.busy = true;
    struct Release {
        Text& t;
        ~Release() { t.busy = false; }
    } release { text };
    return runSimple(db, text, sql, params, what, use);
}

void PostgresBackend::withQuery(Database& db, const QString& sql, const QVariantList& params,
    const QString& what, const std::function<void(Rows&)>& read, StatementUse use)
{
    QSqlQuery q = runStatement(db, sql, params, what, use);
    if (read) {
        QueryRows rows(q);
        read(rows);
    }
    q.finish();
}

void PostgresBackend::schemaChanged()
{
    m_tables.clear();
    m_texts.forEach([this](Text& t) { deallocate(t); });
}

void PostgresBackend::aboutToClose()
{
    // The prepared statements end with the connection.
    m_tables.clear();
    m_texts.clear();
    m_toDeallocate.clear();
    m_preparedCount = 0;
}

QSqlQuery PostgresBackend::run(Database& db, const QString& sql, const QVariantList& params,
    const QString& what, bool forwardOnly)
{
    Q_UNUSED(forwardOnly); // results are read whole: see the class comment
    const QStringList statements = splitStatements(bindLiterals(sql, params));
    if (statements.isEmpty())
        throw EngineError(GeneralError,
            what.isEmpty() ? QStringLiteral("An empty statement was given.")
                           : QStringLiteral("%1: empty statement").arg(what));
    QSqlQuery last;
    bool begun = false;
    for (const QString& statement : statements) {
        const StatementKind kind = kindOf(statement);
        QSqlQuery q(db.sql());
        q.setForwardOnly(false);
        if (kind == StatementKind::Commit) {
            // A transaction in which a statement failed is rolled back by COMMIT without a
            // word; the SELECT before it fails instead, so that this is reported.
            // The failed transaction stays open (and refuses every statement) until the
            // caller rolls it back, as the caller still counts it open.
            if (!q.exec(QStringLiteral("SELECT 1;\n") + statement)) {
                const EngineError e = mapError(q.lastError(), what);
                if (e.code() == ConnectionFailed)
                    throw e;
                throw EngineError(GeneralError,
                    QStringLiteral("The transaction could not be committed because one of its "
                                   "statements failed; none of its changes were kept (%1).")
                        .arg(e.message()));
            }
            if (!q.nextResult() && q.lastError().isValid())
                throw mapError(q.lastError(), what);
            last = std::move(q);
            continue;
        }
        // A transaction this call began is rolled back whole when anything in it fails.
        const bool guarded = kind == StatementKind::Ordinary && db.inTransaction() && !begun;
        if (!guarded) {
            if (!q.exec(statement)) {
                const QSqlError error = q.lastError();
                if (begun)
                    rollbackQuietly(db);
                throw mapError(error, what);
            }
            if (kind == StatementKind::Begin)
                begun = true;
            last = std::move(q);
            continue;
        }
        if (!q.exec(QStringLiteral(
                "SAVEPOINT pantrio_statement;\n%1\n;\nRELEASE SAVEPOINT pantrio_statement")
                        .arg(statement))) {
            throw mapError(q.lastError(), what);
        }
        if (!q.nextResult()) {
            const QSqlError error = q.lastError();
            QSqlQuery undo(db.sql());
            undo.exec(QStringLiteral("ROLLBACK TO SAVEPOINT pantrio_statement;\n"
                                     "RELEASE SAVEPOINT pantrio_statement"));
            throw mapError(error, what);
        }
        last = std::move(q);
    }
    return last;
}

} // namespace db
