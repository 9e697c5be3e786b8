#pragma once

#include <QString>

namespace db {

class Database;

/** Takes numbers from a one-row control table (ItemCtl, VendCtl, ARInvCtl): opens it
 *  exclusively (retrying per the session), and inside one transaction reads the counter,
 *  stores counter + count and commits, so that two workstations never get the same number.
 *  Returns the value read (the first of the count numbers taken). A missing row is created
 *  with every counter at `firstValue`, so numbering starts there rather than at 0; an empty
 *  counter in an existing row reads as `firstValue` too. */
int takeCounter(
    Database& db, const QString& table, const QString& field, int count = 1, int firstValue = 1);

} // namespace db
