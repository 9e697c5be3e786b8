#pragma once

#include "platform/db/TableDef.h"

/** The program's own tables for knowing what to order: the levels kept per item and location,
 *  and how each item is ordered. Made and restructured with the other tables (Tables::all()). */
namespace pantrio::Tables {

/** PantrioStockLevel: per item and location, the reorder point (order when the stock falls to
 *  it or below) and the par level (order up to it); either may be empty. A row with both empty
 *  is not kept. */
const db::TableDef& PantrioStockLevel();

/** PantrioItemOrder: per item, the preferred vendor (VendorID) and the order multiple (order in
 *  cases of 12, say); either may be empty. */
const db::TableDef& PantrioItemOrder();

} // namespace pantrio::Tables
