#pragma once

#include "pantrio/browse/ListForm.h"

class TdmLookUpsInv;

/** The item types list "Item Types" (component "frmItemTypesInv"): the types by name. Delete
 *  refuses the system-defined types and types that items use; Print checks for a default
 *  printer and previews the item types report. */
class TfrmItemTypesInv : public ListForm {
    Q_OBJECT
public:
    TfrmItemTypesInv(db::Database& db, TdmLookUpsInv& lookups, QWidget* owner = nullptr);
    ~TfrmItemTypesInv() override;

protected:
    EditForm* createEditForm() override;
    bool canDeleteSelected() override;
    void printList(const QString& indexName, const QString& filter, bool filtered) override;

private:
    TdmLookUpsInv& m_lookups;
};
