#pragma once

#include <QDate>
#include <QDialog>

class QComboBox;
class TodayForm;
class QPushButton;
class QSpinBox;

namespace db {
class Database;
}

/** "Use First": the location ("Location:", all of them first) and how many days ahead
 *  ("Days:", 3 unless changed) the use-first list looks; Preview works the list out and shows
 *  it in the preview (print, PDF, CSV) and closes the dialog; Cancel closes it. */
class UseFirstForm : public QDialog {
    Q_OBJECT
public:
    UseFirstForm(
        db::Database& database, bool quickReportA4, const QDate& today, QWidget* parent = nullptr);
    ~UseFirstForm() override;

    /** Creates the dialog, shows it modally and destroys it (the main window's action). */
    static void Execute(db::Database& database, bool quickReportA4, QWidget* parent = nullptr);
    /** The same, open on a location (the Today window's counts). */
    static void ExecuteFor(
        db::Database& database, bool quickReportA4, int warehouseID, QWidget* parent = nullptr);

    /** The chosen WarehouseID; 0 for all locations. */
    int selectedWarehouseID() const;
    /** Chooses a location in the list (0: all); false when it is not there. */
    bool selectWarehouse(int warehouseID);

    QComboBox* cboLocation = nullptr;
    QSpinBox* spinDays = nullptr;
    QPushButton* btnPreview = nullptr;
    QPushButton* btnCancel = nullptr;

    void btnPreviewClick();

    /** The Today window's section "Use First": per location, the lots whose best-before falls
     *  within the next LotBook::DefaultDays days and those past it; a click on a location
     *  (after the access check "frmUseFirst") previews its use-first list. */
    static void addTodaySection(TodayForm& today, db::Database& database, bool quickReportA4);

    /** The most days ahead the list may look. */
    static constexpr int MaximumDays = 366;

private:
    void fillLocations();

    db::Database& m_database;
    bool m_a4 = false;
    QDate m_today;
};
