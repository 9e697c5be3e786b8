/*
 * Runs the shared posting dialog for adjustments by handing it an AdjustmentPostingInv, which the
 * base class then owns.
 */
#include "pantrio/transactions/InvAdjustmentsPostForm.h"

#include "pantrio/transactions/core/AdjustmentPostingInv.h"

TfrmInvAdjustmentsPost::TfrmInvAdjustmentsPost(db::Database& db, QWidget* owner)
    : TfrmPostInv(db, std::make_unique<pantrio::AdjustmentPostingInv>(), owner)
{
}

TfrmInvAdjustmentsPost::~TfrmInvAdjustmentsPost() = default;
