#pragma once

#include "pantrio/browse/EditForm.h"

#include <QLineEdit>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class ShelfLifeBox;
class StockLevelsPage;
class TdmLookUpsInv;

namespace db {
class Dataset;
}

namespace ui {
class LineEditLink;
class LookupCombo;
} // namespace ui

class TfrmItemInv;

namespace pantrio {
/** Pages that higher floors add to the item screen (the item's barcodes), set with the
 *  application object. */
class ItemScreenPages {
public:
    virtual ~ItemScreenPages() = default;
    /** Adds the pages to a new item screen, after its own pages and before its first row. */
    virtual void addPages(TfrmItemInv& screen) = 0;
};
} // namespace pantrio

/** The item edit screen: page "General" (number, suspended, description, item type with its
 *  button, tax codes, weighted average cost behind a "Read Only" check box, standard cost),
 *  page "Notes" and page "Stock Levels" (StockLevelsPage). New rows are numbered from ItemCtl; storing runs the item checks. */
class TfrmItemInv : public EditForm {
    Q_OBJECT
public:
    /** Opens the item-type and account lookups if closed, then its own cursor. */
    TfrmItemInv(db::Database& db, TdmLookUpsInv& lookups, QWidget* owner = nullptr);
    ~TfrmItemInv() override;

    /** Copy: a new, numbered row pre-filled from `from` (the list's selected item), captioned
     *  "New (copied) Item". */
    void startCopy(db::Dataset& from);

    void chkReadOnlyClick();
    /** The button beside "Item Type:": opens the item types list on the item's type. */
    void btnItemTypeClick();

    QLineEdit* editItemNo() const { return m_editItemNo; }
    QCheckBox* chkSuspended() const { return m_chkSuspended; }
    QLineEdit* editDescription() const { return m_editDescription; }
    ui::LookupCombo* cboItemType() const { return m_cboItemType; }
    QPushButton* btnItemType() const { return m_btnItemType; }
    QLineEdit* editTaxCodes() const { return m_editTaxCodes; }
    QLineEdit* editWgtAvgCost() const { return m_editWgtAvgCost; }
    QCheckBox* chkReadOnly() const { return m_chkReadOnly; }
    QLineEdit* editStandardCost() const { return m_editStandardCost; }
    /** "Shelf life (days):", the item's own; empty: its type's. */
    ShelfLifeBox* editShelfLife() const { return m_editShelfLife; }
    QPlainTextEdit* memoNotes() const { return m_memoNotes; }
    StockLevelsPage* stockLevelsPage() const { return m_stockLevels; }

protected:
    void applyReadOnlyToggles() override;
    QWidget* firstField() const override { return m_editItemNo; }

private:
    void applyReadOnlyState();

    TdmLookUpsInv& m_lookups;
    QLineEdit* m_editItemNo = nullptr;
    QCheckBox* m_chkSuspended = nullptr;
    QLineEdit* m_editDescription = nullptr;
    ShelfLifeBox* m_editShelfLife = nullptr;
    ui::LookupCombo* m_cboItemType = nullptr;
    QPushButton* m_btnItemType = nullptr;
    QLineEdit* m_editTaxCodes = nullptr;
    QLineEdit* m_editWgtAvgCost = nullptr;
    ui::LineEditLink* m_wgtAvgCostLink = nullptr;
    QCheckBox* m_chkReadOnly = nullptr;
    QLineEdit* m_editStandardCost = nullptr;
    QPlainTextEdit* m_memoNotes = nullptr;
    StockLevelsPage* m_stockLevels = nullptr;
};
