/*
 * Builds the vendor edit screen: address, terms, contacts and notes pages over one Vendor row,
 * with a second, read-only table behind the contacts grid. That table stays closed until the
 * Contacts page is first shown; from then on it is reread whenever the page is shown again or the
 * vendor row changes. Contacts are added and edited on separate TfrmVContact screens, which report
 * a stored contact back to the open vendor screens through showContact(). A new vendor must be
 * stored before its first contact, since the contact carries the vendor's ID. The dial, mail and
 * web buttons of the address page work from the text in the boxes.
 */
#include "pantrio/masters/VendorForm.h"

#include "pantrio/browse/DeleteChecks.h"
#include "pantrio/data/LookUpsDataInv.h"
#include "pantrio/masters/DialerInvForm.h"
#include "pantrio/masters/VContactForm.h"
#include "pantrio/masters/VendorRules.h"
#include "pantrio/shell/Components.h"
#include "platform/db/Table.h"
#include "platform/ui/Application.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataLinks.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Guard.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/Prompter.h"

#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr int ContactRows = 15; // the contacts grid shows this many rows on the first showing

/** The web page box: typed with or without "http://" or "https://", stored without it. */
class WebPageLink : public ui::LineEditLink {
public:
    WebPageLink(QLineEdit* edit, db::Dataset& dataset)
        : LineEditLink(edit, dataset, QStringLiteral("WebPage"))
        , m_box(edit)
    {
        // Once written, the box shows the page as kept (after the base link's own write).
        connect(edit, &QLineEdit::editingFinished, this, [this] {
            // Slots run in the order they were connected, and this one is connected after the base
            // constructor has run. A box still marked as modified has not been written, so its
            // text is left as typed.
            if (!isModified())
                display();
        });
    }

protected:
    void showValue(const db::Field* field) override
    {
        // The base goes first so that the limit set below is the one that stays. A field of 50
        // characters gives a box limit of 50 plus WebPagePrefixLength; without the extra room a
        // long page pasted with its prefix would be cut off.
        LineEditLink::showValue(field);
        // Room for the prefix the stored page goes without.
        if (field && field->size() > 0)
            m_box->setMaxLength(field->size() + pantrio::VendorRules::WebPagePrefixLength);
    }
    void writeValue(db::Field& field) override
    {
        // The text is shortened to its stored form here, with the field's size passed along. A
        // null result clears the field, so an empty page is kept as null and not as an empty text.
        const QVariant page = pantrio::VendorRules::webPageToStore(m_box->text(), field.size());
        if (page.isNull())
            field.clear();
        else
            field.setAsString(page.toString());
    }

private:
    QLineEdit* m_box;
};

} // namespace

TfrmVendor::TfrmVendor(db::Database& db, TdmLookUpsInv& lookups, QWidget* owner)
    : EditForm(db, QStringLiteral("Vendor"), owner)
    , m_lookups(lookups)
{
    // Both the currency combo and the check before posting work on this lookup table.
    TdmLookUpsInv::openIfClosed(*lookups.tblCurrency);
    db::Table& vendor = table();
    vendor.onNewRecord.add(
        [this](db::Dataset& ds) { pantrio::VendorRules::startNewVendor(database(), ds); });
    vendor.beforePost.add([this](db::Dataset& ds) {
        pantrio::VendorRules::checkVendorRow(database(), ds, *m_lookups.tblCurrency);
    });
    // The vendors list follows every store, also the one that comes before a first contact.
    vendor.afterPost.add(
        [this](db::Dataset& ds) { repositionList(ds.field(QStringLiteral("VendorID")).value()); });
    pantrio::feedLookup(vendor, *lookups.tblVendor);
    vendor.open();
    pantrio::VendorRules::guardCurrencyChange(database(), vendor);

    // Created before buildContactsPage(), which binds the grid to it, but not opened here. Whether
    // it is active therefore also tells whether the contacts have been asked for yet.
    m_contacts.reset(new db::Table(db, QStringLiteral("VContact")));
    m_contacts->setObjectName(QStringLiteral("tblVContact"));
    m_contacts->setReadOnly(true);
    // readContacts() limits this index by a single key value, the vendor's ID.
    m_contacts->setIndexName(QStringLiteral("VendorIDFullName"));
    // FullName is what the delete question and the phone command read from this table.
    pantrio::VendorRules::addFullNameField(*m_contacts);

    buildAddressPage();
    buildTermsPage(lookups);
    buildContactsPage();
    m_memoNotes = addNotesPage();
    m_mnuWordWrap = pantrio::addWordWrapEntry(m_memoNotes);

    // Reads the contacts on every visit to the page, so vendors whose contacts are never looked at
    // cost no query.
    connect(pages(), &QTabWidget::currentChanged, this, [this](int page) {
        if (page == ContactsPage)
            ui::guarded(this, [this] { readContacts(); });
    });
    // Once the contacts are open they must follow the vendor row, or the grid would go on showing
    // the previous vendor's contacts.
    connect(&vendor, &db::Dataset::currentRowChanged, this, [this] {
        if (m_contacts->isActive())
            ui::guarded(this, [this] { readContacts(); });
    });

    setWindowTitle(tr("Vendor"));
    setNewCaption(tr("New Vendor"));
    setNameField(QStringLiteral("VendorName"));
    setKeyField(QStringLiteral("VendorID"));
    // m_editVendorNo is set by buildAddressPage(), so the pages have to be built before this line.
    setDuplicateMessage(pantrio::VendorRules::duplicateNumberMessage(), m_editVendorNo);
    setListFormName(pantrio::Components::Vendors);
    setHelpTopic(pantrio::Help::Vendors);
    finishCreate();
    // The minimum from buildContactsPage() holds through finishCreate() and is lifted here, which
    // lets the user make the grid smaller afterwards.
    m_grdContacts->setMinimumSize(0, 0);
}

TfrmVendor::~TfrmVendor() = default;

// Makes a box, links it to its field and enters it in m_edits for edit(). With a form it also adds
// the row; with a null form the caller places the box, and the caption and the widgets beside it
// are not used.
QLineEdit* TfrmVendor::linkedEdit(QFormLayout* form, const QString& caption, const QString& field,
    const QString& hint, std::initializer_list<QWidget*> beside)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(QStringLiteral("edit") + field);
    if (!hint.isEmpty())
        edit->setToolTip(hint);
    // The web page box gets its WebPageLink in buildAddressPage(). A plain link as well would
    // write the text with its prefix to the same field.
    if (field != QLatin1String("WebPage"))
        new ui::LineEditLink(edit, table(), field);
    if (form)
        pantrio::addFieldRow(form, caption, edit, beside);
    m_edits.insert(field, edit);
    return edit;
}

QLineEdit* TfrmVendor::edit(const QString& field) const { return m_edits.value(field); }

void TfrmVendor::buildAddressPage()
{
    QFormLayout* address = addPage(tr("Address"));
    m_chkSuspended = new QCheckBox(tr("Suspended"));
    m_chkSuspended->setObjectName(QStringLiteral("chkSuspended"));
    m_chkSuspended->setToolTip(tr("Check here to prevent further invoices from being entered"));
    new ui::CheckBoxLink(m_chkSuspended, table(), QStringLiteral("Suspended"));
    m_editVendorNo = linkedEdit(
        address, tr("Vendor no.:"), QStringLiteral("VendorNo"), QString(), { m_chkSuspended });
    m_editVendorName = linkedEdit(address, tr("Name:"), QStringLiteral("VendorName"));

    // The address lines after the first carry their meaning in their hints.
    QLineEdit* line1
        = linkedEdit(nullptr, QString(), QStringLiteral("AddressLine1"), tr("Address line 1"));
    auto* lines = new QVBoxLayout;
    lines->addWidget(line1);
    // These boxes have no label of their own, so the hint serves as tool tip, as placeholder and
    // as the name given to screen readers.
    const auto hinted = [this](const char* field, const QString& hint) {
        QLineEdit* e = linkedEdit(nullptr, QString(), QLatin1String(field), hint);
        e->setPlaceholderText(hint);
        e->setAccessibleName(hint);
        return e;
    };
    lines->addWidget(hinted("AddressLine2", tr("Address line 2")));
    auto* cityRow = new QHBoxLayout;
    cityRow->addWidget(hinted("City", tr("City")), 3);
    cityRow->addWidget(hinted("StateProv", tr("State/Province/County")), 2);
    lines->addLayout(cityRow);
    auto* zipRow = new QHBoxLayout;
    QLineEdit* zip = hinted("ZipCode", tr("Zip code"));
    // Finds the link that linkedEdit() has just made for this field. The cast holds because
    // linkedEdit() makes a LineEditLink for every field but WebPage.
    if (auto* link = ui::FieldLink::linkFor(&table(), QStringLiteral("ZipCode")))
        static_cast<ui::LineEditLink*>(link)->setUpperCase(true);
    zipRow->addWidget(zip, 2);
    zipRow->addWidget(hinted("Country", tr("Country")), 3);
    lines->addLayout(zipRow);
    auto* addressLabel = new QLabel(tr("Address:"));
    addressLabel->setBuddy(line1);
    address->addRow(addressLabel, lines);

    QLineEdit* phone = linkedEdit(nullptr, QString(), QStringLiteral("Phone"), tr("Main phone"));
    m_btnDial = pantrio::newBoxButton(
        QStringLiteral("btnDial"), tr("Dial"), tr("Dial this number"), phone);
    pantrio::addFieldRow(address, tr("Phone:"), phone, { m_btnDial });
    linkedEdit(address, tr("Fax:"), QStringLiteral("Fax"), tr("Main fax"));
    linkedEdit(address, tr("Contact:"), QStringLiteral("Contact"), tr("Main contact"));
    QLineEdit* mail
        = linkedEdit(nullptr, QString(), QStringLiteral("EMail"), tr("Main E-Mail address"));
    m_btnEMail = pantrio::newBoxButton(
        QStringLiteral("btnEMail"), tr("Mail"), tr("Write a new message"), mail);
    pantrio::addFieldRow(address, tr("E-Mail:"), mail, { m_btnEMail });
    QLineEdit* web = linkedEdit(nullptr, QString(), QStringLiteral("WebPage"));
    // Takes the place of the link that linkedEdit() leaves out for this field.
    new WebPageLink(web, table());
    m_btnWebPage = pantrio::newBoxButton(
        QStringLiteral("btnWebPage"), tr("Open"), tr("Open the web page"), web);
    pantrio::addFieldRow(address, tr("Web Page:"), web, { m_btnWebPage });

    connect(m_btnDial, &QPushButton::clicked, this, &TfrmVendor::btnDialClick);
    connect(m_btnEMail, &QPushButton::clicked, this, &TfrmVendor::btnEMailClick);
    connect(m_btnWebPage, &QPushButton::clicked, this, &TfrmVendor::btnWebPageClick);
}

void TfrmVendor::buildTermsPage(TdmLookUpsInv& lookups)
{
    QFormLayout* page = addPage(tr("Terms, etc."));
    auto* terms = new QGroupBox(tr("Terms"));
    terms->setObjectName(QStringLiteral("grpTerms"));
    auto* termsForm = new QFormLayout(terms);
    linkedEdit(termsForm, tr("Discount %:"), QStringLiteral("DiscPC"), tr("Default discount %"));
    linkedEdit(termsForm, tr("Discount days:"), QStringLiteral("DiscDays"),
        tr("Default number of days from invoice date to discount date"));
    linkedEdit(termsForm, tr("Net days:"), QStringLiteral("NetDays"), tr("Vendor's terms"));
    linkedEdit(termsForm, tr("Default number of days to due date:"), QStringLiteral("DelayDays"),
        tr("Default number of days from invoice date to due date"));
    page->addRow(terms);

    auto* other = new QGroupBox(tr("Other"));
    other->setObjectName(QStringLiteral("grpOther"));
    auto* otherForm = new QFormLayout(other);
    linkedEdit(otherForm, tr("Tax no./Business no.:"), QStringLiteral("TaxNo"));
    linkedEdit(otherForm, tr("Default Description:"), QStringLiteral("DefaultInvDescription"),
        tr("Default invoice description"));
    // Gives back the combo and the button beside it together. The combo is linked to CurrencyID
    // below, and the button opens the list of currencies.
    m_currency = pantrio::addLookupRow(otherForm, tr("Currency:"), QStringLiteral("cboCurrency"),
        *lookups.tblCurrency, QStringLiteral("CurrencyID"), QStringLiteral("CurrencyName"),
        QStringLiteral("btnCurrency"));
    new ui::LookupComboLink(m_currency.combo, table(), QStringLiteral("CurrencyID"));
    page->addRow(other);
    connect(m_currency.button, &QPushButton::clicked, this, &TfrmVendor::btnCurrencyClick);
}

void TfrmVendor::buildContactsPage()
{
    QFormLayout* page = addPage(tr("Contacts"));
    m_grdContacts = new ui::DataGrid;
    m_grdContacts->setObjectName(QStringLiteral("grdContacts"));
    // The grid shows m_contacts directly, so the grid's current row is also the contact that
    // selectedContact() and the menu commands use.
    m_grdContacts->setDataset(*m_contacts);
    m_grdContacts->addColumn(QStringLiteral("LastName"), tr("Last Name"), 110);
    m_grdContacts->addColumn(QStringLiteral("FirstName"), tr("First Name"), 110);
    m_grdContacts->addColumn(QStringLiteral("JobTitle"), tr("Job Title"), 120);
    m_grdContacts->addColumn(QStringLiteral("BusinessPhone"), tr("Phone"), 100);
    pantrio::setBrowseGridLook(m_grdContacts);
    // Tall enough for fifteen contacts, and wide enough for the columns, when the screen is
    // first shown; it may shrink after.
    const int frame = 2 * m_grdContacts->frameWidth();
    // The four columns ask for 110 + 110 + 120 + 100 = 440 pixels; the frame on both sides and the
    // vertical scroll bar come on top, so that the bar does not cover the last column. The height
    // is made up of the header, the rows and the frame.
    m_grdContacts->setMinimumSize(m_grdContacts->totalColumnWidth() + frame
            + m_grdContacts->verticalScrollBar()->sizeHint().width(),
        m_grdContacts->horizontalHeader()->sizeHint().height()
            + m_grdContacts->rowsHeight(ContactRows) + frame);
    page->addRow(m_grdContacts);

    auto* buttons = new QHBoxLayout;
    // Captures the layout variable by reference, which is fine as long as the lambda is used only
    // within this method.
    const auto button = [&buttons](const char* name, const QString& text) {
        auto* b = new QPushButton(text);
        b->setObjectName(QLatin1String(name));
        // In a dialog an auto-default button can be pressed by the Enter key; these should act
        // only when chosen.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    m_btnNewContact = button("btnNewContact", tr("&New"));
    m_btnEditContact = button("btnEditContact", tr("&Edit"));
    m_btnDeleteContact = button("btnDeleteContact", tr("&Delete"));
    buttons->addStretch(1);
    page->addRow(buttons);

    m_contactsMenu = new QMenu(this);
    m_contactsMenu->addAction(tr("New"), this, &TfrmVendor::btnNewContactClick);
    m_contactsMenu->addAction(tr("Edit"), this, &TfrmVendor::btnEditContactClick);
    m_contactsMenu->addAction(tr("Delete"), this, &TfrmVendor::btnDeleteContactClick);
    m_contactsMenu->addSeparator();
    m_mnuContactPhone
        = m_contactsMenu->addAction(tr("Phone"), this, &TfrmVendor::mnuContactPhoneClick);
    m_mnuContactEMail
        = m_contactsMenu->addAction(tr("E-Mail"), this, &TfrmVendor::mnuContactEMailClick);
    // The entries are enabled or disabled just before the menu opens, so they match the contact
    // selected at that moment.
    connect(m_contactsMenu, &QMenu::aboutToShow, this, &TfrmVendor::updateContactCommands);
    m_grdContacts->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scrolling widget reports this position in the coordinates of its viewport, so it is mapped
    // from there and not from the grid, whose header would shift the menu.
    connect(m_grdContacts, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        m_contactsMenu->popup(m_grdContacts->viewport()->mapToGlobal(pos));
    });
    // Activating a row is the same as pressing Edit.
    connect(m_grdContacts, &ui::DataGrid::rowActivated, this, &TfrmVendor::btnEditContactClick);
    connect(m_btnNewContact, &QPushButton::clicked, this, &TfrmVendor::btnNewContactClick);
    connect(m_btnEditContact, &QPushButton::clicked, this, &TfrmVendor::btnEditContactClick);
    connect(m_btnDeleteContact, &QPushButton::clicked, this, &TfrmVendor::btnDeleteContactClick);
}

int TfrmVendor::vendorID() const { return table().asInteger(QStringLiteral("VendorID")); }

// Limits the contacts to the current vendor and brings them up to date, opening the table on the
// first call. The same key is both ends of the range: for vendor 42 it runs from 42 to 42.
void TfrmVendor::readContacts()
{
    const QVariant id = table().field(QStringLiteral("VendorID")).value();
    // A row without a VendorID is looked up as 0, so the range still has a definite key.
    const QVariantList key { id.isNull() ? QVariant(0) : id };
    m_contacts->setRange(key, key);
    // Opening reads the rows anyway; a table that is already open needs a refresh to pick up
    // contacts stored elsewhere.
    if (!m_contacts->isActive())
        m_contacts->open();
    else
        m_contacts->refresh();
}

// Called on every open vendor screen after a contact is stored, so it has to sort out for itself
// whether the contact concerns it. A screen on another vendor, or one whose contacts were never
// opened, does nothing; the latter reads them when its page is first shown.
void TfrmVendor::showContact(int vendorID, const QVariant& contactID)
{
    // The parameter hides the method of the same name, hence this->.
    if (vendorID != this->vendorID() || !m_contacts->isActive())
        return;
    try {
        m_contacts->refresh();
        m_contacts->locate(QStringLiteral("ContactID"), contactID);
    } catch (...) {
        // Best effort: the grid shows what it can.
    }
}

// Null stands for no contact, whether the table is closed or the vendor has none. Callers test for
// it before they read other fields of m_contacts.
QVariant TfrmVendor::selectedContact() const
{
    if (!m_contacts->isActive() || m_contacts->isEmpty())
        return QVariant();
    return m_contacts->field(QStringLiteral("ContactID")).value();
}

void TfrmVendor::updateContactCommands()
{
    // The test comes first in both conditions below, so no field is read when there is no current
    // contact.
    const bool any = !selectedContact().isNull();
    m_mnuContactPhone->setEnabled(
        any && !m_contacts->asString(QStringLiteral("BusinessPhone")).isEmpty());
    m_mnuContactEMail->setEnabled(any && !m_contacts->asString(QStringLiteral("EMail")).isEmpty());
}

// Makes a contact screen that already knows its vendor; the caller then starts or opens a row and
// shows it. The handler for contactStored() belongs to the new form and captures nothing of this
// screen, so it still works when this vendor screen has been closed in the meantime.
TfrmVContact* TfrmVendor::newContactForm()
{
    auto* form = new TfrmVContact(database());
    // Must come before startNew(), as the new row takes its VendorID from what is set here.
    form->setVendor(vendorID(), table().asString(QStringLiteral("VendorName")));
    // Every open screen of this vendor shows the stored contact.
    connect(form, &TfrmVContact::contactStored, form, [](int vendorID, const QVariant& contactID) {
        // Looks for vendor screens among the application object's direct children. The vendor ID
        // sent with the signal lets showContact() pass over those on other vendors.
        if (auto* app = ui::Application::instance())
            for (auto* vendor :
                app->findChildren<TfrmVendor*>(QString(), Qt::FindDirectChildrenOnly))
                vendor->showContact(vendorID, contactID);
    });
    return form;
}

void TfrmVendor::btnNewContactClick()
{
    ui::guarded(this, [this] {
        // A vendor still being inserted has no stored row for a contact to belong to. Any answer
        // but Yes ends the command.
        if (table().state() == db::Dataset::State::Insert) {
            if (ui::Prompter::current().confirmYesNo(
                    tr("New vendor must be saved before entering contacts...\rSave now?"), this)
                != ui::Prompter::Answer::Yes)
                return;
            // If storing throws, the lines below are skipped and no contact screen opens.
            store();
        }
        ui::BusyCursor busy;
        TfrmVContact* form = newContactForm();
        form->startNew();
        ui::Application::showForm(form);
    });
}

void TfrmVendor::btnEditContactClick()
{
    const QVariant contact = selectedContact();
    // With nothing selected, Edit turns into New, which also covers activating an empty grid.
    if (contact.isNull()) {
        btnNewContactClick();
        return;
    }
    ui::guarded(this, [this, contact] {
        ui::BusyCursor busy;
        TfrmVContact* form = newContactForm();
        // The row is opened before the form is shown, so a contact that cannot be found never
        // brings up an empty screen. The form has no owner at this point and has to be deleted by
        // hand.
        try {
            form->openRow(contact);
        } catch (const ui::UserError&) {
            // Deleted meanwhile (on another screen or workstation): show what is there now.
            delete form;
            readContacts();
            return;
        }
        ui::Application::showForm(form);
    });
}

void TfrmVendor::btnDeleteContactClick()
{
    ui::guarded(this, [this] {
        // Deletes the selected contact after a confirmation. The name is read from the grid's row
        // for the question, while the deletion itself goes by ContactID.
        if (selectedContact().isNull())
            return;
        const QString name = m_contacts->asString(QStringLiteral("FullName"));
        if (!ui::Prompter::current().confirmOkCancel(pantrio::deleteConfirmationText(name), this))
            return;
        // The grid's cursor only reads; the contact goes through a cursor of its own.
        db::Table contact(database(), QStringLiteral("VContact"));
        contact.open();
        // The contact may be gone by the time the question is answered. Then locate() finds
        // nothing, nothing is removed, and the reread below takes the row off the grid.
        if (contact.locate(QStringLiteral("ContactID"), selectedContact()))
            contact.remove();
        contact.flushBuffers();
        // Done in both cases, because the deletion went past m_contacts, which does not show it
        // until it is read again.
        readContacts();
    });
}

void TfrmVendor::btnDialClick()
{
    // What the boxes show, also while a change is not yet written.
    ui::guarded(this, [this] {
        pantrio::dialPhone(m_editVendorName->text(), edit(QStringLiteral("Phone"))->text());
    });
}

void TfrmVendor::btnEMailClick()
{
    const QString address = edit(QStringLiteral("EMail"))->text();
    // An empty box does nothing, so no blank message is started.
    if (!address.isEmpty())
        pantrio::openLink(pantrio::VendorRules::mailUrl(address), this);
}

void TfrmVendor::btnWebPageClick()
{
    // Puts the box through the same conversion as storing does, so a page just typed opens in the
    // form in which it would be kept. Null means there is no page to open.
    const QVariant page = pantrio::VendorRules::webPageToStore(
        edit(QStringLiteral("WebPage"))->text(), table().field(QStringLiteral("WebPage")).size());
    if (!page.isNull())
        pantrio::openLink(pantrio::VendorRules::webUrl(page.toString()), this);
}

void TfrmVendor::mnuContactPhoneClick()
{
    // Works on the stored contact in the grid, not on boxes. Only a missing contact is tested
    // here, since updateContactCommands() disables the entry when BusinessPhone is empty.
    ui::guarded(this, [this] {
        if (selectedContact().isNull())
            return;
        pantrio::dialPhone(m_contacts->asString(QStringLiteral("FullName")),
            m_contacts->asString(QStringLiteral("BusinessPhone")));
    });
}

void TfrmVendor::mnuContactEMailClick()
{
    if (selectedContact().isNull())
        return;
    // The address comes from the grid's current row, so it is the selected contact's and not the
    // vendor's own, which btnEMailClick() uses.
    const QString address = m_contacts->asString(QStringLiteral("EMail"));
    if (!address.isEmpty())
        pantrio::openLink(pantrio::VendorRules::mailUrl(address), this);
}

void TfrmVendor::btnCurrencyClick()
{
    // Passes on the CurrencyID held in the vendor row, so the list is opened for the currency this
    // vendor has now.
    ui::guarded(this, [this] {
        pantrio::openListOn(pantrio::Components::CurrenciesInv, QStringLiteral("Currencies"),
            QString(), QStringLiteral("CurrencyID"),
            table().field(QStringLiteral("CurrencyID")).value());
    });
}
