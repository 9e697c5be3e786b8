#pragma once

#include "pantrio/stock/TodayFigures.h"

#include <QDate>
#include <QList>
#include <QStringList>
#include <QWidget>
#include <functional>

class QChartView;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QVBoxLayout;

namespace db {
class Database;
}

/** The "Today" window: at a glance, per location, the documents waiting to be posted
 *  (receipts, adjustments, usage: how many and since when; a click opens their list), the
 *  items at or below their reorder point (a click previews the low-stock list of that
 *  location), today's stock value, and the value's line over the last twelve fiscal periods.
 *  Below them, sections that other parts of the program add (addSection), each shown only
 *  while it has rows. Refreshes on F5, on "Refresh" and when a posting ends; "Show at start"
 *  opens it whenever the module starts. Owned by the application object and kept. */
class TodayForm : public QWidget {
    Q_OBJECT
public:
    /** The grid's columns. */
    enum Column { ColLocation, ColReceipts, ColAdjustments, ColUsage, ColLowItems, ColValue, ColumnCount };

    TodayForm(db::Database& database, bool quickReportA4, QWidget* owner = nullptr);
    ~TodayForm() override;

    /** Whether the window opens when the module starts (a setting of the user's). */
    static bool showAtStart();
    static void setShowAtStart(bool show);

    /** A section's rows: its headings and one text per heading in each row. */
    struct SectionRows {
        QStringList headings;
        QList<QStringList> rows;
    };
    /** Works a section's rows out; EngineError reaches the window, which shows it. */
    using SectionSource = std::function<SectionRows(db::Database& db, const QDate& today)>;
    /** Called with the row clicked (may be empty). */
    using SectionActivated = std::function<void(int row)>;
    /** Adds a section titled `title` under the figures, filled by `source` at every refresh and
     *  shown only while it has rows (the lots near their best-before date, say). `name` names
     *  its group box ("grp" + name) and grid ("grd" + name). */
    void addSection(const QString& name, const QString& title, SectionSource source,
        SectionActivated activated = {});

    /** Reads the figures again and shows them (busy cursor meanwhile). */
    void refresh();
    const pantrio::TodayFigures::Figures& figures() const { return m_figures; }
    /** The date the figures are for; today unless a test sets another. */
    void setToday(const QDate& today) { m_today = today; }

    /** What a click on a cell of the grid does (row: a location's, or the last, "All
     *  Locations"). Locations with nothing waiting, low or in stock get no row. */
    void grdLocationsCellClicked(int row, int column);
    void chkShowAtStartClick(bool checked);

    QTableWidget* grdLocations = nullptr;
    QLabel* lblValue = nullptr;
    QChartView* chtValue = nullptr;
    QCheckBox* chkShowAtStart = nullptr;
    QPushButton* btnRefresh = nullptr;
    QPushButton* btnClose = nullptr;
    QGroupBox* section(const QString& name) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Section {
        QString name;
        QGroupBox* box = nullptr;
        QTableWidget* grid = nullptr;
        SectionSource source;
        SectionActivated activated;
    };
    void showFigures();
    void showChart();
    void refreshSection(Section& s);
    int warehouseOfRow(int row) const;

    db::Database& m_database;
    bool m_a4 = false;
    QDate m_today;
    pantrio::TodayFigures::Figures m_figures;
    QVBoxLayout* m_sections = nullptr;
    QList<Section> m_sectionList;
    QList<int> m_shown; // the grid's rows: indexes of the locations shown
};
