#pragma once

// Reads the barcodes of a PDF file back, as a scanner would read the printed labels: each page
// rendered to a grey image by pdftoppm (poppler-utils), the image read by zxing-cpp.

#define ZX_USE_UTF8 1
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRectF>
#include <QStringList>
#include <QTemporaryDir>
#include <ZXing/ReadBarcode.h>
#include <algorithm>

namespace barcodes {

/** The code read in each of `regions` (in points from the page's top left corner) of each page
 *  of the PDF: per page, per region, the code or an empty text when none is read there; no pages
 *  when the file cannot be rendered. One code a region, as a scanner reads one label. */
inline QList<QStringList> readPdf(
    const QString& pdfPath, const QList<QRectF>& regions, int dpi = 200)
{
    QTemporaryDir dir;
    QProcess render;
    render.start(QStringLiteral("pdftoppm"),
        { QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"),
            QStringLiteral("-png"), pdfPath, dir.filePath(QStringLiteral("page")) });
    if (!render.waitForFinished(60000) || render.exitCode() != 0)
        return {};
    QStringList files = QDir(dir.path()).entryList({ QStringLiteral("page*.png") }, QDir::Files);
    // pdftoppm numbers pages with as many digits as the last page needs: by name is in order.
    std::sort(files.begin(), files.end());
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::EAN13 | ZXing::BarcodeFormat::EAN8
        | ZXing::BarcodeFormat::UPCA | ZXing::BarcodeFormat::Code128);
    hints.setTryHarder(true);
    hints.setTryRotate(false);
    const qreal scale = dpi / 72.0;
    QList<QStringList> pages;
    for (const QString& file : files) {
        const QImage page = QImage(dir.filePath(file)).convertToFormat(QImage::Format_Grayscale8);
        QStringList codes;
        for (const QRectF& region : regions) {
            const QRect pixels = QRectF(region.topLeft() * scale, region.size() * scale)
                                     .toAlignedRect()
                                     .intersected(page.rect());
            const QImage label = page.copy(pixels);
            const ZXing::ImageView view(label.constBits(), label.width(), label.height(),
                ZXing::ImageFormat::Lum, int(label.bytesPerLine()));
            const ZXing::Result r = ZXing::ReadBarcode(view, hints);
            codes << (r.isValid() ? QString::fromStdString(r.text()) : QString());
        }
        pages << codes;
    }
    return pages;
}

} // namespace barcodes
