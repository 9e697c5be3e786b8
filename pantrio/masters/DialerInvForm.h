#pragma once

#include <QByteArray>
#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

/** The phone dialer: shows whom it is about to call and, on OK, dials the number through the
 *  modem on the serial port the host's ini names ([General] "DialerPort", "com1" to "com4"),
 *  then hangs up once the user has picked up the phone.
 *
 *  The main window makes a new one each time it opens; every caller uses the one created last,
 *  the application's screen named "frmDialerInv" (an older one gives up the name when a newer
 *  one is made), through pantrio::dialPhone(). */
class TfrmDialerInv : public QDialog {
    Q_OBJECT
public:
    /** owner is the application object. */
    explicit TfrmDialerInv(QWidget* owner = nullptr);
    ~TfrmDialerInv() override;

    void SetNameAndNumber(const QString& name, const QString& number);
    QString Name() const { return m_name; }
    QString Number() const { return m_number; }
    /** Sets name and number and shows the dialer modally; returns the dialog's result. */
    int Execute(const QString& name, const QString& number);

    /** The serial port the next call uses (1 = COM1); the last one used when the ini value is
     *  not one of "com1" to "com4". */
    int Port() const { return m_port; }

    /** The modem command that dials number: "ATDT" + the number's leading dial characters +
     *  "\r\n". Empty when the number holds none. Only digits, "*", "#", "+", "," and the
     *  separators " ", "-", "(", ")", "." pass: the number can never add a modem command. */
    static QByteArray DialCommand(const QString& number);

    /** Dials the current number (OK): reads the port from the host's ini, opens the device,
     *  writes the dial command, hides the dialer while the user picks up the phone and hangs
     *  up. Messages go through the prompter; the device is closed in every case. True when
     *  the number was dialled. */
    bool Dial();

    QLabel* lblPhone = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnSetup = nullptr;

public slots:
    void done(int result) override;

private:
    void btnOKClick();
    void btnSetupClick();
    void updateText();

    QString m_name;
    QString m_number;
    int m_port = 1;
};

namespace pantrio {

/** Shows the dialer created last (the application's "frmDialerInv"; its registered factory
 *  makes one when there is none) modally for `name` at `number`; nothing happens for an empty
 *  number. Returns the dialog's result (QDialog::Rejected when nothing was shown). */
int dialPhone(const QString& name, const QString& number);

} // namespace pantrio
