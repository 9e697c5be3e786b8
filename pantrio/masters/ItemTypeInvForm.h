#pragma once

#include "pantrio/browse/EditForm.h"

#include <QLineEdit>

class QButtonGroup;
class QCheckBox;
class TdmLookUpsInv;
class QGroupBox;
class QRadioButton;
class ShelfLifeBox;

/** The item type edit screen "Item Type": "Name:", "Inventory:" and the radio group "Default
 *  Costing Method" ("Weighted Average" 1, "Standard" 2), enabled only while "Inventory:" is
 *  checked, and "Shelf life (days):" that fills in its items' best-before dates on receipts.
 *  A new type is numbered the largest identifier plus one when it is stored. */
class TfrmItemTypeInv : public EditForm {
    Q_OBJECT
public:
    TfrmItemTypeInv(db::Database& db, TdmLookUpsInv& lookups, QWidget* owner = nullptr);
    ~TfrmItemTypeInv() override;

    void chkInventoryClick();

    QLineEdit* editTypeName() const { return m_editTypeName; }
    QCheckBox* chkInventory() const { return m_chkInventory; }
    QGroupBox* rgCostingMethod() const { return m_rgCostingMethod; }
    QRadioButton* rbWeightedAverage() const { return m_rbWeightedAverage; }
    QRadioButton* rbStandard() const { return m_rbStandard; }
    ShelfLifeBox* editShelfLife() const { return m_editShelfLife; }

protected:
    QWidget* firstField() const override { return m_editTypeName; }

private:
    /** The costing method can be chosen only for an inventory type. */
    void enableCostingMethod();

    QLineEdit* m_editTypeName = nullptr;
    QCheckBox* m_chkInventory = nullptr;
    QGroupBox* m_rgCostingMethod = nullptr;
    QButtonGroup* m_costingMethods = nullptr;
    QRadioButton* m_rbWeightedAverage = nullptr;
    QRadioButton* m_rbStandard = nullptr;
    ShelfLifeBox* m_editShelfLife = nullptr;
};
