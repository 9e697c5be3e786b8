#pragma once

#include "pantrio/browse/FilterForm.h"

#include <QDialog>
#include <QString>
#include <optional>

class QFormLayout;
class QLineEdit;
class QPushButton;
class TdmLookUpsInv;

namespace ui {
class LookupCombo;
}

namespace pantrio {

class FilterTarget;
class NumberLookupPair;

/** What an inquiry filter dialog has chosen: 0 for no item, location or type; no year or
 *  period for "All". */
struct InquiryFilterChoices {
    int itemID = 0;
    int warehouseID = 0;
    int transType = 0;
    std::optional<int> year;
    std::optional<int> period;
};

/** The filter of the choices: "(ItemID = i)", "(WarehouseID = w)", "(TransType = t)",
 *  "(GLYear = y)", "(GLPeriod = p)" for those chosen, in that order, joined by " AND "; with
 *  nothing chosen the filter is off. */
FilterResult buildInquiryFilter(const InquiryFilterChoices& choices);

} // namespace pantrio

/** The common filter dialog of the inquiry screens: "Location:" (a drop-down of the locations;
 *  Delete clears it), "Item no.:" paired with "Description:" (a drop-down of the items), and
 *  "&Reset", "OK" and "Cancel". Typing an item number selects that item in "Description:" as
 *  soon as the whole number matches; leaving the box with a number that matches none says so;
 *  choosing a description fills in the number; Delete in "Description:" clears both. Created
 *  once, owned by the application and kept; while it is shown it remembers the choices it
 *  opened with, so that Cancel can put them back. OK narrows the target screen. */
class InquiryFilterForm : public QDialog {
    Q_OBJECT
public:
    InquiryFilterForm(const QString& caption, TdmLookUpsInv& lookups, QWidget* owner = nullptr);
    ~InquiryFilterForm() override;

    void setTarget(pantrio::FilterTarget* target) { m_target = target; }

    /** The chosen item; 0 when none. */
    int itemID() const;
    /** Chooses the item (0: none) and shows its number. */
    void setItem(int itemID, const QString& itemNo);
    int warehouseID() const;
    void setWarehouseID(int warehouseID);

    /** The choices as they stand. */
    virtual pantrio::InquiryFilterChoices choices() const;
    pantrio::FilterResult filter() const { return pantrio::buildInquiryFilter(choices()); }

    void btnOKClick();
    void btnCancelClick() { reject(); }
    /** Clears every choice (the "All" boxes ticked); the screen is not touched until OK. */
    void btnResetClick();
    /** Leaving "Item no.:": a number that matches no item is refused with "not found". */
    void editItemNoExit();

    QLineEdit* editItemNo() const { return m_editItemNo; }
    ui::LookupCombo* cboDescription() const { return m_cboDescription; }
    ui::LookupCombo* cboLocation() const { return m_cboLocation; }
    QPushButton* btnOK() const { return m_btnOK; }
    QPushButton* btnCancel() const { return m_btnCancel; }
    QPushButton* btnReset() const { return m_btnReset; }

    void reject() override; // Escape and the close box: as Cancel

protected:
    /** The form the subclass adds its rows to (after "Description:"). */
    QFormLayout* form() const { return m_form; }
    TdmLookUpsInv& lookups() const { return m_lookups; }
    /** What Reset clears beyond item and location. */
    virtual void resetChoices() { }
    /** Remembers (and puts back) what the subclass adds to the choices. */
    virtual void takeSnapshot() { }
    virtual void restoreSnapshot() { }

    void showEvent(QShowEvent* event) override;

private:
    TdmLookUpsInv& m_lookups;
    pantrio::FilterTarget* m_target = nullptr;
    QFormLayout* m_form = nullptr;
    ui::LookupCombo* m_cboLocation = nullptr;
    QLineEdit* m_editItemNo = nullptr;
    ui::LookupCombo* m_cboDescription = nullptr;
    QPushButton* m_btnOK = nullptr;
    QPushButton* m_btnCancel = nullptr;
    QPushButton* m_btnReset = nullptr;
    pantrio::NumberLookupPair* m_itemNo = nullptr;
    int m_snapshotItem = 0;
    QString m_snapshotItemNo;
    int m_snapshotLocation = 0;
};
