/*
 * Tests the phone dialer and its port setup with a temporary ini file, scripted dialogs, a
 * recording prompter and a pseudo-terminal in place of a modem. To watch the modem, a test names a
 * port in the ini file, points that COM number at the pseudo-terminal, and reads back the bytes
 * that Dial() wrote. The ini path and the port devices are shared by the whole process, so init()
 * sets the path afresh and cleanup() resets both.
 */
#include "pantrio/masters/DialerInvForm.h"
#include "pantrio/masters/DialerSetupInvForm.h"
#include "pantrio/shell/HostIni.h"
#include "platform/os/IniFile.h"
#include "platform/os/SerialPort.h"
#include "platform/ui/Application.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/ScriptedModal.h"
#include "tests/support/PseudoTerminal.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

namespace {

/** Records prompts and runs a callback when one appears (to look at the modem meanwhile). */
class RecordingPrompter final : public ui::Prompter {
public:
    // The recorder is the current prompter for as long as it lives. Create it before the call that
    // may prompt, and keep only one at a time, since the destructor of either would leave no
    // prompter installed.
    RecordingPrompter() { install(this); }
    ~RecordingPrompter() override { install(nullptr); }
    Answer ask(const QString&, const QString& text, Icon icon, Buttons, Answer defaultAnswer,
        QWidget*) override
    {
        texts << text;
        icons << icon;
        // Runs before ask() returns, so the callback sees the state in the middle of Dial(): the
        // number is sent and the line is not yet hung up.
        if (onPrompt)
            onPrompt();
        return defaultAnswer;
    }
    QStringList texts;
    QList<Icon> icons;
    std::function<void()> onPrompt;
};

} // namespace

/** The phone dialer and its port setup. */
class tst_DialerInvForm : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // A new directory for each test means that no DialerPort entry is left over from the one
        // before.
        m_dir = std::make_unique<QTemporaryDir>();
        m_ini = m_dir->filePath(QStringLiteral("Qorm.ini"));
        pantrio::SetHostIniPath(m_ini);
    }
    void cleanup()
    {
        pantrio::SetHostIniPath(QString());
        // Covers the four ports that the setup dialog offers, so no test has to undo its own
        // assignment, even when it stops early on a failed check.
        for (int port = 1; port <= 4; ++port)
            os::SerialPort::assignDevice(port, QString());
    }

    void showsWhomItCalls()
    {
        TfrmDialerInv dialer;
        dialer.SetNameAndNumber(QStringLiteral("Acme Foods"), QStringLiteral("555-0142"));
        QCOMPARE(dialer.windowTitle(), QStringLiteral("Dialer"));
        QCOMPARE(dialer.lblPhone->text(), QStringLiteral("Phone 'Acme Foods'\nat 555-0142"));
        QCOMPARE(dialer.btnOK->text(), QStringLiteral("OK"));
        QVERIFY(dialer.btnOK->isDefault());
        QCOMPARE(dialer.btnCancel->text(), QStringLiteral("Cancel"));
        QCOMPARE(dialer.btnSetup->text(), QStringLiteral("Setup..."));
    }

    void callersUseTheDialerMadeLast()
    {
        ui::Application app;
        ui::ScriptedModal modal;
        int made = 0;
        app.registerForm(QStringLiteral("frmDialerInv"), [&made](ui::Application& owner) {
            ++made;
            return new TfrmDialerInv(&owner);
        });
        // No dialer yet: the factory makes one.
        QStringList shown;
        const auto record
            = [&shown](QDialog& d) { shown << static_cast<TfrmDialerInv&>(d).lblPhone->text(); };
        modal.queue(record);
        pantrio::dialPhone(QStringLiteral("Acme Foods"), QStringLiteral("555-0142"));
        QCOMPARE(made, 1);
        // The main window makes a new one each time it opens; the callers take the newest.
        auto* first = app.findForm<TfrmDialerInv>(QStringLiteral("frmDialerInv"));
        // The new dialer takes over the form name and the older one loses it, which is why the
        // lookup by name finds the newest.
        auto* second = new TfrmDialerInv(&app);
        QCOMPARE(app.findForm<TfrmDialerInv>(QStringLiteral("frmDialerInv")), second);
        QVERIFY(first->objectName().isEmpty());
        modal.queue([&](QDialog& d) {
            QCOMPARE(&d, second);
            record(d);
        });
        pantrio::dialPhone(QStringLiteral("Bakery"), QStringLiteral("555-0199"));
        // An empty number shows nothing.
        pantrio::dialPhone(QStringLiteral("Nobody"), QString());
        QCOMPARE(made, 1);
        QCOMPARE(shown,
            (QStringList { "Phone 'Acme Foods'\nat 555-0142", "Phone 'Bakery'\nat 555-0199" }));
        QCOMPARE(modal.titles().size(), 2);
    }

    void dialCommand_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QByteArray>("command");
        QTest::newRow("plain") << "5550142" << QByteArray("ATDT5550142\r\n");
        QTest::newRow("formatted") << "(217) 555-0142" << QByteArray("ATDT(217) 555-0142\r\n");
        // The number is cut at the first character that cannot be dialled, not filtered: filtering
        // would leave the 12 of the extension behind. The blank before the cut goes too, so the
        // number ends in 0142.
        QTest::newRow("extension-text-dropped")
            << "555-0142 ext 12" << QByteArray("ATDT555-0142\r\n");
        QTest::newRow("no-second-command") << "555;ATH" << QByteArray("ATDT555\r\n");
        QTest::newRow("no-line-break-injection") << "5\r\nAT&F" << QByteArray("ATDT5\r\n");
        QTest::newRow("pause-and-codes") << "9,*70#" << QByteArray("ATDT9,*70#\r\n");
        QTest::newRow("nothing-to-dial") << "call me" << QByteArray();
        // These characters are all allowed in a number, as the formatted row shows, but without a
        // digit there is nothing to dial and the command is empty, without even the ATDT.
        QTest::newRow("separators-only") << " - ( ) " << QByteArray();
    }

    void dialCommand()
    {
        QFETCH(QString, number);
        QFETCH(QByteArray, command);
        QCOMPARE(TfrmDialerInv::DialCommand(number), command);
    }

    void dialsHidesWhileTheUserPicksUpAndHangsUp()
    {
        PseudoTerminal modem;
        if (!modem.isValid())
            QSKIP("no pseudo-terminals here");
        os::IniFile(m_ini).writeString(
            QStringLiteral("General"), QStringLiteral("DialerPort"), QStringLiteral("com2"));
        os::SerialPort::assignDevice(2, modem.device());
        TfrmDialerInv dialer;
        dialer.SetNameAndNumber(QStringLiteral("Acme"), QStringLiteral("555-0142"));
        // Shown first, because otherwise the check that it is hidden at the prompt would prove
        // nothing.
        dialer.show();
        RecordingPrompter prompter;
        QByteArray atPrompt;
        bool visibleAtPrompt = true;
        prompter.onPrompt = [&] {
            // Reading here takes the dial command out of the terminal, so the read after Dial()
            // returns only what was sent once the prompt was answered.
            atPrompt = modem.read();
            visibleAtPrompt = dialer.isVisible();
        };
        QVERIFY(dialer.Dial());
        QCOMPARE(prompter.texts,
            QStringList {
                QStringLiteral("Pick up the phone.\rClick OK after dialing has completed.") });
        QCOMPARE(prompter.icons.first(), ui::Prompter::Icon::Information);
        QCOMPARE(atPrompt, QByteArray("ATDT555-0142\r\n"));
        QVERIFY(!visibleAtPrompt);
        QCOMPARE(modem.read(), QByteArray("ATH\r\n"));
        QCOMPARE(dialer.Port(), 2);
    }

    void otherPortValueKeepsThePortLastUsed()
    {
        PseudoTerminal modem;
        if (!modem.isValid())
            QSKIP("no pseudo-terminals here");
        os::IniFile ini(m_ini);
        ini.writeString(
            QStringLiteral("General"), QStringLiteral("DialerPort"), QStringLiteral("com3"));
        os::SerialPort::assignDevice(3, modem.device());
        TfrmDialerInv dialer;
        dialer.SetNameAndNumber(QStringLiteral("Acme"), QStringLiteral("5550142"));
        RecordingPrompter prompter;
        QVERIFY(dialer.Dial());
        // The value modem names no port, so the dialer stays with 3. The same dialer object has to
        // dial twice, as it is the one that remembers the port.
        ini.writeString(
            QStringLiteral("General"), QStringLiteral("DialerPort"), QStringLiteral("modem"));
        QVERIFY(dialer.Dial());
        QCOMPARE(dialer.Port(), 3);
        QCOMPARE(modem.read(), QByteArray("ATDT5550142\r\nATH\r\nATDT5550142\r\nATH\r\n"));
    }

    void missingDeviceSaysSo()
    {
        os::SerialPort::assignDevice(1, QStringLiteral("/dev/no-such-modem"));
        TfrmDialerInv dialer; // no ini at all: com1
        dialer.SetNameAndNumber(QStringLiteral("Acme"), QStringLiteral("5550142"));
        RecordingPrompter prompter;
        QVERIFY(!dialer.Dial());
        QCOMPARE(prompter.texts, QStringList { QStringLiteral("Unable to open COM1") });
        QCOMPARE(prompter.icons.first(), ui::Prompter::Icon::Error);
    }

    void emptyNumberDoesNothing()
    {
        // With this device an attempt to open the port would bring up the COM1 message. The empty
        // prompt list therefore shows that Dial() gave up before trying.
        os::SerialPort::assignDevice(1, QStringLiteral("/dev/no-such-modem"));
        TfrmDialerInv dialer;
        dialer.SetNameAndNumber(QStringLiteral("Acme"), QString());
        RecordingPrompter prompter;
        QVERIFY(!dialer.Dial());
        QVERIFY(prompter.texts.isEmpty());
    }

    void numberWithoutDigitsIsNotDialled()
    {
        TfrmDialerInv dialer;
        dialer.SetNameAndNumber(QStringLiteral("Acme"), QStringLiteral("ask reception"));
        RecordingPrompter prompter;
        QVERIFY(!dialer.Dial());
        QCOMPARE(prompter.texts, QStringList { QStringLiteral("Unable to dial number.") });
    }

    void cancelClosesWithoutDiallingAndFocusReturnsToOK()
    {
        TfrmDialerInv dialer;
        ui::ScriptedModal modal;
        modal.queue([](QDialog& d) {
            auto& dialer = static_cast<TfrmDialerInv&>(d);
            // Moves the focus off OK, so that the last check proves that it was put back and not
            // just that it never moved.
            dialer.btnCancel->setFocus();
            QTest::mouseClick(dialer.btnCancel, Qt::LeftButton);
        });
        RecordingPrompter prompter;
        QCOMPARE(dialer.Execute(QStringLiteral("Acme"), QStringLiteral("5550142")),
            int(QDialog::Rejected));
        QVERIFY(prompter.texts.isEmpty());
        QCOMPARE(dialer.focusWidget(), dialer.btnOK);
    }

    void setupShowsAndWritesThePort()
    {
        os::IniFile(m_ini).writeString(
            QStringLiteral("General"), QStringLiteral("DialerPort"), QStringLiteral("com4"));
        TfrmDialerInv dialer;
        ui::ScriptedModal modal;
        int shown = 0;
        // A failed QVERIFY leaves only this lambda, not the test. If the dialog is of another
        // type, shown stays 0 and the comparison with 4 below fails as well.
        modal.queue([&shown](QDialog& d) {
            auto* setup = qobject_cast<TfrmDialerSetupInv*>(&d);
            QVERIFY(setup);
            QCOMPARE(setup->windowTitle(), QStringLiteral("Dialer Setup"));
            shown = setup->SelectedPort();
            // The button ids are the port numbers, so button 3 is COM3 and OK writes com3 over
            // com4.
            setup->rgPort->button(3)->click();
            QTest::mouseClick(setup->btnOK, Qt::LeftButton);
        });
        QTest::mouseClick(dialer.btnSetup, Qt::LeftButton);
        QCOMPARE(shown, 4);
        QCOMPARE(
            os::IniFile(m_ini).readString(QStringLiteral("General"), QStringLiteral("DialerPort")),
            QStringLiteral("com3"));
    }

    void setupDefaultsToCom1AndCancelWritesNothing()
    {
        TfrmDialerSetupInv setup;
        setup.show();
        QCOMPARE(setup.SelectedPort(), 1);
        QStringList labels;
        for (QAbstractButton* b : setup.rgPort->buttons())
            labels << b->text();
        QCOMPARE(labels, (QStringList { "COM1", "COM2", "COM3", "COM4" }));
        setup.rgPort->button(2)->click();
        QTest::mouseClick(setup.btnCancel, Qt::LeftButton);
        QVERIFY(
            !os::IniFile(m_ini).keyExists(QStringLiteral("General"), QStringLiteral("DialerPort")));
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_ini;
};

QTEST_MAIN(tst_DialerInvForm)
#include "tst_DialerInvForm.moc"
