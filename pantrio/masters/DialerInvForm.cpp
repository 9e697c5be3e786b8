/*
 * Shows a name and number in a modal dialog and, on OK, sends the number to a modem over a serial
 * port. dialPhone() finds the application's dialer and calls Execute(), which fills in the text
 * and runs the dialog; btnOKClick() then calls Dial(). The port is read from the ini at that
 * point, so a choice just made in the setup dialog counts for the same call. The dialog is reused
 * between calls, keeping its last port.
 */
#include "pantrio/masters/DialerInvForm.h"

#include "pantrio/masters/DialerSetupInvForm.h"
#include "pantrio/shell/Components.h"
#include "pantrio/shell/HostIni.h"
#include "platform/os/IniFile.h"
#include "platform/os/SerialPort.h"
#include "platform/os/Trace.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogButtons.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Prompter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

/** The port that a "DialerPort" value names (1 to 4); 0 for any other value. */
int portFromSetting(const QString& value)
{
    static const QStringList names = { QStringLiteral("com1"), QStringLiteral("com2"),
        QStringLiteral("com3"), QStringLiteral("com4") };
    // indexOf() gives -1 for an unknown name, which becomes 0; "com3" is at index 2 and becomes 3.
    // The comparison is case-sensitive, so "COM3" gives 0.
    return int(names.indexOf(value)) + 1;
}

} // namespace

TfrmDialerInv::TfrmDialerInv(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(pantrio::Components::DialerInv);
    setWindowTitle(tr("Dialer"));

    lblPhone = new QLabel(this);
    lblPhone->setObjectName(QStringLiteral("lblPhone"));
    // Keeps a name that contains markup characters from being rendered as rich text.
    lblPhone->setTextFormat(Qt::PlainText);
    lblPhone->setMinimumWidth(260);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblPhone);
    layout->addSpacing(8);
    const ui::DialogButtons buttons = ui::addOkCancel(layout, this);
    btnOK = buttons.ok;
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = buttons.cancel;
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnSetup = new QPushButton(tr("Setup..."), this);
    btnSetup->setObjectName(QStringLiteral("btnSetup"));
    // Without this, Enter could press Setup when that button has the focus, instead of OK.
    btnSetup->setAutoDefault(false);
    buttons.row->addWidget(btnSetup);

    connect(btnOK, &QPushButton::clicked, this, &TfrmDialerInv::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnSetup, &QPushButton::clicked, this, &TfrmDialerInv::btnSetupClick);

    // Only the dialer made last answers to its component name: the callers find that one.
    if (owner) {
        // The search also finds this dialog, which already carries the name and is a child of
        // owner, hence the comparison with this.
        for (auto* older : owner->findChildren<TfrmDialerInv*>(
                 pantrio::Components::DialerInv, Qt::FindDirectChildrenOnly))
            if (older != this)
                older->setObjectName(QString());
    }
    updateText();
}

TfrmDialerInv::~TfrmDialerInv() = default;

void TfrmDialerInv::SetNameAndNumber(const QString& name, const QString& number)
{
    m_name = name;
    m_number = number;
    updateText();
}

int TfrmDialerInv::Execute(const QString& name, const QString& number)
{
    SetNameAndNumber(name, number);
    return ui::execModal(*this);
}

void TfrmDialerInv::updateText()
{
    lblPhone->setText(tr("Phone '") + m_name + QStringLiteral("'\n") + tr("at ") + m_number);
}

// Traced for "555-0142 ext 12": copying stops at the "e", the trailing space is trimmed, and the
// result is "ATDT555-0142" plus the line end. A text such as "(-)" passes the character test but
// holds nothing to dial, so it gives an empty command. The narrowing to char loses nothing, as the
// accepted characters are ASCII.
QByteArray TfrmDialerInv::DialCommand(const QString& number)
{
    static const QString dialCharacters = QStringLiteral("0123456789*#+, -().");
    QByteArray digits;
    for (const QChar c : number.trimmed()) {
        if (!dialCharacters.contains(c))
            break; // "555-0142 ext 12": the rest is not for the modem
        digits.append(char(c.unicode()));
    }
    digits = digits.trimmed();
    bool anyDigit = false;
    for (const char c : digits)
        anyDigit = anyDigit || (c >= '0' && c <= '9') || c == '*' || c == '#';
    if (!anyDigit)
        return QByteArray();
    return QByteArrayLiteral("ATDT") + digits + QByteArrayLiteral("\r\n");
}

bool TfrmDialerInv::Dial()
{
    if (m_number.isEmpty())
        return false;
    ui::Prompter& prompter = ui::Prompter::current();
    const os::IniFile ini(pantrio::HostIniPath());
    const int configured = portFromSetting(ini.readString(
        QStringLiteral("General"), QStringLiteral("DialerPort"), QStringLiteral("com1")));
    // An unknown ini value leaves m_port as it was, while a missing entry reads as "com1" and
    // selects port 1.
    if (configured > 0)
        m_port = configured;

    // Built before the device is opened, so a number without anything to dial never touches the
    // port.
    const QByteArray command = DialCommand(m_number);
    if (command.isEmpty()) {
        prompter.error(tr("Unable to dial number."), this);
        return false;
    }
    os::SerialPort serial(m_port); // closed when it goes out of scope, whatever happens
    if (!serial.open()) {
        os::trace(QStringLiteral("Dialer: %1 (%2): %3")
                      .arg(os::SerialPort::portName(m_port), os::SerialPort::deviceName(m_port),
                          serial.errorString()));
        prompter.error(tr("Unable to open ") + os::SerialPort::portName(m_port), this);
        return false;
    }
    if (!serial.write(command)) {
        prompter.error(tr("Unable to dial number."), this);
        return false;
    }
    // The dialer is hidden by the time the message appears, so that message gets no parent, unlike
    // the errors above.
    hide();
    prompter.information(tr("Pick up the phone.\rClick OK after dialing has completed."));
    // ATH makes the modem hang up. It must wait for the user's confirmation, since sending it
    // earlier would drop the call before the handset takes over.
    serial.write(QByteArrayLiteral("ATH\r\n"));
    serial.close();
    return true;
}

void TfrmDialerInv::btnOKClick()
{
    // The result of Dial() isn't passed on: Execute() returns Accepted when OK was pressed, even
    // if the port could not be opened.
    Dial();
    accept();
}

void TfrmDialerInv::btnSetupClick()
{
    TfrmDialerSetupInv setup(this);
    ui::execModal(setup);
}

void TfrmDialerInv::done(int result)
{
    QDialog::done(result);
    // The same dialog is shown again for the next call, which then starts with the focus on OK
    // rather than on the button used last.
    btnOK->setFocus();
}

namespace pantrio {

int dialPhone(const QString& name, const QString& number)
{
    if (number.isEmpty())
        return QDialog::Rejected;
    auto* app = ui::Application::instance();
    auto* dialer = app ? app->form<TfrmDialerInv>(Components::DialerInv) : nullptr;
    if (!dialer)
        return QDialog::Rejected;
    return dialer->Execute(name, number);
}

} // namespace pantrio
