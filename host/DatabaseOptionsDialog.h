#pragma once

#include <QDialog>
#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QLabel;
class QRadioButton;
class QSpinBox;

namespace host {

/** "Database Options": where the shared database is. Shows the installation values and, on
 *  OK, writes "Mode" ("C" or "F"), "Alias", "Server IP", "Server Port", "Server User" and
 *  "Connection". The plug-in reads them when its module is next opened. */
class DatabaseOptionsDialog : public QDialog {
    Q_OBJECT
public:
    explicit DatabaseOptionsDialog(QWidget* parent = nullptr);
    ~DatabaseOptionsDialog() override;

    /** Replaces the error box (tests); null restores it. */
    using ErrorReporter = std::function<void(QWidget* parent, const QString& text)>;
    static void setErrorReporter(ErrorReporter reporter);

    /** Reads the installation values into the controls. */
    void load();
    /** Writes the controls' values; false (after the error box) when a key cannot be opened. */
    bool save();

    QRadioButton* rbFileServer = nullptr;
    QRadioButton* rbClientServer = nullptr;
    QLineEdit* editLocation = nullptr;
    QPushButton* btnBrowse = nullptr;
    QLineEdit* editServerIP = nullptr;
    QSpinBox* spinServerPort = nullptr;
    QLineEdit* editServerUser = nullptr;
    QComboBox* cboServerType = nullptr;
    QLabel* lblTakesEffect = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    void btnBrowseClick();
    void btnOKClick();
    void updateEnabled();
};

} // namespace host
