/*
 * Sends bytes to a numbered serial port through a QSerialPort that the object owns. The device is
 * looked up at each open, first in a table of assignments shared by the whole process and then by
 * the platform's default name. A port must be opened before write succeeds, and destruction closes
 * it.
 */
#include "platform/os/SerialPort.h"

#include <QFileInfo>
#include <QSerialPort>

namespace os {

namespace {

    // A static inside the function is built on first use, so assignments work however early they
    // are made.
    QMap<int, QString>& assignedDevices()
    {
        static QMap<int, QString> devices;
        return devices;
    }

    // Limits one wait, in milliseconds, not a whole write.
    constexpr int WriteTimeoutMs = 3000;

} // namespace

SerialPort::SerialPort(int port)
    : m_port(port)
    , m_serial(std::make_unique<QSerialPort>())
{
}

SerialPort::~SerialPort() { close(); }

QString SerialPort::portName(int port) { return QStringLiteral("COM%1").arg(port); }

QString SerialPort::deviceName(int port)
{
    // An unassigned port yields an empty text here, which selects the default below.
    const QString assigned = assignedDevices().value(port);
    if (!assigned.isEmpty())
        return assigned;
#ifdef Q_OS_WIN
    return portName(port);
#else
    // Port numbers start at 1 and these devices at 0, so port 1 is /dev/ttyS0.
    return QStringLiteral("/dev/ttyS%1").arg(port - 1);
#endif
}

void SerialPort::assignDevice(int port, const QString& device)
{
    if (device.isEmpty())
        assignedDevices().remove(port);
    else
        assignedDevices().insert(port, device);
}

bool SerialPort::open()
{
    // Closing first allows a reopen, which also picks up a device assigned since the last one.
    close();
    const QString device = deviceName(m_port);
#ifndef Q_OS_WIN
    // Only an existing device is opened; QSerialPort would otherwise look for it under /dev.
    if (!QFileInfo::exists(device)) {
        m_serial->setPortName(device);
        return false;
    }
#endif
    m_serial->setPortName(device);
    return m_serial->open(QIODevice::WriteOnly);
}

bool SerialPort::isOpen() const { return m_serial->isOpen(); }

bool SerialPort::write(const QByteArray& data)
{
    if (!m_serial->isOpen())
        return false;
    if (m_serial->write(data) != data.size())
        return false;
    // One wait may return after part of the data has gone, so it repeats until the buffer is
    // empty. A long write can therefore take more than 3000 ms in total, provided no single wait
    // times out.
    while (m_serial->bytesToWrite() > 0) {
        if (!m_serial->waitForBytesWritten(WriteTimeoutMs))
            return false;
    }
    return true;
}

void SerialPort::close()
{
    if (m_serial && m_serial->isOpen())
        m_serial->close();
}

QString SerialPort::errorString() const { return m_serial->errorString(); }

} // namespace os
