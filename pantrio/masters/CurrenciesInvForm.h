#pragma once

#include "pantrio/masters/ListFormInv.h"

class TdmLookUpsInv;

/** The currencies list "Currencies" (component "frmCurrenciesInv"): name and exchange rate, by
 *  name. Delete refuses a currency that a bank, a vendor or a customer uses. No Print. */
class TfrmCurrenciesInv : public TfrmListInv {
    Q_OBJECT
public:
    TfrmCurrenciesInv(db::Database& db, TdmLookUpsInv& lookups, QWidget* owner = nullptr);
    ~TfrmCurrenciesInv() override;

protected:
    TfrmEditInv* createEditForm() override;

private:
    TdmLookUpsInv& m_lookups;
};
