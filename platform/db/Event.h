#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace db {

/** A dataset or field event with any number of listeners, run in the order they were added.
 *  A listener throws to refuse the operation; the listeners after it then do not run.
 *
 *  A base screen and its subclass both listen to the same event (the list's delete checks and
 *  the subclass's own), so nobody replaces what another one added:
 *
 *      table.beforeDelete.add([this](db::Dataset&) { checkNoLines(); });
 */
template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    /** Identifies a listener for remove(). */
    using Id = int;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    /** Adds a listener after the existing ones; returns its id. */
    Id add(Handler handler)
    {
        m_listeners.push_back({ ++m_lastId, std::move(handler) });
        return m_lastId;
    }
    void remove(Id id)
    {
        std::erase_if(m_listeners, [id](const Listener& l) { return l.id == id; });
    }
    void clear() { m_listeners.clear(); }
    bool isEmpty() const { return m_listeners.empty(); }
    explicit operator bool() const { return !isEmpty(); }

    /** Runs every listener in order. A listener added or removed meanwhile takes effect from
     *  the next call. */
    void operator()(Args... args) const
    {
        if (m_listeners.empty())
            return;
        const auto listeners = m_listeners;
        for (const Listener& l : listeners)
            l.handler(args...);
    }

private:
    struct Listener {
        Id id;
        Handler handler;
    };
    std::vector<Listener> m_listeners;
    Id m_lastId = 0;
};

} // namespace db
