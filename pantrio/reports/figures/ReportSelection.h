#pragma once

#include "pantrio/shell/FiscalPeriod.h"

#include <QString>
#include <QVariantList>

namespace pantrio {

/** What a period report is restricted to: a location and an item type, each by its key (0:
 *  any). Only keys go in; nothing typed by a user ever reaches the SQL. */
struct ReportSelection {
    int warehouseID = 0;
    int itemTypeID = 0;

    bool hasLocation() const { return warehouseID > 0; }
    bool hasItemType() const { return itemTypeID > 0; }

    /** The condition as the report's query reads it: empty, "WHERE (WarehouseID = 2)",
     *  "WHERE (ItemTypeID = 5)" or "WHERE (WarehouseID = 2) AND (ItemTypeID = 5)". */
    QString conditionLine() const;
    bool operator==(const ReportSelection&) const = default;
};

/** Whose line a report line is: the item (and its type), per-location lines also the
 *  location, and where the line stands among the item's lines. */
struct ItemLine {
    int itemID = 0;
    int warehouseID = 0; // per-location lines only
    QString itemNo;
    QString itemDescription;
    int itemTypeID = 0;
    QString typeName;
    QString warehouseName;
    /** Per-location lines: the item's first line, and how many lines the item has. */
    bool firstOfItem = true;
    int linesOfItem = 1;
};

/** The selection caption of a report: empty, "Location: " + the location's name, "Type: " +
 *  the type's name, or both ("Location: " + name + five spaces + "Type: " + name), by which
 *  keys the selection holds. */
QString SelectionCaption(
    const ReportSelection& selection, const QString& locationName, const QString& typeName);

/** "Period: " + the period in two digits + "/" + the year, for example "Period: 03/2005"; for
 *  a range the first and the last, "Period: 01/2026 - 12/2026". */
QString PeriodCaption(const FiscalPeriod& period);
QString PeriodCaption(const FiscalPeriod& first, const FiscalPeriod& last);

/** The name a saved copy of a report is offered under: its entry in the report list (a "/",
 *  and in every part any character a file name cannot hold, written "-", so that it names no
 *  folder), the period as year and month ("2026-12", a range
 *  "2026-01 to 2026-12") when it has one, and the names of the location and the item type it
 *  is restricted to; for example "Perpetual Summary by Item 2026-12 Main Kitchen". */
QString ReportFileName(const QString& entry, const FiscalPeriod* first, const FiscalPeriod* last,
    const QString& locationName, const QString& typeName);

} // namespace pantrio
