#pragma once

#include "pantrio/masters/StockLevelRules.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QTableWidget;
class TdmLookUpsInv;

namespace db {
class Database;
class Table;
} // namespace db

namespace ui {
class LookupCombo;
}

/** The item screen's page "Stock Levels": a list of every location with the item's "Reorder
 *  Point" and "Par Level" there, typed in place, and the item's "Preferred Vendor:" and
 *  "Order Multiple:". It follows the item cursor: the row's levels are read when the cursor
 *  moves to it, a change puts the row into edit, the levels are checked with the row (a
 *  refusal keeps the screen open) and stored once the row is. */
class StockLevelsPage : public QWidget {
    Q_OBJECT
public:
    enum Column { ColLocation, ColReorderPoint, ColParLevel, ColumnCount };

    StockLevelsPage(db::Database& db, db::Table& item, TdmLookUpsInv& lookups, QWidget* parent = nullptr);
    ~StockLevelsPage() override;

    /** The levels and the order as the page shows them; ui::UserError for a typed text that is
     *  not a number (the cell gets the focus). */
    QList<pantrio::StockLevelRules::LocationLevel> levels() const;
    pantrio::StockLevelRules::ItemOrder order() const;

    QTableWidget* grdLevels = nullptr;
    ui::LookupCombo* cboPreferredVendor = nullptr;
    QLineEdit* editOrderMultiple = nullptr;

private:
    void load(const QVariant& itemID);
    void changed();
    void check();
    void store();

    db::Database& m_db;
    db::Table& m_item;
    QList<pantrio::StockLevelRules::LocationLevel> m_loaded;
    bool m_loading = false;
    bool m_changed = false;
};
