/*
 * Posts the unposted documents of one kind: it collects their keys, locks the kind's tables, posts
 * each document in a transaction of its own and finally flushes and releases the locks. Because
 * each document commits separately, a failure midway ends the run but leaves the documents before
 * it posted. The key list may be older than the run, so a document's state is checked again before
 * anything is written. The table locks span the whole run and are given back on success and on
 * failure alike.
 */
#include "pantrio/transactions/core/PostingRunner.h"

#include "pantrio/transactions/core/Ledger.h"
#include "pantrio/transactions/core/PostingKind.h"
#include "platform/db/Database.h"
#include "platform/db/EngineError.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/os/Trace.h"

namespace pantrio {

/** What a run prepares once and uses for every document. */
struct PostingRunner::Statements {
    // The SQL texts are set once; from then on only the Key parameter changes from document to
    // document.
    explicit Statements(db::Database& db, const PostingKind& kind)
        : ledger(db)
        , document(db)
        , lines(db)
        , markPosted(db)
    {
        const db::Dialect& d = db.dialect();
        document.setSql(kind.documentSql(d));
        lines.setSql(kind.linesSql(d));
        markPosted.setSql(kind.markPostedSql(d));
    }
    Ledger ledger;
    db::Query document;
    db::Query lines;
    db::Query markPosted;
};

// PostingKind is abstract, so m_kind can only refer to the caller's object, which must outlive the
// runner's use of it.
PostingRunner::PostingRunner(db::Database& db, const PostingKind& kind)
    : m_db(db)
    , m_kind(kind)
{
}

PostingRunner::~PostingRunner()
{
    // An exception leaving a destructor would end the program, so a failed release is swallowed
    // here.
    try {
        releaseTables();
    } catch (...) {
        // the connection is going away; its locks go with it
    }
}

void PostingRunner::select()
{
    os::TraceMethod trace("PostingRunner::select");
    os::trace(
        QStringLiteral("About to select the unposted documents of %1").arg(m_kind.headerTable()));
    db::Query q(m_db);
    q.setSql(m_kind.selectionSql(m_db.dialect()));
    q.open();
    QList<int> keys;
    for (q.first(); !q.eof(); q.next())
        keys << q.asInteger(m_kind.keyField());
    q.close();
    // The keys are stored only after the whole read succeeded; a failure on the way leaves the
    // previous selection as it was.
    m_keys = keys;
    m_selected = true;
}

void PostingRunner::lockTables()
{
    // Lets a caller take the locks ahead of post(), whose own call then does nothing.
    if (tablesLocked())
        return;
    os::TraceMethod trace("PostingRunner::lockTables");
    for (const PostingKind::TableLock& lock : m_kind.tableLocks()) {
        os::trace(QStringLiteral("About to lock the %1 table").arg(lock.tableName));
        auto table = std::make_unique<db::Table>(m_db, lock.tableName);
        for (;;) {
            try {
                // After a retry the table may already be open, when only the locking failed, and
                // is then not opened again.
                if (!table->isActive())
                    table->open();
                table->lockTable();
                break;
            } catch (const db::EngineError& e) {
                // Only a locked table leads to the question, and only when a retry callback is
                // set; any other engine error ends the attempt at once.
                const bool retry = e.code() == db::TableLocked && m_retry && m_retry(lock.message);
                if (!retry) {
                    // This table is not in m_locks yet, so it is dropped separately before the
                    // locks already taken are released: the run gets all its tables or none.
                    table.reset();
                    releaseTables();
                    throw;
                }
            }
        }
        m_locks.push_back(std::move(table));
    }
}

void PostingRunner::releaseTables()
{
    // Makes a repeated call harmless, such as the destructor's after finishRun().
    if (m_locks.empty())
        return;
    os::TraceMethod trace("PostingRunner::releaseTables");
    // Every lock is released even when one of them fails; the first failure is reported.
    std::exception_ptr failure;
    for (std::unique_ptr<db::Table>& table : m_locks) {
        try {
            // Buffered changes are flushed while the lock is still held, before another job can
            // take the table.
            table->flushBuffers();
            table->unlockTable();
            table->close();
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
        table.reset();
    }
    m_locks.clear();
    if (failure)
        std::rethrow_exception(failure);
}

PostingRunner::Result PostingRunner::post(const Progress& progress)
{
    os::TraceMethod trace("PostingRunner::post");
    if (!m_selected)
        select();
    Result result;
    // With nothing to post, no table is locked and an empty result is returned.
    if (m_keys.isEmpty())
        return result;
    // Stands outside the try block because lockTables() gives back its own locks when it fails.
    lockTables();
    try {
        // Lives inside the try block so that its queries and ledger are destroyed before
        // finishRun() flushes and releases the tables, on both paths.
        Statements statements(m_db, m_kind);
        const int total = documentCount();
        int done = 0;
        for (int key : std::as_const(m_keys)) {
            os::trace(QStringLiteral("About to post %1 %2").arg(m_kind.headerTable()).arg(key));
            QString reason;
            switch (postDocument(key, statements, &reason)) {
            case Outcome::Posted:
                ++result.posted;
                break;
            case Outcome::Skipped:
                ++result.skipped;
                break;
            case Outcome::HeldBack:
                result.heldBack << reason;
                break;
            }
            // Skipped and held back documents count as done too, so the progress moves on with
            // every key.
            ++done;
            if (progress)
                progress(done, total);
        }
    } catch (...) {
        finishRun(true);
        throw;
    }
    finishRun(false);
    return result;
}

PostingRunner::Outcome PostingRunner::postDocument(int key, Statements& s, QString* reason)
{
    db::Transaction txn(m_db);
    // Read again inside the transaction: another workstation may have posted it since the
    // selection, or it may be gone.
    s.document.close();
    s.document.param(QStringLiteral("Key")).setAsInteger(key);
    s.document.open();
    const bool open = !s.document.isEmpty() && !s.document.asBoolean(QStringLiteral("Posted"));
    if (open) {
        *reason = m_kind.holdBack(s.document);
        if (!reason->isEmpty()) {
            txn.commit(); // nothing was written
            return Outcome::HeldBack;
        }
        // Setting the flag only where it is not set yet makes the check and the mark one step.
        s.markPosted.param(QStringLiteral("Key")).setAsInteger(key);
        s.markPosted.execSQL();
    }
    // The test of open comes first: for a document that was not open no update ran, and
    // rowsAffected() would say nothing about it.
    if (!open || s.markPosted.rowsAffected() != 1) {
        txn.commit(); // nothing was written
        return Outcome::Skipped;
    }
    s.lines.close();
    s.lines.param(QStringLiteral("Key")).setAsInteger(key);
    s.lines.open();
    const Movement document = m_kind.documentMovement(s.document);
    for (s.lines.first(); !s.lines.eof(); s.lines.next()) {
        if (!m_kind.postsLine(s.lines))
            continue;
        // Each line starts from a fresh copy of the document's movement, so no value of the line
        // before carries over.
        Movement m = document;
        m_kind.addLine(m, s.document, s.lines);
        // Must come before the ledger posting, while the balance still stands as it was before
        // this line.
        m_kind.changeBeyondLedger(m, s.ledger);
        s.ledger.post(m);
    }
    // The posted flag and the ledger changes of all lines are committed together, so neither is
    // stored without the other.
    txn.commit();
    return Outcome::Posted;
}

void PostingRunner::finishRun(bool quietly)
{
    os::trace(QStringLiteral("About to release the tables of %1").arg(m_kind.headerTable()));
    std::exception_ptr failure;
    // A failed flush is kept rather than thrown at once, so that the tables are still released.
    try {
        m_db.flush();
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        releaseTables();
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    // After a failed run its own error is the one to report.
    if (failure && !quietly)
        std::rethrow_exception(failure);
}

} // namespace pantrio
