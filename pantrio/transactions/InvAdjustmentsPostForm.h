#pragma once

#include "pantrio/transactions/PostForm.h"

/** "Post Inventory Adjustments": the posting dialog over the adjustment posting. */
class TfrmInvAdjustmentsPost : public PostForm {
    Q_OBJECT
public:
    explicit TfrmInvAdjustmentsPost(db::Database& db, QWidget* owner = nullptr);
    ~TfrmInvAdjustmentsPost() override;
};
