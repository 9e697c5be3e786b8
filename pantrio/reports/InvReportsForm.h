#pragma once

#include "pantrio/reports/figures/ReportSelection.h"

#include <QDate>
#include <QDialog>
#include <QPointer>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QFormLayout;

namespace db {
class Database;
class Table;
} // namespace db

namespace ui {
class Application;
class LookupCombo;
} // namespace ui

class TDataModulePantrio;
class TdmLookUpsInv;
class ChartForm;
class TfrmPreview;
class PeriodReport;

/** "Inventory Reports": the two-step wizard the period reports are printed from. Step 1 lists
 *  the reports; step 2 shows the options the chosen report accepts (period, location, item
 *  type, in that order) and Preview makes the report, hands it the options and shows its
 *  preview, then goes back to step 1 with the options kept.
 *
 *  Made once and kept, shown without blocking; closing or Cancel hides it. Each showing starts
 *  at step 1 with the organisation's default period (or today's month and year) and no
 *  location or type. */
class TfrmInvReports : public QDialog {
    Q_OBJECT
public:
    /** `company`: the organisation row (its default period); may be null. */
    TfrmInvReports(db::Database& database, TdmLookUpsInv& lookups, db::Table* company,
        bool quickReportA4, QWidget* parent = nullptr);
    ~TfrmInvReports() override;

    /** The date the default period is taken from when the organisation has none (tests). */
    std::function<QDate()> today = [] { return QDate::currentDate(); };

    int selectedReport() const;
    int period() const { return m_period; }
    int year() const { return m_year; }
    /** The chosen keys; 0 when none. */
    int locationID() const;
    int itemTypeID() const;
    bool isOnOptions() const;

    /** The preview the last Preview opened (null when none or it has closed). */
    TfrmPreview* lastPreview() const;
    /** The chart window the last Chart opened (null when none or it has closed). */
    ChartForm* lastChart() const;

    QStackedWidget* pages = nullptr;
    QLabel* lblChoose = nullptr;
    QLabel* imgReports = nullptr;
    QListWidget* lstReports = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblPeriod = nullptr;
    QLineEdit* editPeriod = nullptr;
    QLabel* lblYear = nullptr;
    QLineEdit* editYear = nullptr;
    /** The last period of a range ("To:"): empty boxes report the one period. */
    QLabel* lblTo = nullptr;
    QLineEdit* editToPeriod = nullptr;
    QLineEdit* editToYear = nullptr;
    QLabel* lblLocation = nullptr;
    ui::LookupCombo* cboLocation = nullptr;
    QLabel* lblItemType = nullptr;
    ui::LookupCombo* cboItemType = nullptr;
    QPushButton* btnBack = nullptr;
    QPushButton* btnNext = nullptr;
    QPushButton* btnChart = nullptr;
    QPushButton* btnCancel = nullptr;

    void btnNextClick();
    void btnBackClick();
    /** Preview (step 2): the printer check, the period checks, the report and its preview. */
    void btnPreviewClick();
    /** Chart (step 2 of a valuation entry): the period of the options as Preview takes them,
     *  then a chart window of the stock value by item type and by location for the options
     *  the entry offers. The dialog stays on the options. */
    void btnChartClick();
    /** The leaving checks of the two boxes; false (message shown, focus back) when refused. */
    bool editPeriodExit();
    bool editYearExit();
    /** The last period the "To:" boxes give: none (year 0) when both are empty; a year box
     *  left empty takes the first period's year. Refused (message shown, focus on the box,
     *  false) when a box holds no period or year, or the last period comes before the first. */
    bool toPeriodChecked(pantrio::FiscalPeriod* last);

    /** Makes the report of entry `index` with the options given as the dialog hands them over
     *  (only the options the entry offers). The caller owns it; null for an unknown index. */
    static std::unique_ptr<PeriodReport> CreateReport(int index, db::Database& database,
        bool quickReportA4, int period, int year, int locationID, const QString& locationName,
        int itemTypeID, const QString& typeName, int toPeriod = 0, int toYear = 0);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    void showStep(int step);
    void resetForShowing();
    void editPeriodEnter();
    void editYearEnter();
    void refuse(QLineEdit* box, const QString& message);
    /** The selection of the entry: only the options it offers. */
    pantrio::ReportSelection entrySelection(int index) const;

    db::Database& m_database;
    TdmLookUpsInv& m_lookups;
    db::Table* m_company;
    bool m_a4;
    QFormLayout* m_options = nullptr;
    int m_period = 1;
    int m_year = 2000;
    bool m_periodDirty = false; // typed into since its last check
    bool m_yearDirty = false;
    bool m_refusing = false; // a refusal is putting the focus back
    QPointer<TfrmPreview> m_lastPreview;
    QPointer<ChartForm> m_lastChart;
};

namespace pantrio {
/** Registers the report selection dialog "frmInvReports" with the application. */
void registerReportForms(
    ui::Application& app, TDataModulePantrio& dataModule, TdmLookUpsInv& lookups);
} // namespace pantrio
