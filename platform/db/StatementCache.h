#pragma once

#include <QString>
#include <QtGlobal>
#include <memory>
#include <unordered_map>

namespace db {

/** What a backend keeps per statement text (a prepared statement, say), at most `capacity`
 *  of them, the least recently used going first. Entry has `QString text`, `quint64 used` and
 *  `bool busy` (an entry in use is never dropped).
 *
 *  The cursors pass the same kept texts again and again: a text whose data is shared with an
 *  entry's text is that entry, found without hashing the text. */
template <typename Entry> class StatementCache {
public:
    explicit StatementCache(int capacity)
        : m_capacity(capacity)
    {
    }

    /** The entry for `text`, marked used; null when there is none. */
    Entry* find(const QString& text)
    {
        Entry* found = nullptr;
        const auto byData = m_byData.find(text.constData());
        if (byData != m_byData.end() && byData->second->text.isSharedWith(text)) {
            found = byData->second;
        } else {
            const auto it = m_entries.find(text);
            if (it == m_entries.end())
                return nullptr;
            found = it->second.get();
            // Texts built anew each time leave their addresses here: forget them now and then.
            if (m_byData.size() > 4 * std::size_t(m_capacity))
                m_byData.clear();
            m_byData[text.constData()] = found;
        }
        found->used = ++m_tick;
        return found;
    }

    /** True when there is room for one more entry, making room if need be; false when every
     *  entry is in use. `dropping` sees each entry before it goes. */
    template <typename F> bool makeRoom(F dropping)
    {
        if (int(m_entries.size()) < m_capacity)
            return true;
        auto oldest = m_entries.end();
        for (auto e = m_entries.begin(); e != m_entries.end(); ++e) {
            if (!e->second->busy
                && (oldest == m_entries.end() || e->second->used < oldest->second->used))
                oldest = e;
        }
        if (oldest == m_entries.end())
            return false;
        dropping(*oldest->second);
        std::erase_if(m_byData, [&](const auto& e) { return e.second == oldest->second.get(); });
        m_entries.erase(oldest);
        return true;
    }
    bool makeRoom()
    {
        return makeRoom([](Entry&) {});
    }

    /** Keeps the entry for `text` (there is room: see makeRoom()). */
    Entry& insert(const QString& text, std::unique_ptr<Entry> entry)
    {
        entry->text = text;
        entry->used = ++m_tick;
        Entry* raw = entry.get();
        m_entries[text] = std::move(entry);
        m_byData[text.constData()] = raw;
        return *raw;
    }

    template <typename F> void forEach(F f)
    {
        for (auto& [text, entry] : m_entries)
            f(*entry);
    }

    void clear()
    {
        m_byData.clear();
        m_entries.clear();
    }

private:
    int m_capacity;
    quint64 m_tick = 0;
    std::unordered_map<QString, std::unique_ptr<Entry>> m_entries;
    std::unordered_map<const void*, Entry*> m_byData;
};

} // namespace db
