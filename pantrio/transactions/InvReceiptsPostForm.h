#pragma once

#include "pantrio/transactions/PostInvForm.h"

/** "Post Inventory Receipts": the posting dialog over the receipt posting. */
class TfrmInvReceiptsPost : public TfrmPostInv {
    Q_OBJECT
public:
    explicit TfrmInvReceiptsPost(db::Database& db, QWidget* owner = nullptr);
    ~TfrmInvReceiptsPost() override;
};
