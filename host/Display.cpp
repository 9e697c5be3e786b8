/*
 * Reads the VNC options, explains a missing display in plain words and keeps Qt's VNC server on
 * loopback. The order of calls matters: useVncPlatform and adviseWhenNoDisplay belong before the
 * application object is made, since that is when Qt reads the platform setting and may give up,
 * and displayReady belongs after it. In between, a message handler holds back Qt's platform
 * messages, to be replayed or replaced by advice. VncLoopback then works as an event filter: it
 * catches the server's queued start, runs it and moves the socket, or the program ends.
 */
#include "host/Display.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHostAddress>
#include <QScreen>
#include <QStringList>
#include <QTcpServer>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

namespace host::display {

namespace {

    /** Qt's words while the platform starts, held back until it is clear whether it starts. */
    QtMessageHandler g_previousHandler = nullptr;
    // The category is copied because the context's pointer need not outlive the handler call.
    struct HeldBack {
        QtMsgType type;
        QByteArray category;
        QString text;
    };
    QList<HeldBack> g_heldBack;
    QString g_displayProblem;
    PlatformChoice g_choice = PlatformChoice::Desktop;
    QtMessageHandler g_beforeQuiet = nullptr;

    void passOn(QtMessageHandler handler, QtMsgType type, const QMessageLogContext& context,
        const QString& text)
    {
        if (handler)
            handler(type, context, text);
        else
            std::fprintf(stderr, "%s\n", qPrintable(text));
    }

    // Differs from the 1 used when the VNC server cannot be kept to loopback, so a caller can tell
    // the two apart.
    constexpr int NoDisplayExitCode = 2;

    void printAdvice()
    {
        // An unset and an empty DISPLAY look the same here. With DISPLAY=:7 and no reason noted,
        // the text is "display :7 cannot be opened".
        const QByteArray display = qgetenv("DISPLAY");
        const QString why = display.isEmpty()
            ? QStringLiteral("DISPLAY is not set")
            : (g_displayProblem.isEmpty() ? QStringLiteral("display %1 cannot be opened")
                                                .arg(QString::fromLocal8Bit(display))
                                          : g_displayProblem);
        std::fprintf(stderr,
            "brovane: there is no display to show the windows on (%s).\n"
            "  - On a desktop, start it from a terminal of that desktop, or set DISPLAY to a\n"
            "    display you may use (for example DISPLAY=:0).\n"
            "  - Without a desktop, give it a virtual display: xvfb-run -a <this command>\n"
            "  - Or serve the windows to a VNC viewer on this computer: add --vnc (it listens on\n"
            "    127.0.0.1 only and prints the port; --vnc-port <port> picks the port).\n",
            qPrintable(why));
        std::fflush(stderr);
    }

    void holdBackHandler(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        const QLatin1String category(context.category ? context.category : "");
        // Comes before the qt.qpa test so that this fatal message cannot end up held back.
        if (type == QtFatalMsg && text.contains(QLatin1String("platform plugin"))
            && g_choice != PlatformChoice::Other) {
            if (g_choice == PlatformChoice::Vnc) {
                std::fprintf(stderr,
                    "brovane: the VNC session cannot start: Qt's VNC platform is not installed "
                    "(on Debian, the package qt6-qpa-plugins).\n");
                std::fflush(stderr);
            } else {
                printAdvice();
            }
            std::_Exit(NoDisplayExitCode); // instead of Qt's abort: nothing is wrong with us
        }
        if (category.startsWith(QLatin1String("qt.qpa"))) {
            // Keeps what follows the last prefix, or the whole text when there is none, for
            // printAdvice to show as the reason.
            if (text.contains(QLatin1String("could not connect to display")))
                g_displayProblem = text.section(QLatin1String("qt.qpa.xcb: "), -1).trimmed();
            g_heldBack.append({ type, QByteArray(context.category), text });
            return;
        }
        passOn(g_previousHandler, type, context, text);
    }

    void quietVncHandler(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        // The server's own line names every address; ours follows with the one it keeps.
        if (text.startsWith(QLatin1String("QVncServer created on port")))
            return;
        passOn(g_beforeQuiet, type, context, text);
    }

    // Writes size only on success. "1280x800" passes; "1280x800x24" has three parts and "300x200"
    // is below the minimum, so both fail.
    bool parseSize(const QString& text, QSize* size)
    {
        const QStringList parts = text.split(QLatin1Char('x'));
        if (parts.size() != 2)
            return false;
        bool okW = false;
        bool okH = false;
        const int w = parts[0].toInt(&okW);
        const int h = parts[1].toInt(&okH);
        if (!okW || !okH || w < 320 || h < 240 || w > 8192 || h > 8192)
            return false;
        *size = QSize(w, h);
        return true;
    }

} // namespace

VncOptions vncOptions(int argc, char* argv[])
{
    VncOptions options;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        // Takes both spellings: "--vnc-port=5901" gives what follows the equals sign, "--vnc-port
        // 5901" takes the next argument and moves i past it. Anything else, such as the option at
        // the very end, gives an empty string, which the parsing below refuses.
        const auto value = [&](const QString& name) -> QString {
            if (arg.startsWith(name + QLatin1Char('=')))
                return arg.mid(name.size() + 1);
            if (arg == name && i + 1 < argc)
                return QString::fromLocal8Bit(argv[++i]);
            return QString();
        };
        if (arg == QLatin1String("--vnc")) {
            options.enabled = true;
        } else if (arg.startsWith(QLatin1String("--vnc-port"))) {
            // A bad value still enables VNC and leaves the port as it was, so error has to be
            // looked at before the options are used. A later good value does not clear it.
            options.enabled = true;
            bool ok = false;
            const uint port = value(QStringLiteral("--vnc-port")).toUInt(&ok);
            if (!ok || port == 0 || port > 65535)
                options.error = QStringLiteral("--vnc-port takes a port number from 1 to 65535");
            else
                options.port = quint16(port);
        } else if (arg.startsWith(QLatin1String("--vnc-size"))) {
            options.enabled = true;
            if (!parseSize(value(QStringLiteral("--vnc-size")), &options.size))
                options.error = QStringLiteral(
                    "--vnc-size takes the screen size as <width>x<height>, for example 1280x800");
        }
    }
    return options;
}

void useVncPlatform(const VncOptions& options)
{
    // Port 0 makes the server take a free port, which is then kept on loopback.
    const QByteArray platform = QStringLiteral("vnc:size=%1x%2:port=%3")
                                    .arg(options.size.width())
                                    .arg(options.size.height())
                                    .arg(options.port)
                                    .toLatin1();
    // Replaces whatever value the variable had. Port 5901 with 1280x800 gives
    // "vnc:size=1280x800:port=5901".
    qputenv("QT_QPA_PLATFORM", platform);
}

void adviseWhenNoDisplay(PlatformChoice choice)
{
    g_choice = choice;
    g_heldBack.clear();
    g_displayProblem.clear();
    g_previousHandler = qInstallMessageHandler(&holdBackHandler);
}

void displayReady()
{
    // The old handler returns first, so nothing logged during the replay is added to the list
    // being walked. File and line were not kept and are replayed as null and 0.
    qInstallMessageHandler(g_previousHandler);
    for (const HeldBack& message : std::as_const(g_heldBack)) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        passOn(g_previousHandler, message.type, context, message.text);
    }
    g_heldBack.clear();
}

// The object has to be installed as an event filter where the server's events pass, before the
// event loop runs; otherwise checkMoved ends the program.
VncLoopback::VncLoopback(QObject* parent)
    : QObject(parent)
{
    // The platform's server starts listening from a call queued when the platform was made;
    // this check is queued after it, so it runs once that call has been seen.
    QTimer::singleShot(0, this, &VncLoopback::checkMoved);
}

bool VncLoopback::eventFilter(QObject* watched, QEvent* event)
{
    // The server class is private to Qt, so it is recognised by name. Once m_moved is set, its
    // later queued calls pass through.
    if (!m_moved && event->type() == QEvent::MetaCall && watched->inherits("QVncServer")) {
        moveToLoopback(watched);
        return true; // its start has been run here
    }
    return false;
}

void VncLoopback::moveToLoopback(QObject* server)
{
    m_moved = true;
    // Run the server's start now, and move its listening socket to loopback before the event
    // loop can accept anyone on another address.
    g_beforeQuiet = qInstallMessageHandler(&quietVncHandler);
    // A direct call has finished when it returns, so the socket can be looked for at once.
    const bool started = QMetaObject::invokeMethod(server, "init", Qt::DirectConnection);
    qInstallMessageHandler(g_beforeQuiet);
    QTcpServer* socket = server->findChild<QTcpServer*>(QString(), Qt::FindDirectChildrenOnly);
    if (!started || !socket) {
        std::fprintf(stderr, "brovane: the VNC server of this Qt cannot be kept to 127.0.0.1\n");
        std::_Exit(1);
    }
    // Read before close, after which the socket reports port 0. Listening again on 0 would pick
    // another port, so 0 counts as a failure.
    const quint16 port = socket->serverPort();
    socket->close();
    if (!port || !socket->listen(QHostAddress::LocalHost, port)) {
        std::fprintf(stderr, "brovane: the VNC session cannot listen on 127.0.0.1:%u (%s)\n",
            unsigned(port), qPrintable(socket->errorString()));
        std::_Exit(1);
    }
    QSize size;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = screen->size();
    std::printf("brovane: VNC session on 127.0.0.1:%u (%dx%d); connect a VNC viewer to it\n",
        unsigned(socket->serverPort()), size.width(), size.height());
    // Output to a pipe is buffered, and a program waiting for the port would not see the line yet.
    std::fflush(stdout);
}

void VncLoopback::checkMoved()
{
    // The program stops because a server that was not moved may be listening on other addresses.
    if (m_moved)
        return;
    std::fprintf(stderr, "brovane: the VNC session did not start on 127.0.0.1; stopping\n");
    std::_Exit(1);
}

} // namespace host::display
