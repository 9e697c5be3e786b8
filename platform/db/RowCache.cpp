/*
 * Bounds the rows held for a cursor by row count. Rows with a known position sit in windows that
 * never overlap, because store() erases whatever it would overlap, so one ordered lookup finds the
 * only window that can hold a position. Rows without one sit in the run, which anchorRun() passes
 * to store() once its place is known. Whatever adds rows then evicts, and records the peak only
 * afterwards.
 */
#include "platform/db/RowCache.h"

#include <QtGlobal>

namespace db {

RowCache::RowCache(int capacity)
    : m_capacity(qMax(2, capacity))
{
}

// An empty row matches nothing, not even another empty one, and a row too short to have an
// identity field is never the same.
bool RowCache::sameRow(const QVariantList& a, const QVariantList& b) const
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    // Compared field by field: building key lists per cached row cost more than the search.
    for (int pos : m_identity) {
        if (pos >= a.size() || pos >= b.size())
            return false;
        const QVariant& x = a.at(pos);
        const QVariant& y = b.at(pos);
        // Nullness is compared separately because a null variant can equal a zero or empty value
        // of its type.
        if (x.isNull() != y.isNull() || x != y)
            return false;
    }
    return true;
}

void RowCache::clear()
{
    clearWindows();
    m_run.clear();
    m_runCurrent = 0;
    runNear = -1;
    count = -1;
}

void RowCache::clearWindows()
{
    m_windows.clear();
    m_windowRows = 0;
}

// Steps back from the first window starting after n. With ten rows at 0 and a window at 20, n = 15
// gives offset 15 in the first, so null.
const QVariantList* RowCache::at(int n)
{
    auto it = m_windows.upper_bound(n);
    if (it == m_windows.begin())
        return nullptr;
    --it;
    const int offset = n - it->first;
    if (offset >= it->second.rows.size())
        return nullptr;
    it->second.used = ++m_tick;
    return &it->second.rows[offset];
}

void RowCache::store(int start, QList<QVariantList> rows)
{
    if (rows.isEmpty() || start < 0)
        return;
    const int end = start + int(rows.size());
    for (auto it = m_windows.begin(); it != m_windows.end();) {
        const int s = it->first;
        const int e = s + int(it->second.rows.size());
        // Ranges are half-open: storing 10 to 14 keeps a window of rows 5 to 9, but drops one of
        // rows 14 to 19 whole.
        if (s < end && e > start) {
            m_windowRows -= int(it->second.rows.size());
            it = m_windows.erase(it);
        } else {
            ++it;
        }
    }
    Window w;
    w.rows = std::move(rows);
    w.used = ++m_tick;
    m_windowRows += int(w.rows.size());
    m_windows.emplace(start, std::move(w));
    evict(start);
    m_peak = qMax(m_peak, size());
}

// Run rows count towards the size but only whole windows go, and the last window stays even when
// the total is still over capacity. Passing -1 protects no window, as starts are never negative.
void RowCache::evict(int keepStart)
{
    // The least recently used windows go first; the one just stored and the run stay.
    while (size() > m_capacity && m_windows.size() > 1) {
        auto oldest = m_windows.end();
        for (auto it = m_windows.begin(); it != m_windows.end(); ++it) {
            if (it->first != keepStart
                && (oldest == m_windows.end() || it->second.used < oldest->second.used))
                oldest = it;
        }
        if (oldest == m_windows.end())
            break;
        m_windowRows -= int(oldest->second.rows.size());
        m_windows.erase(oldest);
    }
}

// Chosen by start alone, so the window may hold n itself or end well before it. The lookup does
// not mark it used.
int RowCache::windowBefore(int n, const Window** window) const
{
    auto it = m_windows.upper_bound(n);
    if (it == m_windows.begin()) {
        *window = nullptr;
        return -1;
    }
    --it;
    *window = &it->second;
    return it->first;
}

int RowCache::windowAfter(int n, const Window** window) const
{
    auto it = m_windows.upper_bound(n);
    if (it == m_windows.end()) {
        *window = nullptr;
        return -1;
    }
    *window = &it->second;
    return it->first;
}

bool RowCache::replaceAt(int n, const QVariantList& row)
{
    auto it = m_windows.upper_bound(n);
    if (it == m_windows.begin())
        return false;
    --it;
    const int offset = n - it->first;
    // A row whose identity values differ is refused, so a stale position cannot overwrite another
    // row.
    if (offset >= it->second.rows.size() || !sameRow(it->second.rows[offset], row))
        return false;
    it->second.rows[offset] = row;
    return true;
}

int RowCache::positionOf(const QVariantList& row) const
{
    for (const auto& [start, window] : m_windows) {
        for (int i = 0; i < window.rows.size(); ++i) {
            if (sameRow(window.rows[i], row))
                return start + i;
        }
    }
    return -1;
}

void RowCache::startRun(QList<QVariantList> rows, int current)
{
    m_run = std::move(rows);
    m_runCurrent = qBound(0, current, qMax(0, int(m_run.size()) - 1));
    runNear = -1;
    // Trimmed before evicting, so that surplus run rows do not push windows out.
    trimRun();
    evict(-1);
    m_peak = qMax(m_peak, size());
}

bool RowCache::inRun(const QVariantList& row) const
{
    return !m_run.isEmpty() && sameRow(m_run.at(m_runCurrent), row);
}

const QVariantList* RowCache::stepRun(const QVariantList& row, bool forward)
{
    if (!inRun(row))
        return nullptr;
    const int next = m_runCurrent + (forward ? 1 : -1);
    if (next < 0 || next >= m_run.size())
        return nullptr;
    m_runCurrent = next;
    return &m_run.at(next);
}

void RowCache::extendRun(bool forward, const QList<QVariantList>& rows)
{
    if (rows.isEmpty())
        return;
    if (forward) {
        m_runCurrent = int(m_run.size());
        m_run.append(rows);
    } else {
        // Backward rows arrive nearest first and are reversed: C, B, A before a run D, E gives A
        // to E, with C at index 2 current.
        QList<QVariantList> before;
        before.reserve(rows.size() + m_run.size());
        for (auto it = rows.crbegin(); it != rows.crend(); ++it)
            before << *it;
        m_runCurrent = int(rows.size()) - 1;
        before.append(m_run);
        m_run = std::move(before);
    }
    trimRun();
    evict(-1);
    m_peak = qMax(m_peak, size());
}

void RowCache::replaceInRun(const QVariantList& row)
{
    if (inRun(row))
        m_run[m_runCurrent] = row;
}

void RowCache::anchorRun(int position)
{
    if (m_run.isEmpty())
        return;
    const int start = position - m_runCurrent;
    QList<QVariantList> rows = std::move(m_run);
    // Emptied before store(), whose eviction counts the run's rows too.
    m_run.clear();
    m_runCurrent = 0;
    if (start >= 0)
        store(start, std::move(rows));
}

void RowCache::trimRun()
{
    // Keep the rows nearest the current one: half the room at most.
    const int room = qMax(2, m_capacity / 2);
    if (m_run.size() <= room)
        return;
    // With room 10, 30 rows and current 28, the start is held to 20 and current becomes 8.
    const int from = qBound(0, m_runCurrent - room / 2, int(m_run.size()) - room);
    m_run = m_run.mid(from, room);
    m_runCurrent -= from;
}

} // namespace db
