#pragma once

#include <QLineEdit>
#include <QVariant>

namespace db {
class Database;
class Table;
} // namespace db

/** "Shelf life (days):" of an item type or an item: a whole number of days, empty for none,
 *  kept in the program's own table (ShelfLives) rather than in a field of the row. The box
 *  shows the shelf life of the row its screen stands on; typing in it puts the row into edit,
 *  and storing the row stores the shelf life with it (Cancel leaves it as it was). A row that
 *  goes takes its shelf life with it (removeWithRow). */
class ShelfLifeBox : public QLineEdit {
    Q_OBJECT
public:
    enum class Of { ItemType, Item };

    /** `rows`: the screen's cursor over ItemType or Item. */
    ShelfLifeBox(db::Database& db, db::Table& rows, Of of, QWidget* parent = nullptr);

    /** The days the box holds; none when it is empty. */
    std::optional<int> days() const;

    /** Makes a list's deletions of `rows` take the shelf life of the row deleted along. */
    static void removeWithRow(db::Database& db, db::Table& rows, Of of);

private:
    void showRow();
    void typed();
    QString keyField() const;

    db::Database& m_db;
    db::Table& m_rows;
    Of m_of;
    bool m_typed = false; // the box holds what the user typed, to be stored with the row
};
