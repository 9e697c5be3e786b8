#pragma once

#include "pantrio/browse/ListForm.h"

class TdmLookUpsInv;

/** The locations list "Locations" (component "frmWarehousesInv"): the locations by name.
 *  Delete refuses a location that history, receipts or adjustments name and takes its balance
 *  rows with it. No Print. The Records menu's "Synchronize Locations" runs the main window's
 *  location synchronisation and then shows the list afresh. */
class TfrmWarehousesInv : public ListForm {
    Q_OBJECT
public:
    TfrmWarehousesInv(db::Database& db, TdmLookUpsInv& lookups, QWidget* owner = nullptr);
    ~TfrmWarehousesInv() override;

    /** "Synchronize Locations": the main window's ActionSynchronizeLocations (nothing when
     *  there is no main window), then Refresh. */
    void mnuSynchronizeLocationsClick();

    QAction* actSynchronizeLocations() const { return m_actSynchronize; }

protected:
    EditForm* createEditForm() override;
    void deleteDependents() override;

private:
    TdmLookUpsInv& m_lookups;
    QAction* m_actSynchronize = nullptr;
};
