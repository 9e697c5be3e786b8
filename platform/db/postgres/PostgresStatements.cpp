#include "platform/db/Database.h"
#include "platform/db/FieldValue.h"
#include "platform/db/postgres/PostgresBackend.h"
#include "platform/db/postgres/PostgresLockManager.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <cmath>
#include <optional>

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

    void rollbackQuietly(const QSqlDatabase& connection)
    {
        QSqlQuery q(connection);
        q.exec(QStringLiteral("ROLLBACK"));
    }

    const QString NotCommitted = QStringLiteral(
        "The transaction could not be committed because one of its statements failed; none of "
        "its changes were kept (%1).");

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
    const ServerWatch::Round watched(m_watch.get(), m_socket);
    QString text = statement;
    // Statements prepared earlier and dropped since go first, outside a transaction (a name
    // the server no longer knows would fail it).
    if (!m_toDeallocate.isEmpty() && !db.inTransaction()) {
        QString drops;
        for (const QString& name : std::as_const(m_toDeallocate))
            drops += QStringLiteral("DEALLOCATE %1;\n").arg(name);
        m_toDeallocate.clear();
        QSqlQuery q(connection());
        ++m_roundTrips;
        q.exec(drops); // outside a transaction a name the server no longer knows changes nothing
    }
    QSqlQuery q(connection());
    q.setForwardOnly(false);
    if (!guarded) {
        if (!send(q, text, error))
            return false;
        result = std::move(q);
        return true;
    }
    if (!send(q,
            QStringLiteral(
                "SAVEPOINT pantrio_statement;\n%1\n;\nRELEASE SAVEPOINT pantrio_statement")
                .arg(text),
            error))
        return false;
    if (!q.nextResult()) {
        error = q.lastError();
        QSqlQuery undo(connection());
        ++m_roundTrips;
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
    // What waits goes with the statement itself, not with its preparation (a hold that
    // must last while it runs would end with the PREPARE's own transaction).
    std::vector<Ahead> waiting;
    waiting.swap(m_ahead);
    // Under a savepoint inside a transaction: a statement the server cannot prepare (a
    // parameter whose type it cannot tell) must not end the transaction.
    bool prepared = false;
    try {
        prepared = execOne(
            db, QStringLiteral("PREPARE %1 AS %2").arg(name, body), db.inTransaction(), q, error);
    } catch (...) {
        m_ahead.insert(m_ahead.begin(), std::make_move_iterator(waiting.begin()),
            std::make_move_iterator(waiting.end()));
        throw;
    }
    m_ahead.insert(m_ahead.begin(), std::make_move_iterator(waiting.begin()),
        std::make_move_iterator(waiting.end()));
    if (!prepared) {
        text.noPrepare = true;
        return;
    }
    text.prepared = name;
    ++m_preparedCount;
}

QSqlQuery PostgresBackend::runSimple(Database& db, Text& text, const QString& sql,
    const QVariantList& params, const QString& what, StatementUse use)
{
    const ServerWatch::Round watched(m_watch.get(), m_socket);
    checkCount(text.marks.size(), params.size());
    if (++text.runs >= 2 && text.prepared.isEmpty() && !text.noPrepare)
        prepare(db, text, sql);
    // A cursor's read cannot fail on the data: it needs no savepoint of its own.
    const bool guarded = db.inTransaction() && !(text.read && use == StatementUse::CursorRead);
    QSqlQuery q;
    QSqlError error;
    const bool prepared = !text.prepared.isEmpty();
    if (execOne(db, callText(text, sql, params), guarded, q, error))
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

QString PostgresBackend::callText(const Text& text, const QString& sql, const QVariantList& params)
{
    if (text.prepared.isEmpty())
        return substitute(sql, text.marks, params);
    QString call = QStringLiteral("EXECUTE ") + text.prepared;
    if (!params.isEmpty()) {
        QStringList values;
        values.reserve(params.size());
        for (const QVariant& v : params)
            values << literal(v);
        call += QLatin1Char('(') + values.join(QLatin1String(", ")) + QLatin1Char(')');
    }
    return call;
}

QSqlDatabase PostgresBackend::connection() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

bool PostgresBackend::send(QSqlQuery& q, const QString& text, QSqlError& error)
{
    const ServerWatch::Round watched(m_watch.get(), m_socket);
    if (m_ahead.empty()) {
        ++m_roundTrips;
        if (q.exec(text))
            return true;
        error = q.lastError();
        return false;
    }
    std::vector<Ahead> ahead;
    ahead.swap(m_ahead);
    QString all;
    for (const Ahead& a : ahead) {
        all += a.text;
        all += QLatin1String(";\n");
    }
    all += text;
    ++m_roundTrips;
    bool ok = q.exec(all);
    // The pieces' results come first, one each, in their order; the first that failed ended
    // the text there.
    std::optional<EngineError> failure;
    std::size_t failedAt = ahead.size();
    for (std::size_t i = 0; i < ahead.size(); ++i) {
        if (!ok) {
            failedAt = i;
            break;
        }
        if (ahead[i].done) {
            try {
                ahead[i].done(q);
            } catch (const EngineError& e) {
                if (!failure)
                    failure = e;
            }
        }
        ok = q.nextResult();
    }
    if (failedAt < ahead.size()) {
        const QSqlError e = q.lastError();
        // Writes that did not run wait for the next statement, in their order.
        std::vector<Ahead> again;
        for (std::size_t k = failedAt + 1; k < ahead.size(); ++k) {
            if (ahead[k].keep)
                again.push_back(std::move(ahead[k]));
        }
        m_ahead.insert(m_ahead.begin(), std::make_move_iterator(again.begin()),
            std::make_move_iterator(again.end()));
        if (failure)
            throw *failure;
        throw mapError(e, ahead[failedAt].what);
    }
    if (failure)
        throw *failure;
    if (text.isEmpty() || ok)
        return true;
    error = q.lastError();
    return false;
}

QVariant PostgresBackend::callNow(const QString& sql, const QString& what)
{
    QSqlQuery q(connection());
    q.setForwardOnly(false);
    QSqlError error;
    if (!send(q, sql, error))
        throw mapError(error, what);
    return q.next() ? q.value(0) : QVariant();
}

quint64 PostgresBackend::sendAhead(const QString& sql, std::function<void(const QVariant&)> done)
{
    Ahead a;
    a.text = sql;
    a.what = QStringLiteral("The lock service of the database server");
    a.ticket = ++m_nextTicket;
    a.done = [done = std::move(done)](QSqlQuery& q) { done(q.next() ? q.value(0) : QVariant()); };
    m_ahead.push_back(std::move(a));
    return m_nextTicket;
}

quint64 PostgresBackend::sendLater(const QString& sql, std::function<void()> done)
{
    Ahead a;
    a.text = sql;
    a.what = QStringLiteral("The lock service of the database server");
    a.ticket = ++m_nextTicket;
    a.keep = true;
    a.release = true;
    a.done = [done = std::move(done)](QSqlQuery&) { done(); };
    m_ahead.push_back(std::move(a));
    if (!m_letGoArmed) {
        m_letGoArmed = true;
        QTimer::singleShot(0, m_timers.get(), [this] {
            m_letGoArmed = false;
            letGo();
        });
    }
    return m_nextTicket;
}

void PostgresBackend::letGo()
{
    // Inside a transaction they go with its next statement, its end at the latest.
    if (m_ahead.empty() || m_db.inTransaction() || !m_db.isConnected())
        return;
    for (const Ahead& a : m_ahead) {
        if (!a.release)
            return;
    }
    try {
        sendWaiting(m_db);
    } catch (const EngineError&) {
        // The connection is gone, and every hold with it; the next command says so.
    }
}

void PostgresBackend::withdraw(quint64 ticket)
{
    for (auto it = m_ahead.begin(); it != m_ahead.end(); ++it) {
        if (it->ticket == ticket) {
            m_ahead.erase(it);
            return;
        }
    }
}

void PostgresBackend::sendWaiting(Database& db)
{
    Q_UNUSED(db);
    if (m_ahead.empty())
        return;
    QSqlQuery q(connection());
    q.setForwardOnly(false);
    QSqlError error;
    send(q, QString(), error);
}

bool PostgresBackend::deferWrite(
    Database& db, const QString& sql, const QVariantList& params, const QString& what)
{
    if (!db.inTransaction())
        return false;
    std::unique_ptr<Text> own;
    Text& text = textOf(sql, own);
    if (own || !text.simple || text.read)
        return false;
    checkCount(text.marks.size(), params.size());
    if (++text.runs >= 2 && text.prepared.isEmpty() && !text.noPrepare)
        prepare(db, text, sql);
    Ahead a;
    a.text = callText(text, sql, params);
    a.what = what;
    a.keep = true;
    // Unguarded: a failure leaves the transaction failed on the server, so that it cannot
    // commit; a row gone meanwhile fails it here.
    a.done = [this](QSqlQuery& q) {
        if (q.numRowsAffected() < 1) {
            m_transactionFailed = true;
            throw EngineError(
                RecordNotFound, QStringLiteral("Record has been deleted by another user"));
        }
    };
    m_ahead.push_back(std::move(a));
    return true;
}

QSqlQuery PostgresBackend::endTransaction(
    Database& db, const QString& statement, bool commit, const QString& what)
{
    const ServerWatch::Round watched(m_watch.get(), m_socket);
    if (m_locks)
        m_locks->transactionEnding();
    const QString releases = m_locks ? m_locks->heldOverReleases() : QString();
    if (!commit) {
        // What waits would be undone; a lock's release still goes.
        std::erase_if(m_ahead, [](const Ahead& a) { return !a.release; });
        m_transactionFailed = false;
    }
    const auto notCommitted = [](const EngineError& e) {
        return e.code() == ConnectionFailed || e.code() == ConnectionLost
            ? e
            : EngineError(GeneralError, NotCommitted.arg(e.message()));
    };
    if (commit && !m_ahead.empty()) {
        // A deferred write that finds no row says so only once it has run: it must not go in
        // the round trip of the COMMIT, which would keep the rest of the transaction.
        try {
            sendWaiting(db);
        } catch (const EngineError& e) {
            throw notCommitted(e);
        }
    }
    if (commit && m_transactionFailed)
        throw EngineError(GeneralError,
            NotCommitted.arg(QStringLiteral("Record has been deleted by another user")));
    QSqlQuery q(connection());
    q.setForwardOnly(false);
    // A transaction in which a statement failed is rolled back by COMMIT without a word; the
    // SELECT before it fails instead, so that this is reported. The failed transaction stays
    // open (and refuses every statement) until the caller rolls it back, as the caller still
    // counts it open.
    QString text = commit ? QStringLiteral("SELECT 1;\n") + statement : statement;
    if (!releases.isEmpty())
        text += QStringLiteral(";\n") + releases;
    QSqlError error;
    bool ok = false;
    try {
        ok = send(q, text, error);
    } catch (const EngineError& e) {
        if (!commit)
            throw;
        throw notCommitted(e);
    }
    if (!ok) {
        const EngineError e = mapError(error, what);
        throw commit ? notCommitted(e) : e;
    }
    if (commit && !q.nextResult() && q.lastError().isValid())
        throw mapError(q.lastError(), what);
    // The releases ran after the end (a failure there means the connection, and every lock
    // with it, is gone).
    if (!releases.isEmpty() && m_locks)
        m_locks->releasesSent();
    return q;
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
    // The prepared statements, and the locks, end with the connection.
    m_ahead.clear();
    m_transactionFailed = false;
    m_locks = nullptr;
    m_tables.clear();
    m_texts.clear();
    m_toDeallocate.clear();
    m_preparedCount = 0;
}

QSqlQuery PostgresBackend::run(Database& db, const QString& sql, const QVariantList& params,
    const QString& what, bool forwardOnly)
{
    const ServerWatch::Round watched(m_watch.get(), m_socket);
    Q_UNUSED(forwardOnly); // results are read whole: see the class comment
    const QStringList statements = splitStatements(bindLiterals(sql, params));
    if (statements.isEmpty())
        throw EngineError(GeneralError,
            what.isEmpty() ? QStringLiteral("An empty statement was given.")
                           : QStringLiteral("%1: empty statement").arg(what));
    if (sql == beginTransactionSql()) {
        // The start and the write lock in one round trip. A lock that is not had in time
        // fails the transaction just begun, which is rolled back here.
        QSqlQuery q(connection());
        q.setForwardOnly(false);
        QSqlError error;
        if (!send(q, sql, error) || !q.nextResult()) {
            if (!error.isValid())
                error = q.lastError();
            rollbackQuietly(connection());
            throw mapError(error, what);
        }
        return q;
    }
    QSqlQuery last;
    bool begun = false;
    for (const QString& statement : statements) {
        const StatementKind kind = kindOf(statement);
        QSqlQuery q(connection());
        q.setForwardOnly(false);
        if (kind == StatementKind::Commit && statements.size() == 1) {
            last = endTransaction(db, statement, true, what);
            continue;
        }
        if (kind == StatementKind::Control && statements.size() == 1
            && statement.compare(QLatin1String("ROLLBACK"), Qt::CaseInsensitive) == 0) {
            last = endTransaction(db, statement, false, what);
            continue;
        }
        if (kind == StatementKind::Commit) {
            QSqlError error;
            if (!send(q, QStringLiteral("SELECT 1;\n") + statement, error)) {
                const EngineError e = mapError(error, what);
                if (e.code() == ConnectionFailed || e.code() == ConnectionLost)
                    throw e;
                throw EngineError(GeneralError, NotCommitted.arg(e.message()));
            }
            if (!q.nextResult() && q.lastError().isValid())
                throw mapError(q.lastError(), what);
            last = std::move(q);
            continue;
        }
        // A transaction this call began is rolled back whole when anything in it fails.
        const bool guarded = kind == StatementKind::Ordinary && db.inTransaction() && !begun;
        if (!guarded) {
            QSqlError error;
            if (!send(q, statement, error)) {
                if (begun)
                    rollbackQuietly(connection());
                throw mapError(error, what);
            }
            if (kind == StatementKind::Begin)
                begun = true;
            last = std::move(q);
            continue;
        }
        QSqlError sent;
        if (!send(q,
                QStringLiteral(
                    "SAVEPOINT pantrio_statement;\n%1\n;\nRELEASE SAVEPOINT pantrio_statement")
                    .arg(statement),
                sent)) {
            throw mapError(sent, what);
        }
        if (!q.nextResult()) {
            const QSqlError error = q.lastError();
            QSqlQuery undo(connection());
            ++m_roundTrips;
            undo.exec(QStringLiteral("ROLLBACK TO SAVEPOINT pantrio_statement;\n"
                                     "RELEASE SAVEPOINT pantrio_statement"));
            throw mapError(error, what);
        }
        last = std::move(q);
    }
    return last;
}

} // namespace db
