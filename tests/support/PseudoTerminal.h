#pragma once

#include <QByteArray>
#include <QString>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

/** A pseudo-terminal standing in for a serial device (a modem): the program under test
 *  writes to device(), the test reads what arrived at the other end. */
class PseudoTerminal {
public:
    PseudoTerminal()
    {
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master >= 0 && grantpt(m_master) == 0 && unlockpt(m_master) == 0)
            m_device = QString::fromLocal8Bit(ptsname(m_master));
    }
    ~PseudoTerminal()
    {
        if (m_master >= 0)
            ::close(m_master);
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool isValid() const { return !m_device.isEmpty(); }
    QString device() const { return m_device; }
    /** What has arrived, waiting a little for more after each piece. */
    QByteArray read()
    {
        QByteArray all;
        pollfd p { m_master, POLLIN, 0 };
        while (::poll(&p, 1, 200) > 0) {
            char buf[256];
            const ssize_t n = ::read(m_master, buf, sizeof buf);
            if (n <= 0)
                break;
            all.append(buf, n);
        }
        return all;
    }

private:
    int m_master = -1;
    QString m_device;
};
