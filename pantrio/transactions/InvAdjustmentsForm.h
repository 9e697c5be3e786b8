#pragma once

#include "pantrio/transactions/DocumentListForm.h"

/** The adjustment list "Inventory Adjustments" (component "frmInvAdjustments"): period, date,
 *  description, location and posted state, the latest period first; filter by location and
 *  posted state, print, delete and "&Post..." (no find). */
class TfrmInvAdjustments : public DocumentListForm {
    Q_OBJECT
public:
    TfrmInvAdjustments(db::Database& db, TdmLookUpsInv& lookups, QWidget* owner = nullptr);
    ~TfrmInvAdjustments() override;

protected:
    EditForm* createEditForm() override;
    FilterForm* createFilterDialog() override;
    PostForm* createPostDialog() override;
    QString deleteConfirmation() const override;
    QString postedDeleteRefusal(const QString& name) const override;
    void printList(const QString& indexName, const QString& filter, bool filtered) override;
};
