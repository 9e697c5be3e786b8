#pragma once

#include <QList>
#include <QVariantList>
#include <map>

namespace db {

/** The rows a table cursor keeps in memory, at most capacity() of them.
 *
 *  Windows: runs of consecutive rows of the order whose positions are known (read from a
 *  position, or next to another window); the least recently used go first when room is
 *  needed. The run: at most one run of consecutive rows whose position is not known yet,
 *  around the cursor's current row when it was reached by a search or stored by the cursor
 *  itself; stepping along it needs no position, and once the position of its current row is
 *  worked out it becomes a window like the others.
 *
 *  Rows are compared by their identity values (the positions given to setIdentity()). */
class RowCache {
public:
    struct Window {
        QList<QVariantList> rows;
        quint64 used = 0;
    };

    explicit RowCache(int capacity);

    int capacity() const { return m_capacity; }
    void setIdentity(QList<int> identityPos) { m_identity = std::move(identityPos); }
    bool sameRow(const QVariantList& a, const QVariantList& b) const;

    /** Forgets every row (the row count too). */
    void clear();
    /** Forgets the windows (positions no longer hold); the run stays. */
    void clearWindows();
    /** Rows held now, and the most held at once since resetPeak(). */
    int size() const { return m_windowRows + int(m_run.size()); }
    int peak() const { return m_peak; }
    void resetPeak() { m_peak = size(); }

    /** The number of rows in the cursor's range and filter; -1 when not known. */
    int count = -1;

    // ---- windows
    /** Row n, when a window holds it (marks that window used); null otherwise. */
    const QVariantList* at(int n);
    /** Keeps rows [start, start + rows.size()), replacing the windows they overlap. */
    void store(int start, QList<QVariantList> rows);
    /** The window that ends nearest before (or at) n, and the one that starts nearest after
     *  n; their start positions (-1: none). */
    int windowBefore(int n, const Window** window) const;
    int windowAfter(int n, const Window** window) const;
    /** Replaces row n where a window holds it and it is the same row; false otherwise. */
    bool replaceAt(int n, const QVariantList& row);
    /** The position of `row` where a window holds it; -1 otherwise. */
    int positionOf(const QVariantList& row) const;

    // ---- the run
    bool hasRun() const { return !m_run.isEmpty(); }
    /** Starts a new run; `current` is the index of the cursor's row in it. */
    void startRun(QList<QVariantList> rows, int current);
    /** True when `row` is the run's current row. */
    bool inRun(const QVariantList& row) const;
    /** When `row` is the run's current row and the run goes on in that direction: the next
     *  row, which becomes the current one. Null otherwise. */
    const QVariantList* stepRun(const QVariantList& row, bool forward);
    /** Adds rows (in the order of the direction) beyond the edge of the run, whose current row
     *  stands at that edge, and makes the first of them current. */
    void extendRun(bool forward, const QList<QVariantList>& rows);
    /** Replaces the run's current row by a newer reading of it. */
    void replaceInRun(const QVariantList& row);
    /** The run's current row stands at `position`: the run becomes a window. */
    void anchorRun(int position);
    /** Where the run's current row stood before the rows were read again (-1: not known, or
     *  no such row): where counting its position had best start. startRun() forgets it. */
    int runNear = -1;
    /** The index of the current row in the run (-1 without a run). */
    int runCurrent() const { return m_run.isEmpty() ? -1 : m_runCurrent; }

private:
    void evict(int keepStart);
    void trimRun();

    int m_capacity;
    QList<int> m_identity;
    std::map<int, Window> m_windows;
    int m_windowRows = 0;
    QList<QVariantList> m_run;
    int m_runCurrent = 0;
    int m_peak = 0;
    quint64 m_tick = 0;
};

} // namespace db
