#pragma once

#include "pantrio/transactions/DocumentListInvForm.h"

/** The receipt list "Inventory Receipts" (component "frmInvReceipts"): period, date, receipt
 *  number, purchase order, vendor, location and posted state, the latest period first; filter
 *  by location and posted state, find by receipt number, print, delete and "&Post...". */
class TfrmInvReceipts : public TfrmDocumentListInv {
    Q_OBJECT
public:
    TfrmInvReceipts(db::Database& db, TdmLookUpsInv& lookups, QWidget* owner = nullptr);
    ~TfrmInvReceipts() override;

protected:
    TfrmEditInv* createEditForm() override;
    TfrmFilterInv* createFilterDialog() override;
    TfrmDocumentFindInv* createDocumentFindDialog() override;
    TfrmPostInv* createPostDialog() override;
    QString deleteConfirmation() const override;
    QString postedDeleteRefusal(const QString& name) const override;
    void printList(const QString& indexName, const QString& filter, bool filtered) override;
};
