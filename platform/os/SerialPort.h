#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <memory>

class QSerialPort;

namespace os {

/** A serial port opened for writing, for modem commands. Ports are numbered as the user knows
 *  them (1 = "COM1"); on Windows port n is the device "COMn", elsewhere "/dev/ttyS<n-1>"
 *  unless another device was assigned to it (a USB adapter, or a pseudo-terminal in tests). */
class SerialPort {
public:
    explicit SerialPort(int port);
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    /** The name the user knows the port by: "COM1" to "COMn". */
    static QString portName(int port);
    /** The operating system's device for the port. */
    static QString deviceName(int port);
    /** Uses device for port from now on; an empty device restores the default. */
    static void assignDevice(int port, const QString& device);

    int port() const { return m_port; }
    /** Opens the existing device for writing; false (see errorString()) when it cannot. */
    bool open();
    bool isOpen() const;
    /** Writes all of data and waits until it has left; false on failure. */
    bool write(const QByteArray& data);
    void close();
    QString errorString() const;

private:
    int m_port;
    std::unique_ptr<QSerialPort> m_serial;
};

} // namespace os
