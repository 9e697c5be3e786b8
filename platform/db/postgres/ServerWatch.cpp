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
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

bool ServerWatch::cut() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_cut;
}

void ServerWatch::begin(int socket)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_depth++ > 0)
            return;
        ++m_round;
        m_socket = socket;
    }
    m_wake.notify_all();
}

void ServerWatch::end()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (--m_depth == 0)
        m_socket = -1;
}

void ServerWatch::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stop) {
        if (m_socket < 0 || m_cut) {
            m_wake.wait(lock);
            continue;
        }
        const std::uint64_t round = m_round;
        // Most round trips end long before the first probe.
        if (m_wake.wait_for(lock, std::chrono::milliseconds(ProbeEveryMs),
                [&] { return m_stop || m_socket < 0 || m_round != round; }))
            continue;
        const QByteArray info = m_pingInfo;
        lock.unlock();
        const PGPing answer = PQping(info.constData());
        lock.lock();
        if (answer != PQPING_NO_RESPONSE || m_stop || m_socket < 0 || m_round != round)
            continue;
        // Still the same round trip, and the server is silent: end the client's wait.
        ::shutdown(m_socket, SHUT_RDWR);
        m_cut = true;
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
