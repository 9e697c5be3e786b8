#pragma once

#include <QDialog>

class QButtonGroup;
class QPushButton;
class QRadioButton;

/** The dialer's port choice: COM1 to COM4, kept in the host's ini as [General] "DialerPort"
 *  ("com1" to "com4"). Made on the stack by the dialer and so destroyed when closed. */
class TfrmDialerSetupInv : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDialerSetupInv(QWidget* parent = nullptr);
    ~TfrmDialerSetupInv() override;

    /** The port selected (1 to 4). */
    int SelectedPort() const;
    void SelectPort(int port);

    QButtonGroup* rgPort = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void btnOKClick();
};
