/*
 * Shows what needs attention today: waiting documents, low items and stock value per location, a
 * chart of the value by period, and further lists registered through addSection. The constructor
 * only builds the widgets; refresh computes m_figures once, feeds it to the grid and the chart,
 * then asks each section's source for its rows. m_shown maps grid rows to entries of m_figures,
 * and clicks are resolved through both, so the two must come from the same refresh. A section
 * stays hidden until a refresh finds rows for it.
 */
#include "pantrio/transactions/TodayForm.h"

#include "pantrio/reports/charts/InventoryCharts.h"
#include "pantrio/shell/MainServices.h"
#include "pantrio/transactions/ReorderListForm.h"
#include "platform/os/Registry.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Format.h"
#include "platform/ui/Guard.h"

#include <QAction>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QValueAxis>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QString SettingsKey = QStringLiteral("\\Software\\Pantrio\\Today");
const QString ShowAtStartValue = QStringLiteral("Show at start");

// Amounts are kept and added as whole cents and become a double only for display: 12345 is shown
// as 123.45 in the money format.
QString moneyText(qint64 cents)
{
    return text::formatNumber(double(cents) / 100.0, ui::Formats::Money);
}

// Nothing waiting gives an empty cell rather than a zero, and the oldest date is not looked at in
// that case.
QString waitingText(const pantrio::TodayFigures::Waiting& w)
{
    if (w.count == 0)
        return QString();
    return TodayForm::tr("%1, since %2")
        .arg(w.count)
        .arg(ui::formatDate(w.oldest, ui::Formats::HistoryDate));
}

QTableWidget* readOnlyGrid(const QString& name, QWidget* parent)
{
    auto* grid = new QTableWidget(parent);
    grid->setObjectName(name);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

/** Gives `grid` the height of its rows (up to a dozen; more scroll), so that a short list
 *  shows every row, its total too, without leaving empty room below them. */
void fitToRows(QTableWidget* grid)
{
    // Five rows give the height of five and no vertical scroll bar; twenty give the height of the
    // first twelve, with scrolling for the rest.
    constexpr int MostRows = 12;
    grid->setVerticalScrollBarPolicy(
        grid->rowCount() > MostRows ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    int rows = 0;
    for (int r = 0; r < std::min(grid->rowCount(), MostRows); ++r)
        rows += grid->rowHeight(r);
    int height = grid->horizontalHeader()->height() + rows + 2 * grid->frameWidth();
    // A horizontal scroll bar would take its room from the last row, so its height is added when
    // the columns are wider than the view. The width is compared only for a visible grid, as
    // before that the viewport may not have its final size.
    if (grid->isVisible() && grid->horizontalHeader()->length() > grid->viewport()->width())
        height += grid->horizontalScrollBar()->sizeHint().height();
    grid->setFixedHeight(height);
}

} // namespace

TodayForm::TodayForm(db::Database& database, bool quickReportA4, QWidget* owner)
    : QWidget(owner, Qt::Window)
    , m_database(database)
    , m_a4(quickReportA4)
    , m_today(QDate::currentDate())
{
    setObjectName(QStringLiteral("frmToday"));
    setWindowTitle(tr("Today"));
    auto* layout = new QVBoxLayout(this);

    auto* waiting = new QLabel(tr("Waiting to be posted, and running low:"), this);
    layout->addWidget(waiting);
    grdLocations = readOnlyGrid(QStringLiteral("grdLocations"), this);
    grdLocations->setColumnCount(ColumnCount);
    grdLocations->setHorizontalHeaderLabels({ tr("Location"), tr("Receipts"), tr("Adjustments"),
        tr("Usage"), tr("Low Items"), tr("Stock Value") });
    grdLocations->setToolTip(tr("Click a count to open its list"));
    waiting->setBuddy(grdLocations);
    layout->addWidget(grdLocations);
    connect(grdLocations, &QTableWidget::cellClicked, this, &TodayForm::grdLocationsCellClicked);

    lblValue = new QLabel(this);
    lblValue->setObjectName(QStringLiteral("lblValue"));
    layout->addWidget(lblValue);
    chtValue = new QChartView(this);
    chtValue->setObjectName(QStringLiteral("chtValue"));
    chtValue->setRenderHint(QPainter::Antialiasing);
    chtValue->setMinimumHeight(220);
    layout->addWidget(chtValue, 3);

    // An empty layout that holds the place between chart and buttons; addSection puts its boxes
    // here, in the order of the calls.
    m_sections = new QVBoxLayout;
    layout->addLayout(m_sections);

    auto* bottom = new QHBoxLayout;
    chkShowAtStart = new QCheckBox(tr("Show at start"), this);
    chkShowAtStart->setObjectName(QStringLiteral("chkShowAtStart"));
    chkShowAtStart->setChecked(showAtStart());
    // clicked, unlike toggled, is emitted for the user's action and not for setChecked, so setting
    // the box from code never writes the setting.
    connect(chkShowAtStart, &QCheckBox::clicked, this, &TodayForm::chkShowAtStartClick);
    bottom->addWidget(chkShowAtStart);
    bottom->addStretch();
    btnRefresh = new QPushButton(tr("&Refresh"), this);
    btnRefresh->setObjectName(QStringLiteral("btnRefresh"));
    btnRefresh->setToolTip(tr("Read the figures again (F5)"));
    btnClose = new QPushButton(tr("&Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    bottom->addWidget(btnRefresh);
    bottom->addWidget(btnClose);
    layout->addLayout(bottom);
    connect(btnRefresh, &QPushButton::clicked, this, &TodayForm::refresh);
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);

    resize(720, 600);
}

TodayForm::~TodayForm() = default;

// Only the exact text "1" counts as on; any other text means off.
bool TodayForm::showAtStart()
{
    return os::Registry::readString(SettingsKey, ShowAtStartValue) == QLatin1String("1");
}

void TodayForm::setShowAtStart(bool show)
{
    os::Registry::writeString(SettingsKey, ShowAtStartValue, show ? QStringLiteral("1") : QStringLiteral("0"));
}

void TodayForm::chkShowAtStartClick(bool checked) { setShowAtStart(checked); }

// The name is the key for section() and for clicks, and also forms the object names ("grp" and
// "grd" plus the name), so it has to be unique. The activated function may be empty; clicks in
// that section then do nothing.
void TodayForm::addSection(
    const QString& name, const QString& title, SectionSource source, SectionActivated activated)
{
    Section s;
    s.name = name;
    s.box = new QGroupBox(title, this);
    s.box->setObjectName(QStringLiteral("grp") + name);
    auto* boxLayout = new QVBoxLayout(s.box);
    s.grid = readOnlyGrid(QStringLiteral("grd") + name, s.box);
    boxLayout->addWidget(s.grid);
    s.box->hide();
    s.source = std::move(source);
    s.activated = std::move(activated);
    m_sections->addWidget(s.box);
    // The handler captures the name and looks the section up at the click, because s is a local
    // that is copied into m_sectionList and is gone by then.
    if (s.activated)
        connect(s.grid, &QTableWidget::cellClicked, this, [this, name](int row, int) {
            for (const Section& each : std::as_const(m_sectionList))
                if (each.name == name)
                    ui::guarded(this, [&] { each.activated(row); });
        });
    m_sectionList << s;
}

QGroupBox* TodayForm::section(const QString& name) const
{
    for (const Section& s : m_sectionList)
        if (s.name == name)
            return s.box;
    return nullptr;
}

void TodayForm::refresh()
{
    ui::guarded(this, [this] {
        ui::BusyCursor busy;
        // If computing throws, the assignment does not happen and the window keeps its previous
        // figures.
        m_figures = pantrio::TodayFigures::compute(m_database, m_today);
        showFigures();
        showChart();
        // Sections come last, so a failing source cannot hold back the grid and the chart. It does
        // end the loop, leaving the sections after it as they were.
        for (Section& s : m_sectionList)
            refreshSection(s);
    });
}

void TodayForm::showFigures()
{
    // A location with nothing waiting, nothing low and nothing in stock has nothing to say.
    m_shown.clear();
    // Indexes are kept instead of copies: if the second of four locations has nothing to show,
    // m_shown is 0, 2, 3 and grid row 1 stands for location index 2. A negative stock value counts
    // as something to show.
    for (int i = 0; i < int(m_figures.locations.size()); ++i) {
        const auto& l = m_figures.locations[size_t(i)];
        if (l.receipts.count || l.adjustments.count || l.usage.count || l.lowItems
            || l.valueCents)
            m_shown << i;
    }
    // One row more than the locations, for the total.
    grdLocations->setRowCount(int(m_shown.size()) + 1);
    auto set = [this](int row, int column, const QString& text) {
        auto* item = new QTableWidgetItem(text);
        if (column != ColLocation)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grdLocations->setItem(row, column, item);
    };
    // Gathers the counts for the total row. The stock value is not added up here; the total comes
    // from m_figures.valueCents.
    pantrio::TodayFigures::Location all;
    for (int r = 0; r < int(m_shown.size()); ++r) {
        const auto& l = m_figures.locations[size_t(m_shown[r])];
        set(r, ColLocation, l.name);
        set(r, ColReceipts, waitingText(l.receipts));
        set(r, ColAdjustments, waitingText(l.adjustments));
        set(r, ColUsage, waitingText(l.usage));
        set(r, ColLowItems, l.lowItems ? QString::number(l.lowItems) : QString());
        set(r, ColValue, moneyText(l.valueCents));
        // Member pointers let one loop body add up the three kinds of waiting documents.
        for (auto kind : { &pantrio::TodayFigures::Location::receipts,
                 &pantrio::TodayFigures::Location::adjustments,
                 &pantrio::TodayFigures::Location::usage }) {
            (all.*kind).count += (l.*kind).count;
            // A date counts only where something is waiting, so an unset one cannot win the
            // comparison. Two since the 5th and three since the 1st give five since the 1st.
            if ((l.*kind).count && ((all.*kind).oldest.isNull() || (l.*kind).oldest < (all.*kind).oldest))
                (all.*kind).oldest = (l.*kind).oldest;
        }
        all.lowItems += l.lowItems;
    }
    // The total follows the last location, and is row 0 when no location is shown.
    const int last = int(m_shown.size());
    set(last, ColLocation, tr("All Locations"));
    set(last, ColReceipts, waitingText(all.receipts));
    set(last, ColAdjustments, waitingText(all.adjustments));
    set(last, ColUsage, waitingText(all.usage));
    set(last, ColLowItems, all.lowItems ? QString::number(all.lowItems) : QString());
    set(last, ColValue, moneyText(m_figures.valueCents));
    for (int c = 0; c < ColumnCount; ++c) {
        QFont bold = grdLocations->item(last, c)->font();
        bold.setBold(true);
        grdLocations->item(last, c)->setFont(bold);
    }
    // Must precede fitToRows, which compares the total column width with the view.
    grdLocations->resizeColumnsToContents();
    fitToRows(grdLocations);
    lblValue->setText(tr("Stock value today: %1").arg(moneyText(m_figures.valueCents)));
}

void TodayForm::showChart()
{
    auto* chart = new QChart;
    chart->setTitle(tr("Stock Value at Period End"));
    chart->legend()->hide();
    auto* line = new QLineSeries;
    line->setName(tr("Stock value"));
    line->setPointsVisible(true);
    auto* periods = new QCategoryAxis;
    periods->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    periods->setLabelsAngle(-45);
    periods->setTruncateLabels(false);
    // Starting both at 0 keeps the zero line on the axis, even if all values are far above it.
    double low = 0, high = 0;
    const auto& values = m_figures.valueByPeriod;
    for (int i = 0; i < int(values.size()); ++i) {
        const double v = double(values[size_t(i)].valueCents) / 100.0;
        line->append(i, v);
        periods->append(pantrio::Charts::periodLabel(values[size_t(i)].period), i);
        low = std::min(low, v);
        high = std::max(high, v);
    }
    // Points sit at 0, 1, 2 and so on, so 13 values span 0 to 12. With one value or none the span
    // would be empty, hence the minimum of 1.
    periods->setRange(0, std::max<double>(1, double(values.size()) - 1));
    chart->addSeries(line);
    auto* value = new QValueAxis;
    value->setLabelFormat(QStringLiteral("%.0f"));
    // Leaves a tenth of room above the highest point: 0 to 200 becomes 0 to 220. If all values are
    // zero the range is 0 to 1, not an empty one.
    value->setRange(low, high > low ? high * 1.1 : low + 1);
    // Qt needs the series and the axes in the chart before they can be attached to each other.
    chart->addAxis(periods, Qt::AlignBottom);
    chart->addAxis(value, Qt::AlignLeft);
    line->attachAxis(periods);
    line->attachAxis(value);
    // The view takes ownership of the new chart but gives up the old one without deleting it, so
    // the old one is fetched first and deleted once it has been replaced.
    QChart* old = chtValue->chart();
    chtValue->setChart(chart);
    delete old;
}

void TodayForm::refreshSection(Section& s)
{
    SectionRows rows;
    try {
        rows = s.source(m_database, m_today);
    } catch (...) {
        // Hides the box so that rows from an earlier refresh do not pass for current ones, then
        // lets the error go on to the guard in refresh.
        s.box->hide();
        throw;
    }
    s.grid->clear();
    s.grid->setColumnCount(int(rows.headings.size()));
    s.grid->setHorizontalHeaderLabels(rows.headings);
    s.grid->setRowCount(int(rows.rows.size()));
    // Cells beyond the headings are dropped: with three headings, a row of four texts shows three.
    // A shorter row leaves its remaining cells empty.
    for (int r = 0; r < int(rows.rows.size()); ++r)
        for (int c = 0; c < int(rows.rows[r].size()) && c < int(rows.headings.size()); ++c)
            s.grid->setItem(r, c, new QTableWidgetItem(rows.rows[r][c]));
    s.grid->resizeColumnsToContents();
    fitToRows(s.grid);
    s.box->setVisible(!rows.rows.isEmpty());
}

// The total row lies just past the end of m_shown and so gives 0, as does any row outside the
// grid.
int TodayForm::warehouseOfRow(int row) const
{
    if (row >= 0 && row < int(m_shown.size()))
        return m_figures.locations[size_t(m_shown[row])].warehouseID;
    return 0;
}

void TodayForm::grdLocationsCellClicked(int row, int column)
{
    ui::guarded(this, [this, row, column] {
        // The three document columns trigger the main window's own actions, which are told nothing
        // of the row. Low items are opened directly, since that list takes the location of the
        // clicked row. Other columns do nothing.
        const char* action = nullptr;
        switch (column) {
        case ColReceipts:
            action = "ActionReceiveInventory";
            break;
        case ColAdjustments:
            action = "ActionEnterAdjustments";
            break;
        case ColUsage:
            action = "ActionEditUsage";
            break;
        case ColLowItems:
            if (pantrio::SecurityCheck(QStringLiteral("LowStock"), tr("Low Stock")))
                ReorderListForm::PreviewList(
                    m_database, m_a4, ReorderListForm::Kind::LowStock, warehouseOfRow(row));
            return;
        default:
            return;
        }
        // An action that cannot be found is passed over silently.
        if (QAction* a = pantrio::MainAction(QLatin1String(action)))
            a->trigger();
    });
}

// Qt passes a key up to this window when the focused child leaves it unhandled. F5 and Escape end
// here; everything else goes to the base class.
void TodayForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F5) {
        refresh();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
