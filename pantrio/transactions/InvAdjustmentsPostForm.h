#pragma once

#include "pantrio/transactions/PostInvForm.h"

/** "Post Inventory Adjustments": the posting dialog over the adjustment posting. */
class TfrmInvAdjustmentsPost : public TfrmPostInv {
    Q_OBJECT
public:
    explicit TfrmInvAdjustmentsPost(db::Database& db, QWidget* owner = nullptr);
    ~TfrmInvAdjustmentsPost() override;
};
