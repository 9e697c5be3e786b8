#pragma once

#include "pantrio/transactions/core/PhysicalCount.h"

#include <QHash>
#include <QWidget>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class CountGrid;
class CountListModel;
class CountScanBox;

namespace db {
class Database;
}

namespace ui {
class Application;
}

/** "Enter Inventory" (component "FormEnterInventory"): the physical count of one location.
 *  The user chooses the location and the count date, types the counted quantities (or reads
 *  them from count files), and OK records the consumption since the books' figures as one new
 *  unposted usage document. Created once, owned by the application, shown without blocking and
 *  only hidden when closed; each showing starts with no location and an empty list. */
class TFormEnterInventory : public QWidget {
    Q_OBJECT
public:
    explicit TFormEnterInventory(db::Database& db, QWidget* owner = nullptr);
    ~TFormEnterInventory() override;

    // Controls, for the screen's tests.
    QComboBox* cboLocation() const { return m_cboLocation; }
    QDateEdit* dateInventory() const { return m_dateInventory; }
    QCheckBox* chkIncludeZeroCount() const { return m_chkIncludeZeroCount; }
    CountGrid* grdInventory() const { return m_grid; }
    CountListModel* countList() const { return m_model; }
    CountScanBox* scanBox() const { return m_scan; }
    QComboBox* cboSortOrder() const { return m_cboSortOrder; }
    QLineEdit* editSearch() const { return m_editSearch; }
    QPushButton* btnImport() const { return m_btnImport; }
    QPushButton* btnOK() const { return m_btnOK; }
    QPushButton* btnCancel() const { return m_btnCancel; }

    /** The location of the selected entry; 0 when none. */
    int selectedWarehouseID() const { return m_warehouseID; }

    // Handlers (also run by the tests).
    void cboLocationChange();
    void chkIncludeZeroCountClick();
    void btnOKClick();
    void btnCancelClick() { hide(); }
    /** Asks for count files and reads them into the list. */
    void btnImportClick();
    /** Reads the count files into "Current Quantity" (see pantrio::CountImport): when some
     *  of their lines cannot be used they are listed, and the other lines fill the list only
     *  once the user accepts. */
    void importCounts(const QStringList& files);

protected:
    void showEvent(QShowEvent* event) override;

private:
    /** Showing: the location list afresh, no location, an empty list, the latest date. */
    void FormShow();
    void updateOK();
    /** Stores the value being typed in the grid. */
    void storePendingEdit();
    /** True when the list may be replaced: nothing typed, or the user says so. */
    bool mayDiscardEdits(const QString& question);
    /** The refusal of a location with unposted documents. */
    void warnUnposted();
    /** Fills the list for the selected location; with `deduct`, unposted usage is deducted. */
    void loadCountList(bool deduct);
    /** The calculation behind OK. */
    void calculateUsage();
    /** Shows the new usage in the usage list when that list is open. */
    void showInUsageList(int usageID);
    void sortOrderChange(int index);
    void searchTextEdited(const QString& text);

    db::Database& m_db;
    pantrio::PhysicalCount m_count;
    QComboBox* m_cboLocation = nullptr;
    QDateEdit* m_dateInventory = nullptr;
    QCheckBox* m_chkIncludeZeroCount = nullptr;
    CountGrid* m_grid = nullptr;
    CountListModel* m_model = nullptr;
    QComboBox* m_cboSortOrder = nullptr;
    CountScanBox* m_scan = nullptr;
    QLineEdit* m_editSearch = nullptr;
    QPushButton* m_btnImport = nullptr;
    QPushButton* m_btnOK = nullptr;
    QPushButton* m_btnCancel = nullptr;

    int m_locationIndex = -1; // the entry selected last, for putting a refused change back
    int m_warehouseID = 0;
    /** The unposted usage of the location the list was set against. */
    QHash<int, double> m_accountedUsage;
    /** The books of the listed items as the list was filled: a posting elsewhere since
     *  refuses the calculation. */
    QHash<int, std::optional<double>> m_listedBooks;
    bool m_calculating = false;
};

namespace pantrio {

/** Registers the factory of the count screen with the application object; the screen works on
 *  `database`, which must outlive it. */
void registerEnterInventoryForm(ui::Application& app, db::Database& database);

} // namespace pantrio
