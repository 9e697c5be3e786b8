#include "pantrio/inquiry/InquiryFormInv.h"

#include "pantrio/inquiry/InquiryFilterFormInv.h"
#include "pantrio/masters/MasterScreensInv.h"
#include "pantrio/reports/ListReportInv.h"
#include "platform/db/Dataset.h"
#include "platform/print/PrinterService.h"
#include "platform/ui/Application.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/FontFactor.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Modal.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {
constexpr int ShownRows = 12;
}

TfrmInquiryInv::TfrmInquiryInv(db::Database& db, TdmLookUpsInv& lookups,
    const QString& componentName, const QString& filterDialogName, QWidget* owner)
    : QMainWindow(owner ? owner : ui::Application::instance(), Qt::Window)
    , m_db(db)
    , m_lookups(lookups)
    , m_filterDialogName(filterDialogName)
{
    Q_ASSERT(parentWidget());
    setObjectName(componentName);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_buttonBar = new QWidget(central);
    m_buttonBar->setObjectName(QStringLiteral("pnlButtons"));
    auto* bar = new QHBoxLayout(m_buttonBar);
    bar->setContentsMargins(4, 4, 4, 4);
    bar->addStretch(1);
    m_buttonBar->installEventFilter(this);
    layout->addWidget(m_buttonBar);
    m_grid = new ui::DataGrid(central);
    m_grid->setObjectName(QStringLiteral("grdList"));
    layout->addWidget(m_grid, 1);
    setCentralWidget(central);

    m_mnuFile = menuBar()->addMenu(tr("&File"));
    m_mnuView = menuBar()->addMenu(tr("&View"));
    m_mnuHelp = menuBar()->addMenu(tr("&Help"));
    m_actPrint = addCommand(tr("&Print..."), &TfrmInquiryInv::mnuPrintClick);
    m_mnuFile->addAction(m_actPrint);
    m_mnuFile->addSeparator();
    m_actExit = addCommand(tr("E&xit"), &TfrmInquiryInv::mnuExitClick);
    m_mnuFile->addAction(m_actExit);
    m_actFilter = addCommand(tr("&Filter..."), &TfrmInquiryInv::btnFilterClick);
    m_actFilter->setCheckable(true);
    // The mark follows the filter state, not the click.
    connect(
        m_actFilter, &QAction::triggered, this, [this] { m_actFilter->setChecked(m_filterMark); });
    m_mnuView->addAction(m_actFilter);
    m_mnuView->addSeparator();
    m_actRefresh = addCommand(tr("&Refresh"), &TfrmInquiryInv::mnuRefreshClick);
    m_actRefresh->setShortcut(QKeySequence(Qt::Key_F5));
    m_mnuView->addAction(m_actRefresh);
    m_actHelp = addCommand(tr("&Help"), &TfrmInquiryInv::mnuHelpClick);
    m_mnuHelp->addAction(m_actHelp);

    m_btnFilter = addButton(tr("Fil&ter"));
    connect(m_btnFilter, &QPushButton::clicked, this, &TfrmInquiryInv::btnFilterClick);

    m_popup = new QMenu(this);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, this,
        [this](const QPoint& pos) { m_popup->popup(m_grid->viewport()->mapToGlobal(pos)); });

    resize(400, 300);
}

TfrmInquiryInv::~TfrmInquiryInv() = default;

QAction* TfrmInquiryInv::addCommand(const QString& text, void (TfrmInquiryInv::*slot)())
{
    auto* action = new QAction(text, this);
    connect(action, &QAction::triggered, this, slot);
    return action;
}

QPushButton* TfrmInquiryInv::addButton(const QString& text)
{
    auto* button = new QPushButton(text, m_buttonBar);
    button->setAutoDefault(false);
    auto* bar = static_cast<QHBoxLayout*>(m_buttonBar->layout());
    bar->insertWidget(bar->count() - 1, button);
    return button;
}

void TfrmInquiryInv::setDataset(db::Dataset& dataset)
{
    m_dataset = &dataset;
    m_grid->setDataset(dataset);
    pantrio::setBrowseGridLook(m_grid);
}

void TfrmInquiryInv::setBaseCaption(const QString& caption)
{
    m_baseCaption = caption;
    updateCaption();
}

void TfrmInquiryInv::setHelpCaption(const QString& caption) { m_actHelp->setText(caption); }

void TfrmInquiryInv::finishCreate()
{
    // Columns were scaled as they were added; the window is made to fit them.
    const int columns = m_grid->datasetModel()->columnCount();
    const int width = m_grid->totalColumnWidth() + columns + ui::scaledRound(16) + 4;
    resize(width, height());
}

void TfrmInquiryInv::updateCaption()
{
    setWindowTitle(m_filterMark ? m_baseCaption + tr(" (Filtered)") : m_baseCaption);
    emit filterStateChanged();
}

void TfrmInquiryInv::setFilterMark(bool mark)
{
    m_filterMark = mark;
    m_actFilter->setChecked(mark);
    updateCaption();
}

void TfrmInquiryInv::restoreSavedSize()
{
    if (!m_savedSize.isEmpty())
        resize(m_savedSize);
}

bool TfrmInquiryInv::quickReportA4() const
{
    return m_quickReportA4 < 0 ? print::PrinterService::isA4() : m_quickReportA4 == 1;
}

TfrmInquiryFilterInv* TfrmInquiryInv::filterDialog(bool create)
{
    auto* app = ui::Application::instance();
    if (!app)
        return nullptr;
    auto* dialog = app->findForm<TfrmInquiryFilterInv>(m_filterDialogName);
    if (!dialog && create) {
        dialog = createFilterDialog();
        app->adopt(dialog);
        dialog->setObjectName(m_filterDialogName);
    }
    if (dialog)
        dialog->setTarget(this);
    return dialog;
}

// ---------------------------------------------------------------- showing

void TfrmInquiryInv::runShowStep()
{
    ui::guarded(this, [this] {
        if (m_savedSize.isEmpty()) {
            if (layout())
                layout()->activate();
            const int gridClient = m_grid->height() - 2 * m_grid->frameWidth()
                - m_grid->horizontalHeader()->sizeHint().height();
            resize(width(), height() - gridClient + m_grid->rowsHeight(ShownRows));
            m_savedSize = size();
        }
        ui::BusyCursor busy;
        reRead();
        m_dataset->first();
        updateCaption();
    });
}

void TfrmInquiryInv::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!event->spontaneous())
        runShowStep();
}

void TfrmInquiryInv::openUnfiltered()
{
    ui::guarded(this, [this] {
        if (auto* dialog = filterDialog(false))
            dialog->btnResetClick();
        setFilterMark(false);
        setFiltered(false);
        if (isVisible())
            runShowStep();
        ui::Application::showForm(this);
    });
}

void TfrmInquiryInv::showNarrowed(const std::function<void(TfrmInquiryFilterInv&)>& choose)
{
    ui::guarded(this, [&] {
        TfrmInquiryFilterInv* dialog = filterDialog();
        dialog->btnResetClick();
        choose(*dialog);
        const pantrio::FilterResult result = dialog->filter();
        setFilterExpression(result.expression);
        setFilterMark(result.filterOn);
        setFiltered(result.filterOn);
        if (isVisible())
            runShowStep();
        ui::Application::showForm(this);
    });
}

bool TfrmInquiryInv::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_buttonBar && event->type() == QEvent::MouseButtonDblClick)
        restoreSavedSize();
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------- commands

void TfrmInquiryInv::mnuRefreshClick()
{
    ui::guarded(this, [this] {
        ui::BusyCursor busy;
        reRead();
    });
}

void TfrmInquiryInv::mnuPrintClick()
{
    ui::guarded(this, [this] {
        if (!TInvListReport::CheckPrinterDefined())
            return;
        printList();
    });
}

void TfrmInquiryInv::mnuHelpClick()
{
    if (auto* app = ui::Application::instance())
        app->showHelp(m_helpTopic);
}

void TfrmInquiryInv::btnFilterClick()
{
    ui::guarded(this, [this] {
        if (auto* dialog = filterDialog())
            ui::execModal(*dialog);
    });
}
