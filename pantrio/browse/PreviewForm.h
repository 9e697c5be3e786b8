#pragma once

#include "platform/print/Page.h"

#include <QRect>
#include <QWidget>
#include <memory>

class QLabel;
class QPrinter;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QTimer;
class QToolButton;

namespace print {
class PageSource;
class PageStore;
class RenderJob;
class Report;
}

class PreviewPageView;

/** The preview window every report is shown in: it pages, zooms, prints through the print
 *  dialog, saves the report as a PDF file and exports its rows as CSV. It owns the report it
 *  shows and destroys it, with the rendered pages, when it closes. Several previews may be open
 *  at once.
 *
 *  The window opens on the report's first page; the rest is laid out while the window is
 *  already in use, a little at a time between the user's events, and the page count grows as
 *  the pages come. The pages go to a page store, so a report of thousands of pages holds in
 *  memory only the pages being looked at. Printing, saving and exporting first finish the
 *  layout. A cursor the report owns is closed once the last page is made.
 *
 *  The print and file dialogs run through ui::execModal, so that tests can drive them. */
class TfrmPreview : public QWidget {
    Q_OBJECT
public:
    static constexpr int ZoomMinimum = 20;
    static constexpr int ZoomMaximum = 200;
    static constexpr int ZoomStep = 10;
    static constexpr int ZoomDefault = 100;
    static constexpr int PreferredWidth = 827;
    static constexpr int PreferredHeight = 630;

    /** Lays out the report's first page and shows it, without blocking, in a new preview
     *  window owned by the application object; the other pages follow. The window owns the
     *  report. Errors from the report's data while its first page is made reach the caller (no
     *  window opens then); later ones are shown and end the layout where it stands. */
    static TfrmPreview* Preview(std::unique_ptr<print::Report> report);

    /** A preview of `report` (owned from now on): lays out its first page at once (errors
     *  reach the caller), the rest once the window is shown. */
    explicit TfrmPreview(std::unique_ptr<print::Report> report, QWidget* parent = nullptr);
    /** A preview of pages already rendered from `report` (owned from now on). */
    TfrmPreview(
        std::unique_ptr<print::Report> report, print::Pages pages, QWidget* parent = nullptr);
    ~TfrmPreview() override;

    /** Where the window goes on a screen of that size and work area: 827 x 630 centred on
     *  screens taller than 600 pixels, else the top left corner, the screen's width and the
     *  work area's height. */
    static QRect Placement(const QRect& screen, const QRect& workArea);

    print::Report* report() const { return m_report; }
    /** The pages made so far. */
    const print::PageSource& pageSource() const;
    /** Every page of the report, laid out to the end and all held in memory: for tests and
     *  small reports only. */
    const print::Pages& pages();
    int currentPage() const { return m_currentPage; } // 1-based; 0 when there are no pages
    /** The pages made so far (all of them once isRenderComplete()). */
    int pageCount() const;
    bool isRenderComplete() const;
    /** Lays out the rest of the report now (busy cursor). False when the layout stopped on
     *  an error (shown). */
    bool finishRendering();
    int zoom() const { return m_zoom; }
    QString pageIndicator() const; // "Page " + current + " of " + count

    /** Prints through the print dialog: the page range preselected for two pages or more,
     *  copies by the printer when it can make them and no range was chosen. */
    void btnPrintClick();
    void btnFirstPageClick();
    void btnPreviousPageClick();
    void btnNextPageClick();
    void btnLastPageClick();
    void spinZoomChange(int value);
    /** Asks for a file name and writes the report as PDF. */
    void btnSavePdfClick();
    /** Asks for a file name and writes the report's rows as CSV (print::CsvWriter) with the
     *  user's list separator. */
    void btnExportCsvClick();

    /** Runs the print dialog over `printer` for these pages (page numbers allowed, no
     *  collation, pages 1 to the count, one copy; the page range preselected for two pages or
     *  more) and, when confirmed, prints the chosen pages and copies: once per copy when a
     *  range was chosen or the printer cannot make copies, else once with the printer making
     *  them. Failures are shown. Returns true when something was printed. */
    static bool PrintWithDialog(const print::PageSource& pages, QPrinter& printer, QWidget* parent);
    static bool PrintWithDialog(const print::Pages& pages, QPrinter& printer, QWidget* parent);

    /** Names the print job; a printer that writes a PDF file gets "<docName>.pdf" in the
     *  user's documents folder unless it has a file already. */
    static void PrepareOutput(QPrinter& printer, const QString& docName);

    /** The printer the next print dialog starts from (tests point it at a PDF file); owned by
     *  the window. Created from the default printer on first use. */
    QPrinter& printer();

    QPushButton* btnPrint = nullptr;
    QToolButton* btnFirstPage = nullptr;
    QToolButton* btnPreviousPage = nullptr;
    QToolButton* btnNextPage = nullptr;
    QToolButton* btnLastPage = nullptr;
    QSpinBox* spinZoom = nullptr;
    QLabel* lblPage = nullptr;
    QPushButton* btnSavePdf = nullptr;
    QPushButton* btnExportCsv = nullptr;
    QScrollArea* scrollPage = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildUi();
    void goToPage(int page);
    void showCurrentPage();
    void updateIndicator();
    /** Lays out pages until `page` exists or the report ends; false when it does not exist. */
    bool renderUpTo(int page);
    /** One slice of the layout between the user's events. */
    void renderSlice();
    /** The layout has ended: the report's own cursor is closed, the timer stops. */
    void renderEnded();
    /** False when the report's rows were closed under the layout (the connection going):
     *  the layout then ends where it stands. */
    bool rowsStillOpen();
    /** Stops the layout after an error and shows it. */
    void renderFailed(std::exception_ptr error);
    /** Asks for a file to save into; empty when the user cancels. */
    QString askSaveFile(
        const QString& caption, const QString& suffix, const QString& filter, const QString& name);

    /** The window's child: so the data module, when the connection goes, finds and closes a
     *  cursor the report still reads from while its pages are being made. */
    print::Report* m_report = nullptr;
    std::unique_ptr<print::PageStore> m_store;
    std::unique_ptr<print::RenderJob> m_job; // while the layout goes on
    QTimer* m_renderTimer = nullptr;
    print::Pages m_allPages; // pages(): filled on request only
    print::Page m_shownPage;
    std::unique_ptr<QPrinter> m_printer;
    PreviewPageView* m_view = nullptr;
    int m_currentPage = 0;
    int m_zoom = ZoomDefault;
    bool m_placed = false;
};
