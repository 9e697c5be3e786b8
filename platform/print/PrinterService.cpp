#include "platform/print/PrinterService.h"

#include <QCoreApplication>
#include <QPrinter>
#include <QPrinterInfo>
#include <optional>

namespace print {

namespace {

    struct Override {
        QString name;
        int paperCode = PrinterService::PaperLetter;
    };

    std::optional<Override>& overrideSlot()
    {
        static std::optional<Override> slot;
        return slot;
    }

    /** The machine's default printer, or a null info when it has none. */
    QPrinterInfo machinePrinter()
    {
        QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull()) {
            // Some print systems name no default; the first printer then serves, as the platform's
            // own print dialog would offer it.
            const QList<QPrinterInfo> all = QPrinterInfo::availablePrinters();
            if (!all.isEmpty())
                info = all.first();
        }
        return info;
    }

} // namespace

QString PrinterService::defaultPrinterName()
{
    if (const auto& o = overrideSlot())
        return o->name;
    const QPrinterInfo info = machinePrinter();
    if (info.isNull())
        return pdfPrinterName();
    return info.printerName();
}

bool PrinterService::isPrinterDefined() { return !defaultPrinterName().isEmpty(); }

int PrinterService::defaultPaperCode()
{
    if (const auto& o = overrideSlot())
        return o->name.isEmpty() ? PaperUnknown : o->paperCode;
    const QPrinterInfo info = machinePrinter();
    if (info.isNull())
        return PaperLetter; // the PDF stand-in: reports stay on Letter unless a printer says A4
    QPageSize size = info.defaultPageSize();
    if (!size.isValid()) {
        // No settings yet: select the printer once (which makes the print system load them)
        // and ask again.
        QPrinter printer(info);
        size = printer.pageLayout().pageSize();
    }
    if (!size.isValid())
        return PaperUnknown;
    return paperCodeFor(size.id());
}

bool PrinterService::isA4()
{
    try {
        return defaultPaperCode() == PaperA4;
    } catch (...) {
        // A print system that fails to answer leaves the reports on Letter.
        return false;
    }
}

QString PrinterService::noPrinterMessage()
{
    return QCoreApplication::translate("print::PrinterService",
        "You do not have a default printer defined.\r\rTo preview or print reports a printer "
        "must be defined, though not necessarily attached.");
}

std::unique_ptr<QPrinter> PrinterService::createPrinter()
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    const QString name = defaultPrinterName();
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    if (!hasOverride() && !info.isNull()) {
        printer->setPrinterName(info.printerName());
    } else {
        printer->setOutputFormat(QPrinter::PdfFormat);
    }
    printer->setPageSize(QPageSize(pageSizeFor(defaultPaperCode())));
    printer->setPageOrientation(QPageLayout::Portrait);
    return printer;
}

QPageSize::PageSizeId PrinterService::pageSizeFor(int paperCode)
{
    switch (paperCode) {
    case PaperA4:
        return QPageSize::A4;
    case PaperLegal:
        return QPageSize::Legal;
    case PaperExecutive:
        return QPageSize::Executive;
    case PaperA3:
        return QPageSize::A3;
    case PaperA5:
        return QPageSize::A5;
    default:
        return QPageSize::Letter;
    }
}

int PrinterService::paperCodeFor(QPageSize::PageSizeId id)
{
    switch (id) {
    case QPageSize::Letter:
        return PaperLetter;
    case QPageSize::A4:
        return PaperA4;
    case QPageSize::Legal:
        return PaperLegal;
    case QPageSize::Executive:
        return PaperExecutive;
    case QPageSize::A3:
        return PaperA3;
    case QPageSize::A5:
        return PaperA5;
    default:
        return PaperUnknown;
    }
}

void PrinterService::setOverride(const QString& name, int paperCode)
{
    overrideSlot() = Override { name, paperCode };
}

void PrinterService::clearOverride() { overrideSlot().reset(); }

bool PrinterService::hasOverride() { return overrideSlot().has_value(); }

} // namespace print
