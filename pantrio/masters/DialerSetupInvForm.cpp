/*
 * Lets the user choose the dialer's serial port from four radio buttons and stores the choice in
 * the host's ini. showEvent() loads the stored value as the dialog appears, and btnOKClick()
 * writes the selection back. Between the two, the button group holds the state, with the port
 * number as button id.
 */
#include "pantrio/masters/DialerSetupInvForm.h"

#include "pantrio/shell/Components.h"
#include "pantrio/shell/HostIni.h"
#include "platform/os/IniFile.h"
#include "platform/ui/DialogButtons.h"
#include "platform/ui/Prompter.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// Reading and writing share this section and key. The dialer reads the same entry through its own
// literals, so a change here must be made there too.
const QString DialerSection = QStringLiteral("General");
const QString DialerKey = QStringLiteral("DialerPort");
} // namespace

TfrmDialerSetupInv::TfrmDialerSetupInv(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(pantrio::Components::DialerSetupInv);
    setWindowTitle(tr("Dialer Setup"));

    auto* group = new QGroupBox(tr("Port"), this);
    group->setObjectName(QStringLiteral("rgPort"));
    auto* grid = new QGridLayout(group);
    rgPort = new QButtonGroup(this);
    for (int port = 1; port <= 4; ++port) {
        auto* radio = new QRadioButton(QStringLiteral("COM%1").arg(port), group);
        radio->setObjectName(QStringLiteral("rbCOM%1").arg(port));
        // The id is the port number itself, so checkedId() and button() need no conversion.
        rgPort->addButton(radio, port);
        // Two columns: COM1 and COM2 on the left, COM3 and COM4 on the right.
        grid->addWidget(radio, (port - 1) % 2, (port - 1) / 2);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    const ui::DialogButtons buttons = ui::addOkCancel(layout, this);
    btnOK = buttons.ok;
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = buttons.cancel;
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    connect(btnOK, &QPushButton::clicked, this, &TfrmDialerSetupInv::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Gives the group a selection from the start; showEvent() replaces it with the stored port.
    SelectPort(1);
}

TfrmDialerSetupInv::~TfrmDialerSetupInv() = default;

int TfrmDialerSetupInv::SelectedPort() const
{
    const int id = rgPort->checkedId();
    // checkedId() is -1 when no button is checked, which counts as COM1.
    return id > 0 ? id : 1;
}

void TfrmDialerSetupInv::SelectPort(int port)
{
    // button() returns null for a number outside 1 to 4, and the selection then stays as it is.
    if (QAbstractButton* b = rgPort->button(port))
        b->setChecked(true);
}

void TfrmDialerSetupInv::showEvent(QShowEvent* event)
{
    const QString value = os::IniFile(pantrio::HostIniPath())
                              .readString(DialerSection, DialerKey, QStringLiteral("com1"));
    int port = 1;
    // Starts at 2 because port 1 is already the result for "com1" and for unknown text: "com3"
    // selects 3, "com7" selects 1.
    for (int p = 2; p <= 4; ++p) {
        if (value == QStringLiteral("com%1").arg(p))
            port = p;
    }
    SelectPort(port);
    QDialog::showEvent(event);
}

void TfrmDialerSetupInv::btnOKClick()
{
    os::IniFile ini(pantrio::HostIniPath());
    // When the write fails the dialog stays open with the selection intact, so the user can retry
    // or cancel.
    if (!ini.writeString(DialerSection, DialerKey, QStringLiteral("com%1").arg(SelectedPort()))) {
        ui::Prompter::current().error(tr("Unable to write ") + ini.path(), this);
        return;
    }
    accept();
}
