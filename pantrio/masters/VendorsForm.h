#pragma once

#include "pantrio/browse/ListForm.h"

class TdmLookUpsInv;

/** The vendors list "Vendors" (component "frmVendors"): number, name, phone, contact and the
 *  balance the payables side keeps, by name or by number, with the vendors filter (currency,
 *  suspended) and find (number, name) dialogs. Its pop-up menu dials the vendor's phone and
 *  writes to its e-mail address. Print checks for a default printer and previews the vendors
 *  report in the list's order and filter. Delete takes the vendor's balance row and contacts
 *  with it; receipts and payables invoices keep the vendor's identifier. */
class TfrmVendors : public ListForm {
    Q_OBJECT
public:
    TfrmVendors(db::Database& db, TdmLookUpsInv& lookups, QWidget* owner = nullptr);
    ~TfrmVendors() override;

    void mnuPhoneClick();
    void mnuEMailClick();
    /** Enables "Phone" and "E-Mail" for the selected vendor (when the pop-up opens). */
    void updatePopupCommands();

    QAction* mnuPhone() const { return m_mnuPhone; }
    QAction* mnuEMail() const { return m_mnuEMail; }

protected:
    EditForm* createEditForm() override;
    FilterForm* createFilterDialog() override;
    FindForm* createFindDialog() override;
    QString recordText() const override;
    void deleteDependents() override;
    void printList(const QString& indexName, const QString& filter, bool filtered) override;

private:
    TdmLookUpsInv& m_lookups;
    pantrio::ScreenCursor<db::Table> m_balances;
    QAction* m_mnuPhone = nullptr;
    QAction* m_mnuEMail = nullptr;
};
