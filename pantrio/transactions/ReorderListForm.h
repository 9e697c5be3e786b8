#pragma once

#include <QDialog>
#include <QPointer>

class QComboBox;
class QLabel;
class QPushButton;
class TfrmPreview;

namespace db {
class Database;
}

/** The dialog of "Low Stock..." and "Order List...": "Location:" (all locations or one) and
 *  Preview, which shows the list in the preview (print, PDF and CSV from there). The order
 *  list's dialog also has "Make Receipts": one new unposted receipt per vendor and location
 *  for the items to order, opened in the receipt list; the button stays disabled while they
 *  are made, so a double click makes nothing twice. */
class ReorderListForm : public QDialog {
    Q_OBJECT
public:
    enum class Kind { LowStock, OrderList };

    ReorderListForm(db::Database& database, bool quickReportA4, Kind kind, QWidget* parent = nullptr);
    ~ReorderListForm() override;

    /** Creates the dialog, shows it modally and destroys it (the main window's actions). */
    static void Execute(db::Database& database, bool quickReportA4, Kind kind,
        QWidget* parent = nullptr, int warehouseID = 0);

    /** Previews the list for one location (0: all) without the dialog (the Today window). */
    static TfrmPreview* PreviewList(
        db::Database& database, bool quickReportA4, Kind kind, int warehouseID);

    Kind kind() const { return m_kind; }
    /** Selects the location (0: all locations). */
    void selectLocation(int warehouseID);
    int selectedWarehouseID() const;
    TfrmPreview* lastPreview() const;

    void btnPreviewClick();
    void btnMakeReceiptsClick();

    QLabel* lblLocation = nullptr;
    QComboBox* cboLocation = nullptr;
    QPushButton* btnPreview = nullptr;
    QPushButton* btnMakeReceipts = nullptr; // the order list only
    QPushButton* btnClose = nullptr;

private:
    void fillLocations();

    db::Database& m_database;
    bool m_a4 = false;
    Kind m_kind;
    QPointer<TfrmPreview> m_lastPreview;
};
