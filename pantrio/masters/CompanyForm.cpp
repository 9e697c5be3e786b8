/*
 * Builds the edit screen for the organisation row and binds its boxes, buttons and combo to the
 * fields. Each entry goes through a link object into the form's own Company cursor, where the
 * field rules and the check before posting can refuse it; after a store the shared cursor is
 * re-read. The constructor adds the row handlers, opens the cursor and installs the field rules
 * before it creates the first link, and calls finishCreate() last. Showing the form then runs the
 * show step, which loads the row or starts a new one.
 */
#include "pantrio/masters/CompanyForm.h"

#include "pantrio/browse/ScreenParts.h"
#include "pantrio/data/LookUpsDataInv.h"
#include "pantrio/data/Tables.h"
#include "pantrio/masters/CompanyLinks.h"
#include "pantrio/masters/CompanyRules.h"
#include "pantrio/shell/Components.h"
#include "pantrio/shell/MainServices.h"
#include "platform/db/Table.h"
#include "platform/ui/Application.h"
#include "platform/ui/DataLinks.h"
#include "platform/ui/Guard.h"
#include "platform/ui/LookupCombo.h"

#include <QAction>
#include <QButtonGroup>
#include <QDate>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The box is created without a parent; it gets one when it is added to the layout of a page.
QLineEdit* newEdit(const QString& name, const QString& hint = QString())
{
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    if (!hint.isEmpty())
        edit->setToolTip(hint);
    return edit;
}

/** A small box for a period number or a year. */
QLineEdit* newShortEdit(const QString& name)
{
    QLineEdit* edit = newEdit(name);
    // Room for five digits plus 12 pixels, so a whole four-digit year fits when the box is not
    // focused. With digits 8 pixels wide the limit is 5 * 8 + 12 = 52.
    edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    return edit;
}

QRadioButton* newRadio(const QString& name, const QString& text)
{
    auto* radio = new QRadioButton(text);
    radio->setObjectName(name);
    return radio;
}

} // namespace

TfrmCompany::TfrmCompany(
    db::Database& db, TdmLookUpsInv& lookups, db::Table* sharedCompany, QWidget* owner)
    : EditForm(db, QStringLiteral("Company"), owner)
    , m_lookups(lookups)
    , m_sharedCompany(sharedCompany)
{
    setObjectName(pantrio::Components::Company);
    TdmLookUpsInv::openIfClosed(*lookups.tblCurrency);
    TdmLookUpsInv::openIfClosed(*lookups.tblGLAccnt);

    db::Table& company = table();
    // Added before open(), so the defaults are in place for any row started later. The year is
    // read when the row is started, not when the form is built.
    company.onNewRecord.add([](db::Dataset& ds) {
        pantrio::CompanyRules::startNewCompany(ds, QDate::currentDate().year());
    });
    // checkCompanyRow() throws to refuse the row, so a missing name or a fiscal year out of range
    // is caught before anything is stored.
    company.beforePost.add([](db::Dataset& ds) { pantrio::CompanyRules::checkCompanyRow(ds); });
    // The entry screens read the data module's cursor: it shows what was stored at once.
    company.afterPost.add([this](db::Dataset&) {
        // The pointer is null when no shared cursor was given or when it has been destroyed since.
        // A closed cursor is left closed.
        if (m_sharedCompany && m_sharedCompany->isActive())
            m_sharedCompany->refresh();
    });
    company.open();
    // Needs the open cursor for its fields, and comes before the period boxes are linked so that
    // the range check already guards their first entry.
    pantrio::CompanyRules::installFieldRules(company);

    // ---- General
    QFormLayout* general = addPage(tr("General"));
    m_editCompanyName = newEdit(QStringLiteral("editCompanyName"), tr("The name of your company"));
    general->addRow(tr("Organization:"), m_editCompanyName);
    m_editFiscalYear = newShortEdit(QStringLiteral("editFiscalYear"));
    m_editFiscalYear->setToolTip(
        tr("Current Fiscal Year: the calendar year of your last fiscal period"));
    general->addRow(tr("Fiscal Year:"), m_editFiscalYear);
    // Typing 24 stores 2024. Typing 88 is accepted here as 1988, but checkCompanyRow() refuses it
    // at the store because the fiscal year starts at 1989.
    new TwoDigitYearLink(m_editFiscalYear, company, QStringLiteral("FiscalYear"),
        pantrio::CompanyRules::yearInvalidMessage(QStringLiteral("FiscalYear")));
    // The rows are driven by the table in CompanyRules: a pair added there gets its boxes, links
    // and hash entries here without further code. The translated caption and hint must be marked
    // there for the TfrmCompany context, which tr() uses here.
    for (const pantrio::CompanyRules::PeriodPair& pair : pantrio::CompanyRules::periodPairs()) {
        const QString periodField = QLatin1String(pair.periodField);
        const QString yearField = QLatin1String(pair.yearField);
        // The object names derive from the fields: DefaultPeriodPP gives editDefaultPeriodPP, and
        // its year box becomes editDefaultPeriodYYYY.
        QLineEdit* period = newShortEdit(QStringLiteral("edit") + periodField);
        QLineEdit* year = newShortEdit(QStringLiteral("edit") + yearField);
        // The two "after" pairs have a null hint and so get no tool tip.
        if (pair.hint) {
            period->setToolTip(tr(pair.hint));
            year->setToolTip(tr(pair.hint));
        }
        auto* row = new QHBoxLayout;
        row->addWidget(period);
        row->addWidget(year);
        row->addStretch(1);
        general->addRow(tr(pair.caption), row);
        new ui::LineEditLink(period, company, periodField);
        // The period box is a plain link whose range is checked by the field itself, while the
        // year box needs this link to turn two digits into a year and to show the right form of
        // it.
        new TwoDigitYearLink(
            year, company, yearField, pantrio::CompanyRules::yearInvalidMessage(yearField));
        // Both hashes use the period field as the key, so one name finds either box of a pair.
        m_periodEdits.insert(periodField, period);
        m_yearEdits.insert(periodField, year);
    }
    QLineEdit* address1
        = newEdit(QStringLiteral("editAddressLine1"), tr("The address of your company"));
    QLineEdit* address2
        = newEdit(QStringLiteral("editAddressLine2"), tr("The address of your company"));
    auto* address = new QVBoxLayout;
    address->addWidget(address1);
    address->addWidget(address2);
    general->addRow(tr("Address:"), address);
    m_editTaxNo
        = newEdit(QStringLiteral("editTaxNo"), tr("The tax/business number of your company"));
    general->addRow(tr("Tax/Business no.:"), m_editTaxNo);
    QLineEdit* phone = newEdit(QStringLiteral("editPhone"), tr("The phone number of your company"));
    general->addRow(tr("Phone:"), phone);

    // The name, address and phone come from the host at every start.
    new ui::LineEditLink(m_editCompanyName, company, QStringLiteral("CompanyName"));
    // linkFor() finds the link by cursor and field, so it has to follow the creation of that link.
    // The tax number gets no such call and stays open to entry.
    ui::FieldLink::linkFor(&company, QStringLiteral("CompanyName"))->setReadOnly(true);
    new ui::LineEditLink(address1, company, QStringLiteral("AddressLine1"));
    ui::FieldLink::linkFor(&company, QStringLiteral("AddressLine1"))->setReadOnly(true);
    new ui::LineEditLink(address2, company, QStringLiteral("AddressLine2"));
    ui::FieldLink::linkFor(&company, QStringLiteral("AddressLine2"))->setReadOnly(true);
    new ui::LineEditLink(m_editTaxNo, company, QStringLiteral("TaxNo"));
    new ui::LineEditLink(phone, company, QStringLiteral("Phone"));
    ui::FieldLink::linkFor(&company, QStringLiteral("Phone"))->setReadOnly(true);

    // ---- Defaults
    QFormLayout* defaults = addPage(tr("Defaults"));
    auto* lineItems = new QGroupBox;
    lineItems->setObjectName(QStringLiteral("rgClientInvoiceLineItems"));
    auto* lineItemsLayout = new QVBoxLayout(lineItems);
    m_rbSummarized = newRadio(QStringLiteral("rbSummarized"), tr("Summarized by item"));
    m_rbDetailed = newRadio(QStringLiteral("rbDetailed"), tr("Detailed by delivery date"));
    lineItemsLayout->addWidget(m_rbSummarized);
    lineItemsLayout->addWidget(m_rbDetailed);
    auto* lineItemsGroup = new QButtonGroup(lineItems);
    // The button ids are the keys of the code map given to the link below: id 0 stands for
    // Summarized and id 1 for Detailed. Changing an id here without the map would store the wrong
    // code.
    lineItemsGroup->addButton(m_rbSummarized, 0);
    lineItemsGroup->addButton(m_rbDetailed, 1);
    defaults->addRow(tr("Client Line Items should be:"), lineItems);
    new ui::ButtonGroupLink(lineItemsGroup, company, QStringLiteral("ClientInvoiceLineItems"),
        { { 0, pantrio::ClientInvoiceLineItems::Summarized },
            { 1, pantrio::ClientInvoiceLineItems::Detailed } });

    m_editDefaultNetDays = newShortEdit(QStringLiteral("editDefaultNetDays"));
    defaults->addRow(tr("Default Days in which invoice is due:"), m_editDefaultNetDays);
    new ui::LineEditLink(m_editDefaultNetDays, company, QStringLiteral("DefaultNetDays"));

    auto* currencyRow = new QHBoxLayout;
    m_cboDefaultCurrency = new ui::LookupCombo;
    m_cboDefaultCurrency->setObjectName(QStringLiteral("cboDefaultCurrency"));
    m_cboDefaultCurrency->setToolTip(tr("The currency of your main bank account"));
    // The field holds the CurrencyID while the list shows the CurrencyName.
    m_cboDefaultCurrency->setLookup(
        *lookups.tblCurrency, QStringLiteral("CurrencyID"), QStringLiteral("CurrencyName"));
    m_btnCurrency = new QPushButton(QStringLiteral("..."));
    m_btnCurrency->setObjectName(QStringLiteral("btnCurrency"));
    // In a dialog, an auto-default button can be pressed by Enter; this one should act only when
    // it is used on purpose.
    m_btnCurrency->setAutoDefault(false);
    currencyRow->addWidget(m_cboDefaultCurrency, 1);
    currencyRow->addWidget(m_btnCurrency);
    defaults->addRow(tr("Default Currency:"), currencyRow);
    new ui::LookupComboLink(m_cboDefaultCurrency, company, QStringLiteral("DefaultCurrencyID"));

    auto* format = new QGroupBox;
    format->setObjectName(QStringLiteral("rgInvoiceFormat"));
    auto* formatLayout = new QVBoxLayout(format);
    m_rbSeparate = newRadio(QStringLiteral("rbSeparate"), tr("Separate Invoice and Statement"));
    m_rbIntegrated
        = newRadio(QStringLiteral("rbIntegrated"), tr("Integrated Invoice and Statement"));
    formatLayout->addWidget(m_rbSeparate);
    formatLayout->addWidget(m_rbIntegrated);
    auto* formatGroup = new QButtonGroup(format);
    // As with the line items, these ids must match the map below: 0 is Separate, 1 is Integrated.
    formatGroup->addButton(m_rbSeparate, 0);
    formatGroup->addButton(m_rbIntegrated, 1);
    defaults->addRow(tr("Invoice Format:"), format);
    new ui::ButtonGroupLink(formatGroup, company, QStringLiteral("InvoiceFormat"),
        { { 0, pantrio::InvoiceFormat::Separate }, { 1, pantrio::InvoiceFormat::Integrated } });

    // ---- Notes
    m_memoNotes = addNotesPage();
    m_mnuWordWrap = pantrio::addWordWrapEntry(m_memoNotes);

    m_btnHelp = new QPushButton(tr("&Help"), bottomPanel());
    m_btnHelp->setObjectName(QStringLiteral("btnHelp"));
    m_btnHelp->setAutoDefault(true);
    // With another kind of layout the cast gives null, and the button remains a child of the panel
    // without being placed in it.
    if (auto* bottom = qobject_cast<QHBoxLayout*>(bottomPanel()->layout()))
        bottom->addWidget(m_btnHelp);
    connect(m_btnHelp, &QPushButton::clicked, this, &TfrmCompany::btnHelpClick);
    connect(m_btnCurrency, &QPushButton::clicked, this, &TfrmCompany::btnCurrencyClick);

    setKeyField(QStringLiteral("CompanyNo"));
    setHelpTopic(pantrio::Help::Organization);
    setWindowTitle(tr("Your Organization"));
    // Comes last, when the pages, links, key field and help topic are all in place.
    finishCreate();
}

TfrmCompany::~TfrmCompany() = default;

// Gives null for an unknown name. The key must match in case, unlike the field names compared in
// CompanyRules.
QLineEdit* TfrmCompany::periodEdit(const QString& periodField) const
{
    return m_periodEdits.value(periodField);
}

// Takes the period field too, not the year field: the box of DefaultPeriodYYYY is found by
// "DefaultPeriodPP".
QLineEdit* TfrmCompany::yearEdit(const QString& periodField) const
{
    return m_yearEdits.value(periodField);
}

void TfrmCompany::runShowStep()
{
    ui::guarded(this, [this] {
        db::Table& company = table();
        // A row being changed is left as it is, so showing the form again does not replace entries
        // that are not stored yet. Otherwise the row is re-read, and an empty table gets a new
        // row, whose defaults come from the onNewRecord handler.
        if (!company.isEditing()) {
            company.refresh();
            company.first();
            if (company.isEmpty())
                company.append();
        }
    });
    pages()->setCurrentIndex(0);
    m_editCompanyName->setFocus(Qt::OtherFocusReason);
}

void TfrmCompany::showEvent(QShowEvent* event)
{
    EditForm::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. They must not re-read the row or move the user back to the first page.
    if (!event->spontaneous())
        runShowStep();
}

void TfrmCompany::btnHelpClick()
{
    if (auto* app = ui::Application::instance())
        app->showHelp(pantrio::Help::Organization);
}

void TfrmCompany::btnCurrencyClick()
{
    ui::guarded(this, [this] {
        // The currency is read from this form's row at the click, so the list opens on the row's
        // present value, not on the one it had when the form was shown.
        pantrio::openListOn(pantrio::Components::CurrenciesInv, QStringLiteral("Currencies"),
            QString(), QStringLiteral("CurrencyID"),
            table().field(QStringLiteral("DefaultCurrencyID")).value());
    });
}
