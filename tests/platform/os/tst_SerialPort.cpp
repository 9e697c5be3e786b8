#include "platform/os/SerialPort.h"

#include <QTest>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

/** A pseudo-terminal pair: the program writes to the device, the test reads the other end. */
class Pty {
public:
    Pty()
    {
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master >= 0 && grantpt(m_master) == 0 && unlockpt(m_master) == 0)
            m_device = QString::fromLocal8Bit(ptsname(m_master));
    }
    ~Pty()
    {
        if (m_master >= 0)
            ::close(m_master);
    }
    bool isValid() const { return !m_device.isEmpty(); }
    QString device() const { return m_device; }
    /** What has arrived, waiting a little for it. */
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

} // namespace

class tst_SerialPort : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { os::SerialPort::assignDevice(1, QString()); }

    void portNamesAndDefaultDevices()
    {
        QCOMPARE(os::SerialPort::portName(3), QStringLiteral("COM3"));
#ifndef Q_OS_WIN
        QCOMPARE(os::SerialPort::deviceName(1), QStringLiteral("/dev/ttyS0"));
        QCOMPARE(os::SerialPort::deviceName(4), QStringLiteral("/dev/ttyS3"));
#endif
    }

    void missingDeviceDoesNotOpen()
    {
        os::SerialPort::assignDevice(1, QStringLiteral("/dev/no-such-modem"));
        os::SerialPort port(1);
        QVERIFY(!port.open());
        QVERIFY(!port.isOpen());
        QVERIFY(!port.write("ATH\r\n"));
    }

    void writesReachTheDevice()
    {
        Pty pty;
        if (!pty.isValid())
            QSKIP("no pseudo-terminals here");
        os::SerialPort::assignDevice(1, pty.device());
        QCOMPARE(os::SerialPort::deviceName(1), pty.device());
        os::SerialPort port(1);
        QVERIFY2(port.open(), qPrintable(port.errorString()));
        QVERIFY(port.write("ATDT5550142\r\n"));
        QVERIFY(port.write("ATH\r\n"));
        port.close();
        QVERIFY(!port.isOpen());
        const QByteArray received = pty.read();
        QVERIFY2(received.contains("ATDT5550142"), received.constData());
        QVERIFY2(received.contains("ATH"), received.constData());
    }
};

QTEST_GUILESS_MAIN(tst_SerialPort)
#include "tst_SerialPort.moc"
