/*
 * Turns a location, or a set of ticked items, into pages of shelf labels and opens them in a
 * preview. The constructor builds the widgets and fills both lists from the database, so it can
 * throw db::EngineError before the dialog is seen; Execute catches that. The data of the chosen
 * cboLocation entry decides the mode everywhere: 0 means the ticked items, a positive number is a
 * WarehouseID. btnOKClick reads it, collects the labels, lays them out for the chosen sheet and
 * hands the pages over.
 */
#include "pantrio/transactions/ShelfLabelsForm.h"

#include "pantrio/browse/PreviewForm.h"
#include "pantrio/browse/ScreenParts.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/EngineError.h"
#include "platform/db/Query.h"
#include "platform/print/PrinterService.h"
#include "platform/print/Report.h"
#include "platform/ui/Application.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Prompter.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using pantrio::ShelfLabels;

ShelfLabelsForm::ShelfLabelsForm(db::Database& database, bool a4, QWidget* parent)
    : QDialog(parent)
    , m_database(database)
{
    setObjectName(QStringLiteral("ShelfLabelsForm"));
    setWindowTitle(tr("Shelf Labels"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    cboLocation = new QComboBox(this);
    cboLocation->setObjectName(QStringLiteral("cboLocation"));
    cboLocation->setMinimumContentsLength(30);
    pantrio::addFieldRow(form, tr("&Location:"), cboLocation);
    lstItems = new QListWidget(this);
    lstItems->setObjectName(QStringLiteral("lstItems"));
    lstItems->setMinimumHeight(160);
    pantrio::addFieldRow(form, tr("&Items:"), lstItems);
    cboSheet = new QComboBox(this);
    cboSheet->setObjectName(QStringLiteral("cboSheet"));
    for (const ShelfLabels::Sheet s : ShelfLabels::Sheets)
        cboSheet->addItem(ShelfLabels::sheetName(s), int(s));
    // The entry is looked up by its enum value, not by position, so the order of
    // ShelfLabels::Sheets may change without changing the preset.
    cboSheet->setCurrentIndex(
        cboSheet->findData(int(a4 ? ShelfLabels::Sheet::A4x24 : ShelfLabels::Sheet::Letterx30)));
    pantrio::addFieldRow(form, tr("&Sheet:"), cboSheet);
    layout->addLayout(form);

    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &ShelfLabelsForm::btnOKClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(cboLocation, &QComboBox::currentIndexChanged, this, &ShelfLabelsForm::locationChange);

    fillLists();
}

ShelfLabelsForm::~ShelfLabelsForm() = default;

void ShelfLabelsForm::Execute(db::Database& database, bool a4, QWidget* parent)
{
    // Declared outside the try so that the modal loop runs after it: only an error from the
    // constructor is reported here, while btnOKClick reports its own.
    std::unique_ptr<ShelfLabelsForm> dialog;
    try {
        dialog = std::make_unique<ShelfLabelsForm>(database, a4, parent);
    } catch (const db::EngineError& e) {
        ui::Prompter::current().error(e.message(), parent);
        return;
    }
    ui::execModal(*dialog);
}

void ShelfLabelsForm::fillLists()
{
    m_database.connect();
    const db::Dialect& d = m_database.dialect();
    auto q = [&](const char* name) { return d.quoteIdentifier(QLatin1String(name)); };
    // Signals stay blocked while the combo is refilled, or each change of the current entry would
    // call locationChange before the item list is ready. It is called once at the end instead.
    cboLocation->blockSignals(true);
    cboLocation->clear();
    cboLocation->addItem(tr("(the items ticked below)"), 0);
    db::Query locations(m_database);
    locations.setSql(QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %4")
                         .arg(q("WarehouseID"), q("WarehouseName"), q("Warehse"),
                             d.orderTerm(d.caseInsensitive(q("WarehouseName")), false)));
    locations.open();
    for (locations.first(); !locations.eof(); locations.next())
        cboLocation->addItem(locations.asString(QStringLiteral("WarehouseName")),
            locations.asInteger(QStringLiteral("WarehouseID")));
    locations.close();
    // Index 1 is the first location by name. With no locations the combo holds just the fixed
    // entry (count 1), so index 0 is chosen and the item list becomes usable.
    cboLocation->setCurrentIndex(cboLocation->count() > 1 ? 1 : 0);
    cboLocation->blockSignals(false);

    lstItems->clear();
    db::Query items(m_database);
    // In SQL a comparison with NULL is not true, so the IS NULL half is what keeps items whose
    // Suspended was never set. False and NULL are listed, true is left out.
    items.setSql(
        QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5 <> %6 OR %5 IS NULL ORDER BY %2")
            .arg(q("ItemID"), q("ItemNo"), q("ItemDescription"), q("Item"), q("Suspended"),
                d.booleanLiteral(true)));
    items.open();
    for (items.first(); !items.eof(); items.next()) {
        auto* entry = new QListWidgetItem(
            QStringLiteral("%1   %2").arg(items.asString(QStringLiteral("ItemNo")),
                items.asString(QStringLiteral("ItemDescription"))));
        // The row text is for display; tickItem and btnOKClick identify the item by this ID.
        entry->setData(Qt::UserRole, items.asInteger(QStringLiteral("ItemID")));
        entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
        entry->setCheckState(Qt::Unchecked);
        lstItems->addItem(entry);
    }
    locationChange();
}

void ShelfLabelsForm::locationChange()
{
    // The list is disabled, not cleared, so ticks survive a switch to a location and back.
    lstItems->setEnabled(cboLocation->currentData().toInt() == 0);
}

// An ID that is not in the list changes nothing. The location is left alone too, so the ticks
// count only while the first entry of cboLocation is chosen.
void ShelfLabelsForm::tickItem(int itemID, bool ticked)
{
    for (int i = 0; i < lstItems->count(); ++i) {
        QListWidgetItem* entry = lstItems->item(i);
        if (entry->data(Qt::UserRole).toInt() == itemID)
            entry->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }
}

ShelfLabels::Sheet ShelfLabelsForm::sheet() const
{
    return ShelfLabels::Sheet(cboSheet->currentData().toInt());
}

void ShelfLabelsForm::btnOKClick()
{
    if (!print::PrinterService::isPrinterDefined()) {
        ui::Prompter::current().error(print::PrinterService::noPrinterMessage(), this);
        return;
    }
    try {
        const int warehouseID = cboLocation->currentData().toInt();
        QList<ShelfLabels::Label> labels;
        print::Pages pages;
        {
            // The inner block ends the busy cursor's life before a message or the preview appears.
            ui::BusyCursor busy;
            if (warehouseID > 0) {
                labels = ShelfLabels::forLocation(m_database, warehouseID);
            } else {
                QList<int> ticked;
                for (int i = 0; i < lstItems->count(); ++i)
                    if (lstItems->item(i)->checkState() == Qt::Checked)
                        ticked << lstItems->item(i)->data(Qt::UserRole).toInt();
                labels = ShelfLabels::forItems(m_database, ticked);
            }
            pages = ShelfLabels::layout(labels, sheet());
        }
        // Returning here skips accept(), so the dialog stays open for another choice.
        if (labels.isEmpty()) {
            ui::Prompter::current().information(warehouseID > 0
                    ? tr("No item is kept at this location: there are no labels to print.")
                    : tr("Tick the items to print labels for."),
                this);
            return;
        }
        auto report = std::make_unique<print::Report>();
        report->setTitle(tr("Shelf Labels"));
        // The preview is created with the application object, not this dialog, because Execute
        // destroys the dialog as soon as it closes. The pages are moved and must not be read
        // afterwards.
        m_preview
            = new TfrmPreview(std::move(report), std::move(pages), ui::Application::instance());
        m_preview->setWindowTitle(tr("Shelf Labels"));
        ui::Application::showForm(m_preview);
        // Accepting comes last: an EngineError on the way leaves the dialog open with its choices.
        accept();
    } catch (const db::EngineError& e) {
        ui::Prompter::current().error(e.message(), this);
    }
}
