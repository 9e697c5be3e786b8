/*
 * Lets the user find one item by typing, by scanning a barcode or by narrowing the list to a type.
 * The grid, the search boxes, the type filter and GetItemID() share one read-only cursor, and its
 * current row is the selection. Keys reach eventFilter() before the boxes do: it has
 * tryCharacter() move the cursor for each printable character and records what was typed into the
 * number box, refused characters included. Enter passes that record to takeScan(), which closes
 * the dialog itself when the code names an item. The dialog is reused, so showEvent() resets the
 * filter, the boxes and the scan.
 */
#include "pantrio/masters/ItemSearchInvForm.h"

#include "pantrio/browse/ScreenParts.h"
#include "pantrio/data/LookUpsDataInv.h"
#include "pantrio/shell/Components.h"
#include "pantrio/shell/MainServices.h"
#include "platform/db/Table.h"
#include "platform/ui/Application.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DialogButtons.h"
#include "platform/ui/FontFactor.h"
#include "platform/ui/Guard.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/Prompter.h"

#include <QApplication>
#include <QFormLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {
// The cursor's order follows the box being typed in, so items that begin with the same text stand
// together in the grid.
const QString NumberIndex = QStringLiteral("ItemNo");
const QString DescriptionIndex = QStringLiteral("ItemDescription1");
// The column widths also decide the width of the dialog, through totalColumnWidth() at the end of
// the constructor.
constexpr int NumberWidth = 124;
constexpr int DescriptionWidth = 248;
constexpr int TypeWidth = 219;
} // namespace

TfrmItemSearchInv::TfrmItemSearchInv(db::Database& db, TdmLookUpsInv& lookups, QWidget* owner)
    : QDialog(owner ? owner : ui::Application::instance())
{
    setObjectName(pantrio::Components::ItemSearchInv);
    setWindowTitle(tr("Item"));
    // Has to be open before the type list and the grid's type column use it to show a TypeName for
    // an ItemTypeID.
    TdmLookUpsInv::openIfClosed(*lookups.tblItemType);
    m_tblItem.reset(new db::Table(db, QStringLiteral("Item")));
    m_tblItem->setObjectName(QStringLiteral("tblItem"));
    m_tblItem->setReadOnly(true);
    m_tblItem->setIndexName(NumberIndex);
    m_tblItem->open();

    auto* layout = new QVBoxLayout(this);
    auto* boxes = new QFormLayout;
    m_editItemNo = new QLineEdit(this);
    m_editItemNo->setObjectName(QStringLiteral("editItemNo"));
    m_editDescription = new QLineEdit(this);
    m_editDescription->setObjectName(QStringLiteral("editDescription"));
    m_cboItemType = new ui::LookupCombo(this);
    m_cboItemType->setObjectName(QStringLiteral("cboItemType"));
    m_cboItemType->setLookup(
        *lookups.tblItemType, QStringLiteral("ItemTypeID"), QStringLiteral("TypeName"));
    boxes->addRow(tr("Item no.:"), m_editItemNo);
    boxes->addRow(tr("Description:"), m_editDescription);
    boxes->addRow(tr("Type:"), m_cboItemType);
    layout->addLayout(boxes);

    m_grid = new ui::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("grdItems"));
    m_grid->setDataset(*m_tblItem);
    m_grid->addColumn(QStringLiteral("ItemNo"), tr("Item no."), NumberWidth);
    m_grid->addColumn(QStringLiteral("ItemDescription"), tr("Description"), DescriptionWidth);
    m_grid->addLookupColumn(QStringLiteral("ItemTypeID"), tr("Type"), *lookups.tblItemType,
        QStringLiteral("ItemTypeID"), QStringLiteral("TypeName"), TypeWidth);
    m_grid->horizontalHeader()->setVisible(false);
    pantrio::setBrowseGridLook(m_grid);
    layout->addWidget(m_grid, 1);

    const ui::DialogButtons buttons = ui::addOkCancel(layout, this);
    m_btnOK = buttons.ok;
    m_btnCancel = buttons.cancel;
    // The search's own access keys: Alt+O and Alt+C.
    m_btnOK->setText(tr("&OK"));
    m_btnCancel->setText(tr("&Cancel"));

    connect(m_btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Activating a row in the grid does the same as OK; the caller then reads the current row
    // through GetItemID().
    connect(m_grid, &ui::DataGrid::rowActivated, this, &QDialog::accept);
    // An emptied list shows all items again; type 3 gives the filter "ItemTypeID = 3". The
    // database calls run inside ui::guarded() because an exception must not escape from a Qt slot.
    connect(m_cboItemType, &ui::LookupCombo::keyEdited, this, [this](const QVariant& key) {
        ui::guarded(this, [this, key] {
            if (key.isNull()) {
                m_tblItem->setFiltered(false);
            } else {
                m_tblItem->setFilter(
                    QStringLiteral("ItemTypeID = ") + QString::number(key.toInt()));
                m_tblItem->setFiltered(true);
            }
        });
    });
    // Refusing a character depends on seeing the key before the box does. The type list is watched
    // only for receiving the focus.
    m_editItemNo->installEventFilter(this);
    m_editDescription->installEventFilter(this);
    m_cboItemType->installEventFilter(this);

    // Makes the dialog wide enough for all columns. With columns of 591 in total and a frame width
    // of 1 this is 591 + 3 + 2 = 596, plus the scaled 16; the layout margins are added below.
    const int gridWidth
        = m_grid->totalColumnWidth() + 3 + 2 * m_grid->frameWidth() + ui::scaledRound(16);
    resize(gridWidth + layout->contentsMargins().left() + layout->contentsMargins().right(),
        ui::scaledRound(420));
}

TfrmItemSearchInv::~TfrmItemSearchInv() = default;

void TfrmItemSearchInv::SetItemID(int itemID)
{
    if (!m_tblItem->locate(QStringLiteral("ItemID"), itemID))
        m_tblItem->first();
}

int TfrmItemSearchInv::GetItemID() const
{
    if (!m_tblItem->isActive() || m_tblItem->isEmpty())
        return 0;
    return m_tblItem->asInteger(QStringLiteral("ItemID"));
}

void TfrmItemSearchInv::switchOffTypeFilter()
{
    // The list is emptied together with the filter, so that it does not name a type while the grid
    // shows all items.
    m_cboItemType->clearKey();
    if (m_tblItem->filtered())
        m_tblItem->setFiltered(false);
}

void TfrmItemSearchInv::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous event comes from the window system, for example when a minimised window is
    // restored. What the user has typed must survive that.
    if (event->spontaneous())
        return;
    ui::guarded(this, [this] { switchOffTypeFilter(); });
    m_editItemNo->clear();
    m_editDescription->clear();
    m_scanned.clear();
    // Otherwise an item picked by hand would carry the quantity of a scan from an earlier showing.
    m_scanQuantity = 0;
    m_editItemNo->setFocus(Qt::OtherFocusReason);
}

bool TfrmItemSearchInv::takeScan()
{
    // Only a text that no item number continues with is a scan: typed numbers keep working.
    if (m_scanned.isEmpty() || m_scanned == m_editItemNo->text())
        return false;
    const QString code = m_scanned;
    // Both are emptied before the lookup, so that after a failure the next scan starts afresh and
    // a second Enter does not repeat this one.
    m_scanned.clear();
    m_editItemNo->clear();
    // The barcode service is optional. Without it the identifier stays 0 and the scan ends in the
    // warning below.
    auto* lookup = ui::Application::instance()
        ? ui::Application::instance()->service<pantrio::BarcodeLookup>()
        : nullptr;
    double quantity = 0;
    const int itemID = lookup ? lookup->itemOfCode(code, &quantity) : 0;
    if (itemID == 0 || !m_tblItem->locate(QStringLiteral("ItemID"), itemID)) {
        // Enter must not take whatever row the refused characters left current.
        QApplication::beep();
        ui::Prompter::current().warning(
            tr("No item has the number or barcode %1.").arg(code), this);
        return true;
    }
    // Set only once the item is found, and before accept(), so the caller can read it as soon as
    // the dialog closes.
    m_scanQuantity = quantity;
    accept();
    return true;
}

bool TfrmItemSearchInv::tryCharacter(QLineEdit* box, const QString& typed)
{
    const bool byNumber = box == m_editItemNo;
    const QString index = byNumber ? NumberIndex : DescriptionIndex;
    const QString field = byNumber ? QStringLiteral("ItemNo") : QStringLiteral("ItemDescription");
    // The order is changed only when the user switches between the boxes, not at each key.
    if (m_tblItem->indexName().compare(index, Qt::CaseInsensitive) != 0)
        m_tblItem->setIndexName(index);
    db::LocateOptions options = db::LocateOption::PartialKey;
    if (!byNumber)
        options |= db::LocateOption::CaseInsensitive;
    // The box does not hold the new character yet, so it is appended here. With "10" in the box
    // and "0" typed, an item beginning with "100" is sought; a hit also moves the grid to it.
    return m_tblItem->locate(field, box->text() + typed, options);
}

bool TfrmItemSearchInv::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    const bool isBox = box && (box == m_editItemNo || box == m_editDescription);
    if (event->type() == QEvent::FocusIn) {
        // The record belongs to the number box alone and is dropped as soon as another watched
        // control gets the focus. Entering one search control also empties the other text boxes,
        // so only one text search is in use at a time.
        if (watched != m_editItemNo)
            m_scanned.clear();
        if (watched == m_editItemNo)
            m_editDescription->clear();
        else if (watched == m_editDescription)
            m_editItemNo->clear();
        else if (watched == m_cboItemType) {
            m_editItemNo->clear();
            m_editDescription->clear();
        }
    } else if (isBox && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Moves on to the grid, where the row found so far is current.
        if (key->key() == Qt::Key_Down) {
            m_grid->setFocus(Qt::OtherFocusReason);
            return true;
        }
        if (box == m_editItemNo && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            bool used = false;
            ui::guarded(this, [&] { used = takeScan(); });
            if (used)
                return true;
        }
        if (key->key() == Qt::Key_Backspace) {
            // Refused characters are dropped with the one deleted: with "100" in the box and
            // "1007" recorded, the record becomes "10", as the box will. qMin() covers an empty
            // box, and returning false lets the box delete the character itself.
            if (box == m_editItemNo)
                m_scanned
                    = m_editItemNo->text().chopped(qMin<qsizetype>(1, m_editItemNo->text().size()));
            return false;
        }
        const QString typed = key->text();
        if (box == m_editItemNo && !typed.isEmpty() && typed.at(0).isPrint()) {
            // What was typed, the refused characters included: a scanner's code.
            if (box->hasSelectedText())
                m_scanned = box->text().remove(box->selectionStart(), box->selectedText().size());
            else if (m_scanned.isEmpty())
                m_scanned = box->text();
            m_scanned += typed;
        }
        if (!typed.isEmpty() && typed.at(0).isPrint()) {
            // Starts as false, so a search that does not complete counts as a refusal. Returning
            // true below keeps the character out of the box, while the record above has already
            // taken it.
            bool accepted = false;
            ui::guarded(this, [&] { accepted = tryCharacter(box, typed); });
            if (!accepted) {
                QApplication::beep();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}
