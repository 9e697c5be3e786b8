#pragma once

#include "pantrio/browse/EditForm.h"

#include <QLineEdit>

class QPushButton;
class TdmLookUpsInv;

namespace ui {
class LookupCombo;
}

/** The bank edit screen "Bank": "Name:" and "Currency:" (a list of the currencies, with a
 *  button beside it that opens the currencies list on the bank's currency). Delete in the
 *  currency list clears the bank's currency. A new bank is numbered the largest identifier
 *  plus one when it is stored; a bank whose currency no longer exists is not stored. */
class BankForm : public EditForm {
    Q_OBJECT
public:
    /** Opens the currency lookup if closed, then its own cursor. */
    BankForm(db::Database& db, TdmLookUpsInv& lookups, QWidget* owner = nullptr);
    ~BankForm() override;

    /** The button beside "Currency:". */
    void btnCurrencyClick();

    QLineEdit* editBankName() const { return m_editBankName; }
    ui::LookupCombo* cboCurrency() const { return m_cboCurrency; }
    QPushButton* btnCurrency() const { return m_btnCurrency; }

protected:
    QWidget* firstField() const override { return m_editBankName; }

private:
    TdmLookUpsInv& m_lookups;
    QLineEdit* m_editBankName = nullptr;
    ui::LookupCombo* m_cboCurrency = nullptr;
    QPushButton* m_btnCurrency = nullptr;
};
