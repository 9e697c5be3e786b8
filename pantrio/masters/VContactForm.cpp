/*
 * Builds the edit screen for one contact of a vendor and keeps its boxes and dial buttons in
 * hashes keyed by field name. The screen does not find its vendor itself: setVendor() has to be
 * called before a new contact is started, because the new row takes its VendorID from there.
 * Storing runs the contact check first and then emits contactStored(), through which other screens
 * learn of the change. Dialling and mailing use the text in the boxes, so they also work on
 * changes not yet stored.
 */
#include "pantrio/masters/VContactForm.h"

#include "pantrio/browse/ScreenParts.h"
#include "pantrio/masters/DialerInvForm.h"
#include "pantrio/masters/VendorRules.h"
#include "pantrio/shell/Components.h"
#include "platform/db/Table.h"
#include "platform/ui/DataLinks.h"
#include "platform/ui/Guard.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

TfrmVContact::TfrmVContact(db::Database& db, QWidget* owner)
    : EditForm(db, QStringLiteral("VContact"), owner)
{
    db::Table& contact = table();
    // m_vendorID is read when the record is created, not when this handler is added. Without an
    // earlier setVendor() the contact would get VendorID 0.
    contact.onNewRecord.add(
        [this](db::Dataset& ds) { ds.field(QStringLiteral("VendorID")).setAsInteger(m_vendorID); });
    contact.beforePost.add([](db::Dataset& ds) { pantrio::VendorRules::checkContactRow(ds); });
    // Emitted after the post, so a receiver that rereads the table can find the contact under the
    // ContactID passed here.
    contact.afterPost.add([this](db::Dataset& ds) {
        emit contactStored(ds.asInteger(QStringLiteral("VendorID")),
            ds.field(QStringLiteral("ContactID")).value());
    });
    contact.open();

    QFormLayout* general = addPage(tr("General"));
    auto* name = new QGroupBox(tr("Name"));
    name->setObjectName(QStringLiteral("grpName"));
    auto* nameForm = new QFormLayout(name);
    QLineEdit* first = addEdit(QStringLiteral("FirstName"));
    QLineEdit* last = addEdit(QStringLiteral("LastName"));
    pantrio::addFieldRow(nameForm, tr("First Name:"), first);
    pantrio::addFieldRow(nameForm, tr("Last:"), last);
    general->addRow(name);
    pantrio::addFieldRow(general, tr("Job Title:"), addEdit(QStringLiteral("JobTitle")));
    addPhoneRow(general, tr("Business 1:"), QStringLiteral("BusinessPhone"),
        QStringLiteral("BusinessPhoneExt"));
    addPhoneRow(general, tr("Business 2:"), QStringLiteral("BusinessPhone2"),
        QStringLiteral("BusinessPhone2Ext"));
    addPhoneRow(general, tr("Home:"), QStringLiteral("HomePhone"));
    pantrio::addFieldRow(general, tr("Fax:"), addEdit(QStringLiteral("Fax")));
    addPhoneRow(general, tr("Cellular:"), QStringLiteral("Cellular"));
    addPhoneRow(general, tr("Pager:"), QStringLiteral("Pager"));
    QLineEdit* mail = addEdit(QStringLiteral("EMail"));
    m_btnEMail = pantrio::newBoxButton(
        QStringLiteral("btnEMail"), tr("Mail"), tr("Write a new message"), mail);
    pantrio::addFieldRow(general, tr("E-Mail:"), mail, { m_btnEMail });
    connect(m_btnEMail, &QPushButton::clicked, this, &TfrmVContact::btnEMailClick);

    m_memoNotes = addNotesPage();
    m_mnuWordWrap = pantrio::addWordWrapEntry(m_memoNotes);

    setWindowTitle(tr("Vendor Contact"));
    setKeyField(QStringLiteral("ContactID"));
    finishCreate();
}

TfrmVContact::~TfrmVContact() = default;

// Makes the box, links it to the field and enters it in m_edits under the field's name. edit()
// finds only boxes made here and gives null for other names.
QLineEdit* TfrmVContact::addEdit(const QString& field)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(QStringLiteral("edit") + field);
    new ui::LineEditLink(edit, table(), field);
    m_edits.insert(field, edit);
    return edit;
}

void TfrmVContact::addPhoneRow(
    QFormLayout* form, const QString& caption, const QString& field, const QString& extField)
{
    QLineEdit* phone = addEdit(field);
    QPushButton* dialButton = pantrio::newBoxButton(
        QStringLiteral("btnDial") + field, tr("Dial"), tr("Dial this number"), phone);
    // The field name is captured by value, since the parameter is a reference that may be gone by
    // the time the button is clicked.
    connect(dialButton, &QPushButton::clicked, this, [this, field] { dial(field); });
    m_dialButtons.insert(field, dialButton);
    if (extField.isEmpty()) {
        pantrio::addFieldRow(form, caption, phone, { dialButton });
        return;
    }
    QLineEdit* ext = addEdit(extField);
    // Room for about twelve average characters: at 7 pixels each the box is at most 84 pixels
    // wide.
    ext->setMaximumWidth(ext->fontMetrics().averageCharWidth() * 12);
    auto* extLabel = new QLabel(tr("Ext:"));
    extLabel->setBuddy(ext);
    pantrio::addFieldRow(form, caption, phone, { extLabel, ext, dialButton });
}

// The caption is refreshed here because it names the vendor.
void TfrmVContact::setVendor(int vendorID, const QString& vendorName)
{
    m_vendorID = vendorID;
    m_vendorName = vendorName;
    updateCaption();
}

QString TfrmVContact::shownFullName() const
{
    // The caption may be asked for while the table is closed, when there are no fields to read.
    if (!table().isActive())
        return QString();
    return pantrio::VendorRules::fullName(table().asString(QStringLiteral("FirstName")),
        table().asString(QStringLiteral("LastName")));
}

void TfrmVContact::updateCaption()
{
    const QString name = shownFullName();
    // As soon as a new contact's row holds a name, the caption takes the second form, even though
    // the contact is not stored yet.
    if (name.isEmpty() && table().isActive() && table().state() == db::Dataset::State::Insert)
        setWindowTitle(tr("New Contact at %1").arg(m_vendorName));
    else
        setWindowTitle(tr("%1 at %2").arg(name, m_vendorName));
}

void TfrmVContact::dial(const QString& field)
{
    // Reads the boxes and not the row, unlike shownFullName(), so a number just typed can be
    // dialled.
    ui::guarded(this, [this, field] {
        const QString name = pantrio::VendorRules::fullName(
            edit(QStringLiteral("FirstName"))->text(), edit(QStringLiteral("LastName"))->text());
        pantrio::dialPhone(name, edit(field)->text());
    });
}

void TfrmVContact::btnEMailClick()
{
    const QString address = edit(QStringLiteral("EMail"))->text();
    if (!address.isEmpty())
        pantrio::openLink(pantrio::VendorRules::mailUrl(address), this);
}
