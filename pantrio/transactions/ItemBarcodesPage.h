#pragma once

#include "pantrio/transactions/core/Barcodes.h"

#include <QWidget>
#include <memory>

class QDoubleSpinBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class TfrmItemInv;

/** The item screen's page "Barcodes": the item's codes (with how many of the item one scan of
 *  each counts), a box "Barcode:" with the quantity per scan and "Add", and "Remove" for the
 *  code chosen in the list. A scanner's Enter in the box adds the code. For an item already
 *  stored the codes are stored at once; for a new item they are stored with it (OK) and dropped
 *  with it (Cancel). A code another item has is refused naming that item; a wrong check digit is
 *  asked about. */
class ItemBarcodesPage : public QWidget {
    Q_OBJECT
public:
    /** Adds the page to the screen (which owns it). */
    explicit ItemBarcodesPage(TfrmItemInv& screen);
    ~ItemBarcodesPage() override;

    QListWidget* lstBarcodes() const { return m_list; }
    QLineEdit* editBarcode() const { return m_editBarcode; }
    QDoubleSpinBox* spinQuantity() const { return m_spinQuantity; }
    QPushButton* btnAdd() const { return m_btnAdd; }
    QPushButton* btnRemove() const { return m_btnRemove; }
    /** The codes shown (stored, or waiting for the new item to be stored). */
    const QList<pantrio::Barcodes::Code>& codes() const { return m_codes; }

    void btnAddClick();
    void btnRemoveClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int itemID() const;
    bool isNewItem() const;
    /** Reads the item's codes afresh (the screen moved to a row). */
    void load();
    void showCodes();
    /** The new item was stored: its codes go with it. */
    void storePending();

    TfrmItemInv& m_screen;
    pantrio::Barcodes m_barcodes;
    QList<pantrio::Barcodes::Code> m_codes;
    bool m_pending = false; // m_codes wait for the new item to be stored
    QListWidget* m_list = nullptr;
    QLineEdit* m_editBarcode = nullptr;
    QDoubleSpinBox* m_spinQuantity = nullptr;
    QPushButton* m_btnAdd = nullptr;
    QPushButton* m_btnRemove = nullptr;
};
