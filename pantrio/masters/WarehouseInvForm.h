#pragma once

#include "pantrio/browse/EditForm.h"

#include <QLineEdit>

class TdmLookUpsInv;

/** The location edit screen "Location": page "General" with "Name:". A new location is
 *  numbered the largest identifier plus one when it is stored; its caption is "New Location"
 *  until it has a name. */
class TfrmWarehouseInv : public EditForm {
    Q_OBJECT
public:
    TfrmWarehouseInv(db::Database& db, TdmLookUpsInv& lookups, QWidget* owner = nullptr);
    ~TfrmWarehouseInv() override;

    QLineEdit* editWarehouseName() const { return m_editWarehouseName; }

protected:
    QWidget* firstField() const override { return m_editWarehouseName; }

private:
    QLineEdit* m_editWarehouseName = nullptr;
};
