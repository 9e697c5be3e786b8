#pragma once

#include <QByteArray>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace db {

/** Keeps a waiting client from hanging on a server that has gone silent.
 *
 *  The client library waits for a statement's answer without a limit, and a server whose
 *  process is stopped, or whose machine froze, still has its network stack acknowledge what
 *  is sent: neither TCP keep-alives nor a user timeout then end the wait. A thread of this
 *  watch looks every LookEveryMs at the round trip that is out; once one has been out
 *  ProbeEveryMs, it asks the server whether it answers at all (a new connection's greeting,
 *  which a busy server gives at once; no log-in). When it gives no answer within the connect
 *  timeout, the watch shuts the connection's socket down: the client library's wait ends, and
 *  the statement fails as a lost connection. A long statement on a server that answers is
 *  left alone.
 *
 *  A round trip costs the statement's thread a clock reading and a few atomic stores: the
 *  thread is never woken for one. It rests while no round trip has begun for RestAfterMs, and
 *  the first one after that wakes it. */
class ServerWatch {
public:
    /** `pingInfo`: the libpq connection string that reaches the server (with its
     *  connect_timeout). */
    explicit ServerWatch(QByteArray pingInfo);
    ~ServerWatch();
    ServerWatch(const ServerWatch&) = delete;
    ServerWatch& operator=(const ServerWatch&) = delete;

    /** How long a round trip may be out before the server is asked whether it answers. */
    static constexpr int ProbeEveryMs = 2000;
    static constexpr int LookEveryMs = 250;
    static constexpr int RestAfterMs = 5000;

    /** One round trip on the socket `socket`, watched while this lives (rounds may nest: the
     *  outermost one counts). */
    class Round {
    public:
        Round(ServerWatch* watch, int socket);
        ~Round();
        Round(const Round&) = delete;
        Round& operator=(const Round&) = delete;

    private:
        ServerWatch* m_watch;
    };

    /** True once the watch cut the connection because the server did not answer. */
    bool cut() const;

private:
    void begin(int socket);
    void end();
    void run();

    QByteArray m_pingInfo;
    std::mutex m_mutex; // for the waits and m_stop
    std::condition_variable m_wake;
    std::atomic<std::uint64_t> m_round { 0 }; // counts the round trips begun
    std::atomic<std::int64_t> m_since { 0 }; // when the one out began (steady clock, ms)
    std::atomic<int> m_socket { -1 }; // while a round trip is out
    std::atomic<bool> m_resting { false };
    std::atomic<bool> m_cut { false };
    int m_depth = 0; // the statements' thread's own
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace db
