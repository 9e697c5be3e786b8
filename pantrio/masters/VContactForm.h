#pragma once

#include "pantrio/browse/EditForm.h"

#include <QHash>
#include <QLineEdit>

class QAction;
class QFormLayout;
class QPlainTextEdit;
class QPushButton;

/** The contact edit screen "Vendor Contact": group "Name" (first and last), job title, two
 *  business phones with extensions, home, fax, cellular, pager and e-mail, each phone but the
 *  fax with a dial button and the e-mail with a message button, and a "Notes" page. The vendor
 *  screen gives it the vendor before it is shown. Storing needs a first or a last name, then
 *  tells contactStored() (the vendor screen that made it moves the contacts of every open
 *  screen of that vendor to the stored contact). */
class TfrmVContact : public EditForm {
    Q_OBJECT
public:
    explicit TfrmVContact(db::Database& db, QWidget* owner = nullptr);
    ~TfrmVContact() override;

    /** The vendor the contact belongs to: a new contact takes its VendorID; the caption names
     *  it. */
    void setVendor(int vendorID, const QString& vendorName);

    /** The dial button beside the box of `field` (BusinessPhone, BusinessPhone2, HomePhone,
     *  Cellular, Pager); it dials that box's number for the contact. */
    void dial(const QString& field);
    void btnEMailClick();

    QLineEdit* edit(const QString& field) const { return m_edits.value(field); }
    QPushButton* dialButton(const QString& field) const { return m_dialButtons.value(field); }
    QPushButton* btnEMail() const { return m_btnEMail; }
    QPlainTextEdit* memoNotes() const { return m_memoNotes; }
    QAction* mnuWordWrap() const { return m_mnuWordWrap; }

signals:
    /** A contact of the vendor was stored. */
    void contactStored(int vendorID, const QVariant& contactID);

protected:
    QWidget* firstField() const override { return edit(QStringLiteral("FirstName")); }
    /** "New Contact at <vendor>" while a new contact has no name, else "<full name> at
     *  <vendor>". */
    void updateCaption() override;

private:
    QLineEdit* addEdit(const QString& field);
    void addPhoneRow(QFormLayout* form, const QString& caption, const QString& field,
        const QString& extField = QString());
    QString shownFullName() const;

    int m_vendorID = 0;
    QString m_vendorName;
    QHash<QString, QLineEdit*> m_edits;
    QHash<QString, QPushButton*> m_dialButtons;
    QPushButton* m_btnEMail = nullptr;
    QPlainTextEdit* m_memoNotes = nullptr;
    QAction* m_mnuWordWrap = nullptr;
};
