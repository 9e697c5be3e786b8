#pragma once

#include "pantrio/browse/EditForm.h"
#include "pantrio/browse/ScreenParts.h"

#include <QHash>
#include <QLineEdit>

class QAction;
class QCheckBox;
class QFormLayout;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class TdmLookUpsInv;
class TfrmVContact;

namespace ui {
class DataGrid;
class LookupCombo;
} // namespace ui

/** The vendor edit screen "Vendor": pages "Address" (number, suspended, name, address, phone
 *  with its dial button, fax, contact, e-mail with its message button, web page with its open
 *  button), "Terms, etc." (group "Terms": discount and days; group "Other": tax number, default
 *  description, currency with its button), "Contacts" (the vendor's contacts with New, Edit and
 *  Delete) and "Notes". New vendors are numbered from VendCtl and take the organisation's
 *  default currency; storing runs the vendor checks and moves the vendors list to the vendor
 *  after every store; a stored vendor with payables invoices keeps its currency. */
class TfrmVendor : public EditForm {
    Q_OBJECT
public:
    /** Opens the currency lookup if closed, then its own cursors. */
    TfrmVendor(db::Database& db, TdmLookUpsInv& lookups, QWidget* owner = nullptr);
    ~TfrmVendor() override;

    void btnDialClick();
    void btnEMailClick();
    void btnWebPageClick();
    /** The button beside "Currency:": opens the currencies list on the vendor's currency. */
    void btnCurrencyClick();

    void btnNewContactClick();
    void btnEditContactClick();
    void btnDeleteContactClick();
    void mnuContactPhoneClick();
    void mnuContactEMailClick();

    /** The vendor's identifier (also of a new, unstored vendor: it is taken when it starts). */
    int vendorID() const;
    /** When the screen shows the contacts of `vendorID`: reads them again and moves to
     *  `contactID` (best effort). */
    void showContact(int vendorID, const QVariant& contactID);

    db::Table& contacts() const { return *m_contacts; }
    ui::DataGrid* grdContacts() const { return m_grdContacts; }
    QMenu* contactsMenu() const { return m_contactsMenu; }
    QLineEdit* editVendorNo() const { return m_editVendorNo; }
    QCheckBox* chkSuspended() const { return m_chkSuspended; }
    QLineEdit* editVendorName() const { return m_editVendorName; }
    QLineEdit* edit(const QString& field) const;
    QPushButton* btnDial() const { return m_btnDial; }
    QPushButton* btnEMail() const { return m_btnEMail; }
    QPushButton* btnWebPage() const { return m_btnWebPage; }
    ui::LookupCombo* cboCurrency() const { return m_currency.combo; }
    QPushButton* btnCurrency() const { return m_currency.button; }
    QPushButton* btnNewContact() const { return m_btnNewContact; }
    QPushButton* btnEditContact() const { return m_btnEditContact; }
    QPushButton* btnDeleteContact() const { return m_btnDeleteContact; }
    QPlainTextEdit* memoNotes() const { return m_memoNotes; }
    QAction* mnuWordWrap() const { return m_mnuWordWrap; }

    static constexpr int ContactsPage = 2;

protected:
    QWidget* firstField() const override { return m_editVendorNo; }

private:
    void buildAddressPage();
    void buildTermsPage(TdmLookUpsInv& lookups);
    void buildContactsPage();
    QLineEdit* linkedEdit(QFormLayout* form, const QString& caption, const QString& field,
        const QString& hint = QString(), std::initializer_list<QWidget*> beside = {});
    /** Opens the contacts on this vendor (once the page is shown) or reads them again. */
    void readContacts();
    /** A contact screen for this vendor (owned by the application, deleted on close). */
    TfrmVContact* newContactForm();
    QVariant selectedContact() const;
    void updateContactCommands();

    TdmLookUpsInv& m_lookups;
    pantrio::ScreenCursor<db::Table> m_contacts;
    QHash<QString, QLineEdit*> m_edits;
    QLineEdit* m_editVendorNo = nullptr;
    QCheckBox* m_chkSuspended = nullptr;
    QLineEdit* m_editVendorName = nullptr;
    QPushButton* m_btnDial = nullptr;
    QPushButton* m_btnEMail = nullptr;
    QPushButton* m_btnWebPage = nullptr;
    pantrio::LookupRow m_currency;
    ui::DataGrid* m_grdContacts = nullptr;
    QPushButton* m_btnNewContact = nullptr;
    QPushButton* m_btnEditContact = nullptr;
    QPushButton* m_btnDeleteContact = nullptr;
    QMenu* m_contactsMenu = nullptr;
    QAction* m_mnuContactPhone = nullptr;
    QAction* m_mnuContactEMail = nullptr;
    QPlainTextEdit* m_memoNotes = nullptr;
    QAction* m_mnuWordWrap = nullptr;
};
