/*
 * Lists the on-hand quantity per item and location from one query that joins IBalance with the
 * item and location names. The sort order lives in the query's last SQL line: sortBy() replaces
 * that line and printing passes on the query's current SQL, so totalsSql() must keep ORDER BY at
 * the end. Rereading closes and reopens the query, and reRead() then finds the former row again by
 * its keys through findRow(). The selected row's keys also feed the history screen and the chart.
 */
#include "pantrio/inquiry/InvTotalsForm.h"

#include "pantrio/browse/FindForm.h"
#include "pantrio/data/LookUpsDataInv.h"
#include "pantrio/inquiry/InvHistoryForm.h"
#include "pantrio/inquiry/InvTotalsFilterForm.h"
#include "pantrio/inquiry/InvTotalsReport.h"
#include "pantrio/masters/ItemsFindForm.h"
#include "pantrio/reports/charts/InventoryCharts.h"
#include "pantrio/shell/Components.h"
#include "pantrio/shell/MainServices.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Modal.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

TfrmInvTotals::TfrmInvTotals(db::Database& db, TdmLookUpsInv& lookups, QWidget* owner)
    : InquiryForm(
        db, lookups, pantrio::Components::InvTotals, pantrio::Components::InvTotalsFilter, owner)
{
    // The connection comes before totalsSql(), which asks the database for its SQL dialect.
    db.connect();
    m_query.reset(new db::Query(db));
    m_query->setObjectName(QStringLiteral("qryTotals"));
    m_query->setSql(totalsSql(db, m_order));
    setDataset(*m_query);

    setBaseCaption(tr("Inventory Totals"), true);
    setHelpTopic(pantrio::Help::Totals);
    setHelpCaption(tr("Inventory Totals &Help"));
    grid()->addColumn(QStringLiteral("ItemNo"), tr("Item no."), 90);
    grid()->addColumn(QStringLiteral("ItemDescription"), tr("Description"), 240);
    grid()->addColumn(QStringLiteral("WarehouseName"), tr("Location"), 160);
    grid()->addColumn(QStringLiteral("QtyOnHand"), tr("Quantity On Hand"), 110);

    // Records: "&Find..."; View: "&Sort by" and "&History" between Filter and Refresh.
    m_mnuRecords = new QMenu(tr("&Records"), this);
    menuBar()->insertMenu(mnuView()->menuAction(), m_mnuRecords);
    m_actFind = new QAction(tr("&Find..."), this);
    m_actFind->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    connect(m_actFind, &QAction::triggered, this, &TfrmInvTotals::btnFindClick);
    m_mnuRecords->addAction(m_actFind);
    QMenu* sort = new QMenu(tr("&Sort by"), this);
    // An action group is exclusive by default, so ticking one order clears the other; sortBy()
    // counts on this when it sets a single tick.
    auto* group = new QActionGroup(this);
    m_actSortItemNo = sort->addAction(tr("&Item no."));
    m_actSortDescription = sort->addAction(tr("&Description"));
    for (QAction* a : { m_actSortItemNo, m_actSortDescription }) {
        a->setCheckable(true);
        group->addAction(a);
    }
    // This tick has to agree with the starting value of m_order, from which the SQL above was
    // built. setChecked() emits no triggered(), so no sort runs here.
    m_actSortItemNo->setChecked(true);
    connect(m_actSortItemNo, &QAction::triggered, this, [this] { sortBy(Order::ItemNo); });
    connect(
        m_actSortDescription, &QAction::triggered, this, [this] { sortBy(Order::Description); });
    // New entries go directly in front of Refresh, so the order of these calls is the order in the
    // menu: Sort by, History, Chart.
    mnuView()->insertMenu(actRefresh(), sort);
    m_actHistory = new QAction(tr("&History"), this);
    connect(m_actHistory, &QAction::triggered, this, &TfrmInvTotals::mnuHistoryClick);
    mnuView()->insertAction(actRefresh(), m_actHistory);
    popupMenu()->addAction(tr("History"), this, &TfrmInvTotals::mnuHistoryClick);
    m_actChart = new QAction(tr("&Chart..."), this);
    connect(m_actChart, &QAction::triggered, this, &TfrmInvTotals::mnuChartClick);
    mnuView()->insertAction(actRefresh(), m_actChart);
    popupMenu()->addAction(tr("Chart..."), this, &TfrmInvTotals::mnuChartClick);
    connect(grid(), &ui::DataGrid::rowActivated, this, &TfrmInvTotals::mnuHistoryClick);

    m_btnFind = addButton(tr("F&ind"));
    connect(m_btnFind, &QPushButton::clicked, this, &TfrmInvTotals::btnFindClick);

    // The balances are read when the screen is shown.
    finishCreate();
}

TfrmInvTotals::~TfrmInvTotals() = default;

// Builds the statement from its arguments alone, one clause per list entry. Order::Description
// sorts by description, then location name, then the two keys; Order::ItemNo differs in the first
// term only. sortBy() relies on the last entry being the whole ORDER BY clause.
QStringList TfrmInvTotals::totalsSql(db::Database& db, Order order)
{
    const db::Dialect& d = db.dialect();
    const auto n = [&d](const char* name) { return d.quoteIdentifier(QLatin1String(name)); };
    // Item and location are joined outside the balance: a balance whose item or location no
    // longer exists is listed all the same, with empty names. Key order settles equal names.
    const QString first = order == Order::ItemNo ? QStringLiteral("I.") + n("ItemNo")
                                                 : QStringLiteral("I.") + n("ItemDescription");
    // In the join lines %2 occurs twice and arg() fills both places, so the same key name stands
    // on either side, as in I.ItemID = B.ItemID.
    return {
        QStringLiteral("SELECT B.%1, B.%2, B.%3, I.%4, I.%5, W.%6")
            .arg(n("ItemID"), n("WarehouseID"), n("QtyOnHand"), n("ItemNo"), n("ItemDescription"),
                n("WarehouseName")),
        QStringLiteral("FROM %1 B").arg(n("IBalance")),
        QStringLiteral("LEFT OUTER JOIN %1 I ON I.%2 = B.%2").arg(n("Item"), n("ItemID")),
        QStringLiteral("LEFT OUTER JOIN %1 W ON W.%2 = B.%2").arg(n("Warehse"), n("WarehouseID")),
        QStringLiteral("ORDER BY %1, %2, B.%3, B.%4")
            .arg(d.orderTerm(first, false),
                d.orderTerm(QStringLiteral("W.") + n("WarehouseName"), false), n("ItemID"),
                n("WarehouseID")),
    };
}

InquiryFilterForm* TfrmInvTotals::createFilterDialog()
{
    return new TfrmInvTotalsFilter(lookups());
}

// The filter is held apart from the SQL text, so replacing the sort line in sortBy() does not
// touch it.
void TfrmInvTotals::setFilterExpression(const QString& expression)
{
    m_query->setFilter(expression);
}

QString TfrmInvTotals::filterExpression() const { return m_query->filter(); }

void TfrmInvTotals::setFiltered(bool filtered) { m_query->setFiltered(filtered); }

bool TfrmInvTotals::isFiltered() const { return m_query->filtered(); }

// Searches from the top for the first row whose `fields` equal `values`, compared as whole
// numbers, and returns its index or -1. With ItemID and WarehouseID against 12 and 3, both must
// match. `values` needs an entry for each field. The time taken grows with the number of rows.
int TfrmInvTotals::findRow(const QStringList& fields, const QVariantList& values)
{
    QList<int> columns;
    // Field positions are looked up once, ahead of the loop, instead of by name for every row.
    for (const QString& f : fields)
        columns << m_query->field(f).index();
    const int count = m_query->recordCount();
    for (int n = 0; n < count; ++n) {
        const QVariantList row = m_query->row(n);
        bool same = true;
        // A null is ruled out first, because toLongLong() would turn it into 0 and let it match a
        // key of 0.
        for (int i = 0; i < columns.size() && same; ++i)
            same = !row.value(columns.at(i)).isNull()
                && row.value(columns.at(i)).toLongLong() == values.at(i).toLongLong();
        if (same)
            return n;
    }
    return -1;
}

// Reopens the query and returns to the balance that was selected. Both keys are needed, since an
// item can have a row for each of several locations. If that balance is gone, the cursor stays
// where open() left it.
void TfrmInvTotals::reRead()
{
    const bool had = m_query->isActive() && !m_query->isEmpty();
    // The key values are copied out now because the row is no longer there to read once the query
    // is closed.
    const QVariantList current = had
        ? QVariantList { m_query->field(QStringLiteral("ItemID")).value(),
              m_query->field(QStringLiteral("WarehouseID")).value() }
        : QVariantList();
    if (m_query->isActive())
        m_query->close();
    m_query->open();
    if (had) {
        const int row
            = findRow({ QStringLiteral("ItemID"), QStringLiteral("WarehouseID") }, current);
        if (row >= 0)
            m_query->moveTo(row);
    }
}

// Opens the query if needed, then goes to the first row with this key. For an item held in three
// locations, that is whichever comes first in the present sort order. When nothing matches, it
// returns false without moving.
bool TfrmInvTotals::locateKey(const QString& field, const QVariant& key)
{
    if (!m_query->isActive())
        m_query->open();
    const int row = findRow({ field }, { key });
    return row >= 0 && m_query->moveTo(row);
}

void TfrmInvTotals::sortBy(Order order)
{
    ui::guarded(this, [this, order] {
        ui::BusyCursor busy;
        m_order = order;
        (order == Order::ItemNo ? m_actSortItemNo : m_actSortDescription)->setChecked(true);
        // The query's last line is its order.
        const QStringList sql = totalsSql(database(), order);
        // The query is closed before its SQL changes, then opened again so the database sorts the
        // rows. Select list, joins and filter stay as they were.
        if (m_query->isActive())
            m_query->close();
        m_query->sql().last() = sql.last();
        m_query->open();
        // Goes to the top of the new order; unlike reRead(), sorting does not return to the former
        // row.
        m_query->first();
    });
}

// Passes the query's current SQL, so the paper follows the order last chosen on the screen, along
// with the filter and its switch.
void TfrmInvTotals::printRows()
{
    TrptInvTotals::PreviewList(
        database(), quickReportA4(), m_query->sql(), m_query->filter(), m_query->filtered());
}

void TfrmInvTotals::btnFindClick()
{
    ui::guarded(this, [this] {
        auto* app = ui::Application::instance();
        if (!app)
            return;
        // An item search dialog the application already holds is used again; otherwise a new one
        // is made and handed to the application by adopt().
        auto* dialog = app->form<FindForm>(pantrio::Components::ItemsFind);
        if (!dialog) {
            dialog = new TfrmItemsFind(lookups());
            app->adopt(dialog);
        }
        // Set before every showing, because a dialog used again may still carry the name from an
        // earlier opening.
        dialog->setCallerName(objectName());
        ui::execModal(*dialog);
    });
}

void TfrmInvTotals::mnuHistoryClick()
{
    ui::guarded(this, [this] {
        if (!m_query->isActive() || m_query->isEmpty())
            return;
        // Permission is checked before the history form is asked for, so a refusal ends the
        // command without touching that screen.
        if (!pantrio::SecurityCheck(QStringLiteral("InvHistory"), tr("Inventory History")))
            return;
        auto* app = ui::Application::instance();
        auto* history = app ? app->form<TfrmInvHistory>(pantrio::Components::InvHistory) : nullptr;
        if (!history)
            return;
        // Item and location both come from the selected row, so the history is narrowed to the
        // movements behind this one balance.
        history->showForItemAt(m_query->asInteger(QStringLiteral("ItemID")),
            m_query->asString(QStringLiteral("ItemNo")),
            m_query->asInteger(QStringLiteral("WarehouseID")));
    });
}

// The chart needs the keys of a selected row, so a closed or empty list ends the command here.
void TfrmInvTotals::mnuChartClick()
{
    ui::guarded(this, [this] {
        if (!m_query->isActive() || m_query->isEmpty())
            return;
        pantrio::ShowOnHandChart(database(), m_query->asInteger(QStringLiteral("ItemID")),
            m_query->asInteger(QStringLiteral("WarehouseID")));
    });
}

// Sets the item but no location, unlike showForItemAt() on the history screen. The captured
// references are valid during this call only, so showNarrowed() must use the lambda at once.
void TfrmInvTotals::showForItem(int itemID, const QString& itemNo)
{
    showNarrowed([&](InquiryFilterForm& dialog) { dialog.setItem(itemID, itemNo); });
}
