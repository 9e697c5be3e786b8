#pragma once

#include "pantrio/browse/EditForm.h"

#include <QLineEdit>

class TdmLookUpsInv;

/** The tax edit screen "Tax": "Name:", "Rate %:", "Code:" (one letter) and "Description:". A
 *  new tax is numbered the largest identifier plus one when it is stored. */
class TaxForm : public EditForm {
    Q_OBJECT
public:
    TaxForm(db::Database& db, TdmLookUpsInv& lookups, QWidget* owner = nullptr);
    ~TaxForm() override;

    QLineEdit* editTaxName() const { return m_editTaxName; }
    QLineEdit* editRate() const { return m_editRate; }
    QLineEdit* editTaxCode() const { return m_editTaxCode; }
    QLineEdit* editTaxDescription() const { return m_editTaxDescription; }

protected:
    QWidget* firstField() const override { return m_editTaxName; }

private:
    QLineEdit* m_editTaxName = nullptr;
    QLineEdit* m_editRate = nullptr;
    QLineEdit* m_editTaxCode = nullptr;
    QLineEdit* m_editTaxDescription = nullptr;
};
