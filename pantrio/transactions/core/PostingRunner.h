#pragma once

#include <QList>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace db {
class Database;
class Table;
} // namespace db

namespace pantrio {

class PostingKind;

/** The posting run of one kind of document, as the posting dialog drives it:
 *
 *  1. select() when the dialog is created: the unposted documents, counted once; post()
 *     posts exactly this set later (documents entered meanwhile wait for the next run).
 *  2. lockTables() when the user presses OK (after the dialog's own checks): the kind's table
 *     locks in their order; a table another job holds is put to the retry callback (the
 *     dialog's Retry/Cancel box). No retry releases the locks already taken, in order, and
 *     throws the locking error: nothing has been written.
 *  3. post(progress): per document one transaction that reads the document again, skips it
 *     when it is posted already (by another workstation meanwhile) or gone, sets its Posted
 *     flag and writes every line into the ledger, then commits (a document the kind holds back,
 *     PostingKind::holdBack(), is left unposted and its reason kept in the result); progress
 *     is told after each
 *     document. A failure rolls back that document alone and ends the run by throwing the
 *     engine's error; the documents before it stay posted. Whatever happens, the tables are
 *     flushed and the locks released in order before post() returns or throws.
 *
 *  post() takes the locks itself when lockTables() was not called. Runs on the caller's
 *  thread; the kind must outlive the runner. */
class PostingRunner {
public:
    /** How a run ended: documents posted, documents found posted already (or gone), and why
     *  each document the kind held back stayed unposted. */
    struct Result {
        int posted = 0;
        int skipped = 0;
        QStringList heldBack;
    };
    /** Told after each document: how many are done, of how many. */
    using Progress = std::function<void(int done, int total)>;

    PostingRunner(db::Database& db, const PostingKind& kind);
    ~PostingRunner(); // releases locks still held
    PostingRunner(const PostingRunner&) = delete;
    PostingRunner& operator=(const PostingRunner&) = delete;

    const PostingKind& kind() const { return m_kind; }

    /** Makes the selection (again, when called again). Throws db::EngineError. */
    void select();
    bool hasSelection() const { return m_selected; }
    /** The selected documents' keys in the order they will be posted. */
    const QList<int>& documentKeys() const { return m_keys; }
    int documentCount() const { return int(m_keys.size()); }

    /** Asked when a table is held by another job: the kind's message for that table; true to
     *  try again. Without one a held table ends the attempt at once. */
    using Retry = std::function<bool(const QString& message)>;
    void setRetry(Retry retry) { m_retry = std::move(retry); }

    /** Takes the table locks (see the class comment); nothing when they are held already. */
    void lockTables();
    bool tablesLocked() const { return !m_locks.empty(); }
    /** Flushes and releases the locks in the order they were taken, and closes their tables. */
    void releaseTables();

    /** Posts the selection (see the class comment). Nothing is locked or written when the
     *  selection is empty. */
    Result post(const Progress& progress = {});

private:
    struct Statements;
    enum class Outcome { Posted, Skipped, HeldBack };
    Outcome postDocument(int key, Statements& s, QString* reason);
    void finishRun(bool quietly);

    db::Database& m_db;
    const PostingKind& m_kind;
    QList<int> m_keys;
    bool m_selected = false;
    Retry m_retry;
    std::vector<std::unique_ptr<db::Table>> m_locks;
};

} // namespace pantrio
