/*
 * Shows a report page by page while later pages are still being made. The constructor makes the
 * first page, then a timer runs renderSlice() for the rest; the pages go into m_store, which the
 * view, printing and the PDF export read from. m_job exists only while the layout goes on, and
 * every way the layout can end during use passes through renderEnded(). Next Page makes just the
 * pages it needs, whereas Last Page, printing and both exports call finishRendering() first.
 */
#include "pantrio/browse/PreviewForm.h"

#include "pantrio/browse/SaveFile.h"
#include "platform/db/Dataset.h"
#include "platform/print/CsvWriter.h"
#include "platform/print/PageOutput.h"
#include "platform/print/PageStore.h"
#include "platform/print/PrinterService.h"
#include "platform/print/Report.h"
#include "platform/ui/Application.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Prompter.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QShowEvent>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

/** The current page drawn at the zoom, on a grey desk. */
class PreviewPageView : public QWidget {
public:
    static constexpr int Desk = 12; // pixels of desk around the page

    explicit PreviewPageView(QWidget* parent)
        : QWidget(parent)
    {
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
        setPalette(pal);
    }

    // Keeps only the pointer, so the page must outlive its time on view; null leaves the bare
    // desk. The view has to resize itself here because the scroll area is told not to do it. The
    // name hides QWidget::show() for callers that hold a PreviewPageView.
    void show(const print::Page* page, int zoom)
    {
        m_page = page;
        m_zoom = zoom;
        resize(sizeHint());
        update();
    }

    QSize pageSizePixels() const
    {
        if (!m_page)
            return QSize();
        // Page sizes are in points, 72 to the inch. At 96 dpi and 150 percent the scale is 96 / 72
        // * 1.5 = 2, so a page of 595 x 842 points takes 1190 x 1684 pixels.
        const qreal scale = logicalDpiX() / 72.0 * m_zoom / 100.0;
        return (m_page->size() * scale).toSize();
    }

    // The desk adds 24 pixels to each dimension. Without a page, QSize() is -1 x -1 and the result
    // is 23 x 23.
    QSize sizeHint() const override { return pageSizePixels() + QSize(2 * Desk, 2 * Desk); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!m_page)
            return;
        QPainter p(this);
        const QSize size = pageSizePixels();
        // Centres the page, but keeps at least the desk's width at its left should the view be
        // narrower than its size hint.
        const int x = std::max(Desk, (width() - size.width()) / 2);
        const QRect paper(QPoint(x, Desk), size);
        // The shadow goes first, so that the white paper covers all of it but a strip at the right
        // and bottom.
        p.fillRect(paper.translated(3, 3), QColor(0x40, 0x40, 0x40));
        p.fillRect(paper, Qt::white);
        m_page->paint(p, paper);
    }

private:
    const print::Page* m_page = nullptr;
    int m_zoom = TfrmPreview::ZoomDefault;
};

TfrmPreview* TfrmPreview::Preview(std::unique_ptr<print::Report> report)
{
    ui::Application* app = ui::Application::instance();
    auto form = std::make_unique<TfrmPreview>(std::move(report), app);
    TfrmPreview* shown = form.release(); // owned by the application from here on
    ui::Application::showForm(shown);
    return shown;
}

// Delegates to the other constructor with no pages, so that the store, the timer and the widgets
// exist before the first page is made.
TfrmPreview::TfrmPreview(std::unique_ptr<print::Report> report, QWidget* parent)
    : TfrmPreview(std::move(report), print::Pages(), parent)
{
    if (!m_report)
        return;
    m_job = std::make_unique<print::RenderJob>(*m_report, *m_store);
    {
        ui::BusyCursor busy;
        // The delegated constructor has finished by now, so an exception here still runs the
        // destructor, which drops the job before the report.
        m_job->renderPage(); // errors reach the caller: no window then
    }
    if (m_job->isComplete())
        renderEnded();
    else
        m_renderTimer->start();
    // Set again because the delegated constructor saw an empty store. A report without pages stays
    // at 0.
    m_currentPage = pageCount() > 0 ? 1 : 0;
    showCurrentPage();
    updateIndicator();
}

TfrmPreview::TfrmPreview(std::unique_ptr<print::Report> report, print::Pages pages, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_report(report.release())
    , m_store(std::make_unique<print::PageStore>())
{
    // The unique_ptr has let go of the report above; as a child it is deleted with the window.
    if (m_report)
        m_report->setParent(this);
    for (print::Page& page : pages)
        m_store->addPage(std::move(page));
    setObjectName(QStringLiteral("frmPreview"));
    setAttribute(Qt::WA_DeleteOnClose);
    const QString title = ui::Application::instance() ? ui::Application::instance()->title()
                                                      : QApplication::applicationDisplayName();
    setWindowTitle(title + tr(" Reports"));
    m_renderTimer = new QTimer(this);
    // With interval 0 the timer fires whenever the event loop has dealt with the waiting events.
    // Only the constructor that makes a job starts it.
    m_renderTimer->setInterval(0);
    connect(m_renderTimer, &QTimer::timeout, this, &TfrmPreview::renderSlice);
    buildUi();
    m_currentPage = pageCount() > 0 ? 1 : 0;
    showCurrentPage();
    updateIndicator();
}

TfrmPreview::~TfrmPreview()
{
    // The layout pass refers to the report (deleted with the window's children): it ends first.
    m_job.reset();
}

bool TfrmPreview::rowsStillOpen()
{
    db::Dataset* ds = m_report ? m_report->dataset() : nullptr;
    // A report without a dataset has no rows to lose and counts as open. A closed dataset ends the
    // layout right here, so m_job is null once this method has returned false.
    if (!m_job || !ds || ds->isActive())
        return true;
    renderEnded();
    updateIndicator();
    return false;
}

const print::PageSource& TfrmPreview::pageSource() const { return *m_store; }

int TfrmPreview::pageCount() const { return m_store->count(); }

// Also true after an error or when the rows were closed: it means that no more pages will come,
// not that the report reached its last row.
bool TfrmPreview::isRenderComplete() const { return !m_job; }

const print::Pages& TfrmPreview::pages()
{
    finishRendering();
    // The copy is made again only when the number of pages differs from the last call's.
    if (m_allPages.size() != pageCount()) {
        m_allPages.clear();
        for (int n = 0; n < pageCount(); ++n)
            m_allPages.append(m_store->page(n));
    }
    return m_allPages;
}

void TfrmPreview::renderEnded()
{
    // The job refers to the report, so it goes before the report's dataset is closed below.
    m_job.reset();
    m_renderTimer->stop();
    // The window keeps only the pages: a cursor the report owns is closed now, so that it
    // holds no table open while the preview stays on screen (nor past the connection).
    if (m_report) {
        // Only a dataset whose parent is the report is closed; one that belongs elsewhere may
        // still be in use there.
        if (db::Dataset* ds = m_report->dataset(); ds && ds->parent() == m_report)
            ds->close();
    }
}

void TfrmPreview::renderFailed(std::exception_ptr error)
{
    // The layout ends before the message is shown: should the message run an event loop, a timer
    // still running would call renderSlice() on the failed job.
    renderEnded();
    updateIndicator();
    ui::showException(this, error);
}

bool TfrmPreview::renderUpTo(int page)
{
    // Nothing is made when the page exists already. rowsStillOpen() is asked again before each
    // page and may drop m_job itself.
    while (m_job && pageCount() < page && rowsStillOpen()) {
        try {
            m_job->renderPage();
        } catch (...) {
            renderFailed(std::current_exception());
            // Pages made before the error remain usable, so the count decides the result.
            return pageCount() >= page;
        }
        if (m_job->isComplete())
            renderEnded();
    }
    return pageCount() >= page;
}

void TfrmPreview::renderSlice()
{
    if (!m_job || !rowsStillOpen()) {
        m_renderTimer->stop();
        return;
    }
    // A slice short enough that paging and zooming stay smooth while pages are being made.
    QElapsedTimer slice;
    slice.start();
    try {
        // The clock is read only between pages, so a slice can overrun by the page in progress:
        // with pages of 15 ms each it makes three and ends at 45 ms.
        while (m_job && !m_job->isComplete() && slice.elapsed() < 40)
            m_job->renderPage();
    } catch (...) {
        renderFailed(std::current_exception());
        return;
    }
    if (m_job && m_job->isComplete())
        renderEnded();
    // Only the label and the buttons follow the growing count; the page on view is left alone.
    updateIndicator();
}

bool TfrmPreview::finishRendering()
{
    // True means that no error was met. If the rows were closed under the layout, callers go on
    // with the pages made so far.
    if (!m_job || !rowsStillOpen())
        return true;
    ui::BusyCursor busy;
    try {
        m_job->renderAll();
    } catch (...) {
        renderFailed(std::current_exception());
        return false;
    }
    renderEnded();
    updateIndicator();
    return true;
}

void TfrmPreview::buildUi()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("ToolBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(6, 4, 6, 4);

    btnPrint = new QPushButton(tr("Print"), bar);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    btnPrint->setToolTip(tr("Print the report (Ctrl+P)"));
    row->addWidget(btnPrint);
    btnSavePdf = new QPushButton(tr("Save as PDF..."), bar);
    btnSavePdf->setObjectName(QStringLiteral("btnSavePdf"));
    row->addWidget(btnSavePdf);
    btnExportCsv = new QPushButton(tr("Export CSV..."), bar);
    btnExportCsv->setObjectName(QStringLiteral("btnExportCsv"));
    btnExportCsv->setToolTip(tr("Save the report's rows for a spreadsheet"));
    row->addWidget(btnExportCsv);
    row->addSpacing(12);

    // Takes the member by reference and fills it in. Each call appends to the row, so the order of
    // the calls is the order of the buttons on the bar.
    auto tool = [&](QToolButton*& b, const char* name, const QString& text,
                    QStyle::StandardPixmap icon, const QString& tip) {
        b = new QToolButton(bar);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setIcon(style()->standardIcon(icon));
        b->setToolTip(tip);
        b->setAutoRaise(true);
        row->addWidget(b);
    };
    tool(btnFirstPage, "btnFirstPage", tr("First Page"), QStyle::SP_MediaSkipBackward,
        tr("First Page (Home)"));
    tool(btnPreviousPage, "btnPreviousPage", tr("Previous Page"), QStyle::SP_MediaSeekBackward,
        tr("Previous Page (Page Up)"));
    tool(btnNextPage, "btnNextPage", tr("Next Page"), QStyle::SP_MediaSeekForward,
        tr("Next Page (Page Down)"));
    tool(btnLastPage, "btnLastPage", tr("Last Page"), QStyle::SP_MediaSkipForward,
        tr("Last Page (End)"));
    row->addSpacing(12);

    auto* lblZoom = new QLabel(tr("Zoom"), bar);
    row->addWidget(lblZoom);
    spinZoom = new QSpinBox(bar);
    spinZoom->setObjectName(QStringLiteral("spinZoom"));
    // The range has to come before the value: a new QSpinBox ends at 99 and would cut the default
    // zoom of 100.
    spinZoom->setRange(ZoomMinimum, ZoomMaximum);
    spinZoom->setSingleStep(ZoomStep);
    spinZoom->setValue(ZoomDefault);
    spinZoom->setSuffix(QStringLiteral("%"));
    lblZoom->setBuddy(spinZoom);
    row->addWidget(spinZoom);
    row->addSpacing(12);

    lblPage = new QLabel(bar);
    lblPage->setObjectName(QStringLiteral("lblPage"));
    row->addWidget(lblPage);
    row->addStretch(1);
    layout->addWidget(bar);

    scrollPage = new QScrollArea(this);
    scrollPage->setObjectName(QStringLiteral("scrollPage"));
    scrollPage->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scrollPage->setBackgroundRole(QPalette::Dark);
    m_view = new PreviewPageView(scrollPage);
    scrollPage->setWidget(m_view);
    // The view keeps the size that show() gives it, and the scroll bars appear when that is larger
    // than the window's area.
    scrollPage->setWidgetResizable(false);
    layout->addWidget(scrollPage, 1);

    connect(btnPrint, &QPushButton::clicked, this, &TfrmPreview::btnPrintClick);
    connect(btnSavePdf, &QPushButton::clicked, this, &TfrmPreview::btnSavePdfClick);
    connect(btnExportCsv, &QPushButton::clicked, this, &TfrmPreview::btnExportCsvClick);
    connect(btnFirstPage, &QToolButton::clicked, this, &TfrmPreview::btnFirstPageClick);
    connect(btnPreviousPage, &QToolButton::clicked, this, &TfrmPreview::btnPreviousPageClick);
    connect(btnNextPage, &QToolButton::clicked, this, &TfrmPreview::btnNextPageClick);
    connect(btnLastPage, &QToolButton::clicked, this, &TfrmPreview::btnLastPageClick);
    // Connected after the starting value is set and m_view is made, as spinZoomChange() uses
    // m_view.
    connect(spinZoom, &QSpinBox::valueChanged, this, &TfrmPreview::spinZoomChange);

    auto shortcut = [this](const QKeySequence& keys, void (TfrmPreview::*slot)()) {
        auto* s = new QShortcut(keys, this);
        // Ties the keys to this window, so that with several previews open only the active one
        // turns its page.
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, slot);
    };
    shortcut(QKeySequence::Print, &TfrmPreview::btnPrintClick);
    shortcut(QKeySequence(Qt::Key_PageUp), &TfrmPreview::btnPreviousPageClick);
    shortcut(QKeySequence(Qt::Key_PageDown), &TfrmPreview::btnNextPageClick);
    shortcut(QKeySequence(Qt::Key_Home), &TfrmPreview::btnFirstPageClick);
    shortcut(QKeySequence(Qt::Key_End), &TfrmPreview::btnLastPageClick);
    // Without this a button or the zoom box could start with the focus; here the arrow keys scroll
    // the page.
    scrollPage->setFocus();
}

QRect TfrmPreview::Placement(const QRect& screen, const QRect& workArea)
{
    // On a 1920 x 1080 screen at the origin the window's corner lands at 546, 225. A screen
    // exactly 600 high takes the other branch: 800 x 600 with a work area 560 high gives 800 x 560
    // at the top left.
    if (screen.height() > 600) {
        QRect r(0, 0, PreferredWidth, PreferredHeight);
        r.moveCenter(screen.center());
        return r;
    }
    return QRect(screen.left(), screen.top(), screen.width(), workArea.height());
}

void TfrmPreview::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, as when a minimized window is restored. They
    // must not throw away the user's page and zoom below.
    if (event->spontaneous())
        return;
    // Only the first showing places the window, so one that is hidden and shown again stays where
    // the user moved it.
    if (!m_placed) {
        m_placed = true;
        if (QScreen* s = screen())
            setGeometry(Placement(s->geometry(), s->availableGeometry()));
    }
    if (isMinimized())
        showNormal();
    spinZoom->setValue(ZoomDefault);
    // setValue() emits nothing when the box already holds 100, so the zoom is applied directly as
    // well.
    spinZoomChange(ZoomDefault);
    goToPage(1);
}

QString TfrmPreview::pageIndicator() const
{
    return tr("Page ") + QString::number(m_currentPage) + tr(" of ") + QString::number(pageCount());
}

void TfrmPreview::updateIndicator()
{
    lblPage->setText(pageIndicator());
    btnFirstPage->setEnabled(m_currentPage > 1);
    btnPreviousPage->setEnabled(m_currentPage > 1);
    // An unfinished layout counts as more: on page 3 of 3 made so far, Next Page stays enabled,
    // and a click either gets page 4 or finds that the report has ended.
    const bool more = m_currentPage < pageCount() || !isRenderComplete();
    btnNextPage->setEnabled(more);
    btnLastPage->setEnabled(more);
}

void TfrmPreview::showCurrentPage()
{
    if (m_currentPage < 1 || m_currentPage > pageCount()) {
        m_view->show(nullptr, m_zoom);
        return;
    }
    // The view holds a pointer, so the page is kept in a member that lasts as long as the window.
    // The store counts from 0: page 1 is page(0).
    m_shownPage = m_store->page(m_currentPage - 1);
    m_view->show(&m_shownPage, m_zoom);
}

void TfrmPreview::goToPage(int page)
{
    // Must come before std::clamp, whose behaviour is undefined when the upper bound, here 0, is
    // below the lower one.
    if (pageCount() == 0)
        return;
    m_currentPage = std::clamp(page, 1, pageCount());
    showCurrentPage();
    updateIndicator();
}

void TfrmPreview::btnFirstPageClick() { goToPage(1); }

void TfrmPreview::btnPreviousPageClick()
{
    if (m_currentPage > 1)
        goToPage(m_currentPage - 1);
}

void TfrmPreview::btnNextPageClick()
{
    // When the next page does not exist even now, the layout has ended on the page shown, and
    // refreshing the indicator disables the button.
    if (renderUpTo(m_currentPage + 1))
        goToPage(m_currentPage + 1);
    else
        updateIndicator();
}

void TfrmPreview::btnLastPageClick()
{
    // The result is not needed: after an error the last page made is still the one to go to.
    finishRendering();
    goToPage(pageCount());
}

void TfrmPreview::spinZoomChange(int value)
{
    // Callers other than the zoom box may pass any number: 5 becomes 20 and 500 becomes 200.
    m_zoom = std::clamp(value, int(ZoomMinimum), int(ZoomMaximum));
    // At page 0 m_shownPage was never filled, so the view gets null instead.
    m_view->show(m_currentPage > 0 ? &m_shownPage : nullptr, m_zoom);
}

QPrinter& TfrmPreview::printer()
{
    // Kept for the life of the window, so that a printer chosen in one dialog is still chosen in
    // the next.
    if (!m_printer) {
        m_printer = print::PrinterService::createPrinter();
        PrepareOutput(*m_printer, m_report ? m_report->title() : QString());
    }
    return *m_printer;
}

void TfrmPreview::PrepareOutput(QPrinter& printer, const QString& docName)
{
    const QString name = docName.isEmpty() ? tr("Report") : docName;
    // A name or file that the printer already has is kept.
    if (printer.docName().isEmpty())
        printer.setDocName(name);
    if (printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty()) {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        printer.setOutputFileName(QDir(folder).filePath(name + QStringLiteral(".pdf")));
    }
}

void TfrmPreview::btnPrintClick()
{
    if (finishRendering())
        PrintWithDialog(*m_store, printer(), this);
}

bool TfrmPreview::PrintWithDialog(const print::Pages& pages, QPrinter& prn, QWidget* parent)
{
    // The temporary PageList lives until the call returns, and printing is over by then.
    return PrintWithDialog(print::PageList(pages), prn, parent);
}

bool TfrmPreview::PrintWithDialog(const print::PageSource& pages, QPrinter& prn, QWidget* parent)
{
    if (pages.count() == 0)
        return false;
    const int count = pages.count();
    // The same printer serves one dialog after another, so the copies of the last print are
    // cleared first.
    prn.setCopyCount(1);
    prn.setCollateCopies(false);

    QPrintDialog dialog(&prn, parent);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setMinMax(1, count);
    dialog.setFromTo(1, count);
    dialog.setPrintRange(
        count >= 2 ? QAbstractPrintDialog::PageRange : QAbstractPrintDialog::AllPages);
    if (ui::execModal(dialog) != QDialog::Accepted)
        return false;

    // The dialog has written its choices into prn. Qt gives 0 as the first page when no range is
    // set, and that prints everything.
    const bool rangeChosen = prn.printRange() == QPrinter::PageRange && prn.fromPage() > 0;
    const int from = rangeChosen ? prn.fromPage() : 1;
    // A range that ends before it starts is cut to its first page: 5 to 3 prints page 5 only.
    const int to = rangeChosen ? std::max(prn.toPage(), from) : count;
    const int copies = std::max(1, prn.copyCount());
    // Copies of a chosen range are repeated here even when the printer could make them.
    const bool ownCopies = copies > 1 && (rangeChosen || !prn.supportsMultipleCopies());

    bool ok = false;
    {
        ui::BusyCursor busy;
        if (ownCopies) {
            // printPages() gets the number of copies itself, so the printer must be set to one:
            // for 3 copies it could otherwise make 3 of each, 9 in all.
            prn.setCopyCount(1);
            // Repaints the parent, which may be null, and handles waiting events, so that the
            // window does not look frozen during a long print.
            ok = print::printPages(prn, pages, from, to, copies, [parent] {
                if (parent)
                    parent->repaint();
                QApplication::processEvents();
            });
            // Puts back the number chosen in the dialog, so that prn shows it again after the
            // call.
            prn.setCopyCount(copies);
        } else {
            ok = print::printPages(prn, pages, from, to, 1);
        }
    }
    // Stands outside the block above so that the busy cursor is gone before the message appears.
    if (!ok) {
        const QString where
            = prn.outputFormat() == QPrinter::PdfFormat ? prn.outputFileName() : prn.printerName();
        ui::Prompter::current().error(
            tr("The report could not be printed on \"%1\".").arg(where), parent);
    }
    return ok;
}

QString TfrmPreview::askSaveFile(
    const QString& caption, const QString& suffix, const QString& filter, const QString& name)
{
    const QString base
        = m_report && !m_report->fileName().isEmpty() ? m_report->fileName() : tr("Report");
    return pantrio::AskSaveFileName(this, caption, base, suffix, filter, name);
}

void TfrmPreview::btnSavePdfClick()
{
    if (!finishRendering())
        return;
    const QString path = askSaveFile(tr("Save as PDF"), QStringLiteral("pdf"),
        tr("PDF files (*.pdf)"), QStringLiteral("dlgSavePdf"));
    if (path.isEmpty())
        return;
    // The document is named after the report's title, whereas the file name offered by
    // askSaveFile() comes from fileName().
    const QString name
        = m_report && !m_report->title().isEmpty() ? m_report->title() : tr("Report");
    QString error;
    bool ok = false;
    {
        ui::BusyCursor busy;
        ok = print::exportPdf(*m_store, path, name, &error);
    }
    if (!ok)
        ui::Prompter::current().error(error, this);
}

void TfrmPreview::btnExportCsvClick()
{
    // The export reads the report's rows again: the layout must not be halfway through them.
    if (!m_report || !finishRendering())
        return;
    const QString path = askSaveFile(tr("Export CSV"), QStringLiteral("csv"),
        tr("CSV files (*.csv)"), QStringLiteral("dlgExportCsv"));
    if (path.isEmpty())
        return;
    // Reading the rows again can throw, and Qt does not support exceptions that leave a slot.
    ui::guarded(this, [&] {
        QString error;
        bool ok = false;
        {
            ui::BusyCursor busy;
            db::Dataset* ds = m_report->dataset();
            // True for the report's own dataset when it is closed at this point, as renderEnded()
            // leaves it. One that is open now, or that belongs elsewhere, is not closed after the
            // export.
            const bool ownCursor = ds && ds->parent() == m_report && !ds->isActive();
            // Closing in a destructor covers an exception from exportCsv() as well as a normal
            // return; with a null pointer it does nothing.
            struct CloseAfter {
                db::Dataset* ds;
                ~CloseAfter()
                {
                    if (ds)
                        ds->close();
                }
            } closeAfter { ownCursor ? ds : nullptr };
            ok = print::exportCsv(
                *m_report, path, print::CsvConventions::of(QLocale()), &error);
        }
        if (!ok)
            ui::Prompter::current().error(error, this);
    });
}
