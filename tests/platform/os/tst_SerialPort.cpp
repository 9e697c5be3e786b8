/*
 * Checks how a port number turns into a device and how written bytes reach it, with a
 * pseudo-terminal as the far end instead of real hardware. Device assignments are static and
 * outlive a port object, so cleanup runs after each test to keep one test's device from leaking
 * into the next.
 */
#include "platform/os/SerialPort.h"
#include "tests/support/PseudoTerminal.h"

#include <QTest>

class tst_SerialPort : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { os::SerialPort::assignDevice(1, QString()); }

    void portNamesAndDefaultDevices()
    {
        QCOMPARE(os::SerialPort::portName(3), QStringLiteral("COM3"));
#ifndef Q_OS_WIN
        // Ports count from 1 but the devices from 0, so port 4 is ttyS3.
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
        PseudoTerminal pty;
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
        // Only the command is looked for, because a terminal layer may translate the line ends.
        QVERIFY2(received.contains("ATDT5550142"), received.constData());
        QVERIFY2(received.contains("ATH"), received.constData());
    }
};

QTEST_GUILESS_MAIN(tst_SerialPort)
#include "tst_SerialPort.moc"
