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
class QToolButton;

namespace print {
class Report;
}

class TPreviewPageView;

/** The preview window every report is shown in: it pages, zooms, prints through the print
 *  dialog and saves the report as a PDF file. It owns the report it shows and destroys it,
 *  with the rendered pages, when it closes. Several previews may be open at once.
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

    /** Renders the report and shows it, without blocking, in a new preview window owned by
     *  the application object. The window owns the report; a cursor the report owns (its
     *  child) is closed once the pages are made. Errors from the report's data reach the
     *  caller (no window opens then). */
    static TfrmPreview* Preview(std::unique_ptr<print::Report> report);

    /** A preview of pages already rendered from `report` (owned from now on). */
    TfrmPreview(
        std::unique_ptr<print::Report> report, print::Pages pages, QWidget* parent = nullptr);
    ~TfrmPreview() override;

    /** Where the window goes on a screen of that size and work area: 827 x 630 centred on
     *  screens taller than 600 pixels, else the top left corner, the screen's width and the
     *  work area's height. */
    static QRect Placement(const QRect& screen, const QRect& workArea);

    print::Report* report() const { return m_report.get(); }
    const print::Pages& pages() const { return m_pages; }
    int currentPage() const { return m_currentPage; } // 1-based; 0 when there are no pages
    int pageCount() const { return int(m_pages.size()); }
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

    /** Runs the print dialog over `printer` for these pages (page numbers allowed, no
     *  collation, pages 1 to the count, one copy; the page range preselected for two pages or
     *  more) and, when confirmed, prints the chosen pages and copies: once per copy when a
     *  range was chosen or the printer cannot make copies, else once with the printer making
     *  them. Failures are shown. Returns true when something was printed. */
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
    QScrollArea* scrollPage = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildUi();
    void goToPage(int page);
    void updateIndicator();

    std::unique_ptr<print::Report> m_report;
    print::Pages m_pages;
    std::unique_ptr<QPrinter> m_printer;
    TPreviewPageView* m_view = nullptr;
    int m_currentPage = 0;
    int m_zoom = ZoomDefault;
    bool m_placed = false;
};
