#pragma once

#include <QObject>
#include <QSize>

class QTcpServer;

/** Where the host's windows are shown: the desktop's display, or a VNC session on this
 *  computer for a machine without one. */
namespace host::display {

/** The --vnc options of the command line, read before the application object exists (the
 *  platform is chosen when it is made). */
struct VncOptions {
    bool enabled = false;
    quint16 port = 0; // 0: a free one
    QSize size { 1280, 800 };
    QString error; // a bad value, told to the user
};
VncOptions vncOptions(int argc, char* argv[]);

/** Makes the application object about to be made use Qt's VNC platform with these options. */
void useVncPlatform(const VncOptions& options);

/** What the program asked Qt for before the application object is made. */
enum class PlatformChoice { Desktop, Vnc, Other };
/** Until displayReady(): a platform that cannot start ends the program with a message that says
 *  what to do instead of Qt's abort: for the desktop (no platform named), set DISPLAY, run
 *  under xvfb-run, or use --vnc; for --vnc, install Qt's VNC platform. A platform named by the
 *  user (QT_QPA_PLATFORM, -platform) fails with Qt's own words. */
void adviseWhenNoDisplay(PlatformChoice choice);
/** The application object is made: messages go their ordinary way again. */
void displayReady();

/** Keeps the VNC platform's server to the loopback address: Qt's server listens on every
 *  address and asks no password, so it is moved to 127.0.0.1 before it serves anyone, and the
 *  address is printed. The program stops when that cannot be done. Installed on the
 *  application object right after it is made, when the platform is VNC. */
class VncLoopback : public QObject {
    Q_OBJECT
public:
    explicit VncLoopback(QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void moveToLoopback(QObject* server);
    void checkMoved();

    bool m_moved = false;
};

} // namespace host::display
