/*
 * Lets the user pick a location, then shows the low stock or order list for it in the preview or,
 * for the order list, makes receipts for the items to order. The combo box holds the only
 * selection: its item data is the warehouse ID, which both click handlers read through
 * selectedWarehouseID(). PreviewList() carries the whole report path and uses no dialog state, so
 * it also works without a dialog. Each handler closes the dialog once a preview was opened or a
 * receipt made; otherwise the dialog stays for another try.
 */
#include "pantrio/transactions/ReorderListForm.h"

#include "pantrio/browse/ListForm.h"
#include "pantrio/browse/PreviewForm.h"
#include "pantrio/browse/ScreenParts.h"
#include "pantrio/reports/figures/ReportSelection.h"
#include "pantrio/shell/Components.h"
#include "pantrio/shell/MainServices.h"
#include "pantrio/stock/OrderReceipts.h"
#include "pantrio/transactions/LowStockReport.h"
#include "pantrio/transactions/OrderListReport.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Prompter.h"

#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

ReorderListForm::ReorderListForm(
    db::Database& database, bool quickReportA4, Kind kind, QWidget* parent)
    : QDialog(parent)
    , m_database(database)
    , m_a4(quickReportA4)
    , m_kind(kind)
{
    const bool orderList = kind == Kind::OrderList;
    setObjectName(orderList ? QStringLiteral("frmOrderList") : QStringLiteral("frmLowStock"));
    setWindowTitle(orderList ? tr("Order List") : tr("Low Stock"));

    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    lblLocation = new QLabel(tr("Location:"), this);
    cboLocation = new QComboBox(this);
    cboLocation->setObjectName(QStringLiteral("cboLocation"));
    cboLocation->setMinimumContentsLength(30);
    lblLocation->setBuddy(cboLocation);
    row->addWidget(lblLocation);
    row->addWidget(cboLocation, 1);
    layout->addLayout(row);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnPreview = new QPushButton(tr("&Preview"), this);
    btnPreview->setObjectName(QStringLiteral("btnPreview"));
    // Preview keeps the Enter key: the other buttons turn autoDefault off, so they do not become
    // the default when they get the focus.
    btnPreview->setDefault(true);
    buttons->addWidget(btnPreview);
    // For the low stock list this button is never created and btnMakeReceipts stays null, so code
    // using it has to check first.
    if (orderList) {
        btnMakeReceipts = new QPushButton(tr("Make &Receipts"), this);
        btnMakeReceipts->setObjectName(QStringLiteral("btnMakeReceipts"));
        btnMakeReceipts->setAutoDefault(false);
        btnMakeReceipts->setToolTip(
            tr("Make one unposted receipt per vendor for the items to order"));
        buttons->addWidget(btnMakeReceipts);
        connect(
            btnMakeReceipts, &QPushButton::clicked, this, &ReorderListForm::btnMakeReceiptsClick);
    }
    btnClose = new QPushButton(tr("&Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setAutoDefault(false);
    buttons->addWidget(btnClose);
    layout->addLayout(buttons);
    connect(btnPreview, &QPushButton::clicked, this, &ReorderListForm::btnPreviewClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

    fillLocations();
}

ReorderListForm::~ReorderListForm() = default;

void ReorderListForm::Execute(
    db::Database& database, bool quickReportA4, Kind kind, QWidget* parent, int warehouseID)
{
    ReorderListForm dialog(database, quickReportA4, kind, parent);
    // Must follow the construction, which fills the combo box that this searches.
    dialog.selectLocation(warehouseID);
    ui::execModal(dialog);
}

void ReorderListForm::fillLocations()
{
    pantrio::fillLocationChoices(cboLocation, m_database, tr("All Locations"));
}

void ReorderListForm::selectLocation(int warehouseID)
{
    // findData() gives -1 for an ID that is not in the list, for instance a location since
    // removed; the first entry is selected then.
    const int index = cboLocation->findData(warehouseID);
    cboLocation->setCurrentIndex(index >= 0 ? index : 0);
}

// Null before the first preview and again once the preview is destroyed, as the QPointer clears
// itself.
TfrmPreview* ReorderListForm::lastPreview() const { return m_lastPreview.data(); }

// Without a current entry the data is an invalid QVariant, which toInt() turns into 0, the value
// for all locations.
int ReorderListForm::selectedWarehouseID() const { return cboLocation->currentData().toInt(); }

TfrmPreview* ReorderListForm::PreviewList(
    db::Database& database, bool quickReportA4, Kind kind, int warehouseID)
{
    // Checked before a report is built or the database read. The null result leaves the dialog
    // open in btnPreviewClick().
    if (!ListReport::CheckPrinterDefined())
        return nullptr;
    std::unique_ptr<PeriodReport> report;
    if (kind == Kind::OrderList)
        report = std::make_unique<OrderListReport>(database, quickReportA4);
    else
        report = std::make_unique<LowStockReport>(database, quickReportA4);
    pantrio::ReportSelection selection;
    selection.warehouseID = warehouseID;
    report->setCondition(selection);
    QString locationName = tr("All Locations");
    // Only a real location has a name to look up; 0 keeps the caption "All Locations".
    if (warehouseID > 0) {
        db::Table locations(database, QStringLiteral("Warehse"));
        locations.open();
        locationName = locations
                           .lookup({ QStringLiteral("WarehouseID") }, { warehouseID },
                               QStringLiteral("WarehouseName"))
                           .toString();
    }
    report->setSelectionCaption(tr("Location: %1").arg(locationName));
    {
        // The block ends the busy cursor before the preview appears.
        ui::BusyCursor busy;
        report->open();
    }
    // The report moves into the preview, so it must not be used here afterwards.
    return TfrmPreview::Preview(std::move(report));
}

void ReorderListForm::btnPreviewClick()
{
    ui::guarded(this, [this] {
        m_lastPreview = PreviewList(m_database, m_a4, m_kind, selectedWarehouseID());
        if (m_lastPreview)
            accept();
    });
}

void ReorderListForm::btnMakeReceiptsClick()
{
    // The method is public and can be called on a low stock dialog, where the button is null. A
    // disabled button means a run is already under way.
    if (!btnMakeReceipts || !btnMakeReceipts->isEnabled())
        return;
    btnMakeReceipts->setEnabled(false);
    // Stands outside the guarded block so that the button comes back on every way out: no right,
    // Cancel, nothing made, or an exception.
    const auto enable = qScopeGuard([this] { btnMakeReceipts->setEnabled(true); });
    ui::guarded(this, [this] {
        // Making receipts is entering them: the receipt list's own right.
        if (!pantrio::SecurityCheck(QStringLiteral("InvReceipts"), tr("Inventory Receipts")))
            return;
        const QString where = selectedWarehouseID() > 0
            ? tr("at %1").arg(cboLocation->currentText())
            : tr("at every location");
        if (!ui::Prompter::current().confirmOkCancel(
                tr("Make one new unposted receipt per vendor %1 for the items to order?")
                    .arg(where),
                this))
            return;
        pantrio::OrderReceipts::Result result;
        {
            ui::BusyCursor busy;
            // Warnings met on the way are put to the user through this callback; only OK returns
            // true, any other answer false.
            result = pantrio::OrderReceipts::makeReceipts(m_database, selectedWarehouseID(),
                QDate::currentDate(), [this](const QString& warning) {
                    return ui::Prompter::current().ask(tr("Warning"), warning,
                               ui::Prompter::Icon::Warning, ui::Prompter::Buttons::OkCancel,
                               ui::Prompter::Answer::Cancel, this)
                        == ui::Prompter::Answer::Ok;
                });
        }
        // Shown also when no receipt was made, so the user learns the outcome; the dialog then
        // stays open.
        ui::Prompter::current().information(pantrio::OrderReceipts::summary(result), this);
        if (result.made.isEmpty())
            return;
        if (ListForm* list
            = pantrio::openListOn(pantrio::Components::InvReceipts, QStringLiteral("InvReceipts"),
                tr("Inventory Receipts"), QStringLiteral("ReceiptID"), QVariant())) {
            // The list may have been open already without the new rows, so it is refreshed before
            // the first new receipt is sought. front() is valid because an empty result has
            // returned above.
            list->table().refresh();
            list->locateKey(QStringLiteral("ReceiptID"), result.made.front().receiptID);
        }
        // Reached even when no list could be opened, since the receipts exist by then.
        accept();
    });
}
