/*
 * Shows one or more charts side by side in a window of their own and saves them as a PNG or PDF
 * file. Charts are added with addChart, which also sizes the window, and Show then centres and
 * displays it. The two formats are drawn differently: PNG scales the window's arrangement as it
 * stands, while PDF lays each chart out again to fill its share of the page. Both write through a
 * print::SafeFile, whose commit decides whether the save succeeded.
 */
#include "pantrio/reports/charts/ChartForm.h"

#include "pantrio/browse/SaveFile.h"
#include "platform/print/PrinterService.h"
#include "platform/print/SafeFile.h"
#include "platform/ui/Application.h"
#include "platform/ui/Guard.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QFileInfo>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>
#include <cerrno>

namespace {

constexpr int ChartWidth = 720;
constexpr int ChartHeight = 480;
// Pixels per logical unit in a saved image, in each direction.
constexpr int ImageScale = 2;

/** Lets a chart finish laying itself out after a resize: its axes and series follow through
 *  posted events. */
void settle(QChart* chart)
{
    // Applies the new size now instead of on a later pass of the event loop.
    if (chart->layout())
        chart->layout()->activate();
    // Delivers what is queued for all objects of this thread, not just for the chart, so other
    // pending work may run in the middle of a save.
    QCoreApplication::sendPostedEvents();
}

} // namespace

ChartForm::ChartForm(const QString& title, QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmChartInv"));
    // The window deletes itself when closed, so a pointer kept from Show must not be used after
    // that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(title);

    auto* layout = new QVBoxLayout(this);
    pnlCharts = new QWidget(this);
    pnlCharts->setObjectName(QStringLiteral("pnlCharts"));
    auto* charts = new QHBoxLayout(pnlCharts);
    charts->setContentsMargins(0, 0, 0, 0);
    charts->setSpacing(0);
    layout->addWidget(pnlCharts, 1);

    auto* buttons = new QHBoxLayout;
    btnSavePng = new QPushButton(tr("Save as &PNG..."), this);
    btnSavePng->setObjectName(QStringLiteral("btnSavePng"));
    btnSavePdf = new QPushButton(tr("Save as P&DF..."), this);
    btnSavePdf->setObjectName(QStringLiteral("btnSavePdf"));
    btnClose = new QPushButton(tr("&Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    for (QPushButton* b : { btnSavePng, btnSavePdf, btnClose })
        b->setAutoDefault(false);
    buttons->addWidget(btnSavePng);
    buttons->addWidget(btnSavePdf);
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    layout->addLayout(buttons);

    connect(btnSavePng, &QPushButton::clicked, this, &ChartForm::btnSavePngClick);
    connect(btnSavePdf, &QPushButton::clicked, this, &ChartForm::btnSavePdfClick);
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
    // A plain QWidget window, unlike a QDialog, does not close on Escape by itself.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

ChartForm::~ChartForm() = default;

// Call it after the charts are added, because addChart resizes the window and the centring uses
// the size found here.
ChartForm* ChartForm::Show(ChartForm* form)
{
    if (ui::Application* app = ui::Application::instance())
        app->adopt(form);
    if (const QScreen* s = form->screen()) {
        // A 1440 by 528 window on an available area of 1920 by 1040 at the origin lands at 240,
        // 256.
        QRect frame(QPoint(), form->size());
        frame.moveCenter(s->availableGeometry().center());
        form->move(frame.topLeft());
    }
    ui::Application::showForm(form);
    return form;
}

// Hands the chart to a new view, which owns it from then on, while the panel owns the view. Views
// are named in order of adding, from chartView0.
QChartView* ChartForm::addChart(QChart* chart)
{
    auto* view = new QChartView(chart, pnlCharts);
    view->setObjectName(QStringLiteral("chartView%1").arg(m_views.size()));
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(ChartWidth / 2, ChartHeight / 2);
    pnlCharts->layout()->addWidget(view);
    m_views.append(view);
    // As wide as the charts want, but never past the screen: the buttons stay in reach.
    QSize size(ChartWidth * int(m_views.size()), ChartHeight + 48);
    // Two charts ask for 1440 by 528; on an available area of 1280 by 800 the limit is 1216 by
    // 760, giving 1216 by 528.
    if (const QScreen* s = screen())
        size = size.boundedTo(s->availableGeometry().size() * 0.95);
    resize(size);
    return view;
}

QChart* ChartForm::chart(int index) const
{
    return index >= 0 && index < m_views.size() ? m_views.at(index)->chart() : nullptr;
}

// Draws the charts as the window arranges them, scaled evenly and centred in the target.
void ChartForm::paintCharts(QPainter& painter, const QRectF& target) const
{
    if (m_views.isEmpty())
        return;
    // Laid out as in the window; a window never shown lays its charts out at their size.
    pnlCharts->layout()->activate();
    QSizeF area = pnlCharts->size();
    if (area.width() < 1 || area.height() < 1)
        area = QSizeF(ChartWidth * m_views.size(), ChartHeight);
    // The smaller ratio keeps the whole area inside the target. An area of 1440 by 480 in a target
    // of 720 by 480 gets min(0.5, 1) = 0.5, and the spare height of 240 is split into 120 above
    // and below.
    const qreal scale = qMin(target.width() / area.width(), target.height() / area.height());
    const QPointF origin(target.left() + (target.width() - area.width() * scale) / 2,
        target.top() + (target.height() - area.height() * scale) / 2);
    const qreal each = area.width() / m_views.size();
    for (int i = 0; i < m_views.size(); ++i) {
        QChartView* view = m_views.at(i);
        // A view the layout has not yet given a usable size gets an equal strip of the area
        // instead.
        const QRect geometry = view->geometry().isValid() && view->width() > 1
            ? view->geometry()
            : QRect(int(i * each), 0, int(each), int(area.height()));
        const QRectF to(origin + QPointF(geometry.x() * scale, geometry.y() * scale),
            QSizeF(geometry.width() * scale, geometry.height() * scale));
        view->render(&painter, to, view->viewport()->rect(), Qt::IgnoreAspectRatio);
    }
}

// Works on the live charts although it is const: each is resized, drawn and restored in turn, so
// the loop must not be left before the restoring steps.
void ChartForm::paintChartsToFit(QPainter& painter, const QRectF& target) const
{
    if (m_views.isEmpty())
        return;
    // Each chart gets an equal part of the target, laid out again at that part's shape (at a
    // width near the window's, so that its texts keep their size against the plot), then put
    // back.
    const int n = int(m_views.size());
    const QSizeF cell(target.width() / n, target.height());
    const qreal width = ChartWidth;
    // The height follows the shape of the chart's part. For a target of 3000 by 2000, one chart is
    // laid out at 720 by 480, while two get parts of 1500 by 2000 and are laid out at 720 by 960.
    const QSizeF logical(width, width * cell.height() / cell.width());
    for (int i = 0; i < n; ++i) {
        QChart* chart = m_views.at(i)->chart();
        const QSizeF shown = chart->size();
        chart->resize(logical);
        // Without this the chart would be drawn with its axes and series still at the former size.
        settle(chart);
        const QRectF to(
            target.left() + i * cell.width(), target.top(), cell.width(), cell.height());
        // The source rectangle has the same proportions as the part it is drawn into, so the chart
        // fills that part without distortion.
        chart->scene()->render(&painter, to, QRectF(chart->pos(), logical));
        chart->resize(shown);
        settle(chart);
    }
}

QImage ChartForm::renderImage() const
{
    pnlCharts->layout()->activate();
    QSize area = pnlCharts->size();
    if (area.width() < 2 || area.height() < 2)
        area = QSize(ChartWidth * int(m_views.size()), ChartHeight);
    QImage image(area * ImageScale, QImage::Format_ARGB32_Premultiplied);
    // Lets the painter work in window units while the image holds twice the pixels: an area of 720
    // by 480 becomes 1440 by 960 pixels.
    image.setDevicePixelRatio(ImageScale);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    paintCharts(painter, QRectF(QPointF(0, 0), QSizeF(area)));
    // Ended before the image is returned, so that no painter is still active on it.
    painter.end();
    return image;
}

bool ChartForm::savePng(const QString& path, QString* error) const
{
    const QImage image = renderImage();
    print::SafeFile file(path);
    if (file.open()) {
        QImageWriter writer(&file.device(), "png");
        // Reset so that a failed write does not report an error number left by some earlier call.
        errno = 0;
        if (!writer.write(image))
            file.setFailed(errno);
        // Called after a failed write as well; its result alone decides between success and the
        // error text.
        if (file.commit())
            return true;
    }
    if (error)
        *error = file.error();
    return false;
}

// Writes one landscape page with all charts on it. On failure it returns false and fills error if
// the caller gave one.
bool ChartForm::savePdf(const QString& path, bool a4, QString* error) const
{
    print::SafeFile file(path);
    auto fail = [&] {
        if (error)
            *error = file.error();
        return false;
    };
    if (!file.open())
        return fail();
    {
        // The writer and its painter use the file's device, so they live in this inner block and
        // are gone before the final commit.
        QPdfWriter pdf(&file.device());
        pdf.setTitle(windowTitle());
        if (ui::Application* app = ui::Application::instance())
            pdf.setCreator(app->title());
        pdf.setPageSize(QPageSize(a4 ? QPageSize::A4 : QPageSize::Letter));
        pdf.setPageOrientation(QPageLayout::Landscape);
        pdf.setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
        pdf.setResolution(300);
        QPainter painter;
        if (!painter.begin(&pdf)) {
            file.setFailed(0);
            file.commit();
            return fail();
        }
        painter.setRenderHint(QPainter::Antialiasing);
        // Only the size is used below: the painter's origin already lies at the corner inside the
        // margins, so adding the rectangle's offset would apply them twice.
        const QRect page = pdf.pageLayout().paintRectPixels(pdf.resolution());
        paintChartsToFit(painter, QRectF(QPointF(0, 0), QSizeF(page.size())));
        painter.end();
    }
    if (!file.commit())
        return fail();
    return true;
}

void ChartForm::btnSavePngClick()
{
    ui::guarded(this, [this] {
        pantrio::SaveToChosenFile(this, tr("Save as PNG"), windowTitle(), QStringLiteral("png"),
            tr("PNG images (*.png)"), QStringLiteral("dlgSavePng"),
            [this](const QString& path, QString* error) { return savePng(path, error); });
    });
}

void ChartForm::btnSavePdfClick()
{
    ui::guarded(this, [this] {
        // A negative m_a4 means that the printer service decides; otherwise 1 is A4 and other
        // values are Letter. The choice is made before the dialog opens and captured by value for
        // the save.
        const bool a4 = m_a4 < 0 ? print::PrinterService::isA4() : m_a4 == 1;
        pantrio::SaveToChosenFile(this, tr("Save as PDF"), windowTitle(), QStringLiteral("pdf"),
            tr("PDF files (*.pdf)"), QStringLiteral("dlgSavePdf"),
            [this, a4](const QString& path, QString* error) { return savePdf(path, a4, error); });
    });
}
