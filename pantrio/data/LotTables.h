#pragma once

#include "platform/db/TableDef.h"

/** The program's own tables of best-before dates: one date per receipt line, and the shelf
 *  life that fills in a new line's date, per item type and per item. */
namespace pantrio::Tables {

/** PantrioLot: the best-before date of one receipt line (ReceiptID + Seq of IRecDet). A line
 *  without a date has no row. */
const db::TableDef& PantrioLot();
/** PantrioItemShelfLife: an item's own shelf life in days (ItemID); it comes before its type's. */
const db::TableDef& PantrioItemShelfLife();
/** PantrioItemTypeShelfLife: the shelf life in days of an item type's items (ItemTypeID). */
const db::TableDef& PantrioItemTypeShelfLife();

} // namespace pantrio::Tables
