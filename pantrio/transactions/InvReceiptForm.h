#pragma once

#include "pantrio/transactions/DocumentEntryForm.h"

#include <QDate>
#include <QHash>

class QLineEdit;
class QPushButton;
class DateBox;

/** The receipt entry screen (component "frmInvReceipt"): receipt number, date, period, purchase
 *  order, vendor (by number or from the list) and location over lines of quantity, item and
 *  unit cost in the vendor's currency, and each line's best-before date ("Best Before": empty,
 *  or not before the receipt's date; a new line takes the receipt's date plus the item's shelf
 *  life). The dates are kept beside the lines (PantrioLot) and written with OK. Numbered from
 *  ItemCtl. */
class TfrmInvReceipt : public DocumentEntryForm {
    Q_OBJECT
public:
    TfrmInvReceipt(db::Database& db, TdmLookUpsInv& lookups, QWidget* owner = nullptr);
    ~TfrmInvReceipt() override;

    /** Leaving the vendor-number box: a number other than the vendor's chooses the vendor it
     *  names (or refuses it, the box keeping the focus); an empty box clears the vendor. */
    void editVendorNoExit();
    /** The vendors list on the receipt's vendor. */
    void btnVendorClick();

    QLineEdit* editReceiptNo() const { return m_editReceiptNo; }
    DateBox* dateReceipt() const { return m_dateReceipt; }
    QLineEdit* editPO() const { return m_editPO; }
    QLineEdit* editVendorNo() const { return m_editVendorNo; }
    ui::LookupCombo* cboVendor() const { return m_vendor.combo; }
    QPushButton* btnVendor() const { return m_vendor.button; }
    int unitCostColumn() const { return m_unitCostColumn; }
    int bestBeforeColumn() const { return m_bestBeforeColumn; }
    /** The best-before date the line in grid row `row` shows (null: none). */
    QDate bestBeforeAt(int row) const;

protected:
    void startNewHeader(db::Dataset& header) override;
    void checkHeader(db::Dataset& header) override;
    void checkLine(db::Dataset& line) override;
    void documentStored() override;
    QString postedChangeMessage() const override;
    QString documentCaption() override;
    QWidget* focusForField(const QString& field) const override;
    void headerChanged() override;
    void commitHeaderControls() override;
    bool windowKey(QWidget* focused, QKeyEvent* key) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /** The line being entered takes `date` (typed: the user's; else a default). */
    void setPendingBestBefore(const QDate& date, bool typed);
    void clearPendingBestBefore();
    /** Reads the dates of the receipt shown when it is another one than those held. */
    void showLotDates();
    bool isReversal();
    /** The vendor-number box's step; throws its refusal (the box to focus). */
    void takeVendorNumber();
    QString currentVendorNo() const;

    QLineEdit* m_editReceiptNo = nullptr;
    DateBox* m_dateReceipt = nullptr;
    QLineEdit* m_editPO = nullptr;
    QLineEdit* m_editVendorNo = nullptr;
    pantrio::LookupRow m_vendor;
    int m_unitCostColumn = -1;
    int m_bestBeforeColumn = -1;
    QHash<int, QDate> m_lotDates; // Seq -> best-before of the receipt shown, as OK will write them
    QVariant m_lotDatesOf; // the ReceiptID they belong to
    bool m_lotDatesChanged = false;
    bool m_pendingSet = false; // the line being entered has a date of its own (m_pending)
    bool m_pendingTyped = false; // ... typed by the user rather than filled in
    QDate m_pending;
    QVariant m_deletingSeq;
    bool m_vendorTyped = false; // the box holds what the user typed, not yet taken
};
