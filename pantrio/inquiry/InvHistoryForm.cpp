/*
 * Shows the movements of IHist through a read-only cursor owned by the screen. The constructor
 * prepares cursor, grid and menus but leaves the cursor closed; reRead() opens it the first time
 * and refreshes it later. The filter overrides pass the expression and its on/off switch straight
 * to the cursor, and printing hands both to a report that has a cursor of its own. From the
 * selected row, mnuSourceClick() works out which list screen can open the document behind it.
 */
#include "pantrio/inquiry/InvHistoryForm.h"

#include "pantrio/data/LookUpsDataInv.h"
#include "pantrio/data/Tables.h"
#include "pantrio/inquiry/InvHistoryFilterForm.h"
#include "pantrio/inquiry/InvHistoryReport.h"
#include "pantrio/shell/Components.h"
#include "pantrio/transactions/DocumentOpener.h"
#include "platform/db/Table.h"
#include "platform/ui/Application.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Format.h"
#include "platform/ui/Guard.h"

#include <QAction>
#include <QMenu>

TfrmInvHistory::TfrmInvHistory(db::Database& db, TdmLookUpsInv& lookups, QWidget* owner)
    : InquiryForm(
        db, lookups, pantrio::Components::InvHistory, pantrio::Components::InvHistoryFilter, owner)
{
    // The Location column below takes its names from this shared lookup table, which another
    // screen may already have opened.
    TdmLookUpsInv::openIfClosed(*lookups.tblWarehse);
    m_table.reset(new db::Table(db, QStringLiteral("IHist")));
    m_table->setObjectName(QStringLiteral("tblIHist"));
    m_table->setReadOnly(true);
    m_table->setIndexName(QStringLiteral("PERIODDATEDESC"));
    // These fields exist only in the cursor, so they are declared before it is opened. Eight
    // characters are enough for the longest usual period text, such as "12/2024".
    m_table->addCalculatedField(QStringLiteral("PeriodText"), db::FieldType::String, 8);
    m_table->addCalculatedField(QStringLiteral("TransTypeText"), db::FieldType::String, 12);
    m_table->onCalcFields.add([this](db::Dataset& ds) { tblIHistCalcFields(ds); });
    setDataset(*m_table);

    setBaseCaption(tr("Inventory History"), true);
    setHelpTopic(pantrio::Help::History);
    setHelpCaption(tr("Inventory History &Help"));

    ui::DatasetModel::Column period;
    period.field = QStringLiteral("PeriodText");
    period.title = tr("Period");
    period.width = 64;
    period.alignment = Qt::AlignRight | Qt::AlignVCenter;
    grid()->addColumn(period);
    grid()->addColumn(QStringLiteral("TransDate"), tr("Date"), 82, ui::Formats::HistoryDate);
    // Number and description are both looked up by ItemID, so the grid shows the item's present
    // names, not names stored with the movement.
    grid()->addLookupColumn(QStringLiteral("ItemID"), tr("Item no."), *lookups.tblItem,
        QStringLiteral("ItemID"), QStringLiteral("ItemNo"), 70);
    grid()->addLookupColumn(QStringLiteral("ItemID"), tr("Description"), *lookups.tblItem,
        QStringLiteral("ItemID"), QStringLiteral("ItemDescription"), 170);
    grid()->addColumn(QStringLiteral("TransTypeText"), tr("Type"), 76);
    grid()->addColumn(QStringLiteral("Quantity"), tr("Quantity"), 66);
    grid()->addColumn(QStringLiteral("UnitCost"), tr("Unit Cost"), 76, ui::Formats::UnitCost);
    grid()->addLookupColumn(QStringLiteral("WarehouseID"), tr("Location"), *lookups.tblWarehse,
        QStringLiteral("WarehouseID"), QStringLiteral("WarehouseName"), 110);
    grid()->addColumn(QStringLiteral("TransDescription"), tr("Transaction Description"), 200);

    // Menu, popup menu and row activation all lead to the same slot, so its checks on the selected
    // row cover the three.
    m_actSource = new QAction(tr("&Source"), this);
    connect(m_actSource, &QAction::triggered, this, &TfrmInvHistory::mnuSourceClick);
    mnuView()->insertAction(actRefresh(), m_actSource);
    popupMenu()->addAction(tr("Source"), this, &TfrmInvHistory::mnuSourceClick);
    connect(grid(), &ui::DataGrid::rowActivated, this, &TfrmInvHistory::mnuSourceClick);

    // The rows are read when the screen is shown: a history of a million rows is counted
    // once per showing, not also here.
    finishCreate();
}

// Defined here because the header only forward-declares db::Table, while destroying the cursor
// needs the complete type.
TfrmInvHistory::~TfrmInvHistory() = default;

// Works out the two display texts of a row. Period 3 of 2024 becomes "3/2024"; the missing zero
// does not disturb the order, which comes from the index and not from this text.
void TfrmInvHistory::tblIHistCalcFields(db::Dataset& ds)
{
    ds.field(QStringLiteral("PeriodText"))
        .setAsString(QStringLiteral("%1/%2")
                         .arg(ds.asInteger(QStringLiteral("GLPeriod")))
                         .arg(ds.asInteger(QStringLiteral("GLYear"))));
    ds.field(QStringLiteral("TransTypeText"))
        .setAsString(pantrio::TransType::displayText(ds.asInteger(QStringLiteral("TransType"))));
}

// A null from filterDialog() passes through the cast as null.
TfrmInvHistoryFilter* TfrmInvHistory::historyFilter(bool create)
{
    return qobject_cast<TfrmInvHistoryFilter*>(filterDialog(create));
}

// The dialog gets no owner widget here, so its lifetime is for the caller to settle.
InquiryFilterForm* TfrmInvHistory::createFilterDialog()
{
    return new TfrmInvHistoryFilter(database(), lookups());
}

// Expression and switch are kept apart: setFiltered(false) turns filtering off without erasing the
// text.
void TfrmInvHistory::setFilterExpression(const QString& expression)
{
    m_table->setFilter(expression);
}

QString TfrmInvHistory::filterExpression() const { return m_table->filter(); }

void TfrmInvHistory::setFiltered(bool filtered) { m_table->setFiltered(filtered); }

bool TfrmInvHistory::isFiltered() const { return m_table->filtered(); }

void TfrmInvHistory::reRead()
{
    if (!m_table->isActive())
        m_table->open();
    else
        m_table->refresh();
}

// The flag goes along with the expression, so a filter that is switched off on the screen is not
// applied on paper. The report reads through its own cursor, which leaves the selected row where
// it is.
void TfrmInvHistory::printRows()
{
    TrptInvHistory::PreviewList(
        database(), quickReportA4(), m_table->filter(), m_table->filtered());
}

// The row's type picks both the list screen and the field holding the document's key. A receipt
// movement with ReceiptID 57, for example, ends in openDocument(57) on the InvReceipts form.
void TfrmInvHistory::mnuSourceClick()
{
    ui::guarded(this, [this] {
        if (!m_table->isActive() || m_table->isEmpty())
            return;
        QString list;
        QString keyField;
        switch (m_table->asInteger(QStringLiteral("TransType"))) {
        case pantrio::TransType::Adjust:
            list = pantrio::Components::InvAdjustments;
            keyField = QStringLiteral("AdjustmentID");
            break;
        case pantrio::TransType::POReceipt:
            list = pantrio::Components::InvReceipts;
            keyField = QStringLiteral("ReceiptID");
            break;
        default:
            return; // usage and the other movements have no document to open here
        }
        // Tested before the key is read as an integer, so a missing key is not mistaken for a
        // number.
        if (m_table->isNull(keyField))
            return;
        const int key = m_table->asInteger(keyField);
        auto* app = ui::Application::instance();
        // The form is reached through the DocumentOpener interface, so this screen need not know
        // the list's class. Without an application object, the form or the interface, the command
        // quietly does nothing.
        auto* opener = app ? dynamic_cast<pantrio::DocumentOpener*>(app->form(list)) : nullptr;
        if (!opener)
            return;
        ui::BusyCursor busy;
        opener->openDocument(key);
    });
}

// The lambda captures the parameters by reference, so showNarrowed() has to run it before
// returning and must not keep it.
void TfrmInvHistory::showForItemAt(int itemID, const QString& itemNo, int warehouseID)
{
    showNarrowed([&](InquiryFilterForm& dialog) {
        dialog.setItem(itemID, itemNo);
        dialog.setWarehouseID(warehouseID);
    });
}
