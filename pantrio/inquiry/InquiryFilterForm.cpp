/*
 * Turns what the user picks in the dialog into one filter expression and hands it to the target
 * screen. The item sits in two paired controls, and the key of the description, not the typed
 * number, is what counts as chosen. Showing the dialog records the choices, OK applies them and
 * Cancel puts the recorded ones back. A subclass adds its own choices by overriding choices() and
 * the reset and snapshot hooks, which run after item and location have been handled.
 */
#include "pantrio/inquiry/InquiryFilterForm.h"

#include "pantrio/browse/BrowseTargets.h"
#include "pantrio/browse/NumberLookupPair.h"
#include "pantrio/browse/ScreenParts.h"
#include "pantrio/data/LookUpsDataInv.h"
#include "platform/db/Table.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogButtons.h"
#include "platform/ui/Guard.h"
#include "platform/ui/LookupCombo.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace pantrio {

// Item 12 with year 2024 and nothing else gives "(ItemID = 12) AND (GLYear = 2024)". With no
// choice the list stays empty, so the expression is empty and filterOn is false.
FilterResult buildInquiryFilter(const InquiryFilterChoices& c)
{
    QStringList parts;
    const auto part = [&parts](const char* field, int value) {
        parts << QStringLiteral("(%1 = %2)").arg(QLatin1String(field), QString::number(value));
    };
    if (c.itemID > 0)
        part("ItemID", c.itemID);
    if (c.warehouseID > 0)
        part("WarehouseID", c.warehouseID);
    if (c.transType > 0)
        part("TransType", c.transType);
    // Year and period are tested for presence, not for being above zero as the keys are: a chosen
    // period 0 still adds "(GLPeriod = 0)".
    if (c.year)
        part("GLYear", *c.year);
    if (c.period)
        part("GLPeriod", *c.period);
    FilterResult result;
    result.filterOn = !parts.isEmpty();
    result.expression = parts.join(QStringLiteral(" AND "));
    return result;
}

} // namespace pantrio

InquiryFilterForm::InquiryFilterForm(const QString& caption, TdmLookUpsInv& lookups, QWidget* owner)
    : QDialog(owner ? owner : ui::Application::instance())
    , m_lookups(lookups)
{
    TdmLookUpsInv::openIfClosed(*lookups.tblWarehse);
    TdmLookUpsInv::openIfClosed(*lookups.tblItem);
    setWindowTitle(caption);

    auto* layout = new QVBoxLayout(this);
    m_form = new QFormLayout;
    m_cboLocation = new ui::LookupCombo(this);
    m_cboLocation->setObjectName(QStringLiteral("cboLocation"));
    m_cboLocation->setLookup(
        *lookups.tblWarehse, QStringLiteral("WarehouseID"), QStringLiteral("WarehouseName"));
    pantrio::addFieldRow(m_form, tr("&Location:"), m_cboLocation);
    m_editItemNo = new QLineEdit(this);
    m_editItemNo->setObjectName(QStringLiteral("editItemNo"));
    m_editItemNo->setMaxLength(20);
    pantrio::addFieldRow(m_form, tr("&Item no.:"), m_editItemNo);
    m_cboDescription = new ui::LookupCombo(this);
    m_cboDescription->setObjectName(QStringLiteral("cboDescription"));
    m_cboDescription->setLookup(
        *lookups.tblItem, QStringLiteral("ItemID"), QStringLiteral("ItemDescription"));
    m_cboDescription->setMinimumContentsLength(30);
    pantrio::addFieldRow(m_form, tr("&Description:"), m_cboDescription);
    layout->addLayout(m_form);

    m_btnReset = new QPushButton(tr("&Reset"), this); // first in the Tab order, as at the left
    // Buttons in a Qt dialog are auto-default, so without this Enter would press Reset while it
    // has the focus.
    m_btnReset->setAutoDefault(false);
    const ui::DialogButtons buttons = ui::addOkCancel(layout, this);
    m_btnOK = buttons.ok;
    m_btnCancel = buttons.cancel;
    buttons.row->insertWidget(0, m_btnReset);

    connect(m_btnOK, &QPushButton::clicked, this, &InquiryFilterForm::btnOKClick);
    connect(m_btnCancel, &QPushButton::clicked, this, &InquiryFilterForm::btnCancelClick);
    connect(m_btnReset, &QPushButton::clicked, this, &InquiryFilterForm::btnResetClick);
    // Made last because it needs both item controls and, through setButtons, the three buttons.
    m_itemNo = new pantrio::NumberLookupPair(this, m_editItemNo, m_cboDescription, *lookups.tblItem,
        { QStringLiteral("ItemNo"), QStringLiteral("ItemID"), tr("Item no. '") });
    m_itemNo->setButtons({ m_btnOK, m_btnCancel, m_btnReset });
}

InquiryFilterForm::~InquiryFilterForm() = default;

int InquiryFilterForm::itemID() const { return m_cboDescription->keyAsInteger(); }

// The number is shown as given and not checked here against the item, so callers must pass two
// values that belong together. An itemID of 0 or less clears both controls, whatever itemNo holds.
void InquiryFilterForm::setItem(int itemID, const QString& itemNo)
{
    m_cboDescription->setKey(itemID > 0 ? QVariant(itemID) : QVariant());
    m_editItemNo->setText(itemID > 0 ? itemNo : QString());
}

int InquiryFilterForm::warehouseID() const { return m_cboLocation->keyAsInteger(); }

void InquiryFilterForm::setWarehouseID(int warehouseID)
{
    m_cboLocation->setKey(warehouseID > 0 ? QVariant(warehouseID) : QVariant());
}

// Type, year and period keep their unset defaults, so filter() narrows by item and location alone
// unless a subclass overrides this.
pantrio::InquiryFilterChoices InquiryFilterForm::choices() const
{
    pantrio::InquiryFilterChoices c;
    c.itemID = itemID();
    c.warehouseID = warehouseID();
    return c;
}

void InquiryFilterForm::editItemNoExit() { m_itemNo->exitNumber(); }

void InquiryFilterForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored. Taking the snapshot then would make Cancel return to half-made choices instead of
    // those the dialog opened with.
    if (event->spontaneous())
        return;
    m_snapshotItem = itemID();
    m_snapshotItemNo = m_editItemNo->text();
    m_snapshotLocation = warehouseID();
    takeSnapshot();
}

// The open location list is closed and the item number checked before filter() is read, so the
// target gets settled choices. Without a target the dialog simply accepts.
void InquiryFilterForm::btnOKClick()
{
    ui::guarded(this, [this] {
        m_cboLocation->closeUpAccepting();
        m_itemNo->requireMatch();
        if (m_target)
            pantrio::applyFilter(*m_target, filter());
        m_editItemNo->setFocus();
        accept();
    });
}

void InquiryFilterForm::reject()
{
    // The description goes back before the number, so the remembered text is written last and
    // stands even if it matched no item.
    m_cboDescription->setKey(m_snapshotItem > 0 ? QVariant(m_snapshotItem) : QVariant());
    m_editItemNo->setText(m_snapshotItemNo);
    setWarehouseID(m_snapshotLocation);
    restoreSnapshot();
    m_editItemNo->setFocus();
    QDialog::reject();
}

void InquiryFilterForm::btnResetClick()
{
    m_cboLocation->clearKey();
    m_cboDescription->clearKey();
    m_editItemNo->clear();
    // Runs before takeSnapshot() below, so a subclass remembers its cleared values and not the old
    // ones.
    resetChoices();
    // What Cancel puts back is what a reset dialog shows: a reset from the main window
    // happens while the dialog is closed.
    if (!isVisible()) {
        m_snapshotItem = 0;
        m_snapshotItemNo.clear();
        m_snapshotLocation = 0;
        takeSnapshot();
    } else {
        m_editItemNo->setFocus();
    }
}
