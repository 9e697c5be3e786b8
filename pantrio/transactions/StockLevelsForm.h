#pragma once

#include "pantrio/masters/StockLevelRules.h"
#include "pantrio/stock/LevelSuggestion.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QWidget>

class QLabel;
class QPushButton;
class QTableWidget;

namespace db {
class Database;
}

/** "Stock Levels": the levels of many items at once, items down (stocked items, by number) and
 *  locations across (a "Reorder Point" and a "Par Level" column for each), typed in place, Enter
 *  moving on as in the document grids. "Suggest" asks the weeks of history and the lead time
 *  and puts the levels proposed from the usage into the grid, marked, for the user to look at;
 *  nothing is stored before "Save", which checks and stores every changed level at once (a
 *  refusal stores nothing). Owned by the application object and kept. */
class StockLevelsForm : public QWidget {
    Q_OBJECT
public:
    StockLevelsForm(db::Database& database, QWidget* owner = nullptr);
    ~StockLevelsForm() override;

    /** Reads the items, locations and levels again (changes not saved are dropped). */
    void reload();
    /** Puts the proposals into the grid as changes (not stored). */
    void applyProposals(const std::vector<pantrio::LevelSuggestion::Proposal>& proposals);
    /** The changed levels as they would be stored; ui::UserError for a text not a number. */
    QList<pantrio::StockLevelRules::ItemLevel> changes() const;
    bool hasChanges() const { return !m_changed.isEmpty(); }

    /** The date Suggest takes as today (tests set another). */
    void setToday(const QDate& today) { m_today = today; }

    void btnSuggestClick();
    void btnSaveClick();
    void btnCancelClick();

    /** The grid column of a location's reorder point (its par level is the next one). */
    int columnOf(int warehouseID) const;
    int rowOf(int itemID) const;

    QTableWidget* grdLevels = nullptr;
    QLabel* lblStatus = nullptr;
    QPushButton* btnSuggest = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void cellChanged(int row, int column);
    void markChanged(int row, int column);
    void updateStatus();

    db::Database& m_database;
    QDate m_today;
    QList<int> m_items; // per row
    QStringList m_itemTexts; // per row, "A100: Apples"
    QList<int> m_locations; // per pair of columns
    QStringList m_locationNames;
    QHash<QPair<int, int>, pantrio::StockLevelRules::Level> m_stored;
    QSet<QPair<int, int>> m_changed; // (row, location index)
    bool m_loading = false;
};
