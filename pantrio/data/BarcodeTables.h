#pragma once

#include "platform/db/TableDef.h"

namespace pantrio::Tables {

/** PantrioBarcode: the codes printed on an item's packs, several per item (a case and a unit),
 *  each code unique across the items. Quantity is how many of the item one scan of the code
 *  stands for (a case of 12); empty or 0 reads as 1. */
const db::TableDef& PantrioBarcode();

} // namespace pantrio::Tables
