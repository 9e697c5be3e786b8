/*
 * Builds a list window, a button bar above a data grid with menus and a context menu, and fills it
 * when it is shown. The constructor makes the controls, the setters then supply dataset, caption
 * and help topic, and finishCreate sets the width from the grid's columns. Each show from the
 * program runs the show step, which needs the dataset to be set. The filter mark is shared state
 * behind both the checked Filter command and the caption's suffix.
 */
#include "pantrio/browse/BrowseForm.h"

#include "pantrio/browse/ListReport.h"
#include "pantrio/browse/ScreenParts.h"
#include "platform/db/Dataset.h"
#include "platform/print/PrinterService.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/FontFactor.h"
#include "platform/ui/Guard.h"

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

// Without an owner the application's main widget becomes the parent, so one of the two must exist.
// Qt::Window keeps the form a separate window although it has a parent, which also deletes it.
BrowseForm::BrowseForm(const QString& componentName, QWidget* owner)
    : QMainWindow(owner ? owner : ui::Application::instance(), Qt::Window)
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
    // The stretch must stay the bar's last item: it holds the buttons to the left, and addButton
    // inserts just before it.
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

    m_actPrint = addCommand(tr("&Print..."), &BrowseForm::mnuPrintClick);
    m_mnuFile->addAction(m_actPrint);
    m_fileSeparator = m_mnuFile->addSeparator();
    m_actExit = addCommand(tr("E&xit"), &BrowseForm::mnuExitClick);
    m_mnuFile->addAction(m_actExit);

    m_actFilter = addCommand(tr("&Filter..."), &BrowseForm::btnFilterClick);
    // Qt flips a checkable action before it emits triggered, so the handler below puts the check
    // back to m_filterMark.
    m_actFilter->setCheckable(true);
    // The mark follows the filter state, not the click.
    connect(
        m_actFilter, &QAction::triggered, this, [this] { m_actFilter->setChecked(m_filterMark); });
    m_mnuView->addAction(m_actFilter);
    m_viewSeparator = m_mnuView->addSeparator();
    m_actRefresh = addCommand(tr("&Refresh"), &BrowseForm::mnuRefreshClick);
    m_actRefresh->setShortcut(QKeySequence(Qt::Key_F5));
    m_mnuView->addAction(m_actRefresh);

    m_actHelp = addCommand(tr("&Help"), &BrowseForm::mnuHelpClick);
    m_mnuHelp->addAction(m_actHelp);

    m_popup = new QMenu(this);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports this position in viewport coordinates, so it is mapped from the
    // viewport, not from the grid.
    connect(m_grid, &QWidget::customContextMenuRequested, this,
        [this](const QPoint& pos) { m_popup->popup(m_grid->viewport()->mapToGlobal(pos)); });

    resize(400, 300);
}

BrowseForm::~BrowseForm() = default;

QAction* BrowseForm::newCommand(const QString& text) { return new QAction(text, this); }

QPushButton* BrowseForm::addButton(const QString& text)
{
    auto* button = new QPushButton(text, m_buttonBar);
    button->setAutoDefault(false);
    auto* bar = static_cast<QHBoxLayout*>(m_buttonBar->layout());
    // With three buttons and the stretch, count is 4 and the new button goes in at index 3.
    bar->insertWidget(bar->count() - 1, button);
    return button;
}

// ---------------------------------------------------------------- configuration

void BrowseForm::setDataset(db::Dataset& dataset)
{
    // Only the address is kept, so the dataset must outlive its use by this window.
    m_dataset = &dataset;
    m_grid->setDataset(dataset);
    pantrio::setBrowseGridLook(m_grid);
}

void BrowseForm::setBaseCaption(const QString& caption, bool captionShowsFilter)
{
    m_baseCaption = caption;
    m_captionShowsFilter = captionShowsFilter;
    updateCaption();
}

void BrowseForm::updateCaption()
{
    if (m_captionShowsFilter && m_filterMark)
        setWindowTitle(m_baseCaption + tr(" (Filtered)"));
    else
        setWindowTitle(m_baseCaption);
    emit filterStateChanged();
}

void BrowseForm::setHelpTopic(int topic)
{
    m_helpTopic = topic;
    ui::Application::setHelpTopic(this, topic);
}

void BrowseForm::setHelpCaption(const QString& caption) { m_actHelp->setText(caption); }

void BrowseForm::finishCreate()
{
    // Columns were scaled as they were added; the window is made to fit them.
    const int columns = m_grid->datasetModel()->columnCount();
    // Columns totalling 600 over five columns give 600 + 5 + 16 + 4 = 625 when scaledRound(16) is
    // 16.
    const int width = m_grid->totalColumnWidth() + columns + ui::scaledRound(16) + 4;
    resize(width, height());
}

// ---------------------------------------------------------------- state

void BrowseForm::markFilter(bool mark)
{
    m_filterMark = mark;
    // setChecked does not emit triggered, so setting the mark never runs the filter command.
    m_actFilter->setChecked(mark);
}

void BrowseForm::setFilterMark(bool mark)
{
    markFilter(mark);
    emit filterStateChanged();
}

void BrowseForm::restoreSavedSize()
{
    if (!m_savedSize.isEmpty())
        resize(m_savedSize);
}

bool BrowseForm::quickReportA4() const
{
    // A negative setting leaves the choice to the printer; otherwise only 1 means A4.
    return m_quickReportA4 < 0 ? print::PrinterService::isA4() : m_quickReportA4 == 1;
}

// ---------------------------------------------------------------- show step

void BrowseForm::fitToShownRows()
{
    // A saved size also marks the fit as done, so later shows keep the size the user chose.
    if (!m_savedSize.isEmpty())
        return;
    // Pending layout work is done first, as the grid's height is measured next.
    if (layout())
        layout()->activate();
    const int gridClient = m_grid->height() - 2 * m_grid->frameWidth()
        - m_grid->horizontalHeader()->sizeHint().height();
    // Everything but the rows keeps its height: a window of 300 with 200 for rows, when twelve
    // rows need 240, becomes 340.
    resize(width(), height() - gridClient + m_grid->rowsHeight(ShownRows));
    m_savedSize = size();
}

void BrowseForm::readForShowStep()
{
    ui::BusyCursor busy;
    reRead();
}

void BrowseForm::runShowStep()
{
    ui::guarded(this, [this] {
        fitToShownRows();
        readForShowStep();
        // This follows the read so that each show starts on the first row; an exception in an
        // earlier step skips it.
        m_dataset->first();
        updateCaption();
    });
}

void BrowseForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Spontaneous events come from the window system, such as restoring a minimized window, and do
    // not read the rows again.
    if (!event->spontaneous())
        runShowStep();
}

bool BrowseForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_buttonBar && event->type() == QEvent::MouseButtonDblClick)
        restoreSavedSize();
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------- commands

void BrowseForm::mnuRefreshClick()
{
    ui::guarded(this, [this] {
        ui::BusyCursor busy;
        reRead();
    });
}

void BrowseForm::mnuPrintClick()
{
    ui::guarded(this, [this] {
        // The printer is checked only when m_printerCheck is set; a failed check ends the command
        // before printRows.
        if (m_printerCheck && !ListReport::CheckPrinterDefined())
            return;
        printRows();
    });
}

void BrowseForm::mnuHelpClick()
{
    if (auto* app = ui::Application::instance())
        app->showHelp(m_helpTopic);
}
