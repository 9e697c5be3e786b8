#pragma once

#include "pantrio/transactions/PostForm.h"

/** "Post Inventory Receipts": the posting dialog over the receipt posting. */
class TfrmInvReceiptsPost : public PostForm {
    Q_OBJECT
public:
    explicit TfrmInvReceiptsPost(db::Database& db, QWidget* owner = nullptr);
    ~TfrmInvReceiptsPost() override;
};
