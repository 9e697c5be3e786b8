/*
 * Starts the host program as a child process and judges it from outside: by its exit code, by its
 * output and, for --vnc, by talking to its port as a viewer would. The Brovane helper gives each
 * child its own configuration folder and an edited environment, and stops it when the test ends,
 * passed or failed. The display variables of the surrounding desktop are removed first, so a test
 * decides for itself what display the child sees.
 */
#include <QElapsedTimer>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace {

/** The host program started as a user would, with an environment of its own. */
struct Brovane {
    // The folder is deleted with this object, after the destructor body has stopped the child that
    // uses it.
    QTemporaryDir config;
    QProcess process;

    explicit Brovane(const QStringList& unset = {}, const QStringList& set = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        // Removing comes before setting, so a name may be in both lists: a test can drop the
        // inherited QT_QPA_PLATFORM and then give its own.
        for (const QString& name : unset)
            env.remove(name);
        // Splits at the first equals sign only: "A=b=c" sets A to "b=c".
        for (const QString& pair : set)
            env.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
        process.setProcessEnvironment(env);
        process.setProgram(QStringLiteral(BROVANE_EXECUTABLE));
    }
    ~Brovane()
    {
        // A child may still be running here, above all when a failed check has left the test
        // early. It gets five seconds to end by itself and is killed after that.
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(5000)) {
                process.kill();
                process.waitForFinished(5000);
            }
        }
    }

    /** Waits for a line of its output that matches; the match, or an invalid one. */
    QRegularExpressionMatch waitForLine(const QRegularExpression& line, int timeoutMs)
    {
        QElapsedTimer timer;
        timer.start();
        // Output arrives in pieces of any size. Gathering it lets a line match even when it was
        // split over two reads.
        QByteArray seen;
        // A child that ends early stops the wait at once. Each turn waits at most 200 ms, so the
        // time limit is overrun by little more than that.
        while (timer.elapsed() < timeoutMs && process.state() != QProcess::NotRunning) {
            process.waitForReadyRead(200);
            seen += process.readAllStandardOutput();
            const QRegularExpressionMatch m = line.match(QString::fromLocal8Bit(seen));
            if (m.hasMatch())
                return m;
        }
        return QRegularExpressionMatch();
    }
};

/** Reads exactly n bytes from the socket, or fails. */
QByteArray readExactly(QTcpSocket& socket, int n)
{
    QByteArray data;
    QElapsedTimer timer;
    timer.start();
    while (data.size() < n && timer.elapsed() < 15000) {
        // Buffered bytes are looked for first, because waitForReadyRead() waits for new data and
        // would sit out its time while the wanted bytes are already there.
        if (!socket.bytesAvailable() && !socket.waitForReadyRead(500))
            continue;
        // Asks only for what is missing, so bytes of the next message stay in the socket for the
        // next call.
        data += socket.read(n - data.size());
    }
    // Shorter than n when the 15 seconds run out, so callers must check what they got.
    return data;
}

/** An IPv4 address of this machine other than loopback; null when it has none. */
QHostAddress otherAddress()
{
    for (const QHostAddress& a : QNetworkInterface::allAddresses()) {
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
            return a;
    }
    return QHostAddress();
}

quint16 freePort()
{
    // Port 0 lets the system choose a free one. The probe closes on return, which frees the port
    // for the child; 0 is returned if listening failed.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

// Removed together, as any one of them left over from the desktop could change which display or
// platform the child picks.
const QStringList DisplayVariables = { QStringLiteral("DISPLAY"), QStringLiteral("WAYLAND_DISPLAY"),
    QStringLiteral("QT_QPA_PLATFORM") };

} // namespace

/** The host where there is no desktop: it says what to do instead of failing in Qt, and
 *  --vnc shows its windows to a VNC viewer on this computer only. */
class tst_BrovaneDisplay : public QObject {
    Q_OBJECT
private slots:
    void noDisplaySaysWhatToDo_data();
    void noDisplaySaysWhatToDo();
    void vncServesOnLoopbackOnly_data();
    void vncServesOnLoopbackOnly();
    void badVncOptionsAreRefused_data();
    void badVncOptionsAreRefused();
};

void tst_BrovaneDisplay::noDisplaySaysWhatToDo_data()
{
    QTest::addColumn<QString>("display"); // empty: not set
    QTest::addColumn<QString>("reason");
    QTest::newRow("display-not-set") << QString() << "DISPLAY is not set";
    QTest::newRow("display-that-is-not-there") << ":987"
                                               << ":987";
}

void tst_BrovaneDisplay::noDisplaySaysWhatToDo()
{
    QFETCH(QString, display);
    QFETCH(QString, reason);
    // An empty value leaves DISPLAY out of the environment altogether, which differs from setting
    // it to nothing.
    Brovane brovane(DisplayVariables,
        display.isEmpty() ? QStringList {} : QStringList { QStringLiteral("DISPLAY=") + display });
    brovane.process.start();
    QVERIFY(brovane.process.waitForFinished(60000));
    const QString err = QString::fromLocal8Bit(brovane.process.readAllStandardError());
    QCOMPARE(brovane.process.exitStatus(), QProcess::NormalExit); // not Qt's abort
    // A missing display has its own code, 2, apart from the 1 given for bad options.
    QCOMPARE(brovane.process.exitCode(), 2);
    QVERIFY2(
        err.contains(QLatin1String("there is no display to show the windows on")), qPrintable(err));
    QVERIFY2(err.contains(reason), qPrintable(err));
    for (const char* advice : { "DISPLAY=:0", "xvfb-run -a", "--vnc", "127.0.0.1" })
        QVERIFY2(err.contains(QLatin1String(advice)), qPrintable(err));
    // These words belong to Qt's own message for a platform plug-in that fails to start. Finding
    // them would mean the program had let Qt fail instead of looking for a display first.
    QVERIFY2(!err.contains(QLatin1String("Reinstalling the application")), qPrintable(err));
}

void tst_BrovaneDisplay::vncServesOnLoopbackOnly_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("port"); // 0: any free one
    QTest::addColumn<QSize>("size");
    QTest::newRow("free-port") << QStringList { "--vnc" } << 0 << QSize(1280, 800);
    const quint16 port = freePort();
    // Without this check a failed probe would make a row with port 0, which the test takes to mean
    // any port.
    QVERIFY(port);
    // This row leaves out --vnc, so a port option alone must start the session. It also covers
    // both ways of giving a value, as the next argument and after an equals sign.
    QTest::newRow("given-port-and-size")
        << QStringList { "--vnc-port", QString::number(port), "--vnc-size=1024x768" } << int(port)
        << QSize(1024, 768);
}

void tst_BrovaneDisplay::vncServesOnLoopbackOnly()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, port);
    QFETCH(QSize, size);
    // Whatever platform the environment names, --vnc is what counts.
    Brovane brovane(DisplayVariables, { QStringLiteral("QT_QPA_PLATFORM=offscreen") });
    brovane.process.setArguments(arguments);
    brovane.process.start();
    // The captures are port, width and height. When the program picks the port itself, this line
    // is how the test learns it, so it must be read before connecting.
    const QRegularExpressionMatch printed = brovane.waitForLine(
        QRegularExpression(
            QStringLiteral("VNC session on 127\\.0\\.0\\.1:(\\d+) \\((\\d+)x(\\d+)\\)")),
        30000);
    QVERIFY2(printed.hasMatch(),
        qPrintable(QString::fromLocal8Bit(brovane.process.readAllStandardError())));
    const quint16 served = quint16(printed.captured(1).toUInt());
    if (port)
        QCOMPARE(int(served), port);
    QCOMPARE(QSize(printed.captured(2).toInt(), printed.captured(3).toInt()), size);

    // The first steps of the RFB handshake, as a viewer speaks them.
    QTcpSocket viewer;
    viewer.connectToHost(QHostAddress::LocalHost, served);
    QVERIFY2(viewer.waitForConnected(10000), qPrintable(viewer.errorString()));
    const QByteArray version = readExactly(viewer, 12);
    QVERIFY2(version.startsWith("RFB 003.") && version.endsWith('\n'), version.constData());
    // Sending the server's own version back settles both sides on it. The four-byte security word
    // read next is the form of protocol 3.3, where the server alone picks the type.
    viewer.write(version);
    const QByteArray security = readExactly(viewer, 4);
    QCOMPARE(security.size(), 4);
    QCOMPARE(qFromBigEndian<quint32>(security.constData()), 1u); // no authentication
    viewer.write(QByteArray(1, '\1')); // ClientInit: shared
    // The server's answer opens with width and height as big-endian 16-bit numbers: 1280x800
    // arrives as 05 00 03 20. The rest of the answer is not read.
    const QByteArray init = readExactly(viewer, 4);
    QCOMPARE(init.size(), 4);
    QCOMPARE(QSize(qFromBigEndian<quint16>(init.constData()),
                 qFromBigEndian<quint16>(init.constData() + 2)),
        size);
    viewer.disconnectFromHost();

    // Nobody on another address reaches it: it asks no password.
    const QHostAddress other = otherAddress();
    // On a machine with no other IPv4 address this part is skipped, not failed.
    if (!other.isNull()) {
        QTcpSocket outsider;
        outsider.connectToHost(other, served);
        // A refused connection and one that gets no answer within five seconds both count as
        // unreachable.
        QVERIFY2(!outsider.waitForConnected(5000),
            qPrintable(QStringLiteral("reachable on %1").arg(other.toString())));
    }
}

void tst_BrovaneDisplay::badVncOptionsAreRefused_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    // 0 and 70000 lie just outside and far outside the range 1 to 65535, and "fifty" is no number
    // at all; all three must give the same message.
    QTest::newRow("port-zero") << QStringList { "--vnc-port", "0" }
                               << "--vnc-port takes a port number from 1 to 65535";
    QTest::newRow("port-not-a-number")
        << QStringList { "--vnc-port=fifty" } << "--vnc-port takes a port number from 1 to 65535";
    QTest::newRow("port-too-big") << QStringList { "--vnc-port", "70000" }
                                  << "--vnc-port takes a port number from 1 to 65535";
    QTest::newRow("size-without-height") << QStringList { "--vnc-size",
        "1280" } << "--vnc-size takes the screen size as <width>x<height>, for example 1280x800";
    // Well formed but too small, and refused with the same words as a size that lacks its height.
    QTest::newRow("size-too-small")
        << QStringList { "--vnc-size=10x10" }
        << "--vnc-size takes the screen size as <width>x<height>, for example 1280x800";
}

void tst_BrovaneDisplay::badVncOptionsAreRefused()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    // There is no display here either, yet the complaint must be about the option. So the options
    // have to be checked before the display, or the exit code would be 2.
    Brovane brovane(DisplayVariables);
    brovane.process.setArguments(arguments);
    brovane.process.start();
    QVERIFY(brovane.process.waitForFinished(30000));
    QCOMPARE(brovane.process.exitCode(), 1);
    const QString err = QString::fromLocal8Bit(brovane.process.readAllStandardError());
    // The whole error output is compared, so nothing else may be printed around the message;
    // trimmed() only takes off white space such as the final line break.
    QCOMPARE(err.trimmed(), QStringLiteral("brovane: ") + message);
}

// Makes a QCoreApplication, so the test program itself runs without a display.
QTEST_GUILESS_MAIN(tst_BrovaneDisplay)
#include "tst_BrovaneDisplay.moc"
