#pragma once

#include <optional>

namespace db {
class Database;
}

/** How many days the items of an item type, or one item, keep from the day they are received
 *  (PantrioItemTypeShelfLife, PantrioItemShelfLife): what fills in a receipt line's
 *  best-before date. An item's own shelf life comes before its type's. */
namespace pantrio::ShelfLives {

/** Days an item type's items keep; none when it has no shelf life. */
std::optional<int> ofItemType(db::Database& db, int itemTypeID);
/** Days an item keeps by itself (not its type's); none when it has none of its own. */
std::optional<int> ofItem(db::Database& db, int itemID);
/** The item's own shelf life, else its type's; none when neither has one. */
std::optional<int> forItem(db::Database& db, int itemID);

/** Sets or (none) removes a shelf life, in one transaction. */
void setForItemType(db::Database& db, int itemTypeID, std::optional<int> days);
void setForItem(db::Database& db, int itemID, std::optional<int> days);

/** The longest shelf life a screen takes. */
constexpr int MaximumDays = 3650;

} // namespace pantrio::ShelfLives
