#pragma once

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QGroupBox;
class QPrinter;
class QRadioButton;

namespace db {
class Database;
}

/** "Blank Inventory Report Criteria": the location to count (or all of them), whether items
 *  with no balance yet are listed too, and whether the count sheet goes to the screen (a preview)
 * or straight to the printer (through the print dialog). OK makes the sheet and closes the dialog;
 * Cancel closes it. */
class TFormBlankInventoryReportSelection : public QDialog {
    Q_OBJECT
public:
    TFormBlankInventoryReportSelection(
        db::Database& database, bool quickReportA4, QWidget* parent = nullptr);
    ~TFormBlankInventoryReportSelection() override;

    /** Creates the dialog, shows it modally and destroys it (the main window's action). */
    static void Execute(db::Database& database, bool quickReportA4, QWidget* parent = nullptr);

    /** The chosen WarehouseID; 0 for all locations. */
    int selectedWarehouseID() const;

    /** The printer the "Printer" destination starts its print dialog from (tests point it at a
     *  PDF file); created from the default printer on first use. */
    QPrinter& printer();

    QGroupBox* grpLocation = nullptr;
    QComboBox* cboLocation = nullptr;
    QCheckBox* chkIncludeNoBalance = nullptr;
    QGroupBox* rgDestination = nullptr;
    QRadioButton* rbScreen = nullptr;
    QRadioButton* rbPrinter = nullptr;
    QDialogButtonBox* buttons = nullptr;

    void btnOKClick();

private:
    void fillLocations();

    db::Database& m_database;
    bool m_a4 = false;
    std::unique_ptr<QPrinter> m_printer;
};
