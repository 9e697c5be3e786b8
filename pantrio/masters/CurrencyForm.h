#pragma once

#include "pantrio/browse/EditForm.h"

#include <QLineEdit>

class TdmLookUpsInv;

/** The currency edit screen "Currency": "Name:" and "Exchange Rate:". A new currency is
 *  numbered the largest identifier plus one when it is stored. */
class CurrencyForm : public EditForm {
    Q_OBJECT
public:
    CurrencyForm(db::Database& db, TdmLookUpsInv& lookups, QWidget* owner = nullptr);
    ~CurrencyForm() override;

    QLineEdit* editCurrencyName() const { return m_editCurrencyName; }
    QLineEdit* editExchangeRate() const { return m_editExchangeRate; }

protected:
    QWidget* firstField() const override { return m_editCurrencyName; }

private:
    QLineEdit* m_editCurrencyName = nullptr;
    QLineEdit* m_editExchangeRate = nullptr;
};
