#pragma once

class QProgressBar;
class QString;
class QWidget;
class TDataModulePantrio;

namespace pantrio {

/** Copies what is new in the host's meal items (Items) and locations (Locatns) into Pantrio's
 *  items and locations, and brings changed names (for items also prices and types) up to
 *  date, driving the main window's progress bar. Errors are shown in plain message boxes;
 *  rows inserted before an error stay. */
class HostSync {
public:
    /** The item type an inserted host item takes from its meal code (an unknown code: 3). */
    static int itemTypeForInsert(const QString& meal);

    /** No question is asked. */
    static void SynchronizeItems(
        TDataModulePantrio& dm, QProgressBar* progress, QWidget* parent = nullptr);
    /** Asks first; No changes nothing. */
    static void SynchronizeLocations(
        TDataModulePantrio& dm, QProgressBar* progress, QWidget* parent = nullptr);
};

} // namespace pantrio
