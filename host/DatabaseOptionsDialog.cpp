/*
 * Shows the installation values in a form and writes them back on OK. The constructor ends by
 * calling load, which fills the controls; save reads them again, and nothing is stored until OK is
 * pressed. The choice of mode decides through updateEnabled which controls can be used. Failures
 * go through one reporter shared by all dialogs of this class, with a message box as the fallback,
 * and a failed save leaves the dialog open.
 */
#include "host/DatabaseOptionsDialog.h"

#include "host/Installation.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>

namespace host {

namespace {

    // The static lives in a function so that it exists at first use, even during static start-up.
    // It is returned by reference because setErrorReporter assigns to it.
    DatabaseOptionsDialog::ErrorReporter& reporter()
    {
        static DatabaseOptionsDialog::ErrorReporter r;
        return r;
    }

    void reportError(QWidget* parent, const QString& text)
    {
        if (reporter())
            reporter()(parent, text);
        else
            QMessageBox::critical(parent, QStringLiteral("Brovane"), text);
    }

} // namespace

DatabaseOptionsDialog::DatabaseOptionsDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDatabaseOptions"));
    setWindowTitle(tr("Database Options"));

    auto* mode = new QGroupBox(tr("Operation Mode"), this);
    rbFileServer = new QRadioButton(tr("File Server"), mode);
    rbFileServer->setObjectName(QStringLiteral("rbFileServer"));
    rbClientServer = new QRadioButton(tr("Client-Server Engine"), mode);
    rbClientServer->setObjectName(QStringLiteral("rbClientServer"));
    auto* modeLayout = new QVBoxLayout(mode);
    modeLayout->addWidget(rbFileServer);
    modeLayout->addWidget(rbClientServer);

    editLocation = new QLineEdit(this);
    editLocation->setObjectName(QStringLiteral("editLocation"));
    btnBrowse = new QPushButton(tr("..."), this);
    btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    auto* location = new QHBoxLayout;
    location->addWidget(editLocation, 1);
    location->addWidget(btnBrowse);

    // The pattern also accepts unfinished text such as "10." or nothing at all, or typing could
    // not get started. It counts digits and does not compare them with 255.
    editServerIP = new QLineEdit(this);
    editServerIP->setObjectName(QStringLiteral("editServerIP"));
    // Four groups of one to three digits.
    editServerIP->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^\\d{0,3}(\\.\\d{0,3}){0,3}$")), editServerIP));
    spinServerPort = new QSpinBox(this);
    spinServerPort->setObjectName(QStringLiteral("spinServerPort"));
    // The range comes before the value: a new spin box ends at 99 and would cut a larger port down
    // to that.
    spinServerPort->setRange(1, 65535);
    spinServerPort->setValue(DefaultServerPort);
    editServerUser = new QLineEdit(this);
    editServerUser->setObjectName(QStringLiteral("editServerUser"));
    cboServerType = new QComboBox(this);
    cboServerType->setObjectName(QStringLiteral("cboServerType"));
    // The order matters, since load picks Internet as index 1. The texts are not translated
    // because save stores the chosen text.
    cboServerType->addItems({ QStringLiteral("LAN"), QStringLiteral("Internet") });

    auto* form = new QFormLayout;
    form->addRow(tr("Database location:"), location);
    form->addRow(tr("Server IP Address:"), editServerIP);
    form->addRow(tr("Server Port:"), spinServerPort);
    form->addRow(tr("Server User:"), editServerUser);
    form->addRow(tr("ServerType:"), cboServerType);

    lblTakesEffect
        = new QLabel(tr("A change takes effect when the Pantrio module is next opened."), this);
    lblTakesEffect->setObjectName(QStringLiteral("lblTakesEffect"));
    lblTakesEffect->setWordWrap(true);

    btnOK = new QPushButton(tr("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(tr("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(mode);
    layout->addLayout(form);
    layout->addWidget(lblTakesEffect);
    layout->addLayout(buttons);
    setMinimumWidth(420);

    connect(btnBrowse, &QPushButton::clicked, this, &DatabaseOptionsDialog::btnBrowseClick);
    connect(btnOK, &QPushButton::clicked, this, &DatabaseOptionsDialog::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(rbClientServer, &QRadioButton::toggled, this, &DatabaseOptionsDialog::updateEnabled);
    // Last, because load touches the controls made above and may set off toggled, whose slot needs
    // them too.
    load();
}

DatabaseOptionsDialog::~DatabaseOptionsDialog() = default;

void DatabaseOptionsDialog::setErrorReporter(ErrorReporter r) { reporter() = std::move(r); }

void DatabaseOptionsDialog::load()
{
    const bool clientServer = GetRegString(QStringLiteral("Mode")) == QLatin1String("C");
    // Qt does not let the checked button of an exclusive pair be unchecked directly, so going back
    // to file server works by checking rbFileServer.
    rbClientServer->setChecked(clientServer);
    rbFileServer->setChecked(!clientServer);
    editLocation->setText(GetRegString(QStringLiteral("Alias")));
    editServerIP->setText(GetRegString(QStringLiteral("Server IP")));
    bool portRead = false;
    const int port = GetRegString(QStringLiteral("Server Port")).trimmed().toInt(&portRead);
    // Anything but a whole number from 1 to 65535 gives the default: "70000" is read but out of
    // range, and "abc" or an empty value is not read at all.
    spinServerPort->setValue(portRead && port > 0 && port <= 65535 ? port : DefaultServerPort);
    editServerUser->setText(GetRegString(QStringLiteral("Server User")));
    cboServerType->setCurrentIndex(
        GetRegString(QStringLiteral("Connection")) == QLatin1String("Internet") ? 1 : 0);
    // Needed although toggled is connected: a new button is unchecked already, so setting it to
    // false in file server mode emits nothing.
    updateEnabled();
}

bool DatabaseOptionsDialog::save()
{
    // The server values are written in file server mode too, so they are there again when the mode
    // is switched back.
    const struct {
        const char* subKey;
        QString value;
    } values[] = {
        { "Mode", rbClientServer->isChecked() ? QStringLiteral("C") : QStringLiteral("F") },
        { "Alias", editLocation->text().trimmed() },
        { "Server IP", editServerIP->text().trimmed() },
        { "Server Port", QString::number(spinServerPort->value()) },
        { "Server User", editServerUser->text().trimmed() },
        { "Connection", cboServerType->currentText() },
    };
    // The first failure stops the loop; keys written before it keep their new values.
    for (const auto& v : values) {
        if (!SetRegString(QLatin1String(v.subKey), v.value)) {
            reportError(this, tr("Error in Opening Brovane Key"));
            return false;
        }
    }
    return true;
}

void DatabaseOptionsDialog::btnBrowseClick()
{
    const QString folder = QFileDialog::getExistingDirectory(
        this, tr("Locate Brovane Data Folder"), editLocation->text());
    // An empty result means the choice was cancelled, and the typed folder stays.
    if (!folder.isEmpty())
        editLocation->setText(QDir::toNativeSeparators(folder));
}

void DatabaseOptionsDialog::btnOKClick()
{
    if (save())
        accept();
}

void DatabaseOptionsDialog::updateEnabled()
{
    const bool clientServer = rbClientServer->isChecked();
    editServerIP->setEnabled(clientServer);
    spinServerPort->setEnabled(clientServer);
    editServerUser->setEnabled(clientServer);
    cboServerType->setEnabled(clientServer);
}

} // namespace host
