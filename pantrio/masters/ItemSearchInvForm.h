#pragma once

#include "pantrio/browse/ScreenParts.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class TdmLookUpsInv;

namespace db {
class Database;
class Table;
} // namespace db

namespace ui {
class DataGrid;
class LookupCombo;
} // namespace ui

/** The item search dialog "Item" (component "frmItemSearchInv") the line grids pick items
 *  with: a grid of all items (number, description, type name), incremental search boxes for
 *  the number (case-sensitive, order ItemNo) and the description (case-insensitive, order
 *  ItemDescription1) that refuse a character no item continues with, and a type list that
 *  filters the items. Created on first use, owned by the application, reused.
 *
 *  Use: switchOffTypeFilter(), SetItemID(line's ItemID), ui::execModal(), then on Accepted
 *  GetItemID(). */
class TfrmItemSearchInv : public QDialog {
    Q_OBJECT
public:
    /** Opens the item-type lookup if closed and its own read-only item cursor. */
    TfrmItemSearchInv(db::Database& db, TdmLookUpsInv& lookups, QWidget* owner = nullptr);
    ~TfrmItemSearchInv() override;

    /** Moves to the item with that identifier, or to the first item when there is none. */
    void SetItemID(int itemID);
    /** The ItemID of the current row; 0 when there is none. */
    int GetItemID() const;
    /** Empties the type list and switches its filter off (if it is in force). */
    void switchOffTypeFilter();

    db::Table& tblItem() const { return *m_tblItem; }
    QLineEdit* editItemNo() const { return m_editItemNo; }
    QLineEdit* editDescription() const { return m_editDescription; }
    ui::LookupCombo* cboItemType() const { return m_cboItemType; }
    ui::DataGrid* grid() const { return m_grid; }
    QPushButton* btnOK() const { return m_btnOK; }
    /** After the dialog took a scanned barcode: the code's scan quantity; 0 otherwise. */
    double scanQuantity() const { return m_scanQuantity; }
    QPushButton* btnCancel() const { return m_btnCancel; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /** The incremental step for one typed character; false when it is refused. */
    bool tryCharacter(QLineEdit* box, const QString& typed);

    /** Enter in the number box after a scan: the item the scanned text names (the number
     *  first, then a barcode) is taken and the dialog closes; true when the key was used. */
    bool takeScan();

    pantrio::ScreenCursor<db::Table> m_tblItem;
    QString m_scanned; // everything typed into the number box since it was last emptied
    double m_scanQuantity = 0;
    QLineEdit* m_editItemNo = nullptr;
    QLineEdit* m_editDescription = nullptr;
    ui::LookupCombo* m_cboItemType = nullptr;
    ui::DataGrid* m_grid = nullptr;
    QPushButton* m_btnOK = nullptr;
    QPushButton* m_btnCancel = nullptr;
};
