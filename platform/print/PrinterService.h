#pragma once

#include <QPageSize>
#include <QString>
#include <memory>

class QPrinter;

namespace print {

/** The machine's default printer as the program sees it: its name and its paper.
 *
 *  Paper is told by the classic device paper codes (1 = Letter, 9 = A4, ...), the codes the
 *  program's settings and reports speak in. When the machine has no printer at all, a "PDF
 *  file" printer counts as the default, so that previews and PDF export always work; its
 *  paper is Letter (reports go on A4 only when a real default printer uses A4).
 *
 *  Tests replace what the machine says with setOverride(): an empty name means "no default
 *  printer defined", which makes isPrinterDefined() false and the program show
 *  noPrinterMessage(). All members are static; the class holds no state beyond the override. */
class PrinterService {
public:
    /** Device paper codes. */
    static constexpr int PaperUnknown = 0;
    static constexpr int PaperLetter = 1;
    static constexpr int PaperLegal = 5;
    static constexpr int PaperExecutive = 7;
    static constexpr int PaperA3 = 8;
    static constexpr int PaperA4 = 9;
    static constexpr int PaperA5 = 11;

    /** The name of the printer that stands in when the machine has none. */
    static QString pdfPrinterName() { return QStringLiteral("PDF file"); }

    /** The default printer's name; empty when no printer is defined. */
    static QString defaultPrinterName();
    /** True when the default printer's name is not empty. */
    static bool isPrinterDefined();
    /** The default printer's paper code (PaperUnknown when it has no settings or none is
     *  defined). */
    static int defaultPaperCode();
    /** True when the default printer uses A4 paper (paper code 9). Never throws: any failure
     *  to read the printer's settings reads as false. */
    static bool isA4();

    /** "You do not have a default printer defined.\r\rTo preview or print reports a printer
     *  must be defined, though not necessarily attached." */
    static QString noPrinterMessage();

    /** A printer set up for the default printer (or a PDF printer when the machine has none;
     *  set its output file before printing). Caller owns it. */
    static std::unique_ptr<QPrinter> createPrinter();

    /** Page size for a paper code (Letter for codes it does not know). */
    static QPageSize::PageSizeId pageSizeFor(int paperCode);
    /** Paper code for a page size (PaperUnknown for sizes without one). */
    static int paperCodeFor(QPageSize::PageSizeId id);

    /** For tests: the default printer is `name` with paper `paperCode`; an empty name means
     *  no printer is defined. Lasts until clearOverride(). */
    static void setOverride(const QString& name, int paperCode = PaperLetter);
    static void clearOverride();
    static bool hasOverride();
};

} // namespace print
