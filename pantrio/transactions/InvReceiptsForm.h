#pragma once

#include "pantrio/transactions/DocumentListForm.h"

/** The receipt list "Inventory Receipts" (component "frmInvReceipts"): period, date, receipt
 *  number, purchase order, vendor, location and posted state, the latest period first; filter
 *  by location and posted state, find by receipt number, print, delete and "&Post...". */
class TfrmInvReceipts : public DocumentListForm {
    Q_OBJECT
public:
    TfrmInvReceipts(db::Database& db, TdmLookUpsInv& lookups, QWidget* owner = nullptr);
    ~TfrmInvReceipts() override;

protected:
    EditForm* createEditForm() override;
    FilterForm* createFilterDialog() override;
    DocumentFindForm* createDocumentFindDialog() override;
    PostForm* createPostDialog() override;
    QString deleteConfirmation() const override;
    QString postedDeleteRefusal(const QString& name) const override;
    void printList(const QString& indexName, const QString& filter, bool filtered) override;
    /** The lines go, and with them their best-before dates. */
    void deleteDependents() override;
};
