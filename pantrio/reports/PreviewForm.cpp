/*
 * Shows a rendered report in its own window and lets the user page through it, zoom, print it or
 * save it as PDF. Preview renders the report first, then builds the form, which takes over both
 * report and pages. Page turns go through goToPage and zoom changes through spinZoomChange; both
 * pass a page pointer and m_zoom to the view, which paints that page. The view only borrows the
 * pointer, so m_pages must not change while a page is on display. Printing and PDF output work
 * from the same m_pages, so the report is not rendered again.
 */
#include "pantrio/reports/PreviewForm.h"

#include "platform/db/Dataset.h"
#include "platform/print/PageOutput.h"
#include "platform/print/PrinterService.h"
#include "platform/print/Report.h"
#include "platform/ui/Application.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Prompter.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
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
#include <QToolButton>
#include <QVBoxLayout>

/** The current page drawn at the zoom, on a grey desk. */
class TPreviewPageView : public QWidget {
public:
    static constexpr int Desk = 12; // pixels of desk around the page

    explicit TPreviewPageView(QWidget* parent)
        : QWidget(parent)
    {
        // A plain child widget does not fill its own background; without this the Window colour
        // set below would not appear.
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
        setPalette(pal);
    }

    // Keeps the pointer without copying the page, so the page must outlive its display; null
    // leaves an empty desk. The view sizes itself because the scroll area does not resize it, and
    // update() is needed for a new page of the same size, where the resize changes nothing.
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
        // Page sizes count as points, 72 to the inch. A page 612 points wide at 96 dpi and 50%
        // zoom gets 612 * 96 / 72 * 0.5 = 408 pixels.
        const qreal scale = logicalDpiX() / 72.0 * m_zoom / 100.0;
        return (m_page->size() * scale).toSize();
    }

    // Adds the desk on both sides: a page of 408 x 528 pixels needs 432 x 552. Without a page the
    // invalid size (-1, -1) gives 23 x 23.
    QSize sizeHint() const override { return pageSizePixels() + QSize(2 * Desk, 2 * Desk); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!m_page)
            return;
        QPainter p(this);
        const QSize size = pageSizePixels();
        // Centres the page when the view is wider than needed, but never leaves less than Desk on
        // the left.
        const int x = std::max(Desk, (width() - size.width()) / 2);
        const QRect paper(QPoint(x, Desk), size);
        // The shadow goes first, so that the white paper covers all but 3 pixels at the right and
        // bottom.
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
    // Declared outside the block so that the pages outlive the busy cursor. If rendering throws,
    // no window has been created and the unique_ptr frees the report.
    print::Pages pages;
    {
        ui::BusyCursor busy;
        pages = report->render();
        // The window keeps only the pages: a cursor the report owns is closed now, so that it
        // holds no table open while the preview stays on screen (nor past the connection).
        if (db::Dataset* ds = report->dataset(); ds && ds->parent() == report.get())
            ds->close();
    }
    ui::Application* app = ui::Application::instance();
    // The window deletes itself on closing, so a caller must not use the returned pointer after
    // that.
    auto* form = new TfrmPreview(std::move(report), std::move(pages), app);
    ui::Application::showForm(form);
    return form;
}

TfrmPreview::TfrmPreview(std::unique_ptr<print::Report> report, print::Pages pages, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_report(std::move(report))
    , m_pages(std::move(pages))
{
    // The window alone owns the report: no QObject parent may delete it a second time.
    if (m_report)
        m_report->setParent(nullptr);
    setObjectName(QStringLiteral("frmPreview"));
    setAttribute(Qt::WA_DeleteOnClose);
    const QString title = ui::Application::instance() ? ui::Application::instance()->title()
                                                      : QApplication::applicationDisplayName();
    setWindowTitle(title + tr(" Reports"));
    buildUi();
    // Page numbers start at 1; 0 stands for a report without pages and makes the indicator read
    // "Page 0 of 0".
    m_currentPage = m_pages.isEmpty() ? 0 : 1;
    m_view->show(m_pages.isEmpty() ? nullptr : &m_pages.first(), m_zoom);
    updateIndicator();
}

// Defined here because the header only forward-declares Report and QPrinter, and unique_ptr needs
// the complete types to delete them. The members go before the child widgets, so the view's
// destruction must not touch its page pointer.
TfrmPreview::~TfrmPreview() = default;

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
    row->addSpacing(12);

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
    // The range must come before the value: a new spin box ends at 99 and would cut the default of
    // 100.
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
    m_view = new TPreviewPageView(scrollPage);
    scrollPage->setWidget(m_view);
    // The view keeps the size it sets in show(), and the scroll bars follow that size.
    scrollPage->setWidgetResizable(false);
    layout->addWidget(scrollPage, 1);

    connect(btnPrint, &QPushButton::clicked, this, &TfrmPreview::btnPrintClick);
    connect(btnSavePdf, &QPushButton::clicked, this, &TfrmPreview::btnSavePdfClick);
    connect(btnFirstPage, &QToolButton::clicked, this, &TfrmPreview::btnFirstPageClick);
    connect(btnPreviousPage, &QToolButton::clicked, this, &TfrmPreview::btnPreviousPageClick);
    connect(btnNextPage, &QToolButton::clicked, this, &TfrmPreview::btnNextPageClick);
    connect(btnLastPage, &QToolButton::clicked, this, &TfrmPreview::btnLastPageClick);
    // Connected after the initial setValue, so building the toolbar triggers no zoom change.
    connect(spinZoom, &QSpinBox::valueChanged, this, &TfrmPreview::spinZoomChange);

    auto shortcut = [this](const QKeySequence& keys, void (TfrmPreview::*slot)()) {
        auto* s = new QShortcut(keys, this);
        // The keys work wherever the focus is within this window, and not in other open previews.
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, slot);
    };
    shortcut(QKeySequence::Print, &TfrmPreview::btnPrintClick);
    shortcut(QKeySequence(Qt::Key_PageUp), &TfrmPreview::btnPreviousPageClick);
    shortcut(QKeySequence(Qt::Key_PageDown), &TfrmPreview::btnNextPageClick);
    shortcut(QKeySequence(Qt::Key_Home), &TfrmPreview::btnFirstPageClick);
    shortcut(QKeySequence(Qt::Key_End), &TfrmPreview::btnLastPageClick);
    // The page area starts with the focus, so the arrow keys scroll the page at once.
    scrollPage->setFocus();
}

QRect TfrmPreview::Placement(const QRect& screen, const QRect& workArea)
{
    // Decided by the full screen height, not the work area; a height of exactly 600 takes the
    // second case. On a 1920 x 1080 screen at the origin the window's top left corner lands at
    // (546, 225).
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
    // Events from the window system, such as restoring a minimized window, must not reset the page
    // and zoom the user chose.
    if (event->spontaneous())
        return;
    // Placed on the first show only, so a window hidden and shown again keeps its position.
    if (!m_placed) {
        m_placed = true;
        if (QScreen* s = screen())
            setGeometry(Placement(s->geometry(), s->availableGeometry()));
    }
    if (isMinimized())
        showNormal();
    spinZoom->setValue(ZoomDefault);
    // setValue emits nothing when the box already shows 100, so the direct call applies the
    // default zoom in either case.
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
    btnNextPage->setEnabled(m_currentPage < pageCount());
    btnLastPage->setEnabled(m_currentPage < pageCount());
}

void TfrmPreview::goToPage(int page)
{
    // Also protects the clamp below, whose upper bound would be 0 and thus less than its lower
    // bound of 1.
    if (m_pages.isEmpty())
        return;
    // Out-of-range numbers go to the nearest page: 9 of 3 pages shows page 3.
    m_currentPage = std::clamp(page, 1, pageCount());
    m_view->show(&m_pages.at(m_currentPage - 1), m_zoom);
    updateIndicator();
}

void TfrmPreview::btnFirstPageClick() { goToPage(1); }

void TfrmPreview::btnPreviousPageClick()
{
    // The Page Up shortcut arrives here even when the button is disabled; on the first page it
    // then does nothing.
    if (m_currentPage > 1)
        goToPage(m_currentPage - 1);
}

void TfrmPreview::btnNextPageClick()
{
    if (m_currentPage < pageCount())
        goToPage(m_currentPage + 1);
}

void TfrmPreview::btnLastPageClick() { goToPage(pageCount()); }

void TfrmPreview::spinZoomChange(int value)
{
    // Direct calls may pass values the spin box would not allow: 250 becomes 200, while the box
    // keeps its own value.
    m_zoom = std::clamp(value, int(ZoomMinimum), int(ZoomMaximum));
    m_view->show(m_pages.isEmpty() ? nullptr : &m_pages.at(std::max(0, m_currentPage - 1)), m_zoom);
}

QPrinter& TfrmPreview::printer()
{
    // Created once and kept, so later dialogs in this window start from the same printer.
    if (!m_printer) {
        m_printer = print::PrinterService::createPrinter();
        PrepareOutput(*m_printer, m_report ? m_report->title() : QString());
    }
    return *m_printer;
}

void TfrmPreview::PrepareOutput(QPrinter& printer, const QString& docName)
{
    const QString name = docName.isEmpty() ? tr("Report") : docName;
    // A name set beforehand stays.
    if (printer.docName().isEmpty())
        printer.setDocName(name);
    // The format is checked first because a file name ending in .pdf would switch a real printer
    // to PDF output.
    if (printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty()) {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        printer.setOutputFileName(QDir(folder).filePath(name + QStringLiteral(".pdf")));
    }
}

void TfrmPreview::btnPrintClick() { PrintWithDialog(m_pages, printer(), this); }

bool TfrmPreview::PrintWithDialog(const print::Pages& pages, QPrinter& prn, QWidget* parent)
{
    if (pages.isEmpty())
        return false;
    const int count = int(pages.size());
    // The printer object is reused, so the copy count of an earlier run has to be cleared.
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

    // A from page of 0 means that no range is set. With two pages or more the range is
    // preselected, so accepting the dialog unchanged normally counts as a chosen range too.
    const bool rangeChosen = prn.printRange() == QPrinter::PageRange && prn.fromPage() > 0;
    const int from = rangeChosen ? prn.fromPage() : 1;
    // A reversed range shrinks to its first page: 4 to 2 prints page 4 only.
    const int to = rangeChosen ? std::max(prn.toPage(), from) : count;
    const int copies = std::max(1, prn.copyCount());
    // Three copies of pages 2 to 4 are made by printPages; three copies of the whole report are
    // left to a printer that supports them.
    const bool ownCopies = copies > 1 && (rangeChosen || !prn.supportsMultipleCopies());

    bool ok = false;
    {
        ui::BusyCursor busy;
        if (ownCopies) {
            // Without this the printer could multiply the copies again, 3 times 3 giving 9. The
            // chosen count is put back after printing.
            prn.setCopyCount(1);
            ok = print::printPages(prn, pages, from, to, copies, [parent] {
                if (parent)
                    parent->repaint();
                QApplication::processEvents();
            });
            prn.setCopyCount(copies);
        } else {
            ok = print::printPages(prn, pages, from, to, 1);
        }
    }
    if (!ok) {
        const QString where
            = prn.outputFormat() == QPrinter::PdfFormat ? prn.outputFileName() : prn.printerName();
        ui::Prompter::current().error(
            tr("The report could not be printed on \"%1\".").arg(where), parent);
    }
    return ok;
}

void TfrmPreview::btnSavePdfClick()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString name
        = m_report && !m_report->title().isEmpty() ? m_report->title() : tr("Report");
    QFileDialog dialog(this, tr("Save as PDF"),
        QDir(folder).filePath(name + QStringLiteral(".pdf")), tr("PDF files (*.pdf)"));
    dialog.setObjectName(QStringLiteral("dlgSavePdf"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension gets one: "stock" becomes "stock.pdf".
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    if (ui::execModal(dialog) != QDialog::Accepted)
        return;
    // value(0) yields an empty string for an empty list, which the next check treats like a
    // cancel.
    const QString path = dialog.selectedFiles().value(0);
    if (path.isEmpty())
        return;
    QString error;
    bool ok = false;
    {
        ui::BusyCursor busy;
        ok = print::exportPdf(m_pages, path, name, &error);
    }
    if (!ok)
        ui::Prompter::current().error(error, this);
}
