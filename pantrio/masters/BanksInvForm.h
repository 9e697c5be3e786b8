#pragma once

#include "pantrio/browse/ListForm.h"

class TdmLookUpsInv;

/** The banks list "Banks" (component "frmBanksInv"): name and currency, by name. Delete
 *  refuses a bank that the host's AP cheques or AR payments use. No Print; the "&Bank Book"
 *  entry of the View and pop-up menus has no view behind it and is hidden. */
class TfrmBanksInv : public ListForm {
    Q_OBJECT
public:
    TfrmBanksInv(db::Database& db, TdmLookUpsInv& lookups, QWidget* owner = nullptr);
    ~TfrmBanksInv() override;

    QAction* actBankBook() const { return m_actBankBook; }

protected:
    EditForm* createEditForm() override;

private:
    TdmLookUpsInv& m_lookups;
    QAction* m_actBankBook = nullptr;
};
