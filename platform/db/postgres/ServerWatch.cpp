/*
 * A background thread watches the socket of the round trip under way and, when the server stays
 * silent too long, shuts that socket down so that the blocked client call returns. Round objects
 * mark where a round trip starts and ends through atomics. The mutex guards stopping and waking,
 * so a round trip takes it only to wake a resting thread.
 */
#include "platform/db/postgres/ServerWatch.h"

#include <libpq-fe.h>
#include <sys/socket.h>

#include <chrono>

namespace db {

ServerWatch::ServerWatch(QByteArray pingInfo)
    : m_pingInfo(std::move(pingInfo))
    , m_thread([this] { run(); })
{
}

ServerWatch::~ServerWatch()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set under the mutex, so the thread cannot check the flag, miss the notification and then
        // sleep on.
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

namespace {

    std::int64_t nowMs()
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

} // namespace

bool ServerWatch::cut() const { return m_cut.load(); }

void ServerWatch::begin(int socket)
{
    // Rounds nest: runSimple, execOne and send each open one, so the depth goes 1, 2, 3 and the
    // time runs from the outermost.
    if (m_depth++ > 0)
        return;
    m_since.store(nowMs());
    m_round.fetch_add(1);
    // Stored last, so that a thread seeing the socket also finds this round's start time.
    m_socket.store(socket);
    // The thread rests only after it saw no new round: either it sees this one, or this
    // sees it resting and wakes it.
    if (m_resting.load()) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_resting.store(false);
        m_wake.notify_all();
    }
}

void ServerWatch::end()
{
    if (--m_depth == 0)
        m_socket.store(-1);
}

void ServerWatch::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    std::uint64_t seen = m_round.load();
    std::int64_t quietSince = nowMs();
    while (!m_stop) {
        if (m_resting.load()) {
            m_wake.wait(lock, [&] { return m_stop || !m_resting.load(); });
            quietSince = nowMs();
            continue;
        }
        if (m_wake.wait_for(lock, std::chrono::milliseconds(LookEveryMs), [&] { return m_stop; }))
            break;
        const std::uint64_t round = m_round.load();
        const int socket = m_socket.load();
        const std::int64_t now = nowMs();
        if (round != seen) {
            seen = round;
            quietSince = now;
        }
        if (socket < 0) {
            if (now - quietSince >= RestAfterMs) {
                m_resting.store(true);
                if (m_round.load() != seen)
                    m_resting.store(false); // one began meanwhile
            }
            continue;
        }
        // Most round trips end long before the first probe.
        if (m_cut.load() || now - m_since.load() < ProbeEveryMs)
            continue;
        const QByteArray info = m_pingInfo;
        // The ping may block; without the mutex held, the destructor can set m_stop meanwhile,
        // though its join still waits for the ping.
        lock.unlock();
        const PGPing answer = PQping(info.constData());
        lock.lock();
        // The next round trip may use the same socket, so the round number must match too.
        if (answer != PQPING_NO_RESPONSE || m_stop || m_socket.load() != socket
            || m_round.load() != round)
            continue;
        // Still the same round trip, and the server is silent: end the client's wait.
        ::shutdown(socket, SHUT_RDWR);
        m_cut.store(true);
    }
}

ServerWatch::Round::Round(ServerWatch* watch, int socket)
    : m_watch(socket >= 0 ? watch : nullptr)
{
    if (m_watch)
        m_watch->begin(socket);
}

ServerWatch::Round::~Round()
{
    if (m_watch)
        m_watch->end();
}

} // namespace db
