/*
 * Keeps a barcode list in step with the item table of the screen it sits on, by hooking that
 * table's events. m_codes is the list behind the display, and m_pending decides where a change
 * goes: to Barcodes at once for a stored item, or just into m_codes while the item is new.
 * Scrolling to a row reloads the list, a new record empties it, and posting writes the codes that
 * wait. Changes end in showCodes, which rebuilds the widget from m_codes.
 */
#include "pantrio/transactions/ItemBarcodesPage.h"

#include "pantrio/browse/ScreenParts.h"
#include "pantrio/masters/ItemInvForm.h"
#include "platform/db/Table.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Guard.h"
#include "platform/ui/NumberSpinBox.h"
#include "platform/ui/Prompter.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using pantrio::Barcodes;

namespace {

const QString ItemField = QStringLiteral("ItemID");

/** A wrong check digit is stored when the user says so. */
bool askCheckDigit(const QString& question, QWidget* parent)
{
    return ui::Prompter::current().confirmYesNo(question, parent) == ui::Prompter::Answer::Yes;
}

} // namespace

ItemBarcodesPage::ItemBarcodesPage(TfrmItemInv& screen)
    : QWidget(screen.pages())
    , m_screen(screen)
    , m_barcodes(screen.database())
{
    setObjectName(QStringLiteral("tabBarcodes"));
    auto* layout = new QVBoxLayout(this);
    auto* listLabel = new QLabel(tr("Barcodes of the item:"), this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lstBarcodes"));
    listLabel->setBuddy(m_list);
    layout->addWidget(listLabel);
    layout->addWidget(m_list, 1);

    auto* form = new QFormLayout;
    m_editBarcode = new QLineEdit(this);
    m_editBarcode->setObjectName(QStringLiteral("editBarcode"));
    m_editBarcode->setMaxLength(Barcodes::MaxLength);
    m_editBarcode->setToolTip(tr("Scan the code, or type it and press Enter"));
    // Enter stays with this box instead of moving the focus on, so that eventFilter can take it as
    // Add.
    m_editBarcode->setProperty(ui::EnterAsTab::KeepsEnterProperty, true);
    m_btnAdd = new QPushButton(tr("Add"), this);
    m_btnAdd->setObjectName(QStringLiteral("btnAdd"));
    m_btnAdd->setAutoDefault(false);
    pantrio::addFieldRow(form, tr("Barcode:"), m_editBarcode, { m_btnAdd });
    m_spinQuantity = new ui::NumberSpinBox(this); // typed as the user's locale writes numbers
    m_spinQuantity->setObjectName(QStringLiteral("spinQuantity"));
    // The decimals come before the range: a QDoubleSpinBox rounds its limits to its decimals, and
    // at the default of two the minimum 0.001 would become 0.
    m_spinQuantity->setDecimals(3);
    m_spinQuantity->setRange(0.001, 1e6);
    m_spinQuantity->setValue(1);
    m_spinQuantity->setToolTip(
        tr("How many of the item one scan of the code counts (a case of 12: 12)"));
    pantrio::addFieldRow(form, tr("Quantity per scan:"), m_spinQuantity);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    m_btnRemove = new QPushButton(tr("Remove"), this);
    m_btnRemove->setObjectName(QStringLiteral("btnRemove"));
    m_btnRemove->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(m_btnRemove);
    layout->addLayout(buttons);

    screen.pages()->addTab(this, tr("Barcodes"));
    m_editBarcode->installEventFilter(this);
    connect(m_btnAdd, &QPushButton::clicked, this, &ItemBarcodesPage::btnAddClick);
    connect(m_btnRemove, &QPushButton::clicked, this, &ItemBarcodesPage::btnRemoveClick);

    db::Table& item = screen.table();
    item.afterScroll.add([this](db::Dataset&) { load(); });
    // A new record starts with an empty list, and m_pending sends later additions to memory, as
    // there is no stored item yet to hold them.
    item.onNewRecord.add([this](db::Dataset&) {
        m_codes.clear();
        m_pending = true;
        showCodes();
    });
    item.afterPost.add([this](db::Dataset&) { storePending(); });
    // The table may already stand on a row when the page is built, and no scroll event would then
    // fill the list.
    load();
}

ItemBarcodesPage::~ItemBarcodesPage() = default;

int ItemBarcodesPage::itemID() const
{
    db::Table& item = m_screen.table();
    // 0 stands for no item: load then shows an empty list and btnAddClick refuses.
    return item.isActive() ? item.asInteger(ItemField) : 0;
}

bool ItemBarcodesPage::isNewItem() const
{
    return m_screen.table().state() == db::Dataset::State::Insert;
}

void ItemBarcodesPage::load()
{
    // A scroll event during an insert must not get past here, or it would clear m_pending and
    // replace the waiting codes with stored ones.
    if (isNewItem())
        return;
    m_pending = false;
    const int id = itemID();
    m_codes = id ? m_barcodes.ofItem(id) : QList<Barcodes::Code>();
    showCodes();
}

void ItemBarcodesPage::showCodes()
{
    m_list->clear();
    for (const Barcodes::Code& c : m_codes) {
        // A quantity of 1 goes unmentioned; 12 shows as "(12 a scan)", since the 'g' format writes
        // no trailing zeros. The bare code is kept under UserRole because this text can't serve as
        // the key.
        const QString text = c.quantity == 1
            ? c.code
            : tr("%1   (%2 a scan)").arg(c.code, QLocale().toString(c.quantity, 'g', 10));
        auto* entry = new QListWidgetItem(text, m_list);
        entry->setData(Qt::UserRole, c.code);
    }
    m_btnRemove->setEnabled(!m_codes.isEmpty());
}

void ItemBarcodesPage::btnAddClick()
{
    ui::guarded(this, [this] {
        const int id = itemID();
        if (id == 0)
            throw ui::UserError(tr("Give the item its number first."), m_editBarcode);
        const double quantity = m_spinQuantity->value();
        const auto confirm = [this](const QString& q) { return askCheckDigit(q, this); };
        QString code;
        try {
            if (m_pending) {
                // From here on the code is the one check returned, not the text typed. Any entry
                // with that code is dropped before the new one is appended, so adding a code again
                // replaces its quantity: first 1, then 12, leaves one entry of 12.
                code = m_barcodes.check(id, m_editBarcode->text(), confirm);
                m_codes.removeIf([&code](const Barcodes::Code& c) { return c.code == code; });
                m_codes.append({ code, id, Barcodes::scanQuantity(quantity) });
                std::sort(m_codes.begin(), m_codes.end(),
                    [](const Barcodes::Code& a, const Barcodes::Code& b) {
                        return a.code < b.code;
                    });
            } else {
                code = m_barcodes.add(id, m_editBarcode->text(), quantity, confirm);
                m_codes = m_barcodes.ofItem(id);
            }
        } catch (const ui::UserError& e) {
            // The same message is thrown again with the barcode box attached, as the box is where
            // the input has to be corrected.
            throw ui::UserError(e.message(), m_editBarcode);
        }
        showCodes();
        // Selects the code just added, comparing UserRole because the visible text may carry the
        // quantity too.
        for (int i = 0; i < m_list->count(); ++i)
            if (m_list->item(i)->data(Qt::UserRole).toString() == code)
                m_list->setCurrentRow(i);
        // Reached only when the add succeeded: after an error the typed code and quantity stay for
        // correction. The quantity returns to 1 so that a case quantity doesn't carry over to the
        // next scan.
        m_editBarcode->clear();
        m_spinQuantity->setValue(1);
        m_editBarcode->setFocus(Qt::OtherFocusReason);
    });
}

void ItemBarcodesPage::btnRemoveClick()
{
    ui::guarded(this, [this] {
        QListWidgetItem* entry = m_list->currentItem();
        if (!entry)
            throw ui::UserError(tr("Choose the barcode to remove in the list."), m_list);
        const QString code = entry->data(Qt::UserRole).toString();
        // While the item is new its codes exist only in m_codes, so there is nothing stored to
        // remove.
        if (!m_pending) {
            // Only this item's code: another workstation may have moved it meanwhile.
            const auto stored = m_barcodes.find(code);
            if (stored && stored->itemID == itemID())
                m_barcodes.remove(code);
        }
        m_codes.removeIf([&code](const Barcodes::Code& c) { return c.code == code; });
        showCodes();
    });
}

void ItemBarcodesPage::storePending()
{
    // Posting a change to a stored item comes through here as well, and then no codes wait.
    if (!m_pending)
        return;
    m_pending = false;
    // The number is read after the post and used for each code, in place of the one noted when the
    // code was added, which the user may have changed since.
    const int id = itemID();
    // Each was checked (and its check digit confirmed) when it was added.
    for (const Barcodes::Code& c : std::as_const(m_codes))
        m_barcodes.add(id, c.code, c.quantity, [](const QString&) { return true; });
    m_codes = m_barcodes.ofItem(id);
    showCodes();
}

bool ItemBarcodesPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_editBarcode && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // A scanner ends its code with Enter: the code is added, the screen stays.
            btnAddClick();
            // Returning true ends the key press here, so neither the line edit nor a default
            // button of the window gets the Enter.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
