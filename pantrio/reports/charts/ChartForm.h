#pragma once

#include <QList>
#include <QWidget>

class QChart;
class QChartView;
class QPushButton;

/** The window a chart is shown in: one chart, or several side by side, above the buttons
 *  "Save as &PNG...", "Save as P&DF..." and "&Close". Owned by the application object and
 *  destroyed, with its charts, when it closes; several may be open at once. The file dialogs
 *  run through ui::execModal, so that tests can drive them; a file is written beside its name
 *  and moved into place once complete, so a failure never leaves half a file there. */
class ChartForm : public QWidget {
    Q_OBJECT
public:
    /** `title`: the window's caption and the name offered for saved files. */
    explicit ChartForm(const QString& title, QWidget* parent = nullptr);
    ~ChartForm() override;

    /** Shows `form` without blocking, owned by the application object from now on. */
    static ChartForm* Show(ChartForm* form);

    /** Adds a chart to the right of those already there; the window owns it from now on. */
    QChartView* addChart(QChart* chart);
    const QList<QChartView*>& chartViews() const { return m_views; }
    QChart* chart(int index = 0) const;

    /** The charts as an image, at twice the window's resolution. */
    QImage renderImage() const;
    /** Writes the charts as a PNG image; false with *error naming the file when it fails. */
    bool savePng(const QString& path, QString* error) const;
    /** Writes the charts side by side on one landscape page of a PDF file (A4 when `a4`, else
     *  Letter), each filling its share of the page. */
    bool savePdf(const QString& path, bool a4, QString* error) const;

    /** Asks for a file name and saves the charts as PNG, telling the user when it fails. */
    void btnSavePngClick();
    /** Asks for a file name and saves the charts as PDF. */
    void btnSavePdfClick();

    /** The paper of the PDF file (the data module's A4 flag); until set, the default
     *  printer's paper decides. */
    void setQuickReportA4(bool a4) { m_a4 = a4 ? 1 : 0; }

    QWidget* pnlCharts = nullptr;
    QPushButton* btnSavePng = nullptr;
    QPushButton* btnSavePdf = nullptr;
    QPushButton* btnClose = nullptr;

private:
    /** Paints every chart into `target`, laid out as the window shows them and scaled to
     *  fit, centred. */
    void paintCharts(QPainter& painter, const QRectF& target) const;
    /** Paints the charts side by side into `target`, each laid out anew for its share of it
     *  (a page has another shape than the window). */
    void paintChartsToFit(QPainter& painter, const QRectF& target) const;

    QList<QChartView*> m_views;
    int m_a4 = -1;
};
